/*
 * Holds the world-wide settings and keeps clients in step with them. A setter for the game, clock
 * or auxiliary block changes the stored block, then sends that whole block to everybody through
 * the matching Write and Send pair. World bounds, class selection points and player classes are
 * only stored here. ProcessGameClock turns elapsed real time into game minutes, counting from
 * m_nClockStepStart, and rebroadcasts the clock at intervals.
 */
#include "players/worldsettings.h"

#include <cstring>

#include "BitStream.h"
#include "content/serverfilelist.h"
#include "core/clock.h"
#include "net/netserver.h"
#include "net/protocol.h"

namespace
{
constexpr uint32_t MINUTES_PER_HOUR = 60;
constexpr uint32_t HOURS_PER_DAY = 24;

void SendWorldMessage(int nPlayerId, RakNet::BitStream& stream)
{
    // Without a network server the message is dropped, but the setter's change to the stored value
    // stands.
    if (g_pNetServer)
        g_pNetServer->SendToPlayer(nPlayerId, stream, HIGH_PRIORITY, RELIABLE, Protocol::CHANNEL_GAME);
}

// Texts in 174 carry a one-byte length; anything longer is cut.
void WriteShortText(RakNet::BitStream& stream, const char* szText)
{
    // Null is sent as length 0. strnlen stops at 255, the most the length byte can hold, so the
    // cast below loses nothing.
    const size_t nLength = szText ? strnlen(szText, 255) : 0;
    stream.Write(static_cast<uint8_t>(nLength));
    if (nLength)
        stream.Write(szText, static_cast<unsigned int>(nLength));
}
}

// The clock starts with rate 0, so ProcessGameClock does nothing until SetTimeRate gives it a
// rate.
CWorldSettings::CWorldSettings()
    : m_bUseClasses(true), m_nClassCount(0), m_aClasses(), m_vecClassSelectPlayerPos(475.755f, -1717.149f, 63.102f),
      m_vecClassSelectCameraPos(477.508f, -1720.071f, 65.049f),
      m_vecClassSelectCameraLookAt(475.755f, -1717.149f, 63.102f), m_afWorldBounds{1550.0f, -2350.0f, 1950.0f,
                                                                                   -1950.0f},
      m_fVehicleRespawnHeight(200.0f), m_bDeathMessages(true), m_bJoinMessages(true), m_bDefaultOptionBit8(false),
      m_Clock(), m_nTimeRate(0), m_nClockStepStart(0), m_nLastClockBroadcast(0), m_GameSettings(), m_AuxSettings()
{
}

// Hour, minute and the extra byte keep their values; only the rate and the two time marks are
// reset, and nothing is sent.
void CWorldSettings::ResetGameClock(uint32_t nNow)
{
    m_nTimeRate = 0;
    m_Clock.m_nTimeRate16 = 0;
    m_nClockStepStart = nNow;
    m_nLastClockBroadcast = 0;
}

void CWorldSettings::WriteGameSettings(RakNet::BitStream& stream) const
{
    CNetServer::WriteMessageId(stream, Protocol::ID_GAME_SETTINGS);
    stream.Write(m_GameSettings);
}

void CWorldSettings::WriteClock(RakNet::BitStream& stream) const
{
    CNetServer::WriteMessageId(stream, Protocol::ID_GAME_CLOCK);
    stream.Write(m_Clock);
}

void CWorldSettings::WriteAuxSettings(RakNet::BitStream& stream) const
{
    CNetServer::WriteMessageId(stream, Protocol::ID_AUX_SETTINGS);
    stream.Write(m_AuxSettings);
}

// On the wire the server name comes before the player name, the reverse of the parameter order.
// The store list, or a zero count in its place, ends the message.
void CWorldSettings::WriteJoinInfo(RakNet::BitStream& stream, uint32_t nPlayerKey, const char* szPlayerName,
                                   const char* szServerName) const
{
    CNetServer::WriteMessageId(stream, Protocol::ID_JOIN_INFO);
    stream.Write(nPlayerKey);
    for (float fBound : m_afWorldBounds)
        stream.Write(fBound);
    WriteShortText(stream, szServerName);
    WriteShortText(stream, szPlayerName);
    if (g_pServerFileList)
        g_pServerFileList->WriteStoreList(stream);
    else
        stream.Write(static_cast<uint8_t>(0));
}

