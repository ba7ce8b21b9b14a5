/*
 * Takes a connection through its life: opened, joined, closed. An opened connection gets a
 * deadline to join by; its join request is then read field by field, checked, put to the plugins
 * and handed to the player pool, and only after all of that does its state become joined. That
 * state, kept by the server, is what the two Reject functions test, and both handlers that read a
 * client's payload call one of them first. A payload that ends early is dropped without an answer,
 * while a field that fails its check is answered with a reason, logged and followed by a kick.
 */
#include "net/joinhandshake.h"

#include <cstdio>

#include "BitStream.h"
#include "core/log.h"
#include "core/pluginmanager.h"
#include "core/server.h"
#include "net/netserver.h"
#include "net/payloadreader.h"
#include "net/protocol.h"
#include "players/player.h"
#include "players/playerpool.h"

namespace
{
// Longer texts are cut to these lengths, not refused: of a 100-byte password the plugins see the
// first 63 bytes. The buffers add one byte for the terminating zero.
constexpr uint32_t MAX_PASSWORD_KEPT = 63;
constexpr uint32_t MAX_UNIQUE_ID_KEPT = 40;

void RefuseJoin(int nPlayerId, Protocol::EJoinRefusalReason eReason)
{
    RakNet::BitStream stream;
    CNetServer::WriteMessageId(stream, Protocol::ID_JOIN_REFUSED);
    stream.Write(static_cast<uint8_t>(eReason));
    g_pNetServer->SendToPlayer(nPlayerId, stream, HIGH_PRIORITY, RELIABLE, Protocol::CHANNEL_GAME);
}

// Refusal: the reason to the client, the log line, then a kick with notice.
template <typename... TArgs>
void Refuse(int nPlayerId, Protocol::EJoinRefusalReason eReason, const char* szFormat, TArgs... args)
{
    // The reason has to go out before the kick, which takes away the connection it is sent on.
    RefuseJoin(nPlayerId, eReason);
    LogMessage(szFormat, nPlayerId, args...);
    g_pServer->KickPlayer(nPlayerId, 0);
}

// A length byte and that many bytes, of which the first nKeep are kept.
bool ReadSizedText(CPayloadReader& reader, char* szBuffer, uint32_t nKeep)
{
    uint8_t nLength;
    // nLength has no value until Read succeeds; the && keeps ReadText from using it before that.
    return reader.Read(nLength) && reader.ReadText(szBuffer, nLength, nKeep);
}
}

// True means the connection has just been kicked and the caller must return at once. A second join
// request from a joined player ends here.
bool RejectUnlessConnecting(int nPlayerId)
{
    const uint8_t nState = g_pServer->GetConnectionState(nPlayerId);
    if (nState == CONNECTION_CONNECTED)
        return false;
    if (nState != CONNECTION_NONE)
        LogMessage("Kicking player ID %d, tried to send join packet when already joined.", nPlayerId);
    else
        LogMessage("Kicking player ID %d, no record of such connection ID exists (when processing join packet).",
                   nPlayerId);
    g_pServer->KickPlayer(nPlayerId, 1);
    return true;
}

// The counterpart for every message after the join, with the same meaning of the result: only
// CONNECTION_JOINED passes.
bool RejectUnlessJoined(int nPlayerId)
{
    const uint8_t nState = g_pServer->GetConnectionState(nPlayerId);
    if (nState == CONNECTION_JOINED)
        return false;
    if (nState == CONNECTION_NONE)
        LogMessage("Kicking player ID %d, no record of such connection ID exists.", nPlayerId);
    else
        LogMessage("Kicking player ID %d, tried to send a non-join packet when not yet joined.", nPlayerId);
    g_pServer->KickPlayer(nPlayerId, 1);
    return true;
}

