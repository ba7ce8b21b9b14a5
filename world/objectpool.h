#pragma once

#include "world/entitypool.h"
#include "world/object.h"

// Owns the map objects, ids 0..2999.
class CObjectPool : public CObjectSlots
{
public:
    // Once per tick: every live object's step, newest first.
    void Process()
    {
        ForEachLive([](CObject& object) { object.Process(); });
    }
};
