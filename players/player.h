#pragma once

#include <cstdint>

#include "core/refcounter.h"
#include "core/vector.h"
#include "streaming/gridnode.h"

class CSpatialGrid;

struct SProjectileSlot
{
    uint8_t nWeapon = 0;
    uint16_t nProjectileId = 0;
    uint32_t nExpiry = 0;
};

enum EPlayerState : uint8_t
{
    PLAYER_STATE_ONFOOT = 1,
    PLAYER_STATE_AIM = 2,
    PLAYER_STATE_DRIVER = 3,
    PLAYER_STATE_PASSENGER = 4,
    PLAYER_STATE_NOT_SPAWNED = 8
};

constexpr uint8_t NO_PLAYER = 255;
constexpr uint16_t DEFAULT_PLAYER_OPTIONS = 0x1063;
constexpr uint16_t VIEWER_OPTION_MASK = 0xFC00;
constexpr uint8_t MAX_ADMIN_LOGIN_FAILURES = 5;

// One joined player. The constructor sends the newcomer his join data and
// announces him; the destructor undoes that and tells the others he left.
class CPlayer : public IRefCounter
{
public:
    CPlayer(int32_t nKey, const char* szName, const char* szUniqueIdV1, const char* szUniqueIdV2);
    ~CPlayer() override;

    uint8_t GetID() const { return m_nID; }
    int GetId() const { return m_nID; }
    int32_t GetKey() const { return m_nKey; }
    const char* GetName() const { return m_szName; }
    const char* GetUniqueIdV1() const { return m_szUniqueIdV1; }
    const char* GetUniqueIdV2() const { return m_szUniqueIdV2; }
    uint8_t GetClassIndex() const { return m_nClassIndex; }
    uint32_t GetColour() const { return m_nColour; }

    void SetSpawned() { m_bSpawned = 1; }
    void ClearSpawned() { m_bSpawned = 0; }
    uint8_t IsSpawned() const { return m_bSpawned; }

    void SetState(uint8_t nState);
    uint8_t GetState() const { return m_nState; }

    void SetClientFlag(uint8_t bFlag);
    uint8_t GetClientFlag() const { return m_bClientFlag; }

    void SetWorld(int nWorld);
    uint16_t GetWorld() const { return m_nWorld; }
    void SetSecondaryWorld(int nWorld);
    uint16_t GetSecondaryWorld() const { return m_nSecondaryWorld; }
    int GetPrivateWorld() const { return 10000 + m_nID; }
    bool IsInWorld(int nWorld) const;

    void SetSpectateTarget(CPlayer* pTarget);
    uint8_t GetSpectateTarget() const { return m_nSpectateTarget; }
    void ReleaseSpectators();
    void ReleaseSpectatorsInOtherWorlds();

    bool SetName(const char* szName);

    void SetOption(uint16_t nMask, bool bValue);
    uint8_t GetOption(uint16_t nMask) const { return (m_nOptionFlags & nMask) != 0; }
    uint16_t GetOptionFlags() const { return m_nOptionFlags; }
    void SendOptions(bool bToViewers);

    void SendJoinNotice();
    void SendStreamIn(CPlayer* pViewer);
    void SendStreamOut(CPlayer* pViewer);
    void SendRemovalNotice(uint8_t nBan);
    void SendScoreboard();
    bool SendRedirect(const char* szFirst, uint16_t nValue, const char* szSecond, const char* szThird,
                      const char* szFourth);
    void GetIPText(char* szBuffer, int nSize) const;

    void SetDisconnectReason(uint8_t nReason);
    uint8_t GetDisconnectReason() const { return m_nDisconnectReason; }
    void SetAdmin(bool bAdmin) { m_bAdmin = bAdmin ? 1 : 0; }
    bool CanTryAdminLogin() const { return m_nAdminLoginFailures < MAX_ADMIN_LOGIN_FAILURES; }
    void CountFailedAdminLogin() { m_nAdminLoginFailures++; }
    bool IsAdmin() const { return m_bAdmin == 1; }
    void SetDownloading(uint8_t bDownloading) { m_bDownloading = bDownloading; }
    uint8_t IsDownloading() const { return m_bDownloading; }
    void SetClientDouble(double dValue) { m_dClientDouble = dValue; }
    double GetClientDouble() const { return m_dClientDouble; }
    void SetKickFlag(uint8_t nFlag) { m_nKickFlag = nFlag; }
    uint8_t GetKickFlag() const { return m_nKickFlag; }
    uint8_t IsAway() const { return m_bAway; }

    int32_t GetScore() const { return m_nScore; }

    // The per-tick step; it gains the sync relay and the player checks with
    // the sync subsystem.
    void Process() {}

    // The player's link in the pool's live list.
    CGridNode* GetListNode() { return &m_ListNode; }

private:
    uint8_t m_nID;
    int32_t m_nKey;
    CSpatialGrid* m_pGrid;
    CGridNode m_GridNode;
    CGridNode m_ListNode;
    uint32_t m_nLastSyncTime;
    uint32_t m_nNextSequence;
    uint32_t m_nAckedSequence;
    uint32_t m_anIssuedSequence[3];
    uint32_t m_anIssuedTime[3];
    uint32_t m_nLastShotTime;
    uint16_t m_nNextProjectileID;
    SProjectileSlot m_aProjectiles[4];
    uint32_t m_nLastRadarTime;
    uint8_t m_nSyncKind;
    uint8_t m_nState;
    uint8_t m_bSpawned;
    uint8_t m_bAway;
    uint8_t m_bClientFlag;
    uint8_t m_nSpectateTarget;
    uint8_t m_nKickFlag;
    uint16_t m_nWorld;
    uint16_t m_nSecondaryWorld;
    uint16_t m_nVehicleID;
    uint16_t m_nKeys;
    CVector m_vecPosition;
    CVector m_vecSpeed;
    float m_fHeading;
    CVector m_avecSpeedSamples[5];
    CVector m_vecAverageSpeed;
    uint8_t m_bCameraControlled;
    CVector m_vecAimPosition;
    CVector m_vecAimDirection;
    uint8_t m_nAlpha;
    uint8_t m_nHealth;
    uint8_t m_nArmour;
    uint8_t m_nOptionByte;
    uint8_t m_nOnFootByte37;
    uint8_t m_nOnFootFlags;
    uint8_t m_nOnFootCode;
    uint8_t m_nScriptByte;
    uint8_t m_nWeapon;
    uint16_t m_nAmmo;
    uint8_t m_nWeaponSlot;
    uint8_t m_aSlotWeapon[10];
    uint16_t m_aSlotAmmo[10];
    uint8_t m_nTeam;
    uint8_t m_nSkin;
    uint8_t m_nClassIndex;
    uint32_t m_nColour;
    int32_t m_nMoney;
    int32_t m_nScore;
    CVector m_vecSurfOffset;
    uint16_t m_nSurfID;
    uint8_t m_nSeatState;
    uint16_t m_nSeatVehicleID;
    uint32_t m_nSeatDeadline;
    uint8_t m_nDoorSlot;
    uint8_t m_nPassengerSeat;
    uint8_t m_bEntryPending;
    uint32_t m_nEntryPendingUntil;
    uint8_t m_nDisconnectReason;
    uint8_t m_bAdmin;
    uint16_t m_nOptionFlags;
    uint8_t m_bWorldChanged;
    uint8_t m_bDownloading;
    char m_szName[25];
    char m_szUniqueIdV1[41];
    char m_szUniqueIdV2[41];
    double m_dClientDouble;
    uint8_t m_bSpawnPending;
    uint8_t m_nAdminLoginFailures;
};
