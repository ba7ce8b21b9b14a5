#pragma once

#include <cstdint>

#include "core/quaternion.h"
#include "core/refcounter.h"
#include "core/vector.h"
#include "orvx_plugin.h"
#include "streaming/gridnode.h"
#include "world/entitypool.h"
#include "world/vehiclehandling.h"

namespace RakNet
{
class BitStream;
}
class CPlayer;
class CSpatialGrid;
struct VehicleSyncData;
class CVehicle;

using CVehicleSlots = TEntityPool<CVehicle, 1, 1000, ENTITY_POOL_VEHICLE>;

// Who sends a vehicle's sync: nobody, its seated driver, a seated passenger,
// or the nearest player that has it streamed in.
namespace VehicleSync
{
constexpr int32_t NONE = 0;
constexpr int32_t DRIVER = 1;
constexpr int32_t PASSENGER = 3;
constexpr int32_t PROXIMITY = 4;
}

// The seat record: a driver seat, eight passenger seats and four door slots.
namespace VehicleSeats
{
constexpr uint8_t EMPTY = 255;
constexpr uint8_t FREE = 0;
constexpr uint8_t ENTERING = 1;
constexpr uint8_t SEATED = 3;
constexpr uint8_t DOOR_IN_USE = 2;
constexpr int PASSENGER_COUNT = 8;
constexpr int DOOR_COUNT = 4;
// The driver seat, then the passenger seats, as the streamer counts them.
constexpr int SEAT_COUNT = 1 + PASSENGER_COUNT;
}

// How a model is entered: through doors, a two-seater without doors, or a
// single seat.
enum EVehicleModelKind : int32_t
{
    MODEL_KIND_ORDINARY = 0,
    MODEL_KIND_TWO_SEATER = 1,
    MODEL_KIND_SINGLE_SEAT = 2
};

// A vehicle of the world; its id is its slot in the vehicle pool (1..1000).
// The server keeps its state and tells the players who see it; the one
// player who syncs it simulates it and reports back.
class CVehicle : public IRefCounter
{
public:
    // Only the pool creates vehicles. The constructor stores the fields;
    // EnterWorld, run once the slot names the vehicle, files it in the grid
    // and streams it in, so everyone it reaches can look it up by id.
    CVehicle(CVehicleSlots& pool, int nID, int nModel, int nWorld, int nColour1, int nColour2, float fX, float fY,
             float fZ, float fAngle);
    ~CVehicle() override;
    void EnterWorld();

    static int GetModelKindOf(int nModel);

    // Getters answer also while the vehicle is delete-pending.
    int GetID() const { return m_nID; }
    int GetModel() const { return m_nModel; }
    int GetModelKind() const { return m_nModelKind; }
    int GetWorld() const { return m_nWorld; }
    bool IsWrecked() const { return m_bWrecked != 0; }
    const CVector& GetPosition() const { return m_vecPosition; }
    const CQuaternion& GetRotation() const { return m_qRotation; }
    const CVector& GetSpeed() const { return m_vecSpeed; }
    const CVector& GetTurnSpeed() const { return m_vecTurnSpeed; }
    const CVector& GetSpawnPosition() const { return m_vecSpawnPos; }
    const CQuaternion& GetSpawnRotation() const { return m_qSpawnRot; }
    void GetColours(int& nColour1, int& nColour2) const
    {
        nColour1 = m_nColour1;
        nColour2 = m_nColour2;
    }
    float GetHealth() const { return m_fHealth; }
    bool IsLocked() const { return m_bLocked != 0; }
    uint32_t GetDamage() const { return m_nDamage; }
    int GetDamagePart(int nIndex) const;
    int GetUpperDamagePart(int nIndex) const;
    int GetFlagBit(int nBit) const { return (m_nFlags >> (nBit & 3)) & 1; }
    int GetExtraByte() const { return m_nExtra; }
    int GetRadio() const { return m_nRadio; }
    bool IsRadioLocked() const { return m_bRadioLocked != 0; }
    uint16_t GetSpawnSequence() const { return m_nSpawnSequence; }
    uint32_t GetIdleRespawnTime() const { return m_nIdleRespawnTime; }
    const CVector2D& GetSyncFloats() const { return m_vecSyncFloats; }
    CHandlingRules& GetHandlingRules() { return m_HandlingRules; }
    const CHandlingRules& GetHandlingRules() const { return m_HandlingRules; }

