/*
 * Loads plugin libraries and passes server events on to them. A name from the list becomes a path,
 * an open library and an entry point, and AddPlugin then gives it the next free id, which indexes
 * the parallel arrays of records, callbacks, exports and handles. The entry point fills its
 * callback table, and the forwarders in the second half call those slots through Dispatch, passing
 * ids instead of pointers to entities. What differs between forwarders is how answers are combined
 * and which entities are locked, and so whether a deletion made by one plugin hides the event from
 * the next.
 */
#include "core/pluginmanager.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <strings.h>

#include "core/log.h"
#include "core/plugindispatch.h"
#include "core/utils.h"
#include "players/player.h"
#include "world/checkpoint.h"
#include "world/object.h"
#include "world/pickup.h"
#include "world/sphere.h"
#include "world/vehicle.h"

// Null until main creates the manager. The function table pointer leads into that same object, so
// it must not be freed on its own.
CPluginManager* g_pPluginManager = nullptr;
ServerFunctionTable* g_pServerFunctions = nullptr;

namespace
{
using T = PluginCallbackTable;

// Plugins see ids; an absent killer or target has its own "nobody" value.
template <typename TEntity> int32_t IdOf(const TEntity* pEntity, int32_t nNobody = -1)
{
    // The default of -1 stands for a missing entity unless the caller passes another value, as
    // NotifyPlayerDeath does for the killer.
    return pEntity ? pEntity->GetID() : nNobody;
}

// These lines go to the console only, never to the log file.
__attribute__((format(printf, 1, 2))) void PrintPluginError(const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    vprintf(szFormat, args);
    va_end(args);
    // Flushed at once, since stdout is buffered in blocks when it is piped and the line could be
    // lost in a crash.
    fflush(stdout);
}

const char* LastDlError()
{
    // dlerror clears the message as it returns it, so it is called once and the result kept; a
    // second call would give null.
    const char* szError = dlerror();
    return szError ? szError : "unknown error";
}
}

// The record arrays are not cleared: an index is filled when a plugin takes
// it, and nothing reads past the count.
CPluginManager::CPluginManager() : m_nPluginCount(0)
{
    // Must be done before any plugin loads, because AddPlugin hands every entry point the address
    // of this table.
    FillServerFunctionTable(&m_ServerFunctions);
}

// Closes no library and notifies no plugin.
CPluginManager::~CPluginManager() = default;

void CPluginManager::LoadPluginList(const char* szList)
{
    if (!szList)
        return;
    char szName[ORVX_PLUGIN_NAME_SIZE];
    int nLength = 0;
    // The loop has no end condition because the terminator must pass through the body as a
    // separator, or the last name would be lost. With "a  b" the first blank loads "a", the second
    // finds nLength 0 and does nothing, and the terminator loads "b" and then breaks.
    for (const char* p = szList;; p++)
    {
        const char c = *p;
        if (c != '\0' && c != ' ' && c != '\t')
        {
            // The rest of an overlong word is dropped, not started as a new name.
            if (nLength < ORVX_PLUGIN_NAME_SIZE - 1)
                szName[nLength++] = c;
            continue;
        }
        if (nLength > 0)
        {
            szName[nLength] = '\0';
            // A failure is only logged; the names after it are still tried.
            if (LoadPlugin(szName))
                LogPrint("Loaded plugin: %s\n", szName);
            else
                LogPrint("Failed to load plugin: %s\n", szName);
            nLength = 0;
        }
        if (c == '\0')
            break;
    }
}

int32_t CPluginManager::LoadPlugin(const char* szName)
{
    // Tested before dlopen, so that a full table does not map a library and run its constructors
    // for nothing.
    if (!szName || m_nPluginCount >= MAX_PLUGINS)
        return 0;

    char szPath[PATH_BUFFER_SIZE];
    snprintf(szPath, sizeof(szPath), "plugins/%s.so", szName);

    // The slash in the path makes dlopen take it relative to the working directory instead of
    // searching the library paths. RTLD_GLOBAL offers the plugin's symbols to libraries loaded
    // later; RTLD_LAZY leaves a missing function unnoticed until it is first called.
    void* pHandle = dlopen(szPath, RTLD_LAZY | RTLD_GLOBAL);
    if (!pHandle)
    {
        PrintPluginError("Plugin error >> dlopen() '%s' failed: %s\n", szPath, LastDlError());
        return 0;
    }
    // Drops any older error, so that a message read after dlsym belongs to that call.
    dlerror();
    void* pEntry = dlsym(pHandle, ORVX_PLUGIN_ENTRY_NAME);
    if (!pEntry)
    {
        PrintPluginError("Plugin error >> dlsym() '%s' failed: %s\n", szPath, LastDlError());
        // Closed only after the message is printed, since dlclose may replace the error text.
        dlclose(pHandle);
        return 0;
    }
    return AddPlugin(szName, szPath, reinterpret_cast<OrvxPluginInitFn>(pEntry), pHandle);
}

