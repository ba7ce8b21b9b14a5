#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/pluginmanager.h"
#include "core/refcounter.h"

// What a plugin's action on an entity of the event must do to end the
// dispatch, judged after each call once our lock is released.
enum EStopRule : uint8_t
{
    STOP_IF_DELETED,            // our unlock destroyed it
    STOP_IF_DELETED_OR_PENDING, // or its deletion now waits for someone else's lock
    // Or a plugin asked for its deletion during this event. One already on
    // its way out before the first plugin (the event comes from its own
    // destruction) ends nothing: every plugin must hear of it.
    STOP_IF_DELETED_OR_NEWLY_PENDING
};

// The entities an event keeps alive while plugin code runs: up to two locked
// around every call, and one held from before the first call to after the
// last. Plugins may delete any entity from inside any event; the locks turn
// that into a deferred delete, so nothing here touches freed memory.
class CEventLocks
{
public:
    CEventLocks& PerCall(IRefCounter* pEntity, EStopRule eStop)
    {
        if (!pEntity || m_nPerCall >= MAX_PER_CALL)
            return *this;
        // Read now, before any plugin has run.
        const bool bStopIfPending = eStop == STOP_IF_DELETED_OR_PENDING ||
                                    (eStop == STOP_IF_DELETED_OR_NEWLY_PENDING && !pEntity->IsDeletePending());
        m_aPerCall[m_nPerCall++] = {pEntity, bStopIfPending};
        return *this;
    }
    CEventLocks& Throughout(IRefCounter* pEntity)
    {
        m_pThroughout = pEntity;
        return *this;
    }

    void Begin()
    {
        if (m_pThroughout)
            m_pThroughout->Lock();
    }
    void End()
    {
        if (m_pThroughout)
            m_pThroughout->Unlock();
    }
    void LockCall()
    {
        for (int i = 0; i < m_nPerCall; i++)
            m_aPerCall[i].pEntity->Lock();
    }
    // True when the dispatch must stop. Every lock is released either way;
    // the pending flag is read only from entities that survived the unlock.
    bool UnlockCall()
    {
        bool bStop = false;
        for (int i = 0; i < m_nPerCall; i++)
        {
            IRefCounter* pEntity = m_aPerCall[i].pEntity;
            if (pEntity->Unlock())
                bStop = true;
            else if (m_aPerCall[i].bStopIfPending && pEntity->IsDeletePending())
                bStop = true;
        }
        return bStop;
    }

private:
    static constexpr int MAX_PER_CALL = 2;
    struct SEntry
    {
        IRefCounter* pEntity;
        bool bStopIfPending;
    };
    SEntry m_aPerCall[MAX_PER_CALL] = {};
    int m_nPerCall = 0;
    IRefCounter* m_pThroughout = nullptr;
};

// The lock rules the events use.
inline CEventLocks NoLocks()
{
    return CEventLocks();
}
inline CEventLocks LockEach(IRefCounter* pEntity)
{
    return CEventLocks().PerCall(pEntity, STOP_IF_DELETED_OR_PENDING);
}
inline CEventLocks LockEach(IRefCounter* pFirst, IRefCounter* pSecond)
{
    return CEventLocks().PerCall(pFirst, STOP_IF_DELETED_OR_PENDING).PerCall(pSecond, STOP_IF_DELETED_OR_PENDING);
}
// The held entity (a killer, a spectate target, the player at an object or
// checkpoint) may be deleted by any plugin without ending the dispatch.
inline CEventLocks LockEachHolding(IRefCounter* pEntity, IRefCounter* pHeld)
{
    return CEventLocks().PerCall(pEntity, STOP_IF_DELETED_OR_PENDING).Throughout(pHeld);
}
// Every plugin sees the event, whatever happens to the entity.
inline CEventLocks HoldThroughout(IRefCounter* pEntity)
{
    return CEventLocks().Throughout(pEntity);
}
// For a player whose destruction is already under way: pending is expected.
inline CEventLocks LockDuringRemoval(IRefCounter* pPlayer)
{
    return CEventLocks().PerCall(pPlayer, STOP_IF_DELETED);
}
// Both may be in their own destruction, which ejects the occupants.
inline CEventLocks LockLeavingVehicle(IRefCounter* pPlayer, IRefCounter* pVehicle)
{
    return CEventLocks().PerCall(pPlayer, STOP_IF_DELETED).PerCall(pVehicle, STOP_IF_DELETED_OR_NEWLY_PENDING);
}

// Calls one callback slot of every plugin in load order. The slot is read
// anew for each plugin; a null slot is skipped without locking anything.
template <auto pCallback, CPluginManager::EResultRule eRule, typename... TArgs>
int32_t CPluginManager::Dispatch(CEventLocks locks, TArgs... args)
{
    using TCallback = std::remove_reference_t<decltype(std::declval<PluginCallbackTable&>().*pCallback)>;
    constexpr bool bAnswers = !std::is_void_v<std::invoke_result_t<TCallback, TArgs...>>;

    int32_t nResult = 1;
    locks.Begin();
    for (int32_t i = 0; i < m_nPluginCount; i++)
    {
        const TCallback pfnCallback = m_aCallbacks[i].*pCallback;
        if (!pfnCallback)
            continue;
        locks.LockCall();
        bool bRefused = false;
        if constexpr (bAnswers)
            bRefused = pfnCallback(args...) == 0;
        else
            pfnCallback(args...);
        const bool bStop = locks.UnlockCall();
        if (bRefused && eRule != RESULT_IGNORED)
            nResult = 0;
        if (bStop || (bRefused && eRule == RESULT_FIRST_REFUSAL))
            break;
    }
    locks.End();
    return nResult;
}