    // Setters do nothing while the vehicle is delete-pending, except the radio.
    void SetWorld(int nWorld);
    void SetPosition(bool bEject, bool bBroadcast, float fX, float fY, float fZ);
    void SetPositionFromVector(const CVector& vecPosition, bool bEject, bool bBroadcast)
    {
        SetPosition(bEject, bBroadcast, vecPosition.x, vecPosition.y, vecPosition.z);
    }
    void SetSpawnPosition(float fX, float fY, float fZ);
    void SetSpawnRotation(const CQuaternion& qRotation);
    void SetColours(int nColour1, int nColour2);
    void SetRotation(bool bBroadcast, float fX, float fY, float fZ, float fW);
    void SetRotationFromQuaternion(const CQuaternion& qRotation, bool bBroadcast)
    {
        SetRotation(bBroadcast, qRotation.x, qRotation.y, qRotation.z, qRotation.w);
    }
    void SetSpeed(bool bSend, const CVector& vecSpeed);
    void AddSpeed(bool bSend, const CVector& vecDelta);
    void AddRelativeSpeed(bool bSend, const CVector& vecDelta);
    void SetTurnSpeed(bool bSend, const CVector& vecSpeed);
    void AddTurnSpeed(bool bSend, const CVector& vecDelta);
    void AddRelativeTurnSpeed(bool bSend, const CVector& vecDelta);
    void SetHealth(bool bBroadcast, float fHealth);
    void SetLocked(uint8_t bLocked);
    void SetDamage(uint32_t nDamage);
    void SetDamagePart(int nIndex, int nValue);
    void SetUpperDamagePart(int nIndex, int nValue);
    void SetFlagBit(int nBit, int bValue);
    void SetFlagBit3(int bValue) { SetFlagBit(3, bValue); }
    void SetExtraByte(int nValue);
    void SetIdleRespawnTime(uint32_t nMilliseconds);
    void MarkUsed();
    void SetRadio(int nStation, CPlayer* pChanger);
    void SetRadioLocked(uint8_t bLocked);
    void SendDamage();

    // The seat record (players/playerseats.cpp keeps it).
    uint8_t GetDriver() const { return m_nDriver; }
    uint8_t GetDriverState() const { return m_nDriverState; }
    uint8_t GetPassenger(int nSeat) const;
    uint8_t GetPassengerState(int nSeat) const;
    uint8_t GetDoorUser(int nSlot) const;
    uint8_t GetDoorState(int nSlot) const;
    // Seat 0 is the driver seat, 1..8 the passenger seats.
    uint8_t GetSeatPlayer(int nSeat) const;
    void SetDriverSeat(uint8_t nPlayer, uint8_t nState);
    void SetPassengerSeat(int nSeat, uint8_t nPlayer, uint8_t nState);
    void SetDoorSlot(int nSlot, uint8_t nUser, uint8_t nState);

    // One message to one player.
    void SendStreamIn(CPlayer* pPlayer);
    void SendStreamOut(CPlayer* pPlayer);
    void SendPosition(CPlayer* pPlayer);
    void SendRotation(CPlayer* pPlayer);
    void SendColours(CPlayer* pPlayer);
    void SendHealth(CPlayer* pPlayer);
    void SendFlags(CPlayer* pPlayer);
    void SendExplode(CPlayer* pPlayer);
    void SendRadio(CPlayer* pPlayer);

