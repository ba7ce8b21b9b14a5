#pragma once

class CObject;

// Holds the objects of the world in fixed slots; the entities themselves arrive
// with their own subsystem, so for now the pool stays empty.
class CObjectPool
{
public:
    CObjectPool() = default;
    ~CObjectPool() = default;

    // Null for a free slot and for any ID outside 0..2999.
    CObject* Get(int) const { return nullptr; }

    void Process() {}
};
