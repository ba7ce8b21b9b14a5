#pragma once

class CPlayer;
class CVehicle;

// Holds the vehicles of the world in fixed slots; the entities themselves
// arrive with their own subsystem, so for now the pool stays empty.
class CVehiclePool
{
public:
    CVehiclePool() = default;
    ~CVehiclePool() = default;

    void Process() {}

    // Null for a free slot and for any ID outside 1..1000.
    CVehicle* Get(int) const { return nullptr; }
    void DeleteAll() {}

    // Message 220 with the handling rules; sent only when rules exist.
    void SendHandlingToPlayer(CPlayer*) {}
};
