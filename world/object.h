#pragma once

#include "core/refcounter.h"

// A map object; its id is its slot in the object pool (0..2999).
class CObject : public IRefCounter
{
public:
    explicit CObject(int nId) : m_nId(nId) {}
    ~CObject() override = default;

    int GetId() const { return m_nId; }

private:
    int m_nId;
};
