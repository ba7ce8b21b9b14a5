#pragma once

#include "world/entitypool.h"
#include "world/object.h"

// Owns the map objects, ids 0..2999.
class CObjectPool : public CObjectSlots
{
public:
    // The objects go before the schedule they write to.
    ~CObjectPool() { DeleteAll(); }

    int Create(uint16_t nModel, uint16_t nWorld, uint8_t nAlpha, float fX, float fY, float fZ)
    {
        return CObjectSlots::Create(&m_Schedule, nModel, nWorld, nAlpha, fX, fY, fZ);
    }

    // Once per tick: the step of every object whose motion is due a refresh
    // or its end. Objects standing still are not visited.
    void Process();

    const CObjectSchedule& GetSchedule() const { return m_Schedule; }

private:
    CObjectSchedule m_Schedule;
};
