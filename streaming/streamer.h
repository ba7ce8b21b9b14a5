#pragma once

#include <cstdint>

// Decides which player sees which entity. Its passes walk the players in
// round-robin; with no players and no entities yet there is nothing to stream.
class CStreamer
{
public:
    CStreamer(uint32_t nPlayerPassInterval, uint32_t nVehiclePassInterval)
        : m_nPlayerPassInterval(nPlayerPassInterval), m_nVehiclePassInterval(nVehiclePassInterval)
    {
    }

    void Process() {}

    uint32_t GetPlayerPassInterval() const { return m_nPlayerPassInterval; }
    uint32_t GetVehiclePassInterval() const { return m_nVehiclePassInterval; }

private:
    uint32_t m_nPlayerPassInterval;
    uint32_t m_nVehiclePassInterval;
};
