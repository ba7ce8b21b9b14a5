#pragma once

#include <cstdint>
#include <type_traits>

#include "core/vector.h"

namespace RakNet
{
class BitStream;
}

// The three settings records travel to clients byte for byte (each written as
// one value, so reversed) and plugins copy the class record in and out: no
// padding anywhere.
#pragma pack(push, 1)

struct GameSettingsBlock
{
    uint32_t m_nOptionFlags = 0x2620;
    float m_fGameFloat1 = 0.008f;
    float m_fGameFloat2 = 1.0f;
    float m_fGameFloat3 = 6.0f;
    float m_fGameFloat4 = 10000.0f;
    uint8_t m_nGameByte = 0;
};

struct GameClockBlock
{
    uint8_t m_nClockExtra = 0;
    uint8_t m_nHour = 12;
    uint8_t m_nMinute = 0;
    int16_t m_nTimeRate16 = 0;
};

struct AuxSettingsBlock
{
    int32_t m_nAux1 = 4096;
    int32_t m_nAux2 = 2048;
    float m_fAux3 = 2.0f;
    float m_fAux4 = 3.0f;
    uint32_t m_nAux5 = 0x00C8C8C8;
    int32_t m_nAux6 = 4000;
    int32_t m_nAux7 = 2000;
};

struct PlayerClassData
{
    uint8_t m_nSkin = 0;
    uint8_t m_nTeam = 0;
    int32_t m_nColour = 0;
    CVector m_vecSpawnPos;
    float m_fSpawnHeading = 0.0f;
    uint8_t m_aWeapon[3] = {};
    uint16_t m_aAmmo[3] = {};
};

#pragma pack(pop)

static_assert(sizeof(GameSettingsBlock) == 21);
static_assert(sizeof(GameClockBlock) == 5);
static_assert(sizeof(AuxSettingsBlock) == 28);
static_assert(sizeof(PlayerClassData) == 31);
static_assert(std::is_trivially_copyable_v<GameSettingsBlock> && std::is_trivially_copyable_v<GameClockBlock> &&
              std::is_trivially_copyable_v<AuxSettingsBlock> && std::is_trivially_copyable_v<PlayerClassData>);

// World-wide state every client must know, the player classes and the game
// clock. A base of CServer. Senders take a player id, -1 for everybody; with
// no network server nothing is sent. Functions that touch the clock take the
// server's cached time, so the class needs no clock of its own.
class CWorldSettings
{
public:
    static constexpr int MAX_PLAYER_CLASSES = 50;
    static constexpr int OPTION_BIT_COUNT = 16;
    // The clock's rate travels in an int16; a larger rate would reach clients
    // as something else than what the server counts with.
    static constexpr int32_t MAX_TIME_RATE = 32767;
    static constexpr uint32_t CLOCK_BROADCAST_INTERVAL_MS = 10000;

    CWorldSettings();

    // Construction-time start of the clock: standing still, steps counted from nNow.
    void ResetGameClock(uint32_t nNow);

    // Message builders (id first); the senders use them.
    void WriteGameSettings(RakNet::BitStream& stream) const;
    void WriteClock(RakNet::BitStream& stream) const;
    void WriteAuxSettings(RakNet::BitStream& stream) const;
    // The store list comes from g_pServerFileList (count 0 without one).
    void WriteJoinInfo(RakNet::BitStream& stream, uint32_t nPlayerKey, const char* szPlayerName,
                       const char* szServerName) const;

    void SendGameSettings(int nPlayerId) const;
    // A send to everybody (-1) records nNow as the last broadcast first.
    void SendClock(int nPlayerId, uint32_t nNow);
    void SendAuxSettings(int nPlayerId) const;

