/*
 * Takes a connection from its opening through the join request to its end. HandleConnectionOpened
 * marks the slot CONNECTION_CONNECTED and sets a deadline, HandleJoinRequest checks the request,
 * adds the player and only then marks the slot CONNECTION_JOINED, and a close or quit removes the
 * player. The two gates read the same state, so one passes senders that have yet to join and the
 * other those that have joined.
 */
#include "handlers/join.h"

#include <cstdio>

#include "BitStream.h"
#include "core/log.h"
#include "core/pluginmanager.h"
#include "core/server.h"
#include "net/joinrequest.h"
#include "net/netserver.h"
#include "net/payloadreader.h"
#include "net/protocol.h"
#include "players/player.h"
#include "players/playerpool.h"

namespace
{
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
    // The reason goes out before the kick, while there is still a connection to carry it. The
    // player ID is put in front of the other arguments, so each format must begin its conversions
    // with %d.
    RefuseJoin(nPlayerId, eReason);
    LogMessage(szFormat, nPlayerId, args...);
    g_pServer->KickPlayer(nPlayerId, false);
}
}

bool RejectUnlessConnecting(int nPlayerId)
{
    const uint8_t nState = g_pServer->GetConnectionState(nPlayerId);
    if (nState == CONNECTION_CONNECTED)
        return false;
    // A closing connection is rejected without another log line or kick, so messages still
    // arriving from it do not repeat either.
    if (nState == CONNECTION_CLOSING)
        return true;
    if (nState != CONNECTION_NONE)
        LogMessage("Kicking player ID %d, tried to send join packet when already joined.", nPlayerId);
    else
        LogMessage("Kicking player ID %d, no record of such connection ID exists (when processing join packet).",
                   nPlayerId);
    // True here, where Refuse passes false: this kick is the silent one.
    g_pServer->KickPlayer(nPlayerId, true);
    return true;
}

bool RejectUnlessJoined(int nPlayerId)
{
    // Mirror of RejectUnlessConnecting: a sender that is still only connected is kicked here, so
    // handlers behind this gate can expect a finished join.
    const uint8_t nState = g_pServer->GetConnectionState(nPlayerId);
    if (nState == CONNECTION_JOINED)
        return false;
    if (nState == CONNECTION_CLOSING)
        return true;
    if (nState == CONNECTION_NONE)
        LogMessage("Kicking player ID %d, no record of such connection ID exists.", nPlayerId);
    else
        LogMessage("Kicking player ID %d, tried to send a non-join packet when not yet joined.", nPlayerId);
    g_pServer->KickPlayer(nPlayerId, true);
    return true;
}

void HandleConnectionOpened(int nPlayerId, int, const unsigned char*, int)
{
    if (nPlayerId < 0 || nPlayerId >= MAX_PLAYERS)
        return;
    g_pServer->SetConnectionState(nPlayerId, CONNECTION_CONNECTED);
    // An absolute clock time rather than a duration, the form that TickTimers::HasJoinTimedOut
    // compares with the current time.
    g_pServer->SetJoinDeadline(nPlayerId, g_pServer->GetTime() + JOIN_TIMEOUT_MS);
}

void HandleConnectionClosed(int nPlayerId, int nMessageId, const unsigned char*, int)
{
    if (nPlayerId < 0 || nPlayerId >= MAX_PLAYERS)
        return;
    // Only RakNet's disconnection notification counts as a quit; any other message routed here is
    // recorded as a timeout.
    g_pServer->GetPlayerPool()->Remove(nPlayerId, nMessageId == Protocol::ID_RAKNET_DISCONNECTION_NOTIFICATION
                                                      ? Protocol::DISCONNECT_QUIT
                                                      : Protocol::DISCONNECT_TIMEOUT);
    g_pServer->ClearConnection(nPlayerId);
}

