/*
 * Runs a player's life on the server, from the join sequence to the leave notice, with the state
 * changes and messages in between. Construction enters him in the pool and the streamer before it
 * sends the join data; destruction tells the others and the plugins before it gives up his slot.
 * Setters store the new state, update the streamer or the clients and raise plugin events. Plugin
 * code may delete a player inside such an event, so several methods hold the object across it.
 * Messages are built in a local BitStream and go out on the game channel.
 */
#include "players/player.h"

#include <cstdio>
#include <cstring>

#include "BitStream.h"
#include "content/keybinds.h"
#include "content/mapmarkers.h"
#include "content/radiostreamlist.h"
#include "content/serverfilelist.h"
#include "content/weapondata.h"
#include "core/pluginmanager.h"
#include "core/server.h"
#include "core/utils.h"
#include "net/netserver.h"
#include "net/protocol.h"
#include "players/playerpool.h"
#include "streaming/spatialgrid.h"
#include "streaming/streamer.h"
#include "world/vehiclepool.h"

namespace
{
constexpr uint16_t OPTION_BIT8 = 0x100;
constexpr int NAME_SIZE = 25;
constexpr int UNIQUE_ID_SIZE = 41;
constexpr int RENAME_MAX = 23;
constexpr int MAX_WORLD = 65535;
constexpr int SPEED_SAMPLE_COUNT = 5;

void SendTo(int nPlayerId, RakNet::BitStream& stream, PacketReliability reliability,
            PacketPriority priority = HIGH_PRIORITY)
{
    g_pNetServer->SendToPlayer(nPlayerId, stream, priority, reliability, Protocol::CHANNEL_GAME);
}

// A length byte and the text without its terminator.
void WriteShortText(RakNet::BitStream& stream, const char* szText)
{
    // One byte carries the length, so a text may have at most 255 characters. Names are kept short
    // by NAME_SIZE, and SendRedirect checks its texts before it calls this.
    const uint8_t nLength = static_cast<uint8_t>(strlen(szText));
    stream.Write(nLength);
    stream.Write(szText, nLength);
}

void WritePlayerNotice(RakNet::BitStream& stream, const CPlayer* pPlayer)
{
    CNetServer::WriteMessageId(stream, Protocol::ID_PLAYER_JOINED);
    stream.Write(pPlayer->GetKey());
    stream.Write(pPlayer->GetColour());
    stream.Write(pPlayer->GetOptionFlags());
    WriteShortText(stream, pPlayer->GetName());
}
}

// Introduces one player to a newcomer. It is the counterpart of SendJoinNotice and shares its
// layout, so a client reads both in the same way.
void SendPlayerNoticeTo(CPlayer* pPlayer, CPlayer* pNewcomer)
{
    RakNet::BitStream stream;
    WritePlayerNotice(stream, pPlayer);
    SendTo(pNewcomer->GetID(), stream, RELIABLE_ORDERED);
}

