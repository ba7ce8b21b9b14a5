/*
 * Turns a player's inbound messages into calls on his CPlayer. A handler with a payload reads its
 * fields in wire order into locals and checks the reader once at the end; only then does
 * WithSender find the sender, hold him and run the action. A message that is cut short, or whose
 * sender has no player, therefore changes nothing. Chat and class requests also pass a rate limit
 * here before they reach the player.
 */
#include "handlers/life.h"

#include "core/quaternion.h"
#include "core/server.h"
#include "core/vector.h"
#include "net/payloadreader.h"
#include "players/player.h"
#include "players/playerpool.h"

namespace
{
// TText is one byte longer than this, which leaves room for the terminator.
constexpr uint32_t MAX_TEXT_KEPT = 511;
constexpr uint8_t CLASS_STEP_FORWARD = 1;
constexpr uint8_t CLASS_STEP_BACKWARD = 255;

using TText = char[MAX_TEXT_KEPT + 1];

// A 16-bit length and the text, of which the first 511 bytes are kept.
void ReadText(CPayloadReader& reader, TText& szText)
{
    // Starts at 0 so that a failed length read asks for no text. The failure is not reported from
    // here: each caller must test Failed before it uses szText.
    uint16_t nLength = 0;
    reader.Read(nLength);
    reader.ReadText(szText, nLength, MAX_TEXT_KEPT);
}

// Runs the operation on the sender's player, locked so that plugin code inside
// it cannot free him under us; nothing without a player.
template <typename TFn> void WithSender(int nPlayerId, TFn fn)
{
    CPlayer* pPlayer = g_pServer->GetPlayerPool()->Get(nPlayerId);
    if (!pPlayer)
        return;
    // The hold lasts until this function returns, so it covers the whole of fn. The callbacks may
    // capture the handler's locals by reference because fn runs here and is not kept.
    CEntityHold hold(pPlayer);
    fn(pPlayer);
}
}

void HandleChat(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    TText szText;
    ReadText(reader, szText);
    if (!reader.Failed())
        WithSender(nPlayerId,
                   [&](CPlayer* pPlayer)
                   {
                       // The limit belongs to the player, so it can only be tested once he is
                       // found; chat over the limit is dropped without an answer from here.
                       if (pPlayer->AllowRequest(CPlayer::RATE_CHAT))
                           pPlayer->Chat(szText);
                   });
}

// An empty target slot is passed on as no recipient: the sender is told.
void HandlePrivateMessage(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    uint8_t nTarget;
    TText szText;
    reader.Read(nTarget);
    ReadText(reader, szText);
    // One test covers the target, the length and the text. nTarget has no initial value, so it
    // must not be used before this passes.
    if (reader.Failed())
        return;
    CPlayer* pRecipient = g_pServer->GetPlayerPool()->Get(nTarget);
    WithSender(nPlayerId, [&](CPlayer* pPlayer) { pPlayer->SendPrivateMessage(pRecipient, szText); });
}

void HandleCommand(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    // Same layout as chat, a 16-bit length and then the text, but handed to Command.
    CPayloadReader reader(pData, nLength);
    TText szText;
    ReadText(reader, szText);
    if (!reader.Failed())
        WithSender(nPlayerId, [&](CPlayer* pPlayer) { pPlayer->Command(szText); });
}

void HandleClassRequest(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    uint8_t nDirection;
    reader.Read(nDirection);
    if (reader.Failed())
        return;
    // The byte is unsigned, so a step back arrives as 255: 1 gives +1, 255 gives -1, and any other
    // value, 0 included, gives 0 and is still passed to RequestClass.
    const int nStep = nDirection == CLASS_STEP_FORWARD ? 1 : nDirection == CLASS_STEP_BACKWARD ? -1 : 0;
    // With classes on, each request sends the class's appearance to everybody.
    WithSender(nPlayerId,
               [&](CPlayer* pPlayer)
               {
                   // With classes off the left side is already true, so AllowRequest is not called
                   // and the request goes straight through.
                   if (!g_pServer->GetUseClasses() || pPlayer->AllowRequest(CPlayer::RATE_CLASS_REQUEST))
                       pPlayer->RequestClass(nStep);
               });
}

