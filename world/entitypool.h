#pragma once

#include <cstdint>
#include <new>
#include <utility>

#include "core/linklist.h"
#include "streaming/gridnode.h"

// Tells the plugins that an entity of a pool was created (0) or deleted (1).
void NotifyEntityPoolChange(int32_t nKind, int32_t nId, int32_t bDeleted);

struct SPluginPoolEvents
{
    static void PoolChanged(int32_t nKind, int32_t nId, int32_t bDeleted)
    {
        NotifyEntityPoolChange(nKind, nId, bDeleted);
    }
};

// The one pool of every world entity kind but players: ids N_FIRST_ID up to
// N_FIRST_ID + N_COUNT - 1 in fixed slots, a new entity taking the lowest free
// one, and a live list that a walk visits newest first.
//
// TEntity derives IRefCounter and provides
//   TEntity(TEntityPool& pool, int nId, args...)   stores its fields, no world work
//   void EnterWorld()                              grid and streamer: in-messages go out here
//   CGridNode* GetListNode()
// and its destructor ends with pool.Retire(this), which fires the deletion
// event and frees the slot. An entity leaves its slot only that way.
template <class TEntity, int N_FIRST_ID, int N_COUNT, int N_POOL_KIND, class TEvents = SPluginPoolEvents>
class TEntityPool
{
public:
    static constexpr int FIRST_ID = N_FIRST_ID;
    static constexpr int COUNT = N_COUNT;
    static constexpr int END_ID = N_FIRST_ID + N_COUNT;
    static constexpr int POOL_KIND = N_POOL_KIND;

    TEntityPool() = default;
    ~TEntityPool() { DeleteAll(); }

    TEntityPool(const TEntityPool&) = delete;
    TEntityPool& operator=(const TEntityPool&) = delete;

    // Null for a free slot and for every id outside the pool; a
    // delete-pending entity is still found.
    TEntity* Get(int nId) const { return IsPoolId(nId) ? m_apSlots[nId - FIRST_ID] : nullptr; }

    static bool IsPoolId(int nId) { return nId >= FIRST_ID && nId < END_ID; }

    // The new id, or -1 when every slot is taken or the pool is being torn down.
    template <class... TArgs> int Create(TArgs&&... args)
    {
        return CreateAt(FindFreeId(), std::forward<TArgs>(args)...);
    }

    // 1 when the entity was destroyed at once; 0 when there is none or it is
    // locked (it goes at its last unlock).
    int Delete(int nId)
    {
        TEntity* pEntity = Get(nId);
        return pEntity && pEntity->RequestDelete() ? 1 : 0;
    }

    // Teardown: every entity in id order, whatever its locks. Each is marked
    // deleted before it is destroyed, so plugin code run by its deletion event
    // can neither destroy it again nor change it; creating is refused from now on.
    void DeleteAll()
    {
        m_bClosed = true;
        for (int nId = FIRST_ID; nId < END_ID; nId++)
        {
            if (TEntity* pEntity = m_apSlots[nId - FIRST_ID])
            {
                pEntity->DestroyNow();
                m_apSlots[nId - FIRST_ID] = nullptr;
            }
        }
    }

    bool IsClosed() const { return m_bClosed; }

    // fn(entity) for every live entity, newest first. The next entry is read
    // before the call, so fn may destroy the entity it was handed; when it
    // destroyed the next one, the walk stops rather than follow a freed link.
    template <class TFn> void ForEachLive(TFn&& fn)
    {
        for (CGridNode* pNode = m_ActiveList.GetHead()->m_pNext; pNode != m_ActiveList.GetHead();)
        {
            CGridNode* pNext = pNode->m_pNext;
            const uint32_t nChanges = m_nListChanges;
            fn(*static_cast<TEntity*>(pNode->m_pEntity));
            if (m_nListChanges != nChanges && !IsLinked(pNext))
                return;
            pNode = pNext;
        }
    }

    const CGridNode* GetActiveList() const { return m_ActiveList.GetHead(); }

    int CountLive() const
    {
        int nCount = 0;
        for (const CGridNode* pNode = m_ActiveList.GetHead()->m_pNext; pNode != m_ActiveList.GetHead();
             pNode = pNode->m_pNext)
            nCount++;
        return nCount;
    }

    // Called by the entity's destructor, last: the deletion event, then out
    // of the live list and its slot.
    void Retire(TEntity* pEntity, int nId)
    {
        TEvents::PoolChanged(POOL_KIND, nId, 1);
        Unlink(pEntity->GetListNode());
        if (IsPoolId(nId) && m_apSlots[nId - FIRST_ID] == pEntity)
            m_apSlots[nId - FIRST_ID] = nullptr;
    }

protected:
    int FindFreeId() const
    {
        for (int nId = FIRST_ID; nId < END_ID; nId++)
            if (!m_apSlots[nId - FIRST_ID])
                return nId;
        return -1;
    }

    // The entity takes its slot and the head of the live list before it
    // enters the world, so what its entry sends already finds it in the pool;
    // the plugins hear of it after that.
    template <class... TArgs> int CreateAt(int nId, TArgs&&... args)
    {
        if (m_bClosed || !IsPoolId(nId) || m_apSlots[nId - FIRST_ID])
            return -1;
        TEntity* pEntity = new (std::nothrow) TEntity(*this, nId, std::forward<TArgs>(args)...);
        if (!pEntity)
            return -1;
        m_apSlots[nId - FIRST_ID] = pEntity;
        Link(pEntity->GetListNode(), pEntity);
        pEntity->EnterWorld();
        TEvents::PoolChanged(POOL_KIND, nId, 0);
        return nId;
    }

private:
    bool IsLinked(const CGridNode* pNode) const
    {
        for (const CGridNode* p = m_ActiveList.GetHead()->m_pNext; p != m_ActiveList.GetHead(); p = p->m_pNext)
            if (p == pNode)
                return true;
        return pNode == m_ActiveList.GetHead();
    }

    void Link(CGridNode* pNode, TEntity* pEntity)
    {
        if (!m_ActiveList.PushFront(pNode))
            return;
        pNode->m_pEntity = pEntity;
        m_nListChanges++;
    }

    void Unlink(CGridNode* pNode)
    {
        if (!TLinkList<CGridNode>::Unlink(pNode))
            return;
        pNode->m_pEntity = nullptr;
        m_nListChanges++;
    }

    TEntity* m_apSlots[N_COUNT] = {};
    TLinkList<CGridNode> m_ActiveList;
    uint32_t m_nListChanges = 0;
    bool m_bClosed = false;
};
