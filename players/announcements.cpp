#include <cstring>

#include "BitStream.h"
#include "core/log.h"
#include "core/server.h"
#include "net/netserver.h"
#include "net/protocol.h"
#include "players/player.h"

namespace
{
constexpr uint32_t ANNOUNCEMENT_COLOUR = 0xB0B0B0FF;

// Messages 202 and 203 share one layout: a 32-bit value, the text length, the text.
template <typename TValue> void SendText(int nMessageId, CPlayer* pPlayer, TValue value, const char* szText)
{
    if (!szText || !g_pNetServer)
        return;
    const uint32_t nLength = static_cast<uint32_t>(strlen(szText));
    RakNet::BitStream stream;
    CNetServer::WriteMessageId(stream, nMessageId);
    stream.Write(value);
    stream.Write(nLength);
    stream.Write(szText, nLength);
    g_pNetServer->SendToPlayer(pPlayer ? pPlayer->GetId() : -1, stream, HIGH_PRIORITY, RELIABLE,
                               Protocol::CHANNEL_GAME);
}

const char* DisconnectSuffix(uint8_t nReason)
{
    switch (nReason)
    {
    case Protocol::DISCONNECT_TIMEOUT:
        return " (timeout)";
    case Protocol::DISCONNECT_KICKED:
        return " (kicked)";
    case Protocol::DISCONNECT_CRASHED:
        return " (crashed)";
    case Protocol::DISCONNECT_CHEATING:
        return " (probable cheating)";
    default:
        return "";
    }
}
}

void CServer::SendColouredText(CPlayer* pPlayer, uint32_t nColour, const char* szText)
{
    SendText(Protocol::ID_SERVER_MESSAGE, pPlayer, nColour, szText);
}

void CServer::SendStyledText(CPlayer* pPlayer, int32_t nStyle, const char* szText)
{
    SendText(Protocol::ID_STYLED_MESSAGE, pPlayer, nStyle, szText);
}

void CServer::AnnounceConnect(CPlayer* pPlayer)
{
    LogMessage("Player '%s' ID %d connected.", pPlayer->GetName(), pPlayer->GetId());
    if (GetJoinMessages() == 1)
    {
        char szLine[128];
        snprintf(szLine, sizeof(szLine), "*> %s connected. <*", pPlayer->GetName());
        SendColouredText(nullptr, ANNOUNCEMENT_COLOUR, szLine);
    }
}

void CServer::AnnounceDisconnect(CPlayer* pPlayer, uint8_t nReason)
{
    const char* szSuffix = DisconnectSuffix(nReason);
    LogMessage("Player '%s' ID %d disconnected%s.", pPlayer->GetName(), pPlayer->GetId(), szSuffix);
    if (GetJoinMessages() == 1)
    {
        char szLine[128];
        snprintf(szLine, sizeof(szLine), "*> %s disconnected%s. <*", pPlayer->GetName(), szSuffix);
        SendColouredText(nullptr, ANNOUNCEMENT_COLOUR, szLine);
    }
}
