// The ten weapon slots, the relay of shot reports and launched projectiles,
// and the explosions of those projectiles.
#include "content/weapons.h"
#include "core/clock.h"
#include "core/quaternion.h"
#include "core/server.h"
#include "players/player.h"
#include "players/playerlife.h"
#include "players/playertimers.h"
#include "streaming/streamer.h"
#include "world/vehicle.h"
#include "world/vehiclepool.h"

using namespace PlayerLife;

namespace
{
constexpr uint32_t SHOT_INTERVAL_MS = 500;
constexpr float MAX_LAUNCH_DISTANCE_SQUARED = 100.0f;
constexpr int PROJECTILE_SLOT_COUNT = 4;
constexpr int ROCKET = 16;
constexpr int VEHICLE_ROCKET = 30;
constexpr int MOLOTOV = 15;
constexpr int ROCKET_VEHICLE_MODEL = 155;

// The projectiles the server tracks, by base weapon; every other kind is dropped.
struct SProjectileKind
{
    int nBaseWeapon;
    uint32_t nLifetimeMs;
    uint8_t nExplosionType;
};

constexpr SProjectileKind PROJECTILE_KINDS[] = {
    {ROCKET, 6000, 2}, {12, 6000, 0}, {13, 12000, 0}, {14, 5000, 0}, {MOLOTOV, 7000, 1},
};

// A rocket from a vehicle counts as one from the launcher on foot.
int ProjectileBase(int nWeapon)
{
    const int nBase = GetBaseWeapon(nWeapon);
    return nBase == VEHICLE_ROCKET ? ROCKET : nBase;
}

const SProjectileKind* FindProjectileKind(int nBaseWeapon)
{
    for (const SProjectileKind& kind : PROJECTILE_KINDS)
        if (kind.nBaseWeapon == nBaseWeapon)
            return &kind;
    return nullptr;
}

bool IsLive(const SProjectileSlot& slot, uint32_t nNow)
{
    return PlayerTimers::IsProjectileLive(slot.nExpiry, nNow);
}
}

void CPlayer::ClearWeapons(bool bSend)
{
    if (IsDeletePending())
        return;
    m_nWeapon = 0;
    m_nAmmo = 0;
    m_nWeaponSlot = 0;
    for (int i = 0; i < WEAPON_SLOT_COUNT; i++)
    {
        m_aSlotWeapon[i] = 0;
        m_aSlotAmmo[i] = 0;
    }
    if (bSend)
        Send(this, WEAPONS_CLEAR, IssueSequence(SEQUENCE_WEAPONS));
}

void CPlayer::SelectFists()
{
    if (IsDeletePending())
        return;
    m_nWeaponSlot = 0;
    m_nWeapon = m_aSlotWeapon[0];
    m_nAmmo = m_aSlotAmmo[0];
}

// Selecting does not change what he holds, so no sequence is issued.
void CPlayer::SetWeaponSlot(int32_t nSlot)
{
    if (IsDeletePending() || nSlot < 0 || nSlot >= WEAPON_SLOT_COUNT)
        return;
    m_nWeaponSlot = static_cast<uint8_t>(nSlot);
    m_nWeapon = m_aSlotWeapon[nSlot];
    m_nAmmo = m_aSlotAmmo[nSlot];
    Send(this, WEAPON_SLOT, m_nWeaponSlot);
}

void CPlayer::GiveWeapon(int32_t nWeapon, int32_t nAmmo, bool bSend)
{
    if (IsDeletePending())
        return;
    const int nSlot = GetWeaponSlot(nWeapon);
    if (nSlot >= WEAPON_SLOT_COUNT)
        return;
    // Slots 0 and 1 carry no ammunition count.
    int64_t nTotal = nAmmo;
    if (nSlot <= 1)
        nTotal = 1;
    else if (m_aSlotWeapon[nSlot] == nWeapon)
        nTotal += m_aSlotAmmo[nSlot];
    SetWeapon(nWeapon, ClampAmmo(nTotal), bSend);
}

// Only the slot changes; the current weapon is a copy taken at selection.
// 191 goes out either way: its last byte tells the client which it was.
void CPlayer::SetWeapon(int32_t nWeapon, int32_t nAmmo, bool bSend)
{
    if (IsDeletePending())
        return;
    const int nSlot = GetWeaponSlot(nWeapon);
    if (nSlot >= WEAPON_SLOT_COUNT)
        return;
    m_aSlotWeapon[nSlot] = static_cast<uint8_t>(nWeapon);
    m_aSlotAmmo[nSlot] = ClampAmmo(nAmmo);
    Send(this, WEAPON_SET, IssueSequence(SEQUENCE_WEAPONS), m_aSlotWeapon[nSlot], m_aSlotAmmo[nSlot],
         static_cast<uint8_t>(bSend ? 1 : 0));
}

void CPlayer::RemoveWeapon(int32_t nWeapon, bool bSend)
{
    const int nSlot = GetWeaponSlot(nWeapon);
    if (nSlot >= WEAPON_SLOT_COUNT)
        return;
    if (m_aSlotWeapon[nSlot] == nWeapon)
    {
        m_aSlotWeapon[nSlot] = 0;
        m_aSlotAmmo[nSlot] = 0;
        if (nSlot == m_nWeaponSlot)
            SelectFists();
    }
    if (bSend)
        Send(this, WEAPON_REMOVE, IssueSequence(SEQUENCE_WEAPONS), static_cast<uint8_t>(nWeapon));
}