int32_t CPluginManager::AddPlugin(const char* szName, const char* szPath, OrvxPluginInitFn pfnInit, void* pHandle)
{
    // Repeated here because AddPlugin can be called without LoadPlugin.
    if (!szName || !pfnInit || m_nPluginCount >= MAX_PLUGINS)
        return 0;

    // Ids are dense and follow load order: with two plugins loaded, the next gets id 2.
    const int32_t nId = m_nPluginCount;
    PluginRecord& record = m_aPluginRecords[nId];
    // The slot may hold what a refused plugin left behind.
    memset(&record, 0, sizeof(record));
    record.structSize = ORVX_PLUGIN_RECORD_SIZE;
    record.pluginId = nId;
    // One byte short of the field: a name keeps at most 30 characters.
    BoundedStrCopy(record.name, szName, sizeof(record.name) - 1);

    PluginCallbackTable& callbacks = m_aCallbacks[nId];
    // Dispatch skips null slots, so a cleared table means no callbacks until the plugin sets some.
    memset(&callbacks, 0, sizeof(callbacks));
    callbacks.structSize = ORVX_PLUGIN_CALLBACK_TABLE_SIZE;

    // Reset before the entry call, because the plugin may already publish its exports from inside
    // it.
    m_apExports[nId] = nullptr;
    m_anExportSize[nId] = 0;
    m_apHandles[nId] = pHandle;

    // Counted before the entry runs, so the plugin finds itself from inside it.
    m_nPluginCount = nId + 1;
    // The entry point receives addresses inside this object, not copies. The arrays are fixed
    // members, so later loads do not move them.
    const int32_t nResult = pfnInit(&m_ServerFunctions, &callbacks, &record);
    if (nResult == 0)
    {
        // The id goes to the next plugin; the library stays mapped.
        m_nPluginCount = nId;
        PrintPluginError("Plugin error >> OrvxPluginInit in '%s' returned 0.\n", szPath ? szPath : szName);
    }
    return nResult;
}

PluginRecord* CPluginManager::GetPluginRecord(int32_t nId)
{
    // This bound also keeps out the slot of a refused plugin, which lies at or past the count.
    if (nId < 0 || nId >= m_nPluginCount)
        return nullptr;
    return &m_aPluginRecords[nId];
}

int32_t CPluginManager::FindPlugin(const char* szName) const
{
    if (!szName)
        return -1;
    for (int32_t i = 0; i < m_nPluginCount; i++)
    {
        // Case is ignored and the earliest loaded match wins. The length limit keeps the
        // comparison inside the field even if a plugin has overwritten the terminator in its
        // record.
        if (strncasecmp(m_aPluginRecords[i].name, szName, sizeof(m_aPluginRecords[i].name)) == 0)
            return i;
    }
    return -1;
}

int32_t CPluginManager::SetPluginExports(int32_t nId, void* pExports, uint32_t nSize)
{
    if (nId < 0 || nId >= m_nPluginCount)
        return 0;
    // Only the pointer is kept, so the plugin must keep the data alive while others may read it. A
    // second call replaces the first.
    m_apExports[nId] = pExports;
    m_anExportSize[nId] = nSize;
    return 1;
}

void* CPluginManager::GetPluginExports(int32_t nId, uint32_t* pSize) const
{
    const bool bLoaded = nId >= 0 && nId < m_nPluginCount;
    // The size is written for an unknown id too, so the caller never reads an unset value. A
    // plugin without exports gives the same null and 0.
    if (pSize)
        *pSize = bLoaded ? m_anExportSize[nId] : 0;
    return bLoaded ? m_apExports[nId] : nullptr;
}

// Forwarders, in callback slot order. Each names its callback, its result
// rule and the lock rule of its entities; the ids are taken before the
// dispatch and stay the same for every plugin.

