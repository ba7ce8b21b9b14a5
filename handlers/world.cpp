/*
 * Applies what clients report about themselves, vehicles, pickups, objects, zones and file
 * downloads. The handlers with a payload decode it completely first, then resolve ids through the
 * server's pools, and return silently when something is missing. Where the call that follows could
 * lead to an object's deletion, a CEntityHold keeps it alive until the handler returns. File
 * transfer spans two handlers: HandleFileRequest either ends the downloading state at once or
 * starts a push, and HandleDownloadDone ends it when that push completes.
 */
#include "handlers/world.h"

#include <memory>
#include <new>

#include "content/filedownloads.h"
#include "content/keybinds.h"
#include "core/pluginmanager.h"
#include "core/server.h"
#include "net/filepushkey.h"
#include "net/payloadreader.h"
#include "players/player.h"
#include "players/playerpool.h"
#include "world/checkpoint.h"
#include "world/checkpointpool.h"
#include "world/object.h"
#include "world/objectpool.h"
#include "world/pickup.h"
#include "world/pickuppool.h"
#include "world/sphere.h"
#include "world/spherepool.h"
#include "world/vehicle.h"
#include "world/vehiclepool.h"

namespace
{
constexpr uint32_t MAX_CLIENT_DATA = 15000;
constexpr uint32_t DIGEST_SIZE = 20;
constexpr uint8_t MAX_FILE_REQUEST_DIGESTS = 255;

CPlayer* GetPlayer(int nPlayerId)
{
    return g_pServer->GetPlayerPool()->Get(nPlayerId);
}
}

void HandleClientData(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    uint16_t nCount;
    reader.Read(nCount);
    // The 16-bit count could claim up to 65535 bytes, so it is capped before any memory is
    // allocated for it.
    if (reader.Failed() || nCount > MAX_CLIENT_DATA)
        return;
    // One byte more than the data, for the terminator: a count of 15000 allocates 15001. The
    // nothrow form returns null on failure, which drops the message instead of throwing out of the
    // handler.
    std::unique_ptr<char[]> pBuffer(new (std::nothrow) char[nCount + 1u]);
    if (!pBuffer)
        return;
    reader.ReadBytes(pBuffer.get(), nCount);
    if (reader.Failed())
        return;
    // The payload has no terminator of its own. A zero byte inside the data would end the string
    // early for whoever reads it as one.
    pBuffer[nCount] = 0;
    // The buffer is freed when this handler returns, so the pointer is good only during the
    // notification.
    if (CPlayer* pPlayer = GetPlayer(nPlayerId))
        g_pPluginManager->NotifyClientData(pPlayer, pBuffer.get());
}

namespace
{
// The common body of the on and off messages, which differ only in their id and carry no value
// that is read.
void SetClientFlagOf(int nPlayerId, bool bFlag)
{
    if (CPlayer* pPlayer = GetPlayer(nPlayerId))
        pPlayer->SetClientFlag(bFlag);
}
}

void HandleFlagOn(int nPlayerId, int, const unsigned char*, int)
{
    SetClientFlagOf(nPlayerId, true);
}

void HandleFlagOff(int nPlayerId, int, const unsigned char*, int)
{
    SetClientFlagOf(nPlayerId, false);
}

void HandleVehicleEntryRequest(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    uint16_t nVehicleID;
    uint8_t nStyle;
    uint8_t nDoorCode;
    uint8_t nSeatCode;
    reader.Read(nVehicleID);
    reader.Read(nStyle);
    reader.Read(nDoorCode);
    reader.Read(nSeatCode);
    if (reader.Failed())
        return;
    CPlayer* pPlayer = GetPlayer(nPlayerId);
    if (!pPlayer)
        return;
    CEntityHold hold(pPlayer);
    pPlayer->RequestVehicleEntry(nVehicleID, nStyle, nDoorCode, nSeatCode, false);
}