// The slot ID is the low byte of the key: key 773, or 0x305, gives ID 5. Sequence numbers start at
// 1 with 0 acknowledged, so the first number issued counts as pending until the client reports it
// or the grace passes.
CPlayer::CPlayer(int32_t nKey, const char* szName, const char* szUniqueIdV1, const char* szUniqueIdV2)
    : m_nID(static_cast<uint8_t>(nKey & 0xFF)), m_nKey(nKey), m_pGrid(nullptr), m_nLastSyncTime(g_pServer->GetTime()),
      m_nNextSequence(1), m_nAckedSequence(0), m_anIssuedSequence(), m_anIssuedTime(), m_nLastShotTime(0),
      m_nNextProjectileID(1), m_nLastRadarTime(0), m_nSyncKind(0), m_nState(PLAYER_STATE_NOT_SPAWNED), m_bSpawned(0),
      m_bAway(0), m_bClientFlag(0), m_nSpectateTarget(NO_PLAYER), m_nKickFlag(0), m_nWorld(1), m_nSecondaryWorld(0),
      m_nVehicleID(0), m_nKeys(0), m_fHeading(0.0f), m_bCameraControlled(1), m_nAlpha(255), m_nHealth(100),
      m_nArmour(0), m_nOptionByte(0), m_nOnFootByte37(0), m_nOnFootFlags(0), m_nOnFootCode(0), m_nScriptByte(0),
      m_nWeapon(0), m_nAmmo(0), m_nWeaponSlot(0), m_aSlotWeapon(), m_aSlotAmmo(), m_nTeam(0), m_nSkin(0),
      m_nClassIndex(0), m_nColour(0xFFFFFFFF), m_nMoney(0), m_nScore(0), m_nSurfID(0), m_nSeatState(0),
      m_nSeatVehicleID(0), m_nSeatDeadline(0), m_nDoorSlot(255), m_nPassengerSeat(255), m_bEntryPending(0),
      m_nEntryPendingUntil(0), m_nDisconnectReason(0), m_bAdmin(0), m_nOptionFlags(0), m_bWorldChanged(0),
      m_bDownloading(0), m_szName(), m_szUniqueIdV1(), m_szUniqueIdV2(), m_dClientDouble(0.0), m_bSpawnPending(0),
      m_nAdminLoginFailures(0)
{
    BoundedStrCopy(m_szName, szName ? szName : "", NAME_SIZE);
    BoundedStrCopy(m_szUniqueIdV1, szUniqueIdV1 ? szUniqueIdV1 : "", UNIQUE_ID_SIZE);
    BoundedStrCopy(m_szUniqueIdV2, szUniqueIdV2 ? szUniqueIdV2 : "", UNIQUE_ID_SIZE);
    ClearSpeedHistory();

    CPlayerPool* pPool = g_pServer->GetPlayerPool();
    pPool->LinkPlayer(this, &m_ListNode);
    CStreamer* pStreamer = g_pServer->GetStreamer();
    m_pGrid = pStreamer->GetPlayerGrid();
    // Nothing of the slot's previous owner is inherited.
    pStreamer->OnPlayerCreated(this);

    // The join data, in the order the client expects it.
    RakNet::BitStream joinInfo;
    const bool bStoreListed = g_pServer->BuildJoinInfo(joinInfo, m_nKey, m_szName);
    SendTo(m_nID, joinInfo, RELIABLE_ORDERED);
    if (bStoreListed)
        m_bDownloading = true;

    m_nOptionFlags = DEFAULT_PLAYER_OPTIONS;
    // SetOption sends only when the bit really changes, so the SendOptions after it makes sure
    // that the client gets the flags in either case.
    SetOption(OPTION_BIT8, g_pServer->GetDefaultOptionBit8());
    SendOptions(false);

    g_pServer->SendGameSettings(m_nID);
    g_pServer->SendClock(m_nID, g_pServer->GetTime());
    g_pServer->SendAuxSettings(m_nID);
    g_pServer->GetStreamer()->SendWorldKeys(this);
    pPool->SendAllPlayersTo(this);
    SendWeaponDataTo(this);
    g_pServer->GetVehiclePool()->SendHandlingToPlayer(this);
    ShowMapMarkersToPlayer(this);
    SendKeyBindsToPlayer(this);
    g_pServer->GetRadioStreamList()->SendAllTo(this);

    // The other players hear of him only after his own join data has been sent.
    SendJoinNotice();
    g_pServer->AnnounceConnect(this);
}