int32_t CPluginManager::NotifyInitialise()
{
    // The first 0 ends the round: if plugin 1 of three refuses, plugin 2 is never called and main
    // quits.
    return Dispatch<&T::OnServerInitialise, RESULT_FIRST_REFUSAL>(NoLocks());
}

void CPluginManager::NotifyShutdown()
{
    // Without locks or a first-refusal rule nothing can end the loop early, so every plugin with
    // this callback hears of the shutdown.
    Dispatch<&T::OnServerShutdown>(NoLocks());
}

void CPluginManager::NotifyFrame(float fElapsed)
{
    Dispatch<&T::OnServerFrame>(NoLocks(), fElapsed);
}

void CPluginManager::NotifyPlayerJoined(CPlayer* pPlayer)
{
    // If plugin 0 kicks the player, the delete waits for our lock; releasing it destroys him or
    // leaves him pending, and either way plugin 1 is not called.
    Dispatch<&T::OnPlayerJoined>(LockEach(pPlayer), IdOf(pPlayer));
}

// Fired from the player's destruction, so every plugin must see it.
void CPluginManager::NotifyPlayerLeft(CPlayer* pPlayer, int32_t nReason)
{
    // LockEach would be wrong here: the deletion is already pending, so it would stop after the
    // first plugin.
    Dispatch<&T::OnPlayerLeft>(LockDuringRemoval(pPlayer), IdOf(pPlayer), nReason);
}

void CPluginManager::NotifyClientFlagSet(CPlayer* pPlayer)
{
    Dispatch<&T::OnPlayerClientFlagSet>(LockEach(pPlayer), IdOf(pPlayer));
}

void CPluginManager::NotifyClientFlagCleared(CPlayer* pPlayer)
{
    Dispatch<&T::OnPlayerClientFlagCleared>(LockEach(pPlayer), IdOf(pPlayer));
}

int32_t CPluginManager::NotifyClassRequest(CPlayer* pPlayer, int32_t nClass)
{
    // Answers 1, 0, 1 give 0, and the third plugin is still asked. A result of 1 does not prove
    // the player survived, since a plugin can delete him and still answer 1.
    return Dispatch<&T::OnPlayerClassRequest>(LockEach(pPlayer), IdOf(pPlayer), nClass);
}

int32_t CPluginManager::NotifySpawnRequest(CPlayer* pPlayer)
{
    return Dispatch<&T::OnPlayerSpawnRequest>(LockEach(pPlayer), IdOf(pPlayer));
}

void CPluginManager::NotifyPlayerSpawned(CPlayer* pPlayer)
{
    Dispatch<&T::OnPlayerSpawned>(LockEach(pPlayer), IdOf(pPlayer));
}

void CPluginManager::NotifyPlayerDeath(CPlayer* pPlayer, CPlayer* pKiller, int32_t nReason, int32_t nBodyPart)
{
    // The killer's lock is released after the last call, and that release may destroy him, so the
    // caller must not rely on pKiller afterwards without a lock of its own.
    Dispatch<&T::OnPlayerDeath>(LockEachHolding(pPlayer, pKiller), IdOf(pPlayer), IdOf(pKiller, ORVX_NO_PLAYER_ID),
                                nReason, nBodyPart);
}

void CPluginManager::NotifyPlayerUpdate(CPlayer* pPlayer, int32_t nKind)
{
    Dispatch<&T::OnPlayerUpdate>(LockEach(pPlayer), IdOf(pPlayer), nKind);
}

int32_t CPluginManager::NotifyVehicleEntryRequest(CPlayer* pPlayer, CVehicle* pVehicle, int32_t nSeat)
{
    // Deleting either the player or the vehicle ends the dispatch, but both locks are released
    // first. A null entity is not locked and is reported as -1.
    return Dispatch<&T::OnVehicleEntryRequest>(LockEach(pPlayer, pVehicle), IdOf(pPlayer), IdOf(pVehicle), nSeat);
}

void CPluginManager::NotifyVehicleEntered(CPlayer* pPlayer, CVehicle* pVehicle, int32_t nSeat)
{
    Dispatch<&T::OnVehicleEntered>(LockEach(pPlayer, pVehicle), IdOf(pPlayer), IdOf(pVehicle), nSeat);
}

// Also fired while the leaving player or the vehicle is being destroyed:
// only a deletion of the vehicle asked for during the dispatch ends it.
void CPluginManager::NotifyVehicleLeft(CPlayer* pPlayer, CVehicle* pVehicle)
{
    // A vehicle already pending at the start does not stop the round by that flag; one that
    // becomes pending during it does.
    Dispatch<&T::OnVehicleLeft>(LockLeavingVehicle(pPlayer, pVehicle), IdOf(pPlayer), IdOf(pVehicle));
}

