/*
 * Keeps an object's stored position and rotation in step with its timed motions and tells its
 * viewers of changes. MoveTo() and RotateTo() start from the value brought up to now, send one
 * message with duration, start and target, and book the next step in the schedule. Process() and
 * the getters then advance the motion, and GetPosition() also re-files the object in the grid;
 * none of these sends a message of its own. SetPosition() and SetRotation() end the motion and
 * send the new value instead.
 */
#include "world/object.h"

#include "core/pluginmanager.h"
#include "net/protocol.h"
#include "players/player.h"
#include "streaming/streamer.h"
#include "world/worldmessages.h"

using namespace WorldMessages;
using ObjectKind = CStreamer::ObjectKind;

namespace
{
// These bits tell the client which optional blocks follow the fixed part of the stream-in message.
constexpr uint8_t MOTION_MOVING = 1 << 0;
constexpr uint8_t MOTION_ROTATING = 1 << 1;

// Each coordinate is tested alone: (5, NaN, 7) becomes (5, 0, 7).
float FiniteOrZero(float fValue)
{
    return IsFiniteFloat(fValue) ? fValue : 0.0f;
}

CVector Clamped(CVector vec)
{
    vec.ClampToWorld();
    return vec;
}
}

// The grid pointer stays null until EnterWorld() files the object, so later code tests it before
// touching the grid.
CObject::CObject(CObjectSlots& pool, int nId, CObjectSchedule* pSchedule, uint16_t nModel, uint16_t nWorld,
                 uint8_t nAlpha, float fX, float fY, float fZ)
    : m_pPool(&pool), m_pSchedule(pSchedule), m_nID(static_cast<uint16_t>(nId)), m_nWorld(nWorld), m_nModel(nModel),
      m_nAlpha(nAlpha), m_nReportFlags(0), m_pGrid(nullptr),
      m_vecPosition(FiniteOrZero(fX), FiniteOrZero(fY), FiniteOrZero(fZ))
{
}

void CObject::EnterWorld()
{
    CStreamer* pStreamer = Streamer();
    if (!pStreamer)
        return;
    m_pGrid = pStreamer->GetObjectGrid();
    m_pGrid->Insert(this, &m_GridNode, m_vecPosition.x, m_vecPosition.y);
    pStreamer->OnObjectChanged(this);
}

// Clearing the schedule first keeps the next object in this slot from inheriting a due time.
CObject::~CObject()
{
    if (m_pSchedule)
        m_pSchedule->Clear(m_nID);
    // The grid node is a member, so a link left behind would point into freed memory.
    if (m_pGrid)
        m_pGrid->Remove(&m_GridNode);
    if (CStreamer* pStreamer = Streamer())
        pStreamer->OnObjectRemoved(this);
    // Must stay last: Retire() fires the deletion event while the slot still holds this object,
    // then unlinks its list node and frees the slot for reuse.
    m_pPool->Retire(this, m_nID);
}

void CObject::SetWorld(uint16_t nWorld)
{
    if (IsDeletePending() || nWorld == m_nWorld)
        return;
    m_nWorld = nWorld;
    if (CStreamer* pStreamer = Streamer())
        pStreamer->OnObjectChanged(this);
}

void CObject::SetAlpha(uint8_t nAlpha, int32_t nFadeTime)
{
    if (IsDeletePending())
        return;
    // The final alpha is stored at once, so a player who streams the object in during a fade gets
    // the end value.
    m_nAlpha = nAlpha;
    SendToViewers<ObjectKind>(this, Protocol::ID_OBJECT_ALPHA, m_nID, m_nAlpha, static_cast<uint16_t>(nFadeTime));
}

void CObject::SetReportFlags(uint8_t nFlags)
{
    if (IsDeletePending() || nFlags == m_nReportFlags)
        return;
    m_nReportFlags = nFlags;
    SendToViewers<ObjectKind>(this, Protocol::ID_OBJECT_REPORT_FLAGS, m_nID, m_nReportFlags);
}

const CVector& CObject::GetPosition()
{
    if (IsDeletePending() || !m_Move.Advance(Now(), m_vecPosition))
        return m_vecPosition;
    // Advance() has written the new position into m_vecPosition, so the grid must follow or it
    // would keep the object filed under the old coordinates.
    if (m_pGrid)
        m_pGrid->Move(this, &m_GridNode, m_vecPosition.x, m_vecPosition.y);
    Reschedule();
    return m_vecPosition;
}

