#pragma once

#include "core/refcounter.h"

// A checkpoint; its id is its slot in the checkpoint pool (0..1999).
class CCheckpoint : public IRefCounter
{
public:
    explicit CCheckpoint(int nId) : m_nId(nId) {}
    ~CCheckpoint() override = default;

    int GetId() const { return m_nId; }

private:
    int m_nId;
};
