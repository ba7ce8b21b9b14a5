#pragma once

#include <cstdint>

class CPlayer;
class CSpatialGrid;

// Decides which player sees which entity. Its passes walk the players in
// round-robin; until the grids and passes exist nobody is streamed to anybody,
// so every hook has nothing to undo and every viewer walk visits nobody.
class CStreamer
{
public:
    CStreamer(uint32_t nPlayerPassInterval, uint32_t nVehiclePassInterval)
        : m_nPlayerPassInterval(nPlayerPassInterval), m_nVehiclePassInterval(nVehiclePassInterval)
    {
    }

    void Process() {}

    CSpatialGrid* GetPlayerGrid() { return nullptr; }
    void UpdatePlayerNow(CPlayer*) {}
    void OnPlayerRemoved(CPlayer*) {}
    void SendOptionsToViewers(CPlayer*) {}
    void SendWorldKeys(CPlayer*) {}

    uint32_t GetPlayerPassInterval() const { return m_nPlayerPassInterval; }
    uint32_t GetVehiclePassInterval() const { return m_nVehiclePassInterval; }

private:
    uint32_t m_nPlayerPassInterval;
    uint32_t m_nVehiclePassInterval;
};
