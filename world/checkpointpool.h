#pragma once

class CCheckpoint;

// Holds the checkpoints of the world in fixed slots; the entities themselves arrive
// with their own subsystem, so for now the pool stays empty.
class CCheckpointPool
{
public:
    CCheckpointPool() = default;
    ~CCheckpointPool() = default;

    // Null for a free slot and for any ID outside 0..1999.
    CCheckpoint* Get(int) const { return nullptr; }

};