    // Each setter sends 170 to everybody, even when the value is unchanged.
    void SetGameFloat1(float fValue);
    void SetGameFloat2(float fValue);
    void SetGameFloat3(float fValue);
    void SetGameFloat4(float fValue);
    void SetGameByte(uint8_t nValue);
    float GetGameFloat1() const { return m_GameSettings.m_fGameFloat1; }
    float GetGameFloat2() const { return m_GameSettings.m_fGameFloat2; }
    float GetGameFloat3() const { return m_GameSettings.m_fGameFloat3; }
    float GetGameFloat4() const { return m_GameSettings.m_fGameFloat4; }
    uint8_t GetGameByte() const { return m_GameSettings.m_nGameByte; }

    // 1 when any bit of the mask is set.
    uint8_t GetOptionFlag(uint32_t nMask) const;
    // Sends 170 to everybody only when GetOptionFlag(nMask) changes; returns 1
    // then, 0 when it already had that value.
    uint8_t SetOptionFlag(uint32_t nMask, uint8_t bValue);
    // Bit n (mask 1 << n), 0..15; other n: 0 and nothing changes.
    uint8_t GetOptionBit(int nBit) const;
    uint8_t SetOptionBit(int nBit, uint8_t bValue);

    uint8_t SetOptionBit0(uint8_t bValue) { return SetOptionBit(0, bValue); }
    uint8_t SetOptionBit1(uint8_t bValue) { return SetOptionBit(1, bValue); }
    uint8_t SetOptionBit2(uint8_t bValue) { return SetOptionBit(2, bValue); }
    uint8_t SetOptionBit3(uint8_t bValue) { return SetOptionBit(3, bValue); }
    uint8_t SetOptionBit4(uint8_t bValue) { return SetOptionBit(4, bValue); }
    uint8_t SetOptionBit5(uint8_t bValue) { return SetOptionBit(5, bValue); }
    uint8_t SetOptionBit6(uint8_t bValue) { return SetOptionBit(6, bValue); }
    uint8_t SetOptionBit7(uint8_t bValue) { return SetOptionBit(7, bValue); }
    uint8_t SetOptionBit8(uint8_t bValue) { return SetOptionBit(8, bValue); }
    uint8_t SetOptionBit9(uint8_t bValue) { return SetOptionBit(9, bValue); }
    uint8_t SetOptionBit10(uint8_t bValue) { return SetOptionBit(10, bValue); }
    uint8_t SetOptionBit11(uint8_t bValue) { return SetOptionBit(11, bValue); }
    uint8_t SetOptionBit12(uint8_t bValue) { return SetOptionBit(12, bValue); }
    uint8_t SetOptionBit13(uint8_t bValue) { return SetOptionBit(13, bValue); }
    uint8_t SetOptionBit14(uint8_t bValue) { return SetOptionBit(14, bValue); }
    uint8_t SetOptionBit15(uint8_t bValue) { return SetOptionBit(15, bValue); }
    uint8_t GetOptionBit0() const { return GetOptionBit(0); }
    uint8_t GetOptionBit1() const { return GetOptionBit(1); }
    uint8_t GetOptionBit2() const { return GetOptionBit(2); }
    uint8_t GetOptionBit3() const { return GetOptionBit(3); }
    uint8_t GetOptionBit4() const { return GetOptionBit(4); }
    uint8_t GetOptionBit5() const { return GetOptionBit(5); }
    uint8_t GetOptionBit6() const { return GetOptionBit(6); }
    uint8_t GetOptionBit7() const { return GetOptionBit(7); }
    uint8_t GetOptionBit8() const { return GetOptionBit(8); }
    uint8_t GetOptionBit9() const { return GetOptionBit(9); }
    uint8_t GetOptionBit10() const { return GetOptionBit(10); }
    uint8_t GetOptionBit11() const { return GetOptionBit(11); }
    uint8_t GetOptionBit12() const { return GetOptionBit(12); }
    uint8_t GetOptionBit13() const { return GetOptionBit(13); }
    uint8_t GetOptionBit14() const { return GetOptionBit(14); }
    uint8_t GetOptionBit15() const { return GetOptionBit(15); }