void HandleVehicleEntryEnd(int nPlayerId, int, const unsigned char*, int)
{
    if (CPlayer* pPlayer = GetPlayer(nPlayerId))
        pPlayer->SetEntryPending(false);
}

void HandleRelay172(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    uint8_t nByte1;
    uint8_t nByte2;
    uint8_t nByte3;
    reader.Read(nByte1);
    reader.Read(nByte2);
    reader.Read(nByte3);
    if (reader.Failed())
        return;
    if (CPlayer* pPlayer = GetPlayer(nPlayerId))
        pPlayer->RelayEvent164(nByte1, nByte2, nByte3);
}

void HandlePickupClaim(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    uint32_t nKey;
    reader.Read(nKey);
    if (reader.Failed())
        return;
    // The key's upper bits tell a pickup from an earlier one of its slot.
    CPickup* pPickup = g_pServer->GetPickupPool()->Get(CPickupKeys::SlotOf(nKey));
    CPlayer* pPlayer = GetPlayer(nPlayerId);
    if (!pPickup || pPickup->GetKey() != nKey || !pPlayer)
        return;
    // Claim works on the pair, so both stay held until it is done, whichever of them its effects
    // might delete.
    CEntityHold holdPickup(pPickup);
    CEntityHold holdPlayer(pPlayer);
    pPickup->Claim(pPlayer);
}

void HandleVehicleExploded(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    uint16_t nVehicleID;
    uint32_t nIgnored32;
    uint8_t nIgnored8;
    reader.Read(nVehicleID);
    // This field and the next are not used, but they must be present: a message that ends after
    // the vehicle id fails the check below.
    reader.Read(nIgnored32);
    reader.Read(nIgnored8);
    if (reader.Failed())
        return;
    CVehicle* pVehicle = g_pServer->GetVehiclePool()->Get(nVehicleID);
    if (!pVehicle)
        return;
    CEntityHold hold(pVehicle);
    // The explosion counts even when the sender has no player; it is then passed on with -1 in
    // place of his id.
    pVehicle->Explode(GetPlayer(nPlayerId) ? nPlayerId : -1, false);
}

void HandleVehicleFlag(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    uint16_t nVehicleID;
    uint8_t nFlag;
    reader.Read(nVehicleID);
    reader.Read(nFlag);
    if (reader.Failed())
        return;
    CVehicle* pVehicle = g_pServer->GetVehiclePool()->Get(nVehicleID);
    // Only the player who currently controls the vehicle's sync may change the flag; a report from
    // anyone else is dropped.
    if (!pVehicle || !GetPlayer(nPlayerId) || pVehicle->GetSyncController() != nPlayerId)
        return;
    CEntityHold hold(pVehicle);
    // Any nonzero byte becomes 1, so a report of 7 sets the same value as a report of 1.
    pVehicle->SetFlagBit3(nFlag != 0 ? 1 : 0);
}

void HandleVehicleRadio(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    uint16_t nVehicleID;
    uint8_t nStation;
    reader.Read(nVehicleID);
    reader.Read(nStation);
    if (reader.Failed())
        return;
    CVehicle* pVehicle = g_pServer->GetVehiclePool()->Get(nVehicleID);
    CPlayer* pPlayer = GetPlayer(nPlayerId);
    if (!pVehicle || !pPlayer)
        return;
    CEntityHold holdVehicle(pVehicle);
    CEntityHold holdPlayer(pPlayer);
    pVehicle->SetRadio(nStation, pPlayer);
}

void HandleObjectShot(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    uint16_t nObjectID;
    uint8_t nWeapon;
    reader.Read(nObjectID);
    reader.Read(nWeapon);
    if (reader.Failed())
        return;
    CObject* pObject = g_pServer->GetObjectPool()->Get(nObjectID);
    CPlayer* pPlayer = GetPlayer(nPlayerId);
    if (!pObject || !pPlayer)
        return;
    CEntityHold holdObject(pObject);
    CEntityHold holdPlayer(pPlayer);
    pObject->OnShotReport(pPlayer, nWeapon);
}