uint8_t CPlayer::GetSlotWeapon(int32_t nSlot) const
{
    return nSlot >= 0 && nSlot < WEAPON_SLOT_COUNT ? m_aSlotWeapon[nSlot] : 0;
}

uint16_t CPlayer::GetSlotAmmo(int32_t nSlot) const
{
    return nSlot >= 0 && nSlot < WEAPON_SLOT_COUNT ? m_aSlotAmmo[nSlot] : 0;
}

// A report that fails a test leaves the interval as it was.
void CPlayer::ReportShot(uint8_t nWeapon, const CVector& vecOrigin, const CVector& vecSecond)
{
    if (!m_bSpawned)
        return;
    const uint32_t nNow = g_pServer->GetTime();
    // Reports of a weapon he is not holding are not passed on.
    if (!HasIntervalElapsed(m_nLastShotTime, SHOT_INTERVAL_MS, nNow) || !IsShotReportWeapon(nWeapon) ||
        nWeapon != m_nWeapon)
        return;
    m_nLastShotTime = nNow;
    CVector vecClamped = vecOrigin;
    vecClamped.ClampToWorld();
    Send(this, SHOT, m_nKey, nWeapon, vecClamped, vecSecond);
}

void CPlayer::ReportProjectile(uint8_t nWeapon, const CVector& vecOrigin, const CVector& vecSecond,
                               const CQuaternion& quatRotation)
{
    if (!m_bSpawned)
        return;
    const uint32_t nNow = g_pServer->GetTime();
    int nFree = -1;
    for (int i = PROJECTILE_SLOT_COUNT - 1; i >= 0 && nFree < 0; i--)
        if (!IsLive(m_aProjectiles[i], nNow))
            nFree = i;
    if (nFree < 0)
        return;

    CVector vecClamped = vecOrigin;
    vecClamped.ClampToWorld();
    if (CStreamer::DistanceSquared(vecClamped, m_vecPosition) > MAX_LAUNCH_DISTANCE_SQUARED)
        return;
    const SProjectileKind* pKind = FindProjectileKind(ProjectileBase(nWeapon));
    if (!pKind)
        return;
    const bool bHeldOnFoot = m_nVehicleID == 0 && m_nWeapon == nWeapon;
    // Rockets may also come from the rocket-armed model, whatever is in hand.
    const CVehicle* pVehicle = m_nVehicleID != 0 ? g_pServer->GetVehiclePool()->Get(m_nVehicleID) : nullptr;
    const bool bFromRocketVehicle =
        pKind->nBaseWeapon == ROCKET && pVehicle && pVehicle->GetModel() == ROCKET_VEHICLE_MODEL;
    if (!bHeldOnFoot && !bFromRocketVehicle)
        return;

    SProjectileSlot& slot = m_aProjectiles[nFree];
    slot.nWeapon = nWeapon;
    slot.nProjectileId = m_nNextProjectileID++;
    slot.nExpiry = PlayerTimers::ProjectileExpiry(nNow, pKind->nLifetimeMs);
    Send(this, PROJECTILE, m_nKey, nWeapon, slot.nProjectileId, vecClamped, vecSecond, quatRotation);
}

// A projectile explodes at most once, and only where a world explosion can be.
void CPlayer::ExplodeProjectile(uint16_t nProjectileId, int32_t nVehicleId, float fX, float fY, float fZ)
{
    if (!m_bSpawned || !IsFiniteFloat(fX) || !IsFiniteFloat(fY) || !IsFiniteFloat(fZ))
        return;
    const int nSlot = FindProjectileSlot(nProjectileId);
    if (nSlot < 0)
        return;
    const SProjectileKind* pKind = FindProjectileKind(ProjectileBase(m_aProjectiles[nSlot].nWeapon));
    const uint8_t nType = pKind ? pKind->nExplosionType : 0;
    m_aProjectiles[nSlot].nExpiry = 0;
    // A hit on a vehicle counts only for one he sees; (x, y, z) is then an
    // offset from it.
    if (nVehicleId > 0)
    {
        CVehicle* pVehicle = g_pServer->GetVehiclePool()->Get(nVehicleId);
        if (pVehicle && g_pServer->GetStreamer()->IsVehicleStreamed(this, pVehicle))
            g_pServer->CreateVehicleExplosion(pVehicle, nType, this, fX, fY, fZ);
        return;
    }
    CVector vecAt(fX, fY, fZ);
    vecAt.ClampToWorld();
    g_pServer->CreateExplosion(m_nWorld, nType, this, 0, vecAt.x, vecAt.y, vecAt.z);
}

int CPlayer::FindProjectileSlot(uint16_t nProjectileId) const
{
    const uint32_t nNow = g_pServer->GetTime();
    for (int i = 0; i < PROJECTILE_SLOT_COUNT; i++)
        if (m_aProjectiles[i].nProjectileId == nProjectileId && IsLive(m_aProjectiles[i], nNow))
            return i;
    return -1;
}

// Run every tick: a slot left with an old expiry would, once the clock has
// moved half its range on, read as live again.
void CPlayer::ExpireProjectiles(uint32_t nNow)
{
    for (SProjectileSlot& slot : m_aProjectiles)
        if (!IsLive(slot, nNow))
            slot.nExpiry = 0;
}

void CPlayer::ClearProjectiles()
{
    for (SProjectileSlot& slot : m_aProjectiles)
        slot.nExpiry = 0;
}