void CWorldSettings::SendGameSettings(int nPlayerId) const
{
    RakNet::BitStream stream;
    WriteGameSettings(stream);
    SendWorldMessage(nPlayerId, stream);
}

void CWorldSettings::SendClock(int nPlayerId, uint32_t nNow)
{
    if (nPlayerId == -1)
        m_nLastClockBroadcast = nNow;
    RakNet::BitStream stream;
    WriteClock(stream);
    SendWorldMessage(nPlayerId, stream);
}

void CWorldSettings::SendAuxSettings(int nPlayerId) const
{
    RakNet::BitStream stream;
    WriteAuxSettings(stream);
    SendWorldMessage(nPlayerId, stream);
}

void CWorldSettings::SetGameFloat1(float fValue)
{
    m_GameSettings.m_fGameFloat1 = fValue;
    SendGameSettings(-1);
}

void CWorldSettings::SetGameFloat2(float fValue)
{
    m_GameSettings.m_fGameFloat2 = fValue;
    SendGameSettings(-1);
}

void CWorldSettings::SetGameFloat3(float fValue)
{
    m_GameSettings.m_fGameFloat3 = fValue;
    SendGameSettings(-1);
}

void CWorldSettings::SetGameFloat4(float fValue)
{
    m_GameSettings.m_fGameFloat4 = fValue;
    SendGameSettings(-1);
}

void CWorldSettings::SetGameByte(uint8_t nValue)
{
    m_GameSettings.m_nGameByte = nValue;
    SendGameSettings(-1);
}

uint8_t CWorldSettings::GetOptionFlag(uint32_t nMask) const
{
    return (m_GameSettings.m_nOptionFlags & nMask) != 0 ? 1 : 0;
}

// With a mask of several bits, "on" means any of them: if only bit 0 is set, turning mask 0x3 on
// changes nothing, while turning it off clears both bits.
uint8_t CWorldSettings::SetOptionFlag(uint32_t nMask, uint8_t bValue)
{
    // Compared as 0/1, so a non-zero value other than 1 does not resend an unchanged flag.
    const uint8_t bOn = bValue != 0 ? 1 : 0;
    if (bOn == GetOptionFlag(nMask))
        return 0;
    if (bOn)
        m_GameSettings.m_nOptionFlags |= nMask;
    else
        m_GameSettings.m_nOptionFlags &= ~nMask;
    SendGameSettings(-1);
    return 1;
}

uint8_t CWorldSettings::GetOptionBit(int nBit) const
{
    // Checked before the shift, since shifting by a negative count or by 32 and more is undefined.
    if (nBit < 0 || nBit >= OPTION_BIT_COUNT)
        return 0;
    return GetOptionFlag(1u << nBit);
}

uint8_t CWorldSettings::SetOptionBit(int nBit, uint8_t bValue)
{
    if (nBit < 0 || nBit >= OPTION_BIT_COUNT)
        return 0;
    return SetOptionFlag(1u << nBit, bValue);
}

void CWorldSettings::SetTimeRate(int32_t nRate, uint32_t nNow)
{
    // Clamped before the cast to int16_t, so both copies of the rate agree: -5 becomes 0 and 40000
    // becomes 32767.
    if (nRate < 0)
        nRate = 0;
    else if (nRate > MAX_TIME_RATE)
        nRate = MAX_TIME_RATE;
    m_nTimeRate = static_cast<uint32_t>(nRate);
    m_Clock.m_nTimeRate16 = static_cast<int16_t>(nRate);
    // The part of a minute already run at the old rate is dropped.
    m_nClockStepStart = nNow;
    SendClock(-1, nNow);
}

// The step start is left alone, so the minute in progress runs on. SetMinute does the same.
uint8_t CWorldSettings::SetHour(int nHour, uint32_t nNow)
{
    if (nHour < 0 || nHour >= static_cast<int>(HOURS_PER_DAY))
        return 0;
    m_Clock.m_nHour = static_cast<uint8_t>(nHour);
    SendClock(-1, nNow);
    return 1;
}

uint8_t CWorldSettings::SetMinute(int nMinute, uint32_t nNow)
{
    if (nMinute < 0 || nMinute >= static_cast<int>(MINUTES_PER_HOUR))
        return 0;
    m_Clock.m_nMinute = static_cast<uint8_t>(nMinute);
    SendClock(-1, nNow);
    return 1;
}