// Every plugin sees the rename, even when one of them kicks the player; the
// texts may be his own fields, so he is held until the last call.
void CPluginManager::NotifyNameChanged(CPlayer* pPlayer, const char* szOldName, const char* szNewName)
{
    // With no per-call lock there is no stop test; a kicked player is destroyed at the earliest
    // when the hold ends.
    Dispatch<&T::OnPlayerNameChanged>(HoldThroughout(pPlayer), IdOf(pPlayer), szOldName, szNewName);
}

void CPluginManager::NotifyStateChanged(CPlayer* pPlayer, int32_t nOldState, int32_t nNewState)
{
    Dispatch<&T::OnPlayerStateChanged>(LockEach(pPlayer), IdOf(pPlayer), nOldState, nNewState);
}

void CPluginManager::NotifyOnFootCodeChanged(CPlayer* pPlayer, int32_t nOldCode, int32_t nNewCode)
{
    Dispatch<&T::OnPlayerOnFootCodeChanged>(LockEach(pPlayer), IdOf(pPlayer), nOldCode, nNewCode);
}

void CPluginManager::NotifyOnFootFlag0Changed(CPlayer* pPlayer, int32_t nValue)
{
    Dispatch<&T::OnPlayerOnFootFlag0Changed>(LockEach(pPlayer), IdOf(pPlayer), nValue);
}

void CPluginManager::NotifyOnFootFlag1Changed(CPlayer* pPlayer, int32_t nValue)
{
    Dispatch<&T::OnPlayerOnFootFlag1Changed>(LockEach(pPlayer), IdOf(pPlayer), nValue);
}

void CPluginManager::NotifyKeysChanged(CPlayer* pPlayer, int32_t nOldKeys, int32_t nNewKeys)
{
    Dispatch<&T::OnPlayerKeysChanged>(LockEach(pPlayer), IdOf(pPlayer), nOldKeys, nNewKeys);
}

int32_t CPluginManager::NotifyPickupAttempt(CPickup* pPickup, CPlayer* pPlayer)
{
    // Unlike the object events, losing the player also ends this one.
    return Dispatch<&T::OnPickupAttempt>(LockEach(pPickup, pPlayer), IdOf(pPickup), IdOf(pPlayer));
}

void CPluginManager::NotifyPickupTaken(CPickup* pPickup, CPlayer* pPlayer)
{
    Dispatch<&T::OnPickupTaken>(LockEach(pPickup, pPlayer), IdOf(pPickup), IdOf(pPlayer));
}

void CPluginManager::NotifyVehicleUpdate(CVehicle* pVehicle, int32_t nType)
{
    Dispatch<&T::OnVehicleUpdate>(LockEach(pVehicle), IdOf(pVehicle), nType);
}

void CPluginManager::NotifyVehicleExplode(CVehicle* pVehicle)
{
    Dispatch<&T::OnVehicleExplode>(LockEach(pVehicle), IdOf(pVehicle));
}

void CPluginManager::NotifyVehicleRespawn(CVehicle* pVehicle)
{
    Dispatch<&T::OnVehicleRespawn>(LockEach(pVehicle), IdOf(pVehicle));
}

void CPluginManager::NotifyObjectShot(CObject* pObject, CPlayer* pPlayer, int32_t nWeapon)
{
    // If a plugin deletes the shooter, later plugins still get the event with his id; only the
    // object's deletion ends it.
    Dispatch<&T::OnObjectShot>(LockEachHolding(pObject, pPlayer), IdOf(pObject), IdOf(pPlayer), nWeapon);
}

void CPluginManager::NotifyObjectTouched(CObject* pObject, CPlayer* pPlayer)
{
    Dispatch<&T::OnObjectTouched>(LockEachHolding(pObject, pPlayer), IdOf(pObject), IdOf(pPlayer));
}

int32_t CPluginManager::NotifyChat(CPlayer* pPlayer, const char* szText)
{
    // A refusal does not hide the text from the plugins after it; it only turns the result into 0.
    return Dispatch<&T::OnPlayerChat>(LockEach(pPlayer), IdOf(pPlayer), szText);
}