CPlayer::~CPlayer()
{
    // Spectators are matched by slot ID, so they are released while that ID still belongs to him.
    ReleaseSpectators();
    g_pServer->AnnounceDisconnect(this, m_nDisconnectReason);
    LeaveSeat(true);
    // The node is a member of the player, so the grid would keep a dangling pointer if it were not
    // removed here.
    if (m_pGrid)
        m_pGrid->Remove(&m_GridNode);
    g_pServer->GetStreamer()->OnPlayerLeft(this);

    RakNet::BitStream stream;
    CNetServer::WriteMessageId(stream, Protocol::ID_PLAYER_LEFT);
    stream.Write(m_nKey);
    stream.Write(m_nDisconnectReason);
    g_pNetServer->SendToAllExcept(m_nID, stream, HIGH_PRIORITY, RELIABLE_ORDERED, Protocol::CHANNEL_GAME);

    CPlayerPool* pPool = g_pServer->GetPlayerPool();
    pPool->UnlinkPlayer(&m_ListNode);
    // The event comes before ClearSlot, so the slot is not yet free for someone else while plugins
    // handle his leaving.
    g_pPluginManager->NotifyPlayerLeft(this, m_nDisconnectReason);
    pPool->ClearSlot(m_nID);
}

// A state that plugin code sets inside the event (sending him back to class
// selection, say) is the later one and stands.
void CPlayer::SetState(uint8_t nState)
{
    const uint8_t nOld = m_nState;
    // The serial reveals a nested call. If this call takes 7 and plugin code calls SetState inside
    // the event, the serial moves to 8 and the outer call skips its store. During the event
    // m_nState still holds the old state.
    const uint8_t nSerial = ++m_nStateSerial;
    g_pPluginManager->NotifyStateChanged(this, nOld, nState);
    if (m_nStateSerial == nSerial)
        m_nState = nState;
}

void CPlayer::SetClientFlag(bool bFlag)
{
    // The events fire only on a real change and before the store, so plugin code still finds the
    // old flag. The hold keeps the object valid for the store that follows.
    CEntityHold hold(this);
    if (!m_bClientFlag && bFlag)
        g_pPluginManager->NotifyClientFlagSet(this);
    else if (m_bClientFlag && !bFlag)
        g_pPluginManager->NotifyClientFlagCleared(this);
    m_bClientFlag = bFlag;
}

// A player is present in his main, secondary and private worlds at the same time, and asking for
// world 0 matches everyone.
bool CPlayer::IsInWorld(int nWorld) const
{
    return nWorld == 0 || nWorld == m_nWorld || nWorld == m_nSecondaryWorld || nWorld == GetPrivateWorld();
}

void CPlayer::SetWorld(int nWorld)
{
    if (IsDeletePending())
        return;
    // Bounded rather than wrapped: 65536 must not become world 0.
    if (nWorld < 1)
        nWorld = 1;
    if (nWorld > MAX_WORLD)
        nWorld = MAX_WORLD;
    if (nWorld == m_nWorld)
        return;
    // Releasing spectators fires plugin events that may delete him: the
    // deletion waits for the end of the call.
    CEntityHold hold(this);
    // Markers are hidden while the old world is still set and shown once the new one is stored, so
    // each call sees the world it belongs to.
    HideMapMarkersFromPlayer(this);
    m_nWorld = static_cast<uint16_t>(nWorld);
    ShowMapMarkersToPlayer(this);
    // Must follow the store, because spectators are compared with the new m_nWorld.
    ReleaseSpectatorsInOtherWorlds();
    g_pServer->GetStreamer()->UpdatePlayerNow(this);
    m_bWorldChanged = true;
}

void CPlayer::SetSecondaryWorld(int nWorld)
{
    const uint16_t nValue = static_cast<uint16_t>(nWorld);
    if (IsDeletePending() || nValue == m_nSecondaryWorld)
        return;
    // No spectators are released here: the spectate checks compare main worlds, which stay as they
    // are.
    CEntityHold hold(this);
    HideMapMarkersFromPlayer(this);
    m_nSecondaryWorld = nValue;
    ShowMapMarkersToPlayer(this);
    g_pServer->GetStreamer()->UpdatePlayerNow(this);
}

