#pragma once

class CPlayer;

// Holds the vehicles of the world in fixed slots; the entities themselves
// arrive with their own subsystem, so for now the pool stays empty.
class CVehiclePool
{
public:
    CVehiclePool() = default;
    ~CVehiclePool() = default;

    void Process() {}
    void DeleteAll() {}

    // Message 220 with the handling rules; sent only when rules exist.
    void SendHandlingToPlayer(CPlayer*) {}
};
