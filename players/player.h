/*
 * Holds what the server keeps about one joined player, from identity, world and streaming links to
 * weapons, seat and anti-cheat numbers, with the operations that change it and tell the clients.
 * The senders in playerchat.cpp pass a route and fields to PlayerLife::Send, which builds one
 * message and delivers it to the route's audience. A plugin event can delete the player, so code
 * that goes on using him afterwards takes a CEntityHold first and asks it whether he is gone.
 * Camera, relay, explosion and sound senders return at once while his deletion is pending.
 */
#pragma once

#include <cstdint>

#include "core/refcounter.h"
#include "core/vector.h"
#include "players/messagerate.h"
#include "streaming/gridnode.h"

// Forward declarations are enough here because these types appear below only as pointers and
// references. CVector, CGridNode and CMessageRate are members by value, so their headers must be
// included.
class CQuaternion;
class CSpatialGrid;
class CVehicle;
class CObject;
struct OnFootSyncData;
struct AimSyncData;
struct DriverSyncData;
struct PassengerSyncData;
struct VehicleSyncData;

// The initialisers leave a new player's four slots zeroed without any work in the constructor.
struct SProjectileSlot
{
    uint8_t nWeapon = 0;
    uint16_t nProjectileId = 0;
    uint32_t nExpiry = 0;
};

// The values have a gap between 4 and 8, so they do not suit a loop or an array index. SetState
// and m_nState use a plain uint8_t, which means the compiler does not hold callers to these names.
enum EPlayerState : uint8_t
{
    PLAYER_STATE_ONFOOT = 1,
    PLAYER_STATE_AIM = 2,
    PLAYER_STATE_DRIVER = 3,
    PLAYER_STATE_PASSENGER = 4,
    PLAYER_STATE_NOT_SPAWNED = 8
};

