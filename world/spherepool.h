#pragma once

// Holds the spheres of the world in fixed slots; the entities themselves arrive
// with their own subsystem, so for now the pool stays empty.
class CSpherePool
{
public:
    CSpherePool() = default;
    ~CSpherePool() = default;

};
