// Map object slots (323-344) and the object a player stands on (228).
#include "core/server.h"
#include "players/player.h"
#include "pluginapi/functions.h"
#include "pluginapi/slotguard.h"
#include "pluginapi/worldslots.h"
#include "streaming/streamer.h"
#include "world/objectpool.h"

using SlotGuard::OnEntity;
using WorldSlots::WorldOf;
using WorldSlots::WriteOut;

namespace
{
// Masks for single bits of an object's report flags, with the values 1 and 2. They are used as
// template arguments below, so each must stay a compile-time constant with exactly one bit set for
// the setters to leave the other bit alone.
constexpr uint8_t REPORT_BIT_0 = 1 << 0;
constexpr uint8_t REPORT_BIT_1 = 1 << 1;

// Looks the object up by id and runs fn on it, or returns failure when there is none. TResult is
// deduced from failure, so that argument also fixes the return type: an int 0 or -1 makes the
// narrower values read from an object come back as int. fn may return a value or nothing.
template <typename TResult, typename TFn> TResult OnObject(int32_t nObjectId, TResult failure, TFn fn)
{
    return OnEntity(&CServer::GetObjectPool, nObjectId, failure, fn);
}

template <uint8_t nBit> int32_t SetReportBit(int32_t nObjectId, int32_t bEnable)
{
    return OnObject(nObjectId, 0,
                    [&](CObject& object)
                    {
                        // The flags share one byte, so a bit is changed by reading the byte,
                        // altering it and writing it back. With flags 3, clearing mask 2 gives 3 &
                        // ~2 = 1; with flags 2, setting mask 1 gives 3. Writing nBit alone would
                        // wipe the other bit.
                        const uint8_t nFlags = static_cast<uint8_t>(object.GetReportFlags());
                        object.SetReportFlags(bEnable != 0 ? nFlags | nBit : nFlags & ~nBit);
                    });
}

template <uint8_t nBit> int32_t GetReportBit(int32_t nObjectId)
{
    // The masked value is reduced to 1 or 0, because mask 2 would otherwise yield 2. A missing
    // object reads the same as a cleared bit.
    return OnObject(nObjectId, 0, [](CObject& object) { return (object.GetReportFlags() & nBit) != 0 ? 1 : 0; });
}
}

