// The values of a player that the server and plugins set from outside his
// sync, each with its message. No setter compares with the old value: the
// message goes out again for an unchanged one.
#include "core/server.h"
#include "players/player.h"
#include "players/playerlife.h"
#include "streaming/streamer.h"

using namespace PlayerLife;

namespace
{
constexpr uint32_t COLOUR_MASK = 0xFFFFFF;
}

void CPlayer::SetHealth(uint8_t nHealth, bool bSend)
{
    if (IsDeletePending())
        return;
    m_nHealth = nHealth;
    if (bSend)
        Send(this, HEALTH, IssueSequence(SEQUENCE_HEALTH), m_nHealth);
}

void CPlayer::SetArmour(uint8_t nArmour, bool bSend)
{
    if (IsDeletePending())
        return;
    m_nArmour = nArmour;
    if (bSend)
        Send(this, ARMOUR, IssueSequence(SEQUENCE_ARMOUR), m_nArmour);
}

// The option byte always travels with the option flags.
void CPlayer::SetOptionByte(uint8_t nValue)
{
    if (IsDeletePending())
        return;
    m_nOptionByte = nValue;
    SendOptions(false);
}

void CPlayer::SetMoney(int32_t nMoney)
{
    if (IsDeletePending())
        return;
    m_nMoney = nMoney;
    Send(this, MONEY, m_nMoney);
}

void CPlayer::GiveMoney(int32_t nAmount)
{
    SetMoney(AddMoney(m_nMoney, nAmount));
}

void CPlayer::SetPosition(float fX, float fY, float fZ)
{
    if (IsDeletePending())
        return;
    // Leaving the seat and the reset on foot fire plugin events.
    CEntityHold hold(this);
    SetPositionRaw(fX, fY, fZ);
    // What lies near the new position streams in before he is told of it.
    g_pServer->GetStreamer()->UpdatePlayerNow(this);
    if (hold.Gone())
        return;
    if (m_nSeatState != 0)
    {
        LeaveSeat(true);
        if (hold.Gone())
            return;
    }
    Send(this, POSITION, m_vecPosition);
    ResetOnFoot(0.0f);
}

void CPlayer::SetSpeed(float fX, float fY, float fZ)
{
    if (IsDeletePending())
        return;
    m_vecSpeed = CVector(fX, fY, fZ);
    Send(this, SPEED, m_vecSpeed);
}

// The client adds the amount to its own current speed: only the amount travels.
void CPlayer::AddSpeed(float fX, float fY, float fZ)
{
    if (IsDeletePending())
        return;
    const CVector vecAdded(fX, fY, fZ);
    m_vecSpeed += vecAdded;
    Send(this, SPEED_ADD, vecAdded);
}

void CPlayer::SetHeading(float fHeading)
{
    if (IsDeletePending())
        return;
    m_fHeading = fHeading;
    Send(this, HEADING, m_fHeading);
}

void CPlayer::SetScriptByte(uint8_t nValue)
{
    if (IsDeletePending())
        return;
    m_nScriptByte = nValue;
    Send(this, SCRIPT_BYTE, m_nScriptByte);
}

void CPlayer::SetColour(uint32_t nColour)
{
    if (IsDeletePending())
        return;
    m_nColour = nColour & COLOUR_MASK;
    Send(this, COLOUR, m_nID, m_nColour);
}

// Clients see the score only in the player list they ask for.
void CPlayer::SetScore(int32_t nScore)
{
    if (IsDeletePending())
        return;
    m_nScore = nScore;
}

void CPlayer::SetSkin(uint8_t nSkin)
{
    if (IsDeletePending())
        return;
    m_nSkin = nSkin;
    Send(this, SKIN, m_nID, m_nSkin);
}

void CPlayer::SetTeam(uint8_t nTeam)
{
    if (IsDeletePending())
        return;
    m_nTeam = nTeam;
    Send(this, TEAM, m_nID, m_nTeam);
}

// Only the alpha is kept; the fade time only travels.
void CPlayer::SetAlpha(int32_t nAlpha, int32_t nFadeTime)
{
    if (IsDeletePending())
        return;
    m_nAlpha = static_cast<uint8_t>(ClampToRange(nAlpha, MAX_ALPHA));
    const uint16_t nFade = static_cast<uint16_t>(ClampToRange(nFadeTime, MAX_FADE_TIME_MS));
    Send(this, ALPHA, m_nID, m_nAlpha, nFade);
}