void HandleObjectTouch(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    uint16_t nObjectID;
    reader.Read(nObjectID);
    if (reader.Failed())
        return;
    CObject* pObject = g_pServer->GetObjectPool()->Get(nObjectID);
    CPlayer* pPlayer = GetPlayer(nPlayerId);
    if (!pObject || !pPlayer)
        return;
    CEntityHold holdObject(pObject);
    CEntityHold holdPlayer(pPlayer);
    pObject->OnTouchReport(pPlayer);
}

void HandleKeyBind(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    uint8_t nBindID;
    uint8_t nDown;
    reader.Read(nBindID);
    reader.Read(nDown);
    if (reader.Failed())
        return;
    OnKeyBindReport(nPlayerId, nBindID, nDown);
}

void HandleFileRequest(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    // Starts at zero because ReadBytes uses it as a length before Failed() is tested; otherwise an
    // empty payload could leave that length undefined.
    uint8_t nCount = 0;
    uint16_t nSetID;
    // Sized for the largest count one byte can hold, 255 * 20 = 5100 bytes, so the read below
    // can't run past the end. A count of 3 fills the first 60 bytes. Widening the count would need
    // a range check here.
    unsigned char abDigests[MAX_FILE_REQUEST_DIGESTS * DIGEST_SIZE];
    reader.Read(nCount);
    reader.Read(nSetID);
    reader.ReadBytes(abDigests, nCount * DIGEST_SIZE);
    if (reader.Failed())
        return;
    CPlayer* pPlayer = GetPlayer(nPlayerId);
    if (!pPlayer)
        return;
    // With no digests there is nothing to push and no completion will follow, so the downloading
    // state ends here. Otherwise it is left alone until HandleDownloadDone.
    if (nCount == 0)
        pPlayer->SetDownloading(false);
    else
        PushStoreFiles(nPlayerId, nSetID, abDigests, nCount);
}

namespace
{
// Checkpoints and spheres report entry the same way: an id and one bit.
template <typename TZone, typename TPool>
void HandleZoneReport(TPool* (CServer::*pGetPool)(), int nPlayerId, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    uint16_t nZoneID;
    bool bEntered;
    reader.Read(nZoneID);
    reader.ReadBit(bEntered);
    if (reader.Failed())
        return;
    // The getter comes as a member pointer, which lets the compiler deduce TPool from it; TZone
    // can't be deduced and is named by the caller. The parentheses are needed because a call binds
    // tighter than ->*.
    TZone* pZone = (g_pServer->*pGetPool)()->Get(nZoneID);
    CPlayer* pPlayer = GetPlayer(nPlayerId);
    if (!pZone || !pPlayer)
        return;
    CEntityHold holdZone(pZone);
    CEntityHold holdPlayer(pPlayer);
    pZone->CheckPlayerReport(pPlayer, bEntered);
}
}

void HandleCheckpointReport(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    HandleZoneReport<CCheckpoint>(&CServer::GetCheckpointPool, nPlayerId, pData, nLength);
}

void HandleSphereReport(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    HandleZoneReport<CSphere>(&CServer::GetSpherePool, nPlayerId, pData, nLength);
}

void HandleDownloadDone(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    SFilePushKey push;
    // The payload must be exactly as long as SFilePushKey, neither shorter nor longer.
    if (!push.FromPayload(pData, nLength))
        return;
    CPlayer* pPlayer = GetPlayer(nPlayerId);
    // The player is tested first, so GetKey is never called on null. A push that
    // CompleteStoreFilePush does not accept for this player's key leaves his downloading state as
    // it was.
    if (pPlayer && CompleteStoreFilePush(nPlayerId, pPlayer->GetKey(), push))
        pPlayer->SetDownloading(false);
}
