#pragma once

#include "core/refcounter.h"

class CPlayer;

// A checkpoint; its id is its slot in the checkpoint pool (0..1999).
class CCheckpoint : public IRefCounter
{
public:
    explicit CCheckpoint(int nId) : m_nID(nId) {}
    ~CCheckpoint() override = default;

    int GetID() const { return m_nID; }

    // The client's entry report; the checkpoint subsystem gives it behaviour.
    void CheckPlayerReport(CPlayer*, bool) {}

private:
    int m_nID;
};
