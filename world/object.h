#pragma once

#include <cstdint>

#include "core/quaternion.h"
#include "core/refcounter.h"
#include "core/vector.h"
#include "orvx_plugin.h"
#include "streaming/gridnode.h"
#include "world/entitypool.h"
#include "world/motionschedule.h"
#include "world/timedmotion.h"

class CObject;
class CPlayer;
class CSpatialGrid;

using CObjectSlots = TEntityPool<CObject, 0, 3000, ENTITY_POOL_OBJECT>;
using CObjectSchedule = TMotionSchedule<CObjectSlots::COUNT>;

// A map object; its id is its slot in the object pool (0..2999). It can be
// moved to a position and turned to a rotation over time; the server works
// out where it is by interpolation and tells its viewers of every change.
// Every change does nothing while the object is being deleted.
class CObject : public IRefCounter
{
public:
    // A moving object's stored position is refreshed at least this often.
    static constexpr uint32_t MOVE_REFRESH_MS = 300;

    // The position is kept as given, unclamped; only a coordinate no float
    // holds becomes 0. The schedule, when there is one, learns when the
    // object's motions next need its per-tick step.
    CObject(CObjectSlots& pool, int nId, CObjectSchedule* pSchedule, uint16_t nModel, uint16_t nWorld, uint8_t nAlpha,
            float fX, float fY, float fZ);
    ~CObject() override;

    // Filed in the object grid and streamed in for the players near it.
    void EnterWorld();
    CGridNode* GetListNode() { return &m_ListNode; }

    int GetID() const { return m_nID; }
    int GetModel() const { return m_nModel; }
    int GetWorld() const { return m_nWorld; }
    int GetAlpha() const { return m_nAlpha; }
    int GetReportFlags() const { return m_nReportFlags; }

    void SetWorld(uint16_t nWorld);
    void SetAlpha(uint8_t nAlpha, int32_t nFadeTime);
    void SetReportFlags(uint8_t nFlags);

    // Bring a running motion up to date first.
    const CVector& GetPosition();
    const CQuaternion& GetRotation();
    CVector GetRotationEuler();
    // As last brought up to date: what the grid has it filed by.
    const CVector& GetStoredPosition() const { return m_vecPosition; }
    const CQuaternion& GetStoredRotation() const { return m_quatRotation; }
    bool IsInMotion() const { return m_Move.IsRunning() || m_Rotate.IsRunning(); }

    void MoveTo(int32_t nDuration, float fX, float fY, float fZ);
    void MoveBy(int32_t nDuration, float fX, float fY, float fZ);
    void RotateTo(int32_t nDuration, const CQuaternion& quatTarget);
    void RotateBy(int32_t nDuration, const CQuaternion& quatBy);
    void RotateToEuler(int32_t nDuration, const CVector& vecAngles);
    void RotateByEuler(int32_t nDuration, const CVector& vecAngles);
    void SetPosition(float fX, float fY, float fZ);
    void SetRotation(const CQuaternion& quatRotation);
    void SetRotationEuler(const CVector& vecAngles);

    void Process();

    // A client's reports; only a player who has the object streamed in counts.
    void OnShotReport(CPlayer* pPlayer, int nWeapon);
    void OnTouchReport(CPlayer* pPlayer);

    void SendStreamIn(CPlayer* pPlayer);
    void SendStreamOut(CPlayer* pPlayer);

private:
    void BeginMove(int32_t nDuration, const CVector& vecFrom, CVector vecTarget);
    void BeginRotation(int32_t nDuration, const CQuaternion& quatFrom, const CQuaternion& quatTarget);
    void Reschedule();

    CObjectSlots* m_pPool;
    CObjectSchedule* m_pSchedule;
    uint16_t m_nID;
    uint16_t m_nWorld;
    uint16_t m_nModel;
    uint8_t m_nAlpha;
    uint8_t m_nReportFlags;
    CSpatialGrid* m_pGrid;
    CGridNode m_GridNode;
    CGridNode m_ListNode;
    CVector m_vecPosition;
    CQuaternion m_quatRotation;
    TTimedMotion<CVector> m_Move;
    TTimedMotion<CQuaternion> m_Rotate;
};