// Player ids are one byte, so this takes the top value: a player given id 255 could not be told
// from none.
constexpr uint8_t NO_PLAYER = 255;
// Sets bits 0, 1, 5, 6 and 12. Bit 12 alone falls inside VIEWER_OPTION_MASK (0x1063 & 0xFC00 is
// 0x1000), and 0x100, the option that chat messages carry, is off.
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

    // The id and the key are not interchangeable. The id addresses the connection when a message
    // is sent to one player; the key is what chat, relayed events and explosions carry in their
    // fields to tell clients which player is meant.
    uint8_t GetID() const { return m_nID; }
    int32_t GetKey() const { return m_nKey; }
    // Points into the player object, so the text must be copied if it is needed after he is gone.
    const char* GetName() const { return m_szName; }
    const char* GetUniqueIdV1() const { return m_szUniqueIdV1; }
    const char* GetUniqueIdV2() const { return m_szUniqueIdV2; }
    uint8_t GetClassIndex() const { return m_nClassIndex; }
    uint32_t GetColour() const { return m_nColour; }

    // Changes the flag alone: no message goes out, and m_nState and m_bSpawnPending stay as they
    // were.
    void SetSpawned() { m_bSpawned = true; }
    void ClearSpawned() { m_bSpawned = false; }
    bool IsSpawned() const { return m_bSpawned; }

    void SetState(uint8_t nState);
    uint8_t GetState() const { return m_nState; }

    void SetClientFlag(bool bFlag);
    bool GetClientFlag() const { return m_bClientFlag; }

    void SetWorld(int nWorld);
    uint16_t GetWorld() const { return m_nWorld; }
    void SetSecondaryWorld(int nWorld);
    uint16_t GetSecondaryWorld() const { return m_nSecondaryWorld; }
    // Player 7 gets world 10007. Ids are one byte, so the results lie between 10000 and 10255, and
    // a world in that range used for something else could coincide with a player's own.
    int GetPrivateWorld() const { return 10000 + m_nID; }
    bool IsInWorld(int nWorld) const;

    // Stores without a message, clamped to the world, and files the player
    // in the player grid (his first call is how he enters it).
    void SetPositionRaw(float fX, float fY, float fZ);
    // A reference to the live member, so take a copy when the old position is needed across a
    // move.
    const CVector& GetPosition() const { return m_vecPosition; }
    void PushSpeedSample(const CVector& vecSpeed);
    void ClearSpeedHistory();
    // The mean of the last five speed samples: the streamer's look-ahead.
    const CVector& GetAverageSpeed() const { return m_vecAverageSpeed; }
    uint16_t GetSeatVehicleID() const { return m_nSeatVehicleID; }

    void SetSpectateTarget(CPlayer* pTarget);
    uint8_t GetSpectateTarget() const { return m_nSpectateTarget; }
    void ReleaseSpectators();
    void ReleaseSpectatorsInOtherWorlds();

    bool SetName(const char* szName);

    void SetOption(uint16_t nMask, bool bValue);
    // True when at least one bit of the mask is set, not necessarily all: with flags 0x1063, mask
    // 0x0180 gives 0 and mask 0x0003 gives 1. The comparison with zero matters, because a masked
    // value such as 0x1000 would be cut to 0 by the uint8_t return type.
    uint8_t GetOption(uint16_t nMask) const { return (m_nOptionFlags & nMask) != 0; }
    uint16_t GetOptionFlags() const { return m_nOptionFlags; }
    void SendOptions(bool bToViewers);
    // Message 166 to one viewer: the option bits viewers are told of.
    static int OptionsViewerVisitor(CPlayer* pViewer, CPlayer* pPlayer, void* pArgument);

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
    void SetAdmin(bool bAdmin) { m_bAdmin = bAdmin; }
    // Attempts are allowed at counts 0 to 4 and refused from the fifth failure on. The count is
    // one byte and CountFailedAdminLogin does not cap it, so callers must ask here before each
    // attempt.
    bool CanTryAdminLogin() const { return m_nAdminLoginFailures < MAX_ADMIN_LOGIN_FAILURES; }
    void CountFailedAdminLogin() { m_nAdminLoginFailures++; }
    bool IsAdmin() const { return m_bAdmin; }
    void SetDownloading(bool bDownloading) { m_bDownloading = bDownloading; }
    bool IsDownloading() const { return m_bDownloading; }
    void SetClientDouble(double dValue) { m_dClientDouble = dValue; }
    double GetClientDouble() const { return m_dClientDouble; }
    void SetKickFlag(uint8_t nFlag) { m_nKickFlag = nFlag; }
    uint8_t GetKickFlag() const { return m_nKickFlag; }
    bool IsAway() const { return m_bAway; }

    int32_t GetScore() const { return m_nScore; }

    // Class selection, spawning and death (playerspawn.cpp).
    void RequestClass(int nStep);
    void RequestSpawn();
    void Spawn();
    void FinishSpawn();
    void Die(uint8_t nReason, uint8_t nKillerId, uint8_t nBodyPart);
    void ForceClassSelection();
    bool IsSpawnPending() const { return m_bSpawnPending; }

    // State setters and their messages (playerstate.cpp).
    void SetHealth(uint8_t nHealth, bool bSend);
    uint8_t GetHealth() const { return m_nHealth; }
    void SetArmour(uint8_t nArmour, bool bSend);
    uint8_t GetArmour() const { return m_nArmour; }
    void SetOptionByte(uint8_t nValue);
    uint8_t GetOptionByte() const { return m_nOptionByte; }
    void SetMoney(int32_t nMoney);
    void GiveMoney(int32_t nAmount);
    int32_t GetMoney() const { return m_nMoney; }
    void SetPosition(float fX, float fY, float fZ);
    // Forwards to SetPosition, so both forms have the same effects.
    void SetPositionFromVector(const CVector& vecPosition) { SetPosition(vecPosition.x, vecPosition.y, vecPosition.z); }
    void SetSpeed(float fX, float fY, float fZ);
    void AddSpeed(float fX, float fY, float fZ);
    const CVector& GetSpeed() const { return m_vecSpeed; }
    void SetHeading(float fHeading);
    float GetHeading() const { return m_fHeading; }
    void SetScriptByte(uint8_t nValue);
    uint8_t GetScriptByte() const { return m_nScriptByte; }
    void SetColour(uint32_t nColour);
    void SetScore(int32_t nScore);
    void SetSkin(uint8_t nSkin);
    uint8_t GetSkin() const { return m_nSkin; }
    void SetTeam(uint8_t nTeam);
    uint8_t GetTeam() const { return m_nTeam; }
    // The parameters are wider than the stored byte, so a value must be clamped before it is
    // narrowed: ClampToRange with MAX_ALPHA turns 300 into 255, where a bare cast would give 44.
    void SetAlpha(int32_t nAlpha, int32_t nFadeTime);
    uint8_t GetAlpha() const { return m_nAlpha; }

    // Weapons, shot reports and projectiles (playerweapons.cpp).
    void ClearWeapons(bool bSend);
    void SelectFists();
    void SetWeaponSlot(int32_t nSlot);
    void GiveWeapon(int32_t nWeapon, int32_t nAmmo, bool bSend);
    void SetWeapon(int32_t nWeapon, int32_t nAmmo, bool bSend);
    void RemoveWeapon(int32_t nWeapon, bool bSend);
    uint8_t GetCurrentWeapon() const { return m_nWeapon; }
    uint8_t GetCurrentWeaponSlot() const { return m_nWeaponSlot; }
    uint8_t GetSlotWeapon(int32_t nSlot) const;
    uint16_t GetSlotAmmo(int32_t nSlot) const;
    void ReportShot(uint8_t nWeapon, const CVector& vecOrigin, const CVector& vecSecond);
    void ReportProjectile(uint8_t nWeapon, const CVector& vecOrigin, const CVector& vecSecond,
                          const CQuaternion& quatRotation);
    void ExplodeProjectile(uint16_t nProjectileId, int32_t nVehicleId, float fX, float fY, float fZ);
    int FindProjectileSlot(uint16_t nProjectileId) const;
    void ClearProjectiles();
    void ExpireProjectiles(uint32_t nNow);

    // Chat, commands, camera, relayed events and the one-receiver senders (playerchat.cpp).
    void Chat(const char* szText);
    // Chat lines and class requests from his client go to every connection:
    // beyond their rate (players/messagerate.h) they are dropped unread.
    enum ERequestRate
    {
        RATE_CHAT,
        RATE_CLASS_REQUEST,
        // Sizes m_aRequestRate, which the other values index, so it must stay last. A kind added
        // before it gets a limiter of its own.
        RATE_KIND_COUNT
    };
    // Asks the limiter of that kind with the server's current time, so chat lines and class
    // requests are judged separately.
    bool AllowRequest(ERequestRate eKind);
    // A null recipient is allowed: the sender then gets a coloured line saying so and no plugin is
    // asked. Null text is dropped before that. Otherwise a plugin may veto the message by
    // answering 0.
    void SendPrivateMessage(CPlayer* pRecipient, const char* szText);
    // Needs no CEntityHold because the player is not touched after the plugins return; code added
    // after that call would need one.
    void Command(const char* szText);
    // Clamps a copy of the position to the world, sends it and only then sets the camera flag.
    void SetCamera(const CVector& vecPosition, const CVector& vecLookAt);
    // Sends the message even when the camera was not taken over, then clears the flag.
    void RestoreCamera();
    bool IsCameraControlled() const { return m_bCameraControlled != 0; }
    // Reaches his viewers and then himself, not every connection. Each number is cut to its low
    // byte, so 258 arrives as 2.
    void BroadcastEvent167(int32_t nA, int32_t nB);
    // Goes to his viewers alone, as does RelayEvent169: he does not get his own event back.
    void RelayEvent168(uint8_t nA, uint8_t nB);
    void RelayEvent169(uint32_t nValue, uint8_t nA, uint8_t nB);
    // Only this player receives the explosion. pResponsible may be null, and the message then
    // carries key -1.
    void SendExplosion(uint8_t nType, const CPlayer* pResponsible, uint8_t nFlag, uint16_t nVehicleId, float fX,
                       float fY, float fZ);
    void SendSound(uint16_t nSoundId, float fX, float fY, float fZ);

    // Sync intake, relay and the per-tick step (players/playersync.cpp).
    // The handlers lock the player around the Process*Sync calls.
    void ProcessOnFootSync(const OnFootSyncData& record, bool bFireUpdate);
    void ProcessAimSync(const OnFootSyncData& record, const AimSyncData& aim);
    void ProcessDriverSync(const DriverSyncData& driver, const VehicleSyncData& vehicle);
    void ProcessPassengerSync(const PassengerSyncData& record);
    void MarkSyncReceived();
    void CheckAway();
    void ResetOnFoot(float fHeight);
    CVehicle* GetSurfVehicle() const;
    CObject* GetSurfObject() const;
    // Compares raw ids and does not say whether a vehicle or an object is meant. The stored value
    // is widened to int, so a stored 65535 does not match -1.
    bool IsSurfing(int nSurfID) const { return m_nSurfID == nSurfID; }
    uint16_t GetSurfID() const { return m_nSurfID; }
    uint8_t GetSyncKind() const { return m_nSyncKind; }
    // What his last on-foot and aim sync reported.
    uint8_t GetOnFootFlags() const { return m_nOnFootFlags; }
    uint8_t GetOnFootCode() const { return m_nOnFootCode; }
    uint16_t GetKeys() const { return m_nKeys; }
    const CVector& GetAimDirection() const { return m_vecAimDirection; }
    const CVector& GetAimPosition() const { return m_vecAimPosition; }
    void RelaySync();
    void SendRadarPositions();
    void Process();

    // Anti-cheat sequences and checks (players/anticheat.cpp). Kinds: 0
    // health, 1 armour, 2 weapons; every server change of one of them that
    // is sent to the client carries the number IssueSequence returns.
    uint32_t IssueSequence(int nKind);
    void AcknowledgeSequence(uint32_t nSequence);
    bool IsTrusted(int nKind) const;
    void CheckHealthAndArmour(uint8_t nHealth, uint8_t nArmour);
    void CheckWeapons();

    // Vehicle seats (players/playerseats.cpp). A request answers its result
    // code (0 accepted); PutInVehicle, the plugins' placement, 0 or minus one.
    uint8_t RequestVehicleEntry(int nVehicleID, uint8_t nStyle, uint8_t nDoorCode, uint8_t nSeatCode, bool bForced);
    int PutInVehicle(CVehicle* pVehicle, int nSeat, bool bForce, bool bDirect);
    void LeaveSeat(bool bFireEvent);
    int CompleteDriverEntry(CVehicle* pVehicle);
    int CompletePassengerEntry(CVehicle* pVehicle, int nSeat);
    CVehicle* GetSeatVehicle() const;
    void SetEntryPending(bool bPending) { m_bEntryPending = bPending; }
    bool IsEntryPending() const { return m_bEntryPending; }
    // Reads a different field from GetSeatVehicleID, so one cannot stand in for the other.
    uint16_t GetVehicleID() const { return m_nVehicleID; }
    uint8_t GetSeatState() const { return m_nSeatState; }
    uint8_t GetPassengerSeat() const { return m_nPassengerSeat; }
    void RelayEvent164(uint8_t nByte1, uint8_t nByte2, uint8_t nByte3);

