#pragma once

#include "world/entitypool.h"
#include "world/object.h"

// Owns the map objects, ids 0..2999.
class CObjectPool : public CObjectSlots
{
public:
    void Process() {}
};