void CPlayer::SetPositionRaw(float fX, float fY, float fZ)
{
    if (IsDeletePending())
        return;
    m_vecPosition = CVector(fX, fY, fZ);
    // Clamped before the grid is updated, so the cell he is filed under agrees with the stored
    // position.
    m_vecPosition.ClampToWorld();
    if (m_pGrid)
        m_pGrid->Move(this, &m_GridNode, m_vecPosition.x, m_vecPosition.y);
}

// Keeps the last five samples, the oldest at index 0. The sum is divided by five even when fewer
// have arrived since a clear, so a first speed of 10 gives an average of 2 and the value builds up
// over five calls.
void CPlayer::PushSpeedSample(const CVector& vecSpeed)
{
    for (int i = 0; i + 1 < SPEED_SAMPLE_COUNT; i++)
        m_avecSpeedSamples[i] = m_avecSpeedSamples[i + 1];
    m_avecSpeedSamples[SPEED_SAMPLE_COUNT - 1] = vecSpeed;
    CVector vecSum;
    for (const CVector& vecSample : m_avecSpeedSamples)
        vecSum += vecSample;
    vecSum /= static_cast<float>(SPEED_SAMPLE_COUNT);
    m_vecAverageSpeed = vecSum;
}

void CPlayer::ClearSpeedHistory()
{
    for (CVector& vecSample : m_avecSpeedSamples)
        vecSample = CVector();
    m_vecAverageSpeed = CVector();
}

void CPlayer::SetSpectateTarget(CPlayer* pTarget)
{
    // Choosing himself or someone in another world counts as choosing nobody, which ends a running
    // spectate.
    if (pTarget && (pTarget == this || pTarget->GetWorld() != m_nWorld))
        pTarget = nullptr;
    const uint8_t nTarget = pTarget ? pTarget->GetID() : NO_PLAYER;
    if (nTarget == m_nSpectateTarget)
        return;
    // Read before the event, because plugin code may delete the target there and only this player
    // is held. The key is -1 when there is no target.
    const int32_t nTargetKey = pTarget ? pTarget->GetKey() : -1;

    m_nSpectateTarget = nTarget;
    g_pServer->GetStreamer()->UpdatePlayerNow(this);
    CEntityHold hold(this);
    g_pPluginManager->NotifySpectateTarget(this, pTarget);
    // A true result means he must not be used again, so the call ends before m_nID is read for the
    // message.
    if (hold.Release())
        return;

    RakNet::BitStream stream;
    CNetServer::WriteMessageId(stream, Protocol::ID_SPECTATE_TARGET);
    stream.Write(nTargetKey);
    SendTo(m_nID, stream, RELIABLE);
}

void CPlayer::ReleaseSpectators()
{
    // Copied so that the callback does not reach back into this player while SetSpectateTarget
    // fires plugin events.
    const uint8_t nId = m_nID;
    g_pServer->GetPlayerPool()->ForEachPlayer(
        [nId](CPlayer* pOther)
        {
            if (pOther->GetID() != nId && pOther->GetSpectateTarget() == nId)
                pOther->SetSpectateTarget(nullptr);
        });
}

void CPlayer::ReleaseSpectatorsInOtherWorlds()
{
    const uint8_t nId = m_nID;
    const uint16_t nWorld = m_nWorld;
    g_pServer->GetPlayerPool()->ForEachPlayer(
        [nId, nWorld](CPlayer* pOther)
        {
            // A spectator who is already in the new world keeps watching.
            if (pOther->GetID() != nId && pOther->GetSpectateTarget() == nId && pOther->GetWorld() != nWorld)
                pOther->SetSpectateTarget(nullptr);
        });
}

