#include "world/pickup.h"

#include "core/clock.h"
#include "core/pluginmanager.h"
#include "net/protocol.h"
#include "players/player.h"
#include "streaming/streamer.h"
#include "world/pickupeffects.h"
#include "world/worldmessages.h"

using namespace WorldMessages;
using PickupKind = CStreamer::PickupKind;

namespace
{
constexpr uint8_t ALPHA_HIDDEN = 0;
constexpr uint8_t ALPHA_SHOWN = 255;

CVector Clamped(float fX, float fY, float fZ)
{
    CVector vec(fX, fY, fZ);
    vec.ClampToWorld();
    return vec;
}
}

uint32_t CPickupKeys::Next(int nSlot)
{
    if (!CPickupSlots::IsPoolId(nSlot))
        return 0;
    return ++m_anCounter[nSlot];
}

CPickup::CPickup(CPickupSlots& pool, int nId, CPickupKeys& keys, CPickupSchedule* pSchedule, uint32_t nKey,
                 int32_t nModel, uint16_t nWorld, int32_t nQuantity, uint8_t nAlpha, bool bAutomatic, float fX,
                 float fY, float fZ)
    : m_pPool(&pool), m_pKeys(&keys), m_pSchedule(pSchedule), m_pGrid(nullptr), m_nWorld(nWorld), m_nSlot(nId),
      m_nKey(nKey), m_nModel(nModel), m_nQuantity(nQuantity), m_vecPosition(Clamped(fX, fY, fZ)), m_nAlpha(nAlpha),
      m_bAutomatic(bAutomatic), m_bRespawnEnabled(false), m_bAwaitingRespawn(false), m_nRespawnDelay(0), m_nTakenAt(0),
      m_nRespawnWait(0)
{
}

void CPickup::EnterWorld()
{
    CStreamer* pStreamer = Streamer();
    if (!pStreamer)
        return;
    m_pGrid = pStreamer->GetPickupGrid();
    m_pGrid->Insert(this, &m_GridNode, m_vecPosition.x, m_vecPosition.y);
    pStreamer->OnPickupChanged(this);
}

CPickup::~CPickup()
{
    if (m_pSchedule)
        m_pSchedule->Clear(m_nSlot);
    if (m_pGrid)
        m_pGrid->Remove(&m_GridNode);
    if (CStreamer* pStreamer = Streamer())
        pStreamer->OnPickupRemoved(this);
    m_pPool->Retire(this, m_nSlot);
}

void CPickup::SetRespawnTime(int32_t nMilliseconds)
{
    if (IsDeletePending())
        return;
    m_bRespawnEnabled = nMilliseconds != 0;
    m_nRespawnDelay = nMilliseconds;
}

void CPickup::SetAutomatic(bool bAutomatic)
{
    if (!IsDeletePending())
        m_bAutomatic = bAutomatic;
}

void CPickup::SetWorld(uint16_t nWorld)
{
    if (IsDeletePending() || nWorld == m_nWorld)
        return;
    m_nWorld = nWorld;
    if (CStreamer* pStreamer = Streamer())
        pStreamer->OnPickupChanged(this);
}

void CPickup::SetAlpha(uint8_t nAlpha)
{
    if (IsDeletePending())
        return;
    m_nAlpha = nAlpha;
    SendToViewers<PickupKind>(this, Protocol::ID_PICKUP_ALPHA, m_nKey, m_nAlpha);
}

// Players newly in range get the pickup before the position goes to every
// viewer, those included. The position travels as three separate floats.
void CPickup::SetPosition(float fX, float fY, float fZ)
{
    if (IsDeletePending())
        return;
    m_vecPosition = Clamped(fX, fY, fZ);
    if (m_pGrid)
        m_pGrid->Move(this, &m_GridNode, m_vecPosition.x, m_vecPosition.y);
    if (CStreamer* pStreamer = Streamer())
        pStreamer->OnPickupChanged(this);
    SendToViewers<PickupKind>(this, Protocol::ID_PICKUP_POSITION, m_nKey, m_vecPosition.x, m_vecPosition.y,
                              m_vecPosition.z);
}

