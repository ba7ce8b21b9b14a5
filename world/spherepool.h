#pragma once

class CSphere;

// Holds the spheres of the world in fixed slots; the entities themselves arrive
// with their own subsystem, so for now the pool stays empty.
class CSpherePool
{
public:
    CSpherePool() = default;
    ~CSpherePool() = default;

    // Null for a free slot and for any ID outside 0..1999.
    CSphere* Get(int) const { return nullptr; }

};
