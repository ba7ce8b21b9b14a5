#pragma once

#include <cstdint>

#include "core/refcounter.h"

class CPlayer;

// A pickup; its id is its slot in the pickup pool (0..1999).
class CPickup : public IRefCounter
{
public:
    explicit CPickup(int nId) : m_nID(nId) {}
    ~CPickup() override = default;

    int GetID() const { return m_nID; }

    // The claim handler's needs; the pickup subsystem gives them behaviour.
    uint32_t GetKey() const { return 0; }
    void Claim(CPlayer*) {}

private:
    int m_nID;
};
