#pragma once

// Holds the objects of the world in fixed slots; the entities themselves arrive
// with their own subsystem, so for now the pool stays empty.
class CObjectPool
{
public:
    CObjectPool() = default;
    ~CObjectPool() = default;

    void Process() {}
};
