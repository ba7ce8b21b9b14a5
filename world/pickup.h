#pragma once

#include "core/refcounter.h"

// A pickup; its id is its slot in the pickup pool (0..1999).
class CPickup : public IRefCounter
{
public:
    explicit CPickup(int nId) : m_nId(nId) {}
    ~CPickup() override = default;

    int GetId() const { return m_nId; }

private:
    int m_nId;
};
