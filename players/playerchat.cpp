// Chat and private messages, typed commands, the server-placed camera, the
// relayed player events, and the explosion and sound sent to one player.
#include <cstring>

#include "core/pluginmanager.h"
#include "core/server.h"
#include "players/player.h"
#include "players/playerlife.h"

using namespace PlayerLife;

namespace
{
constexpr uint16_t OPTION_CHAT_FLAG = 0x100;
constexpr uint32_t SERVER_LINE_COLOUR = 0xB0B0B0FF;
constexpr int32_t NO_PLAYER_KEY = -1;

// Texts reach us bounded to 511 bytes, so the length always fits.
SBytes TextBytes(const char* szText)
{
    return SBytes{szText, static_cast<uint32_t>(strlen(szText))};
}
}

bool CPlayer::AllowRequest(ERequestRate eKind)
{
    return m_aRequestRate[eKind].Allow(g_pServer->GetTime());
}

void CPlayer::Chat(const char* szText)
{
    if (!szText)
        return;
    CEntityHold hold(this);
    if (g_pPluginManager->NotifyChat(this, szText) == 0 || hold.Gone())
        return;
    const SBytes text = TextBytes(szText);
    Send(this, CHAT, m_nKey, GetOption(OPTION_CHAT_FLAG) != 0, static_cast<uint16_t>(text.nLength), text);
}

// Worlds play no part, and a player may write to himself.
void CPlayer::SendPrivateMessage(CPlayer* pRecipient, const char* szText)
{
    if (!szText)
        return;
    if (!pRecipient)
    {
        g_pServer->SendColouredText(this, SERVER_LINE_COLOUR, "*> Private message recipient does not exist. <*");
        return;
    }
    // The event names the recipient too: neither may vanish under the message.
    CEntityHold hold(this);
    CEntityHold holdRecipient(pRecipient);
    if (g_pPluginManager->NotifyPrivateMessage(this, pRecipient->GetID(), szText) == 0 || hold.Gone() ||
        holdRecipient.Gone())
        return;
    const SBytes text = TextBytes(szText);
    Send(pRecipient, PRIVATE_MESSAGE, m_nKey, GetOption(OPTION_CHAT_FLAG) != 0, static_cast<uint16_t>(text.nLength),
         text);
}

// Only the plugins see commands.
void CPlayer::Command(const char* szText)
{
    if (szText)
        g_pPluginManager->NotifyCommand(this, szText);
}

// The look-at point is not clamped: it may lie outside the world.
void CPlayer::SetCamera(const CVector& vecPosition, const CVector& vecLookAt)
{
    if (IsDeletePending())
        return;
    CVector vecClamped = vecPosition;
    vecClamped.ClampToWorld();
    Send(this, CAMERA, vecClamped, vecLookAt);
    m_bCameraControlled = true;
}

void CPlayer::RestoreCamera()
{
    if (IsDeletePending())
        return;
    Send(this, CAMERA_RESTORE);
    m_bCameraControlled = false;
}

// The relayed events mean something to the clients only; the server passes
// them on unread.
void CPlayer::BroadcastEvent167(int32_t nA, int32_t nB)
{
    if (IsDeletePending())
        return;
    Send(this, EVENT_167, m_nKey, static_cast<uint8_t>(nA), static_cast<uint8_t>(nB));
}

void CPlayer::RelayEvent168(uint8_t nA, uint8_t nB)
{
    if (IsDeletePending())
        return;
    Send(this, EVENT_168, m_nKey, nA, nB);
}

void CPlayer::RelayEvent169(uint32_t nValue, uint8_t nA, uint8_t nB)
{
    if (IsDeletePending())
        return;
    Send(this, EVENT_169, m_nKey, nValue, nA, nB);
}

// The coordinates travel as three separate floats, x first.
void CPlayer::SendExplosion(uint8_t nType, const CPlayer* pResponsible, uint8_t nFlag, uint16_t nVehicleId, float fX,
                            float fY, float fZ)
{
    if (IsDeletePending())
        return;
    const int32_t nResponsibleKey = pResponsible ? pResponsible->GetKey() : NO_PLAYER_KEY;
    Send(this, EXPLOSION, nType, fX, fY, fZ, nResponsibleKey, nFlag, nVehicleId);
}

void CPlayer::SendSound(uint16_t nSoundId, float fX, float fY, float fZ)
{
    if (IsDeletePending())
        return;
    Send(this, SOUND, nSoundId, fX, fY, fZ);
}