void CWorldSettings::SetClockExtra(uint8_t nValue, uint32_t nNow)
{
    m_Clock.m_nClockExtra = nValue;
    SendClock(-1, nNow);
}

void CWorldSettings::ProcessGameClock(uint32_t nNow)
{
    // Rate 0 means a stopped clock, and this return also keeps the division below from dividing by
    // zero.
    if (m_nTimeRate == 0)
        return;
    // Unsigned difference: correct across the wrap of the millisecond clock.
    const uint32_t nSteps = (nNow - m_nClockStepStart) / m_nTimeRate;
    if (nSteps == 0)
        return;

    // Summed wide, so a long stall (or a small rate) advances the hours too
    // instead of wrapping the minute byte.
    const uint64_t nMinutes = static_cast<uint64_t>(m_Clock.m_nMinute) + nSteps;
    // Division comes first, then the remainder. At 23:50 with rate 1000 and 75500 ms elapsed there
    // are 75 steps: 125 minutes, so 2 hours and 5 minutes, 23 + 2 = 25, and the clock shows 01:05.
    // The odd 500 ms stay for the next call.
    const uint64_t nHours = m_Clock.m_nHour + nMinutes / MINUTES_PER_HOUR % HOURS_PER_DAY;
    m_Clock.m_nMinute = static_cast<uint8_t>(nMinutes % MINUTES_PER_HOUR);
    m_Clock.m_nHour = static_cast<uint8_t>(nHours % HOURS_PER_DAY);

    // The part of a minute not yet counted carries over.
    m_nClockStepStart += nSteps * m_nTimeRate;

    // Reached only when a minute has passed, so a slow rate can stretch the interval. Clock
    // setters also go through SendClock and restart it.
    if (HasIntervalElapsed(m_nLastClockBroadcast, CLOCK_BROADCAST_INTERVAL_MS, nNow))
        SendClock(-1, nNow);
}

void CWorldSettings::SetAuxSettings(const AuxSettingsBlock& block)
{
    m_AuxSettings = block;
    SendAuxSettings(-1);
}

// Values are stored as given, with no check that a maximum exceeds its minimum.
void CWorldSettings::SetWorldBounds(float fMaxX, float fMinX, float fMaxY, float fMinY)
{
    m_afWorldBounds[0] = fMaxX;
    m_afWorldBounds[1] = fMinX;
    m_afWorldBounds[2] = fMaxY;
    m_afWorldBounds[3] = fMinY;
}

void CWorldSettings::GetWorldBounds(float* pMaxX, float* pMinX, float* pMaxY, float* pMinY) const
{
    float* const apOut[4] = {pMaxX, pMinX, pMaxY, pMinY};
    for (int i = 0; i < 4; ++i)
        if (apOut[i])
            *apOut[i] = m_afWorldBounds[i];
}

// Clamped after the assignment, so the getter can return a point other than the one passed in. The
// two camera setters work the same way.
void CWorldSettings::SetClassSelectPlayerPos(float fX, float fY, float fZ)
{
    m_vecClassSelectPlayerPos = CVector(fX, fY, fZ);
    m_vecClassSelectPlayerPos.ClampToWorld();
}

void CWorldSettings::SetClassSelectCameraPos(float fX, float fY, float fZ)
{
    m_vecClassSelectCameraPos = CVector(fX, fY, fZ);
    m_vecClassSelectCameraPos.ClampToWorld();
}

void CWorldSettings::SetClassSelectCameraLookAt(float fX, float fY, float fZ)
{
    m_vecClassSelectCameraLookAt = CVector(fX, fY, fZ);
    m_vecClassSelectCameraLookAt.ClampToWorld();
}

int CWorldSettings::AddPlayerClass(const PlayerClassData& data)
{
    if (m_nClassCount >= MAX_PLAYER_CLASSES)
        return -1;
    m_aClasses[m_nClassCount] = data;
    // Returns the count before raising it: the first class gets index 0, the fiftieth 49.
    return m_nClassCount++;
}

const PlayerClassData* CWorldSettings::GetPlayerClass(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nClassCount)
        return nullptr;
    // Points into the array itself, so it lives as long as this object; the caller must not free
    // it.
    return &m_aClasses[nIndex];
}
