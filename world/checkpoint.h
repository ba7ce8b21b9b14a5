#pragma once

#include "world/zone.h"

// A checkpoint; its colour has an alpha.
class CCheckpoint : public TZone<SCheckpointTraits>
{
public:
    using TZone::TZone;
    ~CCheckpoint() override { LeaveWorld(); }
};