const CQuaternion& CObject::GetRotation()
{
    // The grid files by x and y only, so a turn needs no re-filing, just a new due time.
    if (!IsDeletePending() && m_Rotate.Advance(Now(), m_quatRotation))
        Reschedule();
    return m_quatRotation;
}

CVector CObject::GetRotationEuler()
{
    return GetRotation().GetEulerAngles();
}

void CObject::BeginMove(int32_t nDuration, const CVector& vecFrom, CVector vecTarget)
{
    // Clamped before the motion starts because the target is also what viewers are sent; a
    // MoveBy() sum can leave the world even when the object is inside it.
    vecTarget.ClampToWorld();
    // When no timed motion can be started the object jumps to the target, and SetPosition() sends
    // its own message.
    if (!m_Move.Begin(Now(), nDuration, vecFrom, vecTarget))
    {
        SetPosition(vecTarget.x, vecTarget.y, vecTarget.z);
        return;
    }
    Reschedule();
    SendToViewers<ObjectKind>(this, Protocol::ID_OBJECT_MOVE_TO, m_nID, m_Move.GetWireDuration(), m_Move.m_Start,
                              m_Move.m_Target);
}

// A running move is cut off where it stands now.
void CObject::MoveTo(int32_t nDuration, float fX, float fY, float fZ)
{
    if (IsDeletePending())
        return;
    const CVector vecFrom = GetPosition();
    BeginMove(nDuration, vecFrom, CVector(fX, fY, fZ));
}

// During a running move the offset adds to its pending target, so moves in
// quick succession add up.
void CObject::MoveBy(int32_t nDuration, float fX, float fY, float fZ)
{
    if (IsDeletePending())
        return;
    const CVector vecFrom = GetPosition();
    // An object at x 14 on its way to 20, moved by 5, now runs from 14 to 25, not to 19.
    BeginMove(nDuration, vecFrom, m_Move.PendingTarget(vecFrom) + CVector(fX, fY, fZ));
}

void CObject::BeginRotation(int32_t nDuration, const CQuaternion& quatFrom, const CQuaternion& quatTarget)
{
    if (!m_Rotate.Begin(Now(), nDuration, quatFrom, quatTarget))
    {
        SetRotation(quatTarget);
        return;
    }
    Reschedule();
    SendToViewers<ObjectKind>(this, Protocol::ID_OBJECT_ROTATE_TO, m_nID, m_Rotate.GetWireDuration(), m_Rotate.m_Start,
                              m_Rotate.m_Target);
}

void CObject::RotateTo(int32_t nDuration, const CQuaternion& quatTarget)
{
    if (IsDeletePending())
        return;
    const CQuaternion quatFrom = GetRotation();
    BeginRotation(nDuration, quatFrom, UsableRotation(quatTarget));
}

void CObject::RotateBy(int32_t nDuration, const CQuaternion& quatBy)
{
    if (IsDeletePending())
        return;
    const CQuaternion quatFrom = GetRotation();
    CQuaternion quatTarget = m_Rotate.PendingTarget(quatFrom);
    // Quaternion products depend on their order, so swapping the two factors would give a
    // different turn.
    quatTarget.Multiply(UsableRotation(quatBy));
    BeginRotation(nDuration, quatFrom, quatTarget);
}

void CObject::RotateToEuler(int32_t nDuration, const CVector& vecAngles)
{
    RotateTo(nDuration, CQuaternion(vecAngles));
}

void CObject::RotateByEuler(int32_t nDuration, const CVector& vecAngles)
{
    RotateBy(nDuration, CQuaternion(vecAngles));
}

// Players newly in range get the object before the position goes to every
// viewer, those included.
void CObject::SetPosition(float fX, float fY, float fZ)
{
    if (IsDeletePending())
        return;
    // A move left running would overwrite the new position at its next refresh. Reschedule()
    // follows the stop because it reads which motions still run; a running rotation keeps its due
    // time.
    m_Move.Stop();
    Reschedule();
    m_vecPosition = Clamped(CVector(fX, fY, fZ));
    if (m_pGrid)
        m_pGrid->Move(this, &m_GridNode, m_vecPosition.x, m_vecPosition.y);
    if (CStreamer* pStreamer = Streamer())
        pStreamer->OnObjectChanged(this);
    SendToViewers<ObjectKind>(this, Protocol::ID_OBJECT_POSITION, m_nID, m_vecPosition);
}

void CObject::SetRotation(const CQuaternion& quatRotation)
{
    if (IsDeletePending())
        return;
    m_Rotate.Stop();
    Reschedule();
    m_quatRotation = UsableRotation(quatRotation);
    SendToViewers<ObjectKind>(this, Protocol::ID_OBJECT_ROTATION, m_nID, m_quatRotation);
}