void HandleSpawnRequest(int nPlayerId, int, const unsigned char*, int)
{
    // Spawning takes two messages: this one asks for the spawn, and HandleSpawned later runs
    // FinishSpawn. Neither reads a payload, so there is no reader to check.
    WithSender(nPlayerId, [](CPlayer* pPlayer) { pPlayer->RequestSpawn(); });
}

void HandleSpawned(int nPlayerId, int, const unsigned char*, int)
{
    WithSender(nPlayerId, [](CPlayer* pPlayer) { pPlayer->FinishSpawn(); });
}

void HandleDeath(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    // One byte each, left unset until read; the order of the reads is the wire order and must not
    // change.
    uint8_t nReason, nKiller, nBodyPart;
    reader.Read(nReason);
    reader.Read(nKiller);
    reader.Read(nBodyPart);
    if (!reader.Failed())
        WithSender(nPlayerId, [&](CPlayer* pPlayer) { pPlayer->Die(nReason, nKiller, nBodyPart); });
}

void HandleRelay168(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    // Both bytes are passed to RelayEvent168 as they came, with no range check in this handler.
    uint8_t nA, nB;
    reader.Read(nA);
    reader.Read(nB);
    if (!reader.Failed())
        WithSender(nPlayerId, [&](CPlayer* pPlayer) { pPlayer->RelayEvent168(nA, nB); });
}

void HandleRelay169(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    // The 32-bit value comes first on the wire, then the two bytes, six bytes in all.
    uint32_t nValue;
    uint8_t nA, nB;
    reader.Read(nValue);
    reader.Read(nA);
    reader.Read(nB);
    if (!reader.Failed())
        WithSender(nPlayerId, [&](CPlayer* pPlayer) { pPlayer->RelayEvent169(nValue, nA, nB); });
}

void HandleShotFired(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    uint8_t nWeapon;
    // Each vector is 12 bytes on the wire, so with the weapon byte a full shot report takes 25
    // bytes.
    CVector vecOrigin, vecSecond;
    reader.Read(nWeapon);
    reader.Read(vecOrigin);
    reader.Read(vecSecond);
    if (!reader.Failed())
        WithSender(nPlayerId, [&](CPlayer* pPlayer) { pPlayer->ReportShot(nWeapon, vecOrigin, vecSecond); });
}

void HandleProjectile(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    uint8_t nWeapon;
    CVector vecOrigin, vecSecond;
    // The message starts like a shot report, with the weapon and two vectors; the rotation follows
    // them.
    CQuaternion quatRotation;
    reader.Read(nWeapon);
    reader.Read(vecOrigin);
    reader.Read(vecSecond);
    reader.Read(quatRotation);
    if (!reader.Failed())
        WithSender(nPlayerId,
                   [&](CPlayer* pPlayer) { pPlayer->ReportProjectile(nWeapon, vecOrigin, vecSecond, quatRotation); });
}

void HandleExplosionReport(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    // The vehicle id comes after the position on the wire, though ExplodeProjectile takes both ids
    // first; the reads must keep the wire order.
    uint16_t nProjectileId, nVehicleId;
    CVector vecPosition;
    reader.Read(nProjectileId);
    reader.Read(vecPosition);
    reader.Read(nVehicleId);
    if (!reader.Failed())
        WithSender(
            nPlayerId, [&](CPlayer* pPlayer)
            { pPlayer->ExplodeProjectile(nProjectileId, nVehicleId, vecPosition.x, vecPosition.y, vecPosition.z); });
}

// The client lost the weapon itself: nothing is sent back.
void HandleWeaponRemoved(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    uint8_t nWeapon;
    reader.Read(nWeapon);
    // The false is what tells RemoveWeapon not to send the removal to the client.
    if (!reader.Failed())
        WithSender(nPlayerId, [&](CPlayer* pPlayer) { pPlayer->RemoveWeapon(nWeapon, false); });
}
