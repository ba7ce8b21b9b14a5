#pragma once

#include <cstdint>

#include "core/quaternion.h"
#include "core/refcounter.h"
#include "core/vector.h"
#include "orvx_plugin.h"
#include "streaming/gridnode.h"
#include "world/entitypool.h"

class CObject;
class CPlayer;

using CObjectSlots = TEntityPool<CObject, 0, 3000, ENTITY_POOL_OBJECT>;

// A map object; its id is its slot in the object pool (0..2999).
class CObject : public IRefCounter
{
public:
    CObject(CObjectSlots& pool, int nId) : m_pPool(&pool), m_nID(nId) {}
    ~CObject() override { m_pPool->Retire(this, m_nID); }

    void EnterWorld() {}
    CGridNode* GetListNode() { return &m_ListNode; }
    int GetID() const { return m_nID; }

    // Asked by player sync and the report handlers; no object exists yet,
    // so the object subsystem gives these their behaviour.
    CVector GetPosition() { return CVector(); }
    CQuaternion GetRotation() { return CQuaternion(); }
    void OnShotReport(CPlayer*, int) {}
    void OnTouchReport(CPlayer*) {}

private:
    CObjectSlots* m_pPool;
    int m_nID;
    CGridNode m_ListNode;
};