    // Sync control (world/vehiclesync.cpp).
    uint8_t GetSyncController() const { return m_nSyncController; }
    int32_t GetSyncType() const { return m_nSyncType; }
    void SetSyncType(int32_t nType);
    void SetSyncController(int nPlayerID);
    void ClearSyncController();
    // The removal path's form: also for a vehicle on its way out, whose
    // controller must still learn that he lost it.
    void DropSyncController();
    void ReassignSync();
    void SendSyncChange(int nOld, int nNew);
    int OfferProximitySync(uint8_t nCandidate, float fDistance);
    int ApplySync(int nPlayerID, const VehicleSyncData& record);
    void FillSync(VehicleSyncData& record) const;
    void BroadcastSync();
    void SendSyncRelay(CPlayer* pViewer, const VehicleSyncData& record);

    // Explosion, respawn and the per-tick step.
    int Explode(int nPlayerID, bool bFromServer);
    void Respawn();
    void Process();
    bool IsInUse() const;
    bool HasSurfer() const;

    CGridNode* GetListNode() { return &m_ListNode; }

private:
    enum ESpeedChange
    {
        SPEED_SET,
        SPEED_ADD,
        SPEED_ADD_RELATIVE
    };
    void ChangeSpeed(CVector CVehicle::*pField, ESpeedChange eChange, bool bSend, const CVector& vecValue,
                     int nMessageId);
    void WriteMessage(RakNet::BitStream& stream, int nMessageId) const;
    void SendMessageTo(CPlayer* pPlayer, int nMessageId) const;
    void SendMessageToViewers(int nMessageId);
    void SendToController(RakNet::BitStream& stream);
    void SendToViewers(RakNet::BitStream& stream);
    void SendRadioToOccupants(const CPlayer* pExcept);
    void SendVectorToController(int nMessageId, const CVector& vecValue);
    bool CanChangeRadio(const CPlayer* pChanger) const;
    void DropSyncControllerTo(int nNew);
    void SendSyncChangeAlways(int nOld, int nNew);
    bool IsDamageIgnored(uint32_t nNow);

    CVehicleSlots* m_pPool;
    uint16_t m_nID;
    uint8_t m_nModel;
    uint16_t m_nWorld;
    int32_t m_nModelKind;
    uint8_t m_nColour1;
    uint8_t m_nColour2;
    uint8_t m_nRadio;
    uint8_t m_bRadioLocked;
    CVector m_vecSpawnPos;
    CQuaternion m_qSpawnRot;
    uint8_t m_bWrecked;
    uint8_t m_nExtra;
    uint32_t m_nWreckedAt;
    uint16_t m_nSpawnSequence;
    CQuaternion m_qRotation;
    CVector m_vecPosition;
    CVector m_vecSpeed;
    CVector m_vecTurnSpeed;
    uint8_t m_bLocked;
    uint32_t m_nDamage;
    uint8_t m_bDamageIgnored;
    uint32_t m_nDamageChangedAt;
    float m_fHealth;
    CSpatialGrid* m_pGrid;
    CGridNode m_GridNode;
    CGridNode m_ListNode;
    uint8_t m_bDriverSyncPending;
    uint8_t m_bUnoccupiedSyncPending;
    int32_t m_nSyncType;
    uint8_t m_nSyncController;
    uint8_t m_nFlags;
    int16_t m_nSyncValue16;
    uint32_t m_nLastHeightCheck;
    uint8_t m_bJustRespawned;
    uint32_t m_nLastUsed;
    uint32_t m_nIdleRespawnTime;
    CHandlingRules m_HandlingRules;
    uint8_t m_bSyncFlag;
    uint32_t m_nSyncFlagSince;
    CVector2D m_vecSyncFloats;
    uint8_t m_aDoorState[VehicleSeats::DOOR_COUNT];
    uint8_t m_aDoorUser[VehicleSeats::DOOR_COUNT];
    uint8_t m_nDriver;
    uint8_t m_nDriverState;
    uint8_t m_aPassengerState[VehicleSeats::PASSENGER_COUNT];
    uint8_t m_aPassenger[VehicleSeats::PASSENGER_COUNT];
};
