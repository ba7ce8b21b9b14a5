#pragma once

#include "world/zone.h"

// A sphere; its colour has no alpha.
class CSphere : public TZone<SSphereTraits>
{
public:
    using TZone::TZone;
    ~CSphere() override { LeaveWorld(); }
};