bool CPlayer::SetName(const char* szName)
{
    if (!szName)
        return false;
    char szNew[RENAME_MAX + 1];
    // Cut to 23 characters before the checks, so the name that is validated and tested for being
    // free is the one that gets stored.
    BoundedStrCopy(szNew, szName, sizeof(szNew));
    CPlayerPool* pPool = g_pServer->GetPlayerPool();
    if (!CPlayerPool::IsValidName(szNew) || !pPool->IsNameFree(szNew))
        return false;

    // Saved because m_szName is overwritten before the event, which reports both names.
    char szOld[RENAME_MAX + 1];
    BoundedStrCopy(szOld, m_szName, sizeof(szOld));
    BoundedStrCopy(m_szName, szNew, NAME_SIZE);

    RakNet::BitStream stream;
    CNetServer::WriteMessageId(stream, Protocol::ID_PLAYER_NAME_CHANGE);
    stream.Write(m_nKey);
    WriteShortText(stream, m_szName);
    g_pNetServer->SendToAll(stream, HIGH_PRIORITY, RELIABLE, Protocol::CHANNEL_GAME);

    g_pPluginManager->NotifyNameChanged(this, szOld, m_szName);
    return true;
}

void CPlayer::SetOption(uint16_t nMask, bool bValue)
{
    if ((GetOption(nMask) != 0) == bValue)
        return;
    if (bValue)
        m_nOptionFlags |= nMask;
    else
        m_nOptionFlags &= static_cast<uint16_t>(~nMask);
    // The player himself is told of each change; his viewers are told only when the mask touches a
    // bit they may see.
    SendOptions((nMask & VIEWER_OPTION_MASK) != 0);
}

void CPlayer::SendOptions(bool bToViewers)
{
    RakNet::BitStream stream;
    CNetServer::WriteMessageId(stream, Protocol::ID_PLAYER_OPTIONS);
    stream.Write(m_nOptionFlags);
    stream.Write(m_nOptionByte);
    SendTo(m_nID, stream, RELIABLE_ORDERED);
    if (bToViewers)
        g_pServer->GetStreamer()->ForEachPlayerViewer(this, OptionsViewerVisitor, nullptr);
}

int CPlayer::OptionsViewerVisitor(CPlayer* pViewer, CPlayer* pPlayer, void*)
{
    RakNet::BitStream stream;
    CNetServer::WriteMessageId(stream, Protocol::ID_REMOTE_PLAYER_OPTIONS);
    stream.Write(pPlayer->m_nID);
    // Only the bits in VIEWER_OPTION_MASK leave for other players; the rest stay between him and
    // the server.
    stream.Write(static_cast<uint16_t>(pPlayer->m_nOptionFlags & VIEWER_OPTION_MASK));
    SendTo(pViewer->GetID(), stream, RELIABLE_ORDERED);
    return 1;
}

void CPlayer::SendJoinNotice()
{
    RakNet::BitStream stream;
    WritePlayerNotice(stream, this);
    g_pNetServer->SendToAllExcept(m_nID, stream, HIGH_PRIORITY, RELIABLE_ORDERED, Protocol::CHANNEL_GAME);
}

void CPlayer::SendStreamIn(CPlayer* pViewer)
{
    RakNet::BitStream stream;
    CNetServer::WriteMessageId(stream, Protocol::ID_PLAYER_STREAM_IN);
    stream.Write(m_nKey);
    stream.Write(m_nSkin);
    stream.Write(m_nTeam);
    stream.Write(m_nAlpha);
    stream.Write(m_vecPosition);
    stream.Write(m_fHeading);
    stream.Write(m_nVehicleID);
    // Seats are sent one higher so that 0 can mean none: passenger seat 0 goes out as 1, and the
    // unset value 255 as 0.
    stream.Write(static_cast<uint8_t>(m_nPassengerSeat == 255 ? 0 : m_nPassengerSeat + 1));
    stream.Write(static_cast<uint16_t>(m_nOptionFlags & VIEWER_OPTION_MASK));
    SendTo(pViewer->GetID(), stream, RELIABLE_ORDERED);
}

