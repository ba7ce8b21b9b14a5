#pragma once

// The stream core: its state and primitives, its passes, its hooks and
// visitors, each in its own header, put together here.
#include "streaming/streamstate.h"

#include "streaming/streamhooks.h"
#include "streaming/streampasses.h"
