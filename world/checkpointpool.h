#pragma once

// Holds the checkpoints of the world in fixed slots; the entities themselves arrive
// with their own subsystem, so for now the pool stays empty.
class CCheckpointPool
{
public:
    CCheckpointPool() = default;
    ~CCheckpointPool() = default;

};
