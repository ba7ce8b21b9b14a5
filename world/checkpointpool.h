#pragma once

#include "world/checkpoint.h"

// Owns the checkpoints, ids 0..1999.
class CCheckpointPool : public CCheckpoint::Pool
{
};