private:
    uint8_t ReserveSeat(int nVehicleID, uint8_t nStyle, uint8_t nDoorCode, uint8_t nSeatCode, bool bForced);
    void BrokenSeatLine(const char* szCode);
    void PutOnFootRaised(float fHeight);

public:
    // The player's link in the pool's live list.
    CGridNode* GetListNode() { return &m_ListNode; }
    // The player's link in a cell of the player grid.
    CGridNode* GetGridNode() { return &m_GridNode; }

private:
    uint8_t m_nID;
    int32_t m_nKey;
    CSpatialGrid* m_pGrid;
    // Being in a grid cell and in the live list at once takes two links. Both live inside the
    // player, so neither list may keep its entry longer than he exists.
    CGridNode m_GridNode;
    CGridNode m_ListNode;
    uint32_t m_nLastSyncTime;
    uint32_t m_nNextSequence;
    uint32_t m_nAckedSequence;
    // Indexed by sequence kind, 0 to 2, as is the time array below. The next number and the
    // acknowledged one are single values shared by the kinds. A fourth kind would need both arrays
    // enlarged.
    uint32_t m_anIssuedSequence[3];
    uint32_t m_anIssuedTime[3];
    uint32_t m_nLastShotTime;
    uint16_t m_nNextProjectileID;
    SProjectileSlot m_aProjectiles[4];
    uint32_t m_nLastRadarTime;
    CMessageRate m_aRequestRate[RATE_KIND_COUNT];
    uint8_t m_nSyncKind;
    uint8_t m_nState;
    uint8_t m_nStateSerial = 0; // counts SetState calls, to tell a nested one
    bool m_bSpawned;
    bool m_bAway;
    bool m_bClientFlag;
    // Kept as an id and not a pointer, like the vehicle ids below, so deleting the other entity
    // leaves no dangling pointer here.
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
    // Stored ready-made, so the getter can return a reference without summing the samples.
    CVector m_vecAverageSpeed;
    bool m_bCameraControlled;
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
    // Ten slots, 0 to 9; the ammunition for a slot sits at the same index in the array below.
    uint8_t m_aSlotWeapon[10];
    // MAX_AMMO, 50000, fits an unsigned 16-bit value but not a signed one. Raising it above 65535
    // would need a wider type here and in ClampAmmo.
    uint16_t m_aSlotAmmo[10];
    uint8_t m_nTeam;
    uint8_t m_nSkin;
    uint8_t m_nClassIndex;
    uint32_t m_nColour;
    // Signed, so a debt can be stored. PlayerLife::AddMoney adds in unsigned arithmetic because
    // signed overflow is undefined: 2147483647 plus 1 becomes -2147483648.
    int32_t m_nMoney;
    int32_t m_nScore;
    CVector m_vecSurfOffset;
    uint16_t m_nSurfID;
    uint8_t m_nSeatState;
    uint16_t m_nSeatVehicleID;
    uint32_t m_nSeatDeadline;
    uint8_t m_nDoorSlot;
    uint8_t m_nPassengerSeat;
    bool m_bEntryPending;
    uint32_t m_nEntryPendingUntil;
    uint8_t m_nDisconnectReason;
    bool m_bAdmin;
    uint16_t m_nOptionFlags;
    bool m_bWorldChanged;
    bool m_bDownloading;
    // Room for 24 characters and the terminator; the two unique ids below hold 40 each.
    char m_szName[25];
    char m_szUniqueIdV1[41];
    char m_szUniqueIdV2[41];
    double m_dClientDouble;
    bool m_bSpawnPending;
    uint8_t m_nAdminLoginFailures;
};
