// Class selection, the two-step spawn (181 out, 166 back) and death.
#include "core/pluginmanager.h"
#include "core/server.h"
#include "players/player.h"
#include "players/playerlife.h"
#include "players/playerpool.h"
#include "streaming/spatialgrid.h"
#include "streaming/streamer.h"

using namespace PlayerLife;

namespace
{
constexpr uint32_t DEFAULT_CLASS_COLOUR = 0xFFAA5500;
constexpr uint8_t DEFAULT_CLASS_WEAPON = 17;
constexpr uint16_t DEFAULT_CLASS_AMMO = 100;
constexpr CVector DEFAULT_CLASS_POSITION(-657.786f, 762.576f, 11.601f);
constexpr uint8_t SPAWN_HEALTH = 100;
constexpr int CLASS_WEAPON_COUNT = 3;

// With classes on, a server whose plugins added none still has one to offer.
int EnsureDefaultClass()
{
    const int nCount = g_pServer->GetPlayerClassCount();
    if (nCount != 0)
        return nCount;
    PlayerClassData data;
    data.m_nColour = static_cast<int32_t>(DEFAULT_CLASS_COLOUR);
    // The record is packed: its fields are written one by one, never bound by reference.
    data.m_vecSpawnPos.x = DEFAULT_CLASS_POSITION.x;
    data.m_vecSpawnPos.y = DEFAULT_CLASS_POSITION.y;
    data.m_vecSpawnPos.z = DEFAULT_CLASS_POSITION.z;
    data.m_aWeapon[0] = DEFAULT_CLASS_WEAPON;
    data.m_aAmmo[0] = DEFAULT_CLASS_AMMO;
    g_pServer->AddPlayerClass(data);
    return 1;
}
}

// A plugin may send him back to class selection (or delete him) inside any
// event fired below; each step then stops instead of applying a class to, or
// answering for, a player who is no longer where the request found him.
void CPlayer::RequestClass(int nStep)
{
    CEntityHold hold(this);
    const bool bWasSpawned = m_bSpawned;
    const auto bStillThere = [&] { return !hold.Gone() && m_bSpawned == bWasSpawned; };
    int32_t nReported = nStep;
    if (g_pServer->GetUseClasses())
    {
        const int nCount = EnsureDefaultClass();
        m_nClassIndex = static_cast<uint8_t>((m_nClassIndex + nCount + nStep) % nCount);
        // A copy: plugin code may add classes while this one is applied.
        const PlayerClassData playerClass = *g_pServer->GetPlayerClass(m_nClassIndex);
        SetCamera(g_pServer->GetClassSelectCameraPos(), g_pServer->GetClassSelectCameraLookAt());
        SetPositionFromVector(g_pServer->GetClassSelectPlayerPos());
        if (!bStillThere())
            return;
        SetTeam(playerClass.m_nTeam);
        SetSkin(playerClass.m_nSkin);
        SetColour(static_cast<uint32_t>(playerClass.m_nColour));
        for (int i = 0; i < CLASS_WEAPON_COUNT; i++)
            if (playerClass.m_aWeapon[i] != 0)
                SetWeapon(playerClass.m_aWeapon[i], playerClass.m_aAmmo[i], true);
        nReported = m_nClassIndex;
    }
    g_pPluginManager->NotifyClassRequest(this, nReported);
    if (bStillThere())
        Send(this, REQUEST_PROCESSED);
}

// Answered whether the plugins allowed the spawn or not.
void CPlayer::RequestSpawn()
{
    CEntityHold hold(this);
    if (g_pPluginManager->NotifySpawnRequest(this) != 0 && !hold.Gone())
        Spawn();
    if (!hold.Gone())
        Send(this, REQUEST_PROCESSED);
}

// A pending spawn is started again: he is not spawned until he confirms.
void CPlayer::Spawn()
{
    if (IsDeletePending() || m_bDownloading || m_bSpawned)
        return;
    SetHealth(SPAWN_HEALTH, false);
    SetArmour(0, false);
    m_bSpawnPending = true;
    Send(this, SPAWN);
}

