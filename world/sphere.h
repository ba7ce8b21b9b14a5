#pragma once

#include "core/refcounter.h"

class CPlayer;

// A sphere; its id is its slot in the sphere pool (0..1999).
class CSphere : public IRefCounter
{
public:
    explicit CSphere(int nId) : m_nID(nId) {}
    ~CSphere() override = default;

    int GetID() const { return m_nID; }

    // The client's entry report; the sphere subsystem gives it behaviour.
    void CheckPlayerReport(CPlayer*, bool) {}

private:
    int m_nID;
};