    // Clock setters send 171 to everybody, restarting the broadcast interval.
    // The rate is clamped to 0..MAX_TIME_RATE and restarts the step count.
    void SetTimeRate(int32_t nRate, uint32_t nNow);
    // Return 0 and change nothing outside 0..23 and 0..59; 1 otherwise.
    uint8_t SetHour(int nHour, uint32_t nNow);
    uint8_t SetMinute(int nMinute, uint32_t nNow);
    void SetClockExtra(uint8_t nValue, uint32_t nNow);
    uint32_t GetTimeRate() const { return m_nTimeRate; }
    uint8_t GetHour() const { return m_Clock.m_nHour; }
    uint8_t GetMinute() const { return m_Clock.m_nMinute; }
    uint8_t GetClockExtra() const { return m_Clock.m_nClockExtra; }
    uint32_t GetLastClockBroadcast() const { return m_nLastClockBroadcast; }

    // Once per running tick.
    void ProcessGameClock(uint32_t nNow);

    // Sends 172 to everybody.
    void SetAuxSettings(const AuxSettingsBlock& block);
    void GetAuxSettings(AuxSettingsBlock& block) const { block = m_AuxSettings; }

    // Clients learn the bounds only from 174 at join, so nothing is sent.
    void SetWorldBounds(float fMaxX, float fMinX, float fMaxY, float fMinY);
    // Null pointers are skipped.
    void GetWorldBounds(float* pMaxX, float* pMinX, float* pMaxY, float* pMinY) const;

    void SetClassSelectPlayerPos(float fX, float fY, float fZ);
    void SetClassSelectCameraPos(float fX, float fY, float fZ);
    void SetClassSelectCameraLookAt(float fX, float fY, float fZ);
    const CVector& GetClassSelectPlayerPos() const { return m_vecClassSelectPlayerPos; }
    const CVector& GetClassSelectCameraPos() const { return m_vecClassSelectCameraPos; }
    const CVector& GetClassSelectCameraLookAt() const { return m_vecClassSelectCameraLookAt; }

    void SetUseClasses(bool bUse) { m_bUseClasses = bUse; }
    bool GetUseClasses() const { return m_bUseClasses; }
    // The new index, or -1 when all MAX_PLAYER_CLASSES are taken. Classes are never removed.
    int AddPlayerClass(const PlayerClassData& data);
    // Null unless 0 <= nIndex < count.
    const PlayerClassData* GetPlayerClass(int nIndex) const;
    int GetPlayerClassCount() const { return m_nClassCount; }

    void SetVehicleRespawnHeight(float fHeight) { m_fVehicleRespawnHeight = fHeight; }
    float GetVehicleRespawnHeight() const { return m_fVehicleRespawnHeight; }
    void SetDeathMessages(bool bOn) { m_bDeathMessages = bOn; }
    bool GetDeathMessages() const { return m_bDeathMessages; }
    void SetJoinMessages(bool bOn) { m_bJoinMessages = bOn; }
    bool GetJoinMessages() const { return m_bJoinMessages; }
    // Read when a player joins; players already present keep their bit.
    void SetDefaultOptionBit8(bool bOn) { m_bDefaultOptionBit8 = bOn; }
    bool GetDefaultOptionBit8() const { return m_bDefaultOptionBit8; }

protected:
    bool m_bUseClasses;
    int32_t m_nClassCount;
    PlayerClassData m_aClasses[MAX_PLAYER_CLASSES];
    CVector m_vecClassSelectPlayerPos;
    CVector m_vecClassSelectCameraPos;
    CVector m_vecClassSelectCameraLookAt;
    float m_afWorldBounds[4]; // max x, min x, max y, min y
    float m_fVehicleRespawnHeight;
    bool m_bDeathMessages;
    bool m_bJoinMessages;
    bool m_bDefaultOptionBit8;
    GameClockBlock m_Clock;
    uint32_t m_nTimeRate;       // real ms per game minute, 0 = standing still
    uint32_t m_nClockStepStart; // whole minute steps are counted from here
    uint32_t m_nLastClockBroadcast;
    GameSettingsBlock m_GameSettings;
    AuxSettingsBlock m_AuxSettings;
};