void CPlayer::SendStreamOut(CPlayer* pViewer)
{
    RakNet::BitStream stream;
    CNetServer::WriteMessageId(stream, Protocol::ID_PLAYER_STREAM_OUT);
    stream.Write(m_nKey);
    SendTo(pViewer->GetID(), stream, RELIABLE_ORDERED);
}

void CPlayer::SendRemovalNotice(uint8_t nBan)
{
    RakNet::BitStream stream;
    CNetServer::WriteMessageId(stream, Protocol::ID_KICK_BAN_NOTICE);
    stream.Write(nBan);
    SendTo(m_nID, stream, RELIABLE_ORDERED);
}

void CPlayer::SendScoreboard()
{
    CPlayerPool* pPool = g_pServer->GetPlayerPool();
    const bool bAdmin = IsAdmin();
    RakNet::BitStream stream;
    CNetServer::WriteMessageId(stream, Protocol::ID_PLAYER_LIST);
    // Written ahead of the entries, so it has to equal the number of filled slots the loop below
    // finds.
    stream.Write(static_cast<uint8_t>(pPool->GetCount()));
    stream.Write(static_cast<uint8_t>(bAdmin ? 1 : 0));
    for (int i = 0; i < MAX_PLAYERS; i++)
    {
        const CPlayer* pPlayer = pPool->Get(i);
        if (!pPlayer)
            continue;
        stream.Write(pPlayer->GetID());
        stream.Write(pPlayer->GetScore());
        stream.Write(static_cast<int32_t>(g_pNetServer->GetPlayerPing(i)));
        // The address is added for admins only. The admin byte in the header tells the client
        // whether each entry carries this extra field.
        if (bAdmin)
            stream.Write(g_pNetServer->GetPlayerIP(i));
    }
    SendTo(m_nID, stream, RELIABLE);
}

bool CPlayer::SendRedirect(const char* szFirst, uint16_t nValue, const char* szSecond, const char* szThird,
                           const char* szFourth)
{
    if (!szFirst)
        return false;
    // All four texts are checked before anything is written, so a false return means that nothing
    // was sent. A null among the last three is allowed and goes out as an empty text, which keeps
    // the layout the same.
    const char* const aszTexts[] = {szFirst, szSecond, szThird, szFourth};
    // A length that does not fit its byte would tell the client a wrong length.
    for (const char* szText : aszTexts)
        if (szText && strlen(szText) > 255)
            return false;

    RakNet::BitStream stream;
    CNetServer::WriteMessageId(stream, Protocol::ID_SERVER_REDIRECT);
    WriteShortText(stream, szFirst);
    stream.Write(nValue);
    WriteShortText(stream, szSecond ? szSecond : "");
    WriteShortText(stream, szThird ? szThird : "");
    WriteShortText(stream, szFourth ? szFourth : "");
    SendTo(m_nID, stream, RELIABLE_ORDERED, LOW_PRIORITY);
    return true;
}

void CPlayer::GetIPText(char* szBuffer, int nSize) const
{
    if (!szBuffer || nSize <= 0)
        return;
    const uint32_t nAddress = g_pNetServer->GetPlayerIP(m_nID);
    char szText[20];
    // The lowest byte is printed first. The longest result has 15 characters, so it fits in
    // szText, and the copy below then limits it to the caller's buffer.
    snprintf(szText, sizeof(szText), "%d.%d.%d.%d", nAddress & 0xFF, (nAddress >> 8) & 0xFF, (nAddress >> 16) & 0xFF,
             (nAddress >> 24) & 0xFF);
    BoundedStrCopy(szBuffer, szText, static_cast<size_t>(nSize));
}

void CPlayer::SetDisconnectReason(uint8_t nReason)
{
    // Once deletion is pending the reason is fixed, so a later call cannot replace the one the
    // destructor announces, sends and passes to plugins.
    if (!IsDeletePending())
        m_nDisconnectReason = nReason;
}
