#pragma once

#include "core/refcounter.h"

// A vehicle of the world; its id is its slot in the vehicle pool (1..1000).
class CVehicle : public IRefCounter
{
public:
    explicit CVehicle(int nId) : m_nId(nId) {}
    ~CVehicle() override = default;

    int GetId() const { return m_nId; }

private:
    int m_nId;
};