void CPickup::Refresh()
{
    if (IsDeletePending())
        return;
    m_nKey = m_pKeys->NextKey(m_nSlot);
    SendToViewers<PickupKind>(this, Protocol::ID_PICKUP_REFRESH, m_nKey);
}

// Only a player whose client has the pickup, close enough, may take it, and
// not while it waits for its respawn: its new key reaches every viewer at
// once, so without that test the delay would hold nobody back. Plugins may
// veto the claim, or delete the player or the pickup from inside the attempt;
// either ends it before any effect.
bool CPickup::Claim(CPlayer* pPlayer)
{
    CStreamer* pStreamer = Streamer();
    if (!pPlayer || !pStreamer || IsDeletePending() || m_bAwaitingRespawn ||
        !pStreamer->IsPickupStreamed(pPlayer, this))
        return false;
    // Not a number refuses as well.
    if (!(CStreamer::DistanceSquared(m_vecPosition, pPlayer->GetPosition()) <= MAX_CLAIM_DISTANCE_SQUARED))
        return false;

    CEntityHold holdPlayer(pPlayer);
    if (g_pPluginManager && g_pPluginManager->NotifyPickupAttempt(this, pPlayer) == 0)
        return false;
    if (holdPlayer.Gone() || IsDeletePending())
        return false;

    if (m_bAutomatic)
        ApplyEffect(*pPlayer);
    if (g_pPluginManager)
        g_pPluginManager->NotifyPickupTaken(this, pPlayer);

    if (m_bRespawnEnabled)
    {
        Refresh();
        SetAlpha(ALPHA_HIDDEN);
        m_bAwaitingRespawn = true;
        m_nTakenAt = Now();
        m_nRespawnWait = static_cast<uint32_t>(m_nRespawnDelay);
        // The first tick after the delay, not the one at its end.
        if (m_pSchedule)
            m_pSchedule->Set(m_nSlot, m_nTakenAt + m_nRespawnWait + 1);
    }
    return true;
}

// Every call sends its message to the player.
void CPickup::ApplyEffect(CPlayer& player)
{
    const PickupEffects::SEffect effect = PickupEffects::Of(m_nModel);
    uint8_t nRaised = 0;
    switch (effect.eKind)
    {
    case PickupEffects::EKind::SET_WEAPON:
        player.SetWeapon(effect.nWeapon, 1, true);
        break;
    case PickupEffects::EKind::GIVE_WEAPON:
        player.GiveWeapon(effect.nWeapon, m_nQuantity, true);
        break;
    case PickupEffects::EKind::MONEY:
        player.GiveMoney(m_nQuantity);
        break;
    case PickupEffects::EKind::HEALTH:
        if (PickupEffects::TopUp(player.GetHealth(), m_nQuantity, &nRaised))
            player.SetHealth(nRaised, true);
        break;
    case PickupEffects::EKind::ARMOUR:
        if (PickupEffects::TopUp(player.GetArmour(), m_nQuantity, &nRaised))
            player.SetArmour(nRaised, true);
        break;
    case PickupEffects::EKind::NONE:
        break;
    }
}

// Shown again on the first tick after the delay, and then left alone until
// it is taken again or a plugin changes it.
void CPickup::Process()
{
    if (IsDeletePending() || !m_bAwaitingRespawn || !HasIntervalElapsed(m_nTakenAt, m_nRespawnWait, Now()))
        return;
    m_bAwaitingRespawn = false;
    if (m_pSchedule)
        m_pSchedule->Clear(m_nSlot);
    SetAlpha(ALPHA_SHOWN);
}

// A hidden pickup streams in hidden, under its current key.
void CPickup::SendStreamIn(CPlayer* pPlayer)
{
    if (IsDeletePending())
        return;
    SendTo(pPlayer, Protocol::ID_PICKUP_STREAM_IN, m_nKey, static_cast<int16_t>(m_nModel), m_nQuantity, m_vecPosition,
           m_nAlpha);
}

void CPickup::SendStreamOut(CPlayer* pPlayer)
{
    SendTo(pPlayer, Protocol::ID_PICKUP_STREAM_OUT, m_nKey);
}
