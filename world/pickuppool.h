#pragma once

// Holds the pickups of the world in fixed slots; the entities themselves arrive
// with their own subsystem, so for now the pool stays empty.
class CPickupPool
{
public:
    CPickupPool() = default;
    ~CPickupPool() = default;

    void Process() {}
};