void HandleConnectionOpened(int nPlayerId, int, const unsigned char*, int)
{
    // The index is -1 when the packet's address no longer names a connection.
    if (nPlayerId < 0 || nPlayerId >= MAX_CONNECTIONS)
        return;
    // Without this state the join request that follows would be kicked by RejectUnlessConnecting.
    g_pServer->SetConnectionState(nPlayerId, CONNECTION_CONNECTED);
    g_pServer->SetJoinDeadline(nPlayerId, g_pServer->GetTime() + JOIN_TIMEOUT_MS);
}

void HandleConnectionClosed(int nPlayerId, int nMessageId, const unsigned char*, int)
{
    if (nPlayerId < 0 || nPlayerId >= MAX_CONNECTIONS)
        return;
    // nMessageId is still RakNet's own id here, not the internal one the handler is registered
    // for, so a client that said goodbye counts as a quit and a lost connection as a timeout.
    g_pServer->GetPlayerPool()->Remove(nPlayerId, nMessageId == Protocol::ID_RAKNET_DISCONNECTION_NOTIFICATION
                                                      ? Protocol::DISCONNECT_QUIT
                                                      : Protocol::DISCONNECT_TIMEOUT);
    g_pServer->ClearConnection(nPlayerId);
}

void HandleJoinRequest(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    if (RejectUnlessConnecting(nPlayerId))
        return;

    CPayloadReader reader(pData, nLength);
    uint32_t nConstant, nVersion;
    // The connection keeps its state and its join deadline when the payload is too short.
    if (!reader.Read(nConstant) || !reader.Read(nVersion))
        return;

    const int nCurrent = static_cast<int>(Protocol::SERVER_VERSION);
    // Slot and version are judged before the constant: a client with both a newer version and a
    // wrong constant is told about the version.
    if (nPlayerId >= CPlayerPool::MAX_PLAYERS)
        return Refuse(nPlayerId, Protocol::JOIN_REFUSED_ERROR, "Kicking connecting player at ID %d, ID is out of range.");
    if (nVersion > Protocol::MAX_CLIENT_VERSION)
        return Refuse(nPlayerId, Protocol::JOIN_REFUSED_NEW_VERSION,
                      "Kicking connecting player at ID %d, version is %d (current %d), using newer version.",
                      static_cast<int>(nVersion), nCurrent);
    if (nVersion < Protocol::MIN_CLIENT_VERSION)
        return Refuse(nPlayerId, Protocol::JOIN_REFUSED_OLD_VERSION,
                      "Kicking connecting player at ID %d, version is %d (current %d), using older version.",
                      static_cast<int>(nVersion), nCurrent);
    if (nConstant != Protocol::JOIN_HANDSHAKE_CONSTANT)
        return Refuse(nPlayerId, Protocol::JOIN_REFUSED_WRONG_MAGIC,
                      "Kicking connecting player at ID %d, wrong magic code.");

    uint8_t nNameLength;
    if (!reader.Read(nNameLength))
        return;
    // Has to come before the text is read: nNameLength is also the number of bytes kept, and
    // szName has room for MAX_JOIN_NAME_LENGTH and the zero.
    if (nNameLength > Protocol::MAX_JOIN_NAME_LENGTH)
        return Refuse(nPlayerId, Protocol::JOIN_REFUSED_BAD_NAME, "Kicking connecting player at ID %d, nickname too long.");
    char szName[Protocol::MAX_JOIN_NAME_LENGTH + 1];
    if (!reader.ReadText(szName, nNameLength, nNameLength))
        return;
    CPlayerPool* pPool = g_pServer->GetPlayerPool();
    if (!CPlayerPool::IsValidName(szName))
        return Refuse(nPlayerId, Protocol::JOIN_REFUSED_BAD_NAME, "Kicking connecting player at ID %d, invalid nickname.");
    if (!pPool->IsNameFree(szName))
        return Refuse(nPlayerId, Protocol::JOIN_REFUSED_NAME_IN_USE,
                      "Kicking connecting player at ID %d, name already in use.");

    char szPassword[MAX_PASSWORD_KEPT + 1];
    char szUniqueIdV1[MAX_UNIQUE_ID_KEPT + 1] = "";
    char szUniqueIdV2[MAX_UNIQUE_ID_KEPT + 1] = "";
    bool bHasV1 = false;
    bool bHasV2 = false;
    if (!ReadSizedText(reader, szPassword, MAX_PASSWORD_KEPT) || !reader.ReadBit(bHasV1))
        return;
    // The second id's presence bit is only there when the first id is, so a request without v1
    // cannot carry v2.
    if (bHasV1)
    {
        if (!ReadSizedText(reader, szUniqueIdV1, MAX_UNIQUE_ID_KEPT) || !reader.ReadBit(bHasV2))
            return;
        if (bHasV2 && !ReadSizedText(reader, szUniqueIdV2, MAX_UNIQUE_ID_KEPT))
            return;
    }
    // A presence bit with a zero-length text behind it counts as no id.
    if (!bHasV1 || !szUniqueIdV1[0])
        return Refuse(nPlayerId, Protocol::JOIN_REFUSED_NO_UNIQUE_ID,
                      "Kicking connecting player at ID %d, no unique id (v1).");
    if (!bHasV2 || !szUniqueIdV2[0])
        return Refuse(nPlayerId, Protocol::JOIN_REFUSED_NO_UNIQUE_ID,
                      "Kicking connecting player at ID %d, no unique id (v2).");

    const uint32_t nAddress = g_pNetServer->GetPlayerIP(nPlayerId);
    char szAddress[20];
    // The address is in network byte order, so on a little-endian machine its first part is the
    // low byte: 0x0100007F gives 127.0.0.1.
    snprintf(szAddress, sizeof(szAddress), "%d.%d.%d.%d", nAddress & 0xFF, (nAddress >> 8) & 0xFF,
             (nAddress >> 16) & 0xFF, (nAddress >> 24) & 0xFF);
    const int nVerdict = g_pPluginManager->NotifyConnectionAttempt(szName, szPassword, szAddress);
    // A plugin may have kicked or banned the connection inside the event.
    if (g_pServer->GetConnectionState(nPlayerId) != CONNECTION_CONNECTED)
        return;
    if (!nVerdict)
        return Refuse(nPlayerId, Protocol::JOIN_REFUSED_LOGIN_FAILED,
                      "Kicking connecting player at ID %d, user '%s' login failed.", szName);

    const int nAdded = pPool->Add(nPlayerId, szName, szUniqueIdV1, szUniqueIdV2);
    // Tested again before nAdded is looked at, so that a connection gone during Add gets neither a
    // refusal nor the joined state.
    if (g_pServer->GetConnectionState(nPlayerId) != CONNECTION_CONNECTED)
        return;
    if (nAdded != 1)
        return Refuse(nPlayerId, Protocol::JOIN_REFUSED_ERROR, "Kicking connecting player at ID %d, unknown error.");
    g_pServer->SetConnectionState(nPlayerId, CONNECTION_JOINED);
}

void HandleQuit(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    if (RejectUnlessJoined(nPlayerId))
        return;
    CPayloadReader reader(pData, nLength);
    uint8_t nReason;
    if (!reader.Read(nReason))
        return;
    // The name is logged first because Remove takes the player out of the pool.
    if (const CPlayer* pPlayer = g_pServer->GetPlayerPool()->Get(nPlayerId))
        LogMessage("Disconnecting player '%s' at ID %d, sent quit packet with reason %d.", pPlayer->GetName(),
                   nPlayerId, nReason);
    // Removed with the client's own reason byte; HandleConnectionClosed could only tell a quit
    // from a timeout.
    g_pServer->GetPlayerPool()->Remove(nPlayerId, nReason);
    g_pServer->KickPlayer(nPlayerId, 0);
}