void HandleJoinRequest(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    SJoinRequestData request;
    // eStage records how far the request could be read, and fields are used only after their stage
    // is confirmed. A request cut short is dropped without an answer, but a fault in the part that
    // did arrive is refused first: a wrong version is reported even if the name is missing.
    ReadJoinRequest(pData, nLength, request);
    if (request.eStage < SJoinRequestData::READ_VERSION)
        return;

    const int nCurrent = static_cast<int>(Protocol::SERVER_VERSION);
    if (nPlayerId >= MAX_PLAYERS)
        return Refuse(nPlayerId, Protocol::JOIN_REFUSED_ERROR,
                      "Kicking connecting player at ID %d, ID is out of range.");
    // Both version limits are inclusive: a version equal to MAX_CLIENT_VERSION or
    // MIN_CLIENT_VERSION passes.
    if (request.nVersion > Protocol::MAX_CLIENT_VERSION)
        return Refuse(nPlayerId, Protocol::JOIN_REFUSED_NEW_VERSION,
                      "Kicking connecting player at ID %d, version is %d (current %d), using newer version.",
                      static_cast<int>(request.nVersion), nCurrent);
    if (request.nVersion < Protocol::MIN_CLIENT_VERSION)
        return Refuse(nPlayerId, Protocol::JOIN_REFUSED_OLD_VERSION,
                      "Kicking connecting player at ID %d, version is %d (current %d), using older version.",
                      static_cast<int>(request.nVersion), nCurrent);
    if (request.nConstant != Protocol::JOIN_HANDSHAKE_CONSTANT)
        return Refuse(nPlayerId, Protocol::JOIN_REFUSED_WRONG_MAGIC,
                      "Kicking connecting player at ID %d, wrong magic code.");

    if (request.eStage < SJoinRequestData::READ_NAME_LENGTH)
        return;
    // Tested before READ_NAME is required, so an overlong name is refused with a reason even
    // though its text was not read.
    if (request.nNameLength > SJoinRequestData::MAX_NAME_LENGTH)
        return Refuse(nPlayerId, Protocol::JOIN_REFUSED_BAD_NAME,
                      "Kicking connecting player at ID %d, nickname too long.");
    if (request.eStage < SJoinRequestData::READ_NAME)
        return;
    CPlayerPool* pPool = g_pServer->GetPlayerPool();
    if (!CPlayerPool::IsValidName(request.szName))
        return Refuse(nPlayerId, Protocol::JOIN_REFUSED_BAD_NAME,
                      "Kicking connecting player at ID %d, invalid nickname.");
    if (!pPool->IsNameFree(request.szName))
        return Refuse(nPlayerId, Protocol::JOIN_REFUSED_NAME_IN_USE,
                      "Kicking connecting player at ID %d, name already in use.");

    // Reached only with a valid, free name; a request that ends before its remaining fields is
    // dropped here without a refusal.
    if (request.eStage < SJoinRequestData::READ_ALL)
        return;
    if (!request.bHasV1 || !request.szUniqueIdV1[0])
        return Refuse(nPlayerId, Protocol::JOIN_REFUSED_NO_UNIQUE_ID,
                      "Kicking connecting player at ID %d, no unique id (v1).");
    if (!request.bHasV2 || !request.szUniqueIdV2[0])
        return Refuse(nPlayerId, Protocol::JOIN_REFUSED_NO_UNIQUE_ID,
                      "Kicking connecting player at ID %d, no unique id (v2).");

    // The first octet is in the lowest byte: 0x0100007F prints as 127.0.0.1. The longest form
    // takes 15 characters and a terminator, within the 20 bytes.
    const uint32_t nAddress = g_pNetServer->GetPlayerIP(nPlayerId);
    char szAddress[20];
    snprintf(szAddress, sizeof(szAddress), "%d.%d.%d.%d", nAddress & 0xFF, (nAddress >> 8) & 0xFF,
             (nAddress >> 16) & 0xFF, (nAddress >> 24) & 0xFF);
    const int nVerdict = g_pPluginManager->NotifyConnectionAttempt(request.szName, request.szPassword, szAddress);
    // A plugin may have kicked or banned the connection inside the event.
    if (g_pServer->GetConnectionState(nPlayerId) != CONNECTION_CONNECTED)
        return;
    if (!nVerdict)
        return Refuse(nPlayerId, Protocol::JOIN_REFUSED_LOGIN_FAILED,
                      "Kicking connecting player at ID %d, user '%s' login failed.", request.szName);

    // The state is tested again after Add, before its result: if the connection left
    // CONNECTION_CONNECTED during the call, neither a second refusal nor the joined state may
    // follow.
    const int nAdded = pPool->Add(nPlayerId, request.szName, request.szUniqueIdV1, request.szUniqueIdV2);
    if (g_pServer->GetConnectionState(nPlayerId) != CONNECTION_CONNECTED)
        return;
    if (nAdded != 1)
        return Refuse(nPlayerId, Protocol::JOIN_REFUSED_ERROR, "Kicking connecting player at ID %d, unknown error.");
    // Set last, so RejectUnlessJoined holds back the sender's other messages until Add has
    // succeeded.
    g_pServer->SetConnectionState(nPlayerId, CONNECTION_JOINED);
}

void HandleQuit(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    uint8_t nReason;
    reader.Read(nReason);
    // A quit without its reason byte is ignored and leaves the player and connection as they were.
    if (reader.Failed())
        return;
    if (const CPlayer* pPlayer = g_pServer->GetPlayerPool()->Get(nPlayerId))
        LogMessage("Disconnecting player '%s' at ID %d, sent quit packet with reason %d.", pPlayer->GetName(),
                   nPlayerId, nReason);
    // Remove runs before the kick so that the player leaves with the reason byte the client sent.
    g_pServer->GetPlayerPool()->Remove(nPlayerId, nReason);
    g_pServer->KickPlayer(nPlayerId, false);
}