void CPlayer::FinishSpawn()
{
    if (!m_bSpawnPending || IsDeletePending())
        return;
    CEntityHold hold(this);
    EnsureDefaultClass();
    const bool bClasses = g_pServer->GetUseClasses();
    PlayerClassData playerClass;
    if (bClasses)
    {
        // No such class: the spawn stays pending.
        const PlayerClassData* pClass = g_pServer->GetPlayerClass(m_nClassIndex);
        if (!pClass)
            return;
        playerClass = *pClass;
    }

    m_vecSpeed = CVector();
    ClearWeapons(false);
    ClearProjectiles();
    SetSpawned();
    // A plugin that sends him back to class selection inside an event below
    // ends the spawn there: he is no longer spawned, so nothing more of it
    // may reach him or the plugins.
    const auto bStillSpawned = [&] { return !hold.Gone() && m_bSpawned; };
    if (bClasses)
    {
        SetPosition(playerClass.m_vecSpawnPos.x, playerClass.m_vecSpawnPos.y, playerClass.m_vecSpawnPos.z);
        if (!bStillSpawned())
            return;
        SetHeading(playerClass.m_fSpawnHeading);
        SetTeam(playerClass.m_nTeam);
        SetSkin(playerClass.m_nSkin);
        SetColour(static_cast<uint32_t>(playerClass.m_nColour));
        ClearSpeedHistory();
        // Given without a message of their own: 191 still goes out, its last
        // byte telling the client so.
        for (int i = 0; i < CLASS_WEAPON_COUNT; i++)
            if (playerClass.m_aWeapon[i] != 0)
                GiveWeapon(playerClass.m_aWeapon[i], playerClass.m_aAmmo[i], false);
    }

    m_bCameraControlled = false;
    if (m_pGrid)
        m_pGrid->Move(this, &m_GridNode, m_vecPosition.x, m_vecPosition.y);
    g_pServer->GetStreamer()->UpdatePlayerNow(this);
    if (!bStillSpawned())
        return;
    g_pPluginManager->NotifyPlayerSpawned(this);
    m_bSpawnPending = false;
}

// Only a spawned player can die: a report from anyone else would broadcast a
// death line and hand out a kill.
void CPlayer::Die(uint8_t nReason, uint8_t nKillerId, uint8_t nBodyPart)
{
    if (m_nState == PLAYER_STATE_NOT_SPAWNED || !m_bSpawned || IsDeletePending())
        return;
    CEntityHold hold(this);
    LeaveSeat(true);
    if (hold.Gone())
        return;
    ClearSpawned();
    SetState(PLAYER_STATE_NOT_SPAWNED);
    if (hold.Gone())
        return;

    CPlayerPool* pPool = g_pServer->GetPlayerPool();
    g_pServer->AnnounceDeath(this, pPool->Get(nKillerId), nReason, nBodyPart);
    // The killer id goes out as reported, whether or not he exists.
    Send(this, DEATH_NOTICE, m_nKey, nReason, nKillerId, nBodyPart);

    m_bCameraControlled = true;
    ClearProjectiles();
    if (m_pGrid)
        m_pGrid->Remove(&m_GridNode);
    g_pServer->GetStreamer()->OnPlayerDied(this);
    if (hold.Gone())
        return;
    g_pPluginManager->NotifyPlayerDeath(this, pPool->Get(nKillerId), nReason, nBodyPart);
}

// No announcement, no death notice, no event; the class index and a pending
// spawn stay as they are.
void CPlayer::ForceClassSelection()
{
    if (IsDeletePending())
        return;
    CEntityHold hold(this);
    LeaveSeat(true);
    if (hold.Gone())
        return;
    ClearSpawned();
    SetState(PLAYER_STATE_NOT_SPAWNED);
    if (hold.Gone())
        return;
    m_bCameraControlled = true;
    ClearProjectiles();
    if (m_pGrid)
        m_pGrid->Remove(&m_GridNode);
    g_pServer->GetStreamer()->OnPlayerDied(this);
    if (hold.Gone())
        return;
    SetHealth(SPAWN_HEALTH, false);
    SetArmour(0, false);
    ClearWeapons(false);
    Send(this, FORCE_CLASS_SELECTION);
}
