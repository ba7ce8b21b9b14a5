#pragma once

// The one gate between a plugin function and the server. Plugins may call any
// slot at any time: from their entry point (before the server object exists),
// from an event fired while a pool is being built or torn down, or with an id
// that names nothing. Every built slot reaches the server and its entities
// through these helpers, never through g_pServer directly, so each of those
// cases answers the slot's failure value instead of dereferencing null.
//
//   OnServer(failure, [](CServer& server) { ...; })          whole-server slots
//   OnPlayer(id, failure, [](CPlayer& player) { ...; })      player slots
//   OnEntity(&CServer::GetVehiclePool, id, failure, fn)      any other pool
//
// The callback's result is the slot's result; a callback that returns nothing
// makes the slot answer 1 ("carried out"). Find* give the bare pointer for
// slots that look up more than one entity.
//
// A delete-pending entity is still found (its own setters decide what they do
// while it is going); pass EPending::Absent where a slot must not start
// anything new with an entity that is on its way out, such as keeping it as a
// target.
#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/server.h"
#include "players/player.h"
#include "players/playerpool.h"

namespace SlotGuard
{
enum class EPending : uint8_t
{
    Present, // a delete-pending entity is found
    Absent   // a delete-pending entity counts as absent
};

// The pool a CServer getter answers, or null while there is no server.
template <typename TPool> TPool* Pool(TPool* (CServer::*pfnPool)())
{
    return g_pServer ? (g_pServer->*pfnPool)() : nullptr;
}

// The entity with that id in the pool, or null: no server, no pool, an id
// outside the pool, a free slot, or (with EPending::Absent) an entity being deleted.
template <typename TPool> auto Find(TPool* (CServer::*pfnPool)(), int32_t nId, EPending ePending = EPending::Present)
    -> decltype(std::declval<TPool&>().Get(0))
{
    TPool* pPool = Pool(pfnPool);
    auto* pEntity = pPool ? pPool->Get(nId) : nullptr;
    if (pEntity && ePending == EPending::Absent && pEntity->IsDeletePending())
        return nullptr;
    return pEntity;
}

inline CPlayer* FindPlayer(int32_t nId, EPending ePending = EPending::Present)
{
    return Find(&CServer::GetPlayerPool, nId, ePending);
}

namespace Detail
{
template <typename TResult, typename TFn, typename TArg> TResult Run(TFn& fn, TArg& arg)
{
    if constexpr (std::is_void_v<std::invoke_result_t<TFn&, TArg&>>)
    {
        fn(arg);
        return static_cast<TResult>(1);
    }
    else
        return static_cast<TResult>(fn(arg));
}
}

// fn(server) when the server exists, otherwise the failure value.
template <typename TResult, typename TFn> TResult OnServer(TResult failure, TFn fn)
{
    return g_pServer ? Detail::Run<TResult>(fn, *g_pServer) : failure;
}

// fn(entity) when Find finds it, otherwise the failure value.
template <typename TPool, typename TResult, typename TFn> TResult
OnEntity(TPool* (CServer::*pfnPool)(), int32_t nId, TResult failure, TFn fn, EPending ePending = EPending::Present)
{
    auto* pEntity = Find(pfnPool, nId, ePending);
    return pEntity ? Detail::Run<TResult>(fn, *pEntity) : failure;
}

template <typename TResult, typename TFn>
TResult OnPlayer(int32_t nId, TResult failure, TFn fn, EPending ePending = EPending::Present)
{
    return OnEntity(&CServer::GetPlayerPool, nId, failure, fn, ePending);
}

// Output texts: nothing is written to a null buffer or one whose size is not
// positive. ClearText makes a writable buffer an empty text, so a failed
// lookup leaves it empty.
inline bool IsWritable(const char* szBuffer, int32_t nSize)
{
    return szBuffer && nSize > 0;
}

inline void ClearText(char* szBuffer, int32_t nSize)
{
    if (IsWritable(szBuffer, nSize))
        szBuffer[0] = 0;
}
}
