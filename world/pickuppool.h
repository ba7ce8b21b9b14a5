#pragma once

#include <cstdint>

#include "world/entitypool.h"
#include "world/pickup.h"

// Owns the pickups, ids 0..1999, and the key counters of their slots.
class CPickupPool : public CPickupSlots
{
public:
    // The pickups go while the key counters, which plugin code run by their
    // deletion events may still use, and the schedule are there.
    ~CPickupPool() { DeleteAll(); }

    // The new pickup's id, or -1 when every slot is taken or the pool is
    // being torn down.
    int Create(int32_t nModel, uint16_t nWorld, int32_t nQuantity, uint8_t nAlpha, bool bAutomatic, float fX, float fY,
               float fZ);

    // Once per tick: the step of every pickup whose respawn is due, in id
    // order. Pickups that are not waiting are not visited.
    void Process();

private:
    CPickupKeys m_Keys;
    CPickupSchedule m_Schedule;
};