namespace PluginApi
{
int32_t GetPlayerSurfObject(int32_t nPlayerId)
{
    // -1 stands for two cases, an unknown player and a player with no surf object.
    return SlotGuard::OnPlayer(nPlayerId, -1,
                               [](CPlayer& player)
                               {
                                   const CObject* pObject = player.GetSurfObject();
                                   return pObject ? pObject->GetID() : -1;
                               });
}

int32_t CreateObject(int32_t nModel, int32_t nWorld, int32_t nAlpha, float fX, float fY, float fZ)
{
    // Works on the pool directly, since OnObject needs an object that already exists.
    CObjectPool* pPool = SlotGuard::Pool(&CServer::GetObjectPool);
    // The model keeps its low 16 bits and the alpha its low 8, so model 65537 becomes 1 and alpha
    // 256 becomes 0. A missing pool gives -1.
    return pPool
               ? pPool->Create(static_cast<uint16_t>(nModel), WorldOf(nWorld), static_cast<uint8_t>(nAlpha), fX, fY, fZ)
               : -1;
}

int32_t DeleteObject(int32_t nObjectId)
{
    CObjectPool* pPool = SlotGuard::Pool(&CServer::GetObjectPool);
    // Deletion goes through the pool by id instead of through an object reference, and the pool's
    // own result is returned.
    return pPool ? pPool->Delete(nObjectId) : 0;
}

int32_t IsObjectStreamedForPlayer(int32_t nObjectId, int32_t nPlayerId)
{
    const CObject* pObject = SlotGuard::Find(&CServer::GetObjectPool, nObjectId);
    const CPlayer* pPlayer = SlotGuard::FindPlayer(nPlayerId);
    CStreamer* pStreamer = SlotGuard::Pool(&CServer::GetStreamer);
    // The && chain stops at the first null, so the streamer is asked only when object, player and
    // streamer were all found. 0 therefore means either not streamed or one of them missing.
    return pObject && pPlayer && pStreamer && pStreamer->IsObjectStreamed(pPlayer, pObject) ? 1 : 0;
}

int32_t GetObjectModel(int32_t nObjectId)
{
    return OnObject(nObjectId, 0, [](CObject& object) { return object.GetModel(); });
}

int32_t SetObjectWorld(int32_t nObjectId, int32_t nWorld)
{
    // WorldOf converts the number in the same way as in CreateObject, so both slots accept the
    // same world values.
    return OnObject(nObjectId, 0, [&](CObject& object) { object.SetWorld(WorldOf(nWorld)); });
}

int32_t GetObjectWorld(int32_t nObjectId)
{
    // Fails with -1 and not 0, so a missing object is not mistaken for one in world 0.
    return OnObject(nObjectId, -1, [](CObject& object) { return object.GetWorld(); });
}

int32_t SetObjectAlpha(int32_t nObjectId, int32_t nAlpha, int32_t nFadeTime)
{
    // Only the alpha is narrowed to a byte, so 256 wraps to 0; the fade time is passed on as
    // given.
    return OnObject(nObjectId, 0, [&](CObject& object) { object.SetAlpha(static_cast<uint8_t>(nAlpha), nFadeTime); });
}

int32_t GetObjectAlpha(int32_t nObjectId)
{
    // 0 is returned both for a missing object and for an object whose alpha is 0.
    return OnObject(nObjectId, 0, [](CObject& object) { return object.GetAlpha(); });
}

int32_t MoveObjectTo(int32_t nObjectId, int32_t nDuration, float fX, float fY, float fZ)
{
    return OnObject(nObjectId, 0, [&](CObject& object) { object.MoveTo(nDuration, fX, fY, fZ); });
}

int32_t MoveObjectBy(int32_t nObjectId, int32_t nDuration, float fX, float fY, float fZ)
{
    return OnObject(nObjectId, 0, [&](CObject& object) { object.MoveBy(nDuration, fX, fY, fZ); });
}

int32_t SetObjectPosition(int32_t nObjectId, float fX, float fY, float fZ)
{
    return OnObject(nObjectId, 0, [&](CObject& object) { object.SetPosition(fX, fY, fZ); });
}

int32_t GetObjectPosition(int32_t nObjectId, float* pX, float* pY, float* pZ)
{
    // WriteOut runs only when the object exists; for an unknown id the caller's variables stay as
    // they were, so the result has to be checked first.
    return OnObject(nObjectId, 0, [&](CObject& object) { WriteOut(object.GetPosition(), pX, pY, pZ); });
}

int32_t RotateObjectTo(int32_t nObjectId, int32_t nDuration, float fX, float fY, float fZ, float fW)
{
    // The components go in as x, y, z, w, with w last. GetObjectRotation hands them out in the
    // same order, so its outputs can be passed straight back here.
    return OnObject(nObjectId, 0, [&](CObject& object) { object.RotateTo(nDuration, CQuaternion(fX, fY, fZ, fW)); });
}

int32_t RotateObjectToEuler(int32_t nObjectId, int32_t nDuration, float fX, float fY, float fZ)
{
    // Takes three angles as a CVector and leaves their conversion to the object, so no quaternion
    // is built in this slot.
    return OnObject(nObjectId, 0, [&](CObject& object) { object.RotateToEuler(nDuration, CVector(fX, fY, fZ)); });
}

int32_t RotateObjectBy(int32_t nObjectId, int32_t nDuration, float fX, float fY, float fZ, float fW)
{
    return OnObject(nObjectId, 0, [&](CObject& object) { object.RotateBy(nDuration, CQuaternion(fX, fY, fZ, fW)); });
}

int32_t RotateObjectByEuler(int32_t nObjectId, int32_t nDuration, float fX, float fY, float fZ)
{
    return OnObject(nObjectId, 0, [&](CObject& object) { object.RotateByEuler(nDuration, CVector(fX, fY, fZ)); });
}

int32_t GetObjectRotation(int32_t nObjectId, float* pX, float* pY, float* pZ, float* pW)
{
    return OnObject(nObjectId, 0, [&](CObject& object) { WriteOut(object.GetRotation(), pX, pY, pZ, pW); });
}

int32_t GetObjectRotationEuler(int32_t nObjectId, float* pX, float* pY, float* pZ)
{
    // As with the position, the three outputs are left untouched when the id matches no object.
    return OnObject(nObjectId, 0, [&](CObject& object) { WriteOut(object.GetRotationEuler(), pX, pY, pZ); });
}

int32_t SetObjectReportBit0(int32_t nObjectId, int32_t bEnable)
{
    // Changes mask 1 and keeps mask 2 as it was, so the two report slots can be called in any
    // order.
    return SetReportBit<REPORT_BIT_0>(nObjectId, bEnable);
}

int32_t GetObjectReportBit0(int32_t nObjectId)
{
    return GetReportBit<REPORT_BIT_0>(nObjectId);
}

int32_t SetObjectReportBit1(int32_t nObjectId, int32_t bEnable)
{
    return SetReportBit<REPORT_BIT_1>(nObjectId, bEnable);
}

int32_t GetObjectReportBit1(int32_t nObjectId)
{
    return GetReportBit<REPORT_BIT_1>(nObjectId);
}
}