void CObject::SetRotationEuler(const CVector& vecAngles)
{
    SetRotation(CQuaternion(vecAngles));
}

// A moving object is re-filed at least every few hundred milliseconds and at
// its end; a rotation only needs finishing.
void CObject::Process()
{
    if (IsDeletePending())
        return;
    // Both motions share one schedule entry, so each is tested here. The getters are called for
    // their side effect of advancing the motion and booking the next step.
    const uint32_t nNow = Now();
    if (m_Move.NeedsRefresh(nNow, MOVE_REFRESH_MS))
        GetPosition();
    if (m_Rotate.IsRunning() && m_Rotate.IsDue(nNow))
        GetRotation();
}

// Due at the earlier of the move's next refresh and the rotation's end.
void CObject::Reschedule()
{
    if (!m_pSchedule)
        return;
    const bool bMoving = m_Move.IsRunning();
    const bool bRotating = m_Rotate.IsRunning();
    if (!bMoving && !bRotating)
    {
        // ForEachDue() leaves entries in place, so one not cleared here would stay due on every
        // later tick.
        m_pSchedule->Clear(m_nID);
        return;
    }
    const uint32_t nMoveTime = m_Move.GetRefreshTime(MOVE_REFRESH_MS);
    const uint32_t nRotateTime = m_Rotate.m_nEndTime;
    // The whole condition before the question mark picks the move's time. With a refresh at 1300
    // and a rotation ending at 1200 the entry is 1200; once the rotation is finished, the next
    // call books 1300.
    m_pSchedule->Set(m_nID, !bRotating || (bMoving && IsTimeBefore(nMoveTime, nRotateTime)) ? nMoveTime : nRotateTime);
}

void CObject::OnShotReport(CPlayer* pPlayer, int nWeapon)
{
    CStreamer* pStreamer = Streamer();
    // A report that arrives after the object has streamed out for that player is dropped.
    if (IsDeletePending() || !pStreamer || !pStreamer->IsObjectStreamed(pPlayer, this))
        return;
    g_pPluginManager->NotifyObjectShot(this, pPlayer, nWeapon);
}

void CObject::OnTouchReport(CPlayer* pPlayer)
{
    CStreamer* pStreamer = Streamer();
    if (IsDeletePending() || !pStreamer || !pStreamer->IsObjectStreamed(pPlayer, this))
        return;
    g_pPluginManager->NotifyObjectTouched(this, pPlayer);
}

// The current position and rotation with the time left of each motion. It is
// sent from the streamer's grid walks, which must not see the object move, so
// the stored state is left for the next refresh.
void CObject::SendStreamIn(CPlayer* pPlayer)
{
    if (IsDeletePending())
        return;
    // One time for everything, so the position sent and the time left describe the same moment.
    const uint32_t nNow = Now();
    // A motion past its end may still be marked running until the next refresh. Its value then
    // comes from ValueAt(), but it is sent as standing still, without time left or target.
    const bool bMoving = m_Move.IsRunning() && !m_Move.IsDue(nNow);
    const bool bRotating = m_Rotate.IsRunning() && !m_Rotate.IsDue(nNow);
    const CVector vecPosition = m_Move.IsRunning() ? m_Move.ValueAt(nNow) : m_vecPosition;
    const CQuaternion quatRotation = m_Rotate.IsRunning() ? m_Rotate.ValueAt(nNow) : m_quatRotation;
    const uint8_t nMotion = (bMoving ? MOTION_MOVING : 0) | (bRotating ? MOTION_ROTATING : 0);

    RakNet::BitStream stream;
    Write(stream, Protocol::ID_OBJECT_STREAM_IN, m_nID, m_nModel, m_nAlpha, vecPosition, quatRotation, m_nReportFlags,
          nMotion);
    // The order is fixed, move before rotation: a motion byte of 1 means only the move block
    // follows, 2 only the rotation block, 3 both.
    if (bMoving)
        WriteFields(stream, m_Move.GetTimeLeft(nNow), m_Move.m_Target);
    if (bRotating)
        WriteFields(stream, m_Rotate.GetTimeLeft(nNow), m_Rotate.m_Target);
    SendTo(pPlayer, stream);
}

void CObject::SendStreamOut(CPlayer* pPlayer)
{
    SendTo(pPlayer, Protocol::ID_OBJECT_STREAM_OUT, m_nID);
}
