#pragma once

#include "content/weapons.h"
