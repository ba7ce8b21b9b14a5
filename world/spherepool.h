#pragma once

#include "world/sphere.h"

// Owns the spheres, ids 0..1999.
class CSpherePool : public CSphere::Pool
{
};
