#pragma once

class CPickup;

// Holds the pickups of the world in fixed slots; the entities themselves arrive
// with their own subsystem, so for now the pool stays empty.
class CPickupPool
{
public:
    CPickupPool() = default;
    ~CPickupPool() = default;

    // Null for a free slot and for any ID outside 0..1999.
    CPickup* Get(int) const { return nullptr; }

    void Process() {}
};