int32_t CPluginManager::NotifyCommand(CPlayer* pPlayer, const char* szText)
{
    return Dispatch<&T::OnPlayerCommand>(LockEach(pPlayer), IdOf(pPlayer), szText);
}

int32_t CPluginManager::NotifyPrivateMessage(CPlayer* pPlayer, int32_t nRecipientId, const char* szText)
{
    // The recipient is known here by id alone and is not locked, so he may be gone before a later
    // plugin is asked.
    return Dispatch<&T::OnPlayerPrivateMessage>(LockEach(pPlayer), IdOf(pPlayer), nRecipientId, szText);
}

int32_t CPluginManager::NotifyPluginCommand(uint32_t nCommand, const char* szText)
{
    // Returns 1 whatever the plugins answer, so the result says nothing about whether one handled
    // the command.
    return Dispatch<&T::OnPluginCommand, RESULT_IGNORED>(NoLocks(), nCommand, szText);
}

int32_t CPluginManager::NotifyConnectionAttempt(const char* szName, const char* szPassword, const char* szAddress)
{
    return Dispatch<&T::OnConnectionAttempt>(NoLocks(), szName, szPassword, szAddress);
}

void CPluginManager::NotifyPoolChange(int32_t nType, int32_t nId, int32_t bDeleted)
{
    // Only a type and an id are passed and nothing is locked, so an earlier plugin may have
    // deleted the entity by the time a later one is told.
    Dispatch<&T::OnEntityPoolChange>(NoLocks(), nType, nId, bDeleted);
}

void CPluginManager::NotifyKeyBindPressed(CPlayer* pPlayer, int32_t nBindId)
{
    Dispatch<&T::OnKeyBindPressed>(LockEach(pPlayer), IdOf(pPlayer), nBindId);
}

void CPluginManager::NotifyKeyBindReleased(CPlayer* pPlayer, int32_t nBindId)
{
    Dispatch<&T::OnKeyBindReleased>(LockEach(pPlayer), IdOf(pPlayer), nBindId);
}

void CPluginManager::NotifyAwayChanged(CPlayer* pPlayer, int32_t bAway)
{
    Dispatch<&T::OnPlayerAwayChanged>(LockEach(pPlayer), IdOf(pPlayer), bAway);
}

void CPluginManager::NotifySpectateTarget(CPlayer* pPlayer, CPlayer* pTarget)
{
    // With no target the id is -1 and the hold does nothing.
    Dispatch<&T::OnPlayerSpectate>(LockEachHolding(pPlayer, pTarget), IdOf(pPlayer), IdOf(pTarget));
}

void CPluginManager::NotifyClientData(CPlayer* pPlayer, const char* szData)
{
    // Held instead of locked per call, so a plugin that deletes the player does not keep the data
    // from the others.
    Dispatch<&T::OnClientData>(HoldThroughout(pPlayer), IdOf(pPlayer), szData);
}

void CPluginManager::NotifyPerformanceReport(uint32_t nCount, const char* const* pszNames,
                                             const uint64_t* pnMicroseconds)
{
    // The plugins read the caller's arrays directly, so these must stay valid until the dispatch
    // returns.
    Dispatch<&T::OnPerformanceReport>(NoLocks(), nCount, pszNames, pnMicroseconds);
}

void CPluginManager::NotifyCheckpointEntered(CCheckpoint* pCheckpoint, CPlayer* pPlayer)
{
    Dispatch<&T::OnCheckpointEntered>(LockEachHolding(pCheckpoint, pPlayer), IdOf(pCheckpoint), IdOf(pPlayer));
}

void CPluginManager::NotifyCheckpointLeft(CCheckpoint* pCheckpoint, CPlayer* pPlayer)
{
    Dispatch<&T::OnCheckpointLeft>(LockEachHolding(pCheckpoint, pPlayer), IdOf(pCheckpoint), IdOf(pPlayer));
}

void CPluginManager::NotifySphereEntered(CSphere* pSphere, CPlayer* pPlayer)
{
    Dispatch<&T::OnSphereEntered>(LockEachHolding(pSphere, pPlayer), IdOf(pSphere), IdOf(pPlayer));
}

void CPluginManager::NotifySphereLeft(CSphere* pSphere, CPlayer* pPlayer)
{
    // The sphere decides whether the round goes on; the player is merely kept alive until its end.
    Dispatch<&T::OnSphereLeft>(LockEachHolding(pSphere, pPlayer), IdOf(pSphere), IdOf(pPlayer));
}
