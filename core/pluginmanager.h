#pragma once

#include <cstdint>

#include "orvx_plugin.h"

class CPlayer;
class CVehicle;
class CObject;
class CPickup;
class CCheckpoint;
class CSphere;
class CEventLocks;

constexpr int MAX_PLUGINS = ORVX_MAX_PLUGINS;

// The plugin host: the function table every plugin receives, and per plugin
// id its record, callback table, exports and library handle. Created first
// thing in main and never destroyed; plugins keep pointers into it.
class CPluginManager
{
public:
    CPluginManager();
    ~CPluginManager();

    CPluginManager(const CPluginManager&) = delete;
    CPluginManager& operator=(const CPluginManager&) = delete;

    // Loads every name of a blank- or tab-separated list, in order.
    void LoadPluginList(const char* szList);
    // Non-zero when loaded: the entry point's result.
    int32_t LoadPlugin(const char* szName);
    // Everything after the library is open: the records, the entry call and
    // a refusal. LoadPlugin ends here; tests use it for in-process plugins.
    int32_t AddPlugin(const char* szName, const char* szPath, OrvxPluginInitFn pfnInit, void* pHandle);

    uint32_t GetPluginCount() const { return static_cast<uint32_t>(m_nPluginCount); }
    PluginRecord* GetPluginRecord(int32_t nId);
    int32_t FindPlugin(const char* szName) const;
    int32_t SetPluginExports(int32_t nId, void* pExports, uint32_t nSize);
    void* GetPluginExports(int32_t nId, uint32_t* pSize) const;
    ServerFunctionTable* GetServerFunctions() { return &m_ServerFunctions; }

    // Event forwarders: every plugin's callback in load order. Those with a
    // result return the AND of the plugins' answers, 1 when nobody answers.
    int32_t NotifyInitialise();
    void NotifyShutdown();
    void NotifyFrame(float fElapsed);
    void NotifyPlayerJoined(CPlayer* pPlayer);
    void NotifyPlayerLeft(CPlayer* pPlayer, int32_t nReason);
    void NotifyClientFlagSet(CPlayer* pPlayer);
    void NotifyClientFlagCleared(CPlayer* pPlayer);
    int32_t NotifyClassRequest(CPlayer* pPlayer, int32_t nClass);
    int32_t NotifySpawnRequest(CPlayer* pPlayer);
    void NotifyPlayerSpawned(CPlayer* pPlayer);
    void NotifyPlayerDeath(CPlayer* pPlayer, CPlayer* pKiller, int32_t nReason, int32_t nBodyPart);
    void NotifyPlayerUpdate(CPlayer* pPlayer, int32_t nKind);
    int32_t NotifyVehicleEntryRequest(CPlayer* pPlayer, CVehicle* pVehicle, int32_t nSeat);
    void NotifyVehicleEntered(CPlayer* pPlayer, CVehicle* pVehicle, int32_t nSeat);
    void NotifyVehicleLeft(CPlayer* pPlayer, CVehicle* pVehicle);
    void NotifyNameChanged(CPlayer* pPlayer, const char* szOldName, const char* szNewName);
    void NotifyStateChanged(CPlayer* pPlayer, int32_t nOldState, int32_t nNewState);
    void NotifyOnFootCodeChanged(CPlayer* pPlayer, int32_t nOldCode, int32_t nNewCode);
    void NotifyOnFootFlag0Changed(CPlayer* pPlayer, int32_t nValue);
    void NotifyOnFootFlag1Changed(CPlayer* pPlayer, int32_t nValue);
    void NotifyKeysChanged(CPlayer* pPlayer, int32_t nOldKeys, int32_t nNewKeys);
    int32_t NotifyPickupAttempt(CPickup* pPickup, CPlayer* pPlayer);
    void NotifyPickupTaken(CPickup* pPickup, CPlayer* pPlayer);
    void NotifyVehicleUpdate(CVehicle* pVehicle, int32_t nType);
    void NotifyVehicleExplode(CVehicle* pVehicle);
    void NotifyVehicleRespawn(CVehicle* pVehicle);
    void NotifyObjectShot(CObject* pObject, CPlayer* pPlayer, int32_t nWeapon);
    void NotifyObjectTouched(CObject* pObject, CPlayer* pPlayer);
    int32_t NotifyChat(CPlayer* pPlayer, const char* szText);
    int32_t NotifyCommand(CPlayer* pPlayer, const char* szText);
    int32_t NotifyPrivateMessage(CPlayer* pPlayer, int32_t nRecipientId, const char* szText);
    int32_t NotifyPluginCommand(uint32_t nCommand, const char* szText);
    int32_t NotifyConnectionAttempt(const char* szName, const char* szPassword, const char* szAddress);
    void NotifyPoolChange(int32_t nType, int32_t nId, int32_t bDeleted);
    void NotifyKeyBindPressed(CPlayer* pPlayer, int32_t nBindId);
    void NotifyKeyBindReleased(CPlayer* pPlayer, int32_t nBindId);
    void NotifyAwayChanged(CPlayer* pPlayer, int32_t bAway);
    void NotifySpectateTarget(CPlayer* pPlayer, CPlayer* pTarget);
    void NotifyClientData(CPlayer* pPlayer, const char* szData);
    void NotifyPerformanceReport(uint32_t nCount, const char* const* pszNames, const uint64_t* pnMicroseconds);
    void NotifyCheckpointEntered(CCheckpoint* pCheckpoint, CPlayer* pPlayer);
    void NotifyCheckpointLeft(CCheckpoint* pCheckpoint, CPlayer* pPlayer);
    void NotifySphereEntered(CSphere* pSphere, CPlayer* pPlayer);
    void NotifySphereLeft(CSphere* pSphere, CPlayer* pPlayer);

    // The one dispatch behind every forwarder (core/plugindispatch.h); public
    // so that tests can drive it with entities of their own.
    enum EResultRule
    {
        RESULT_AND,           // every plugin is asked; any 0 makes the result 0
        RESULT_FIRST_REFUSAL, // the first 0 ends the dispatch
        RESULT_IGNORED        // answers are dropped; the result is 1
    };
    template <auto pCallback, EResultRule eRule = RESULT_AND, typename... TArgs>
    int32_t Dispatch(CEventLocks locks, TArgs... args);

private:
    int32_t m_nPluginCount;
    ServerFunctionTable m_ServerFunctions;
    PluginRecord m_aPluginRecords[MAX_PLUGINS];
    PluginCallbackTable m_aCallbacks[MAX_PLUGINS];
    void* m_apExports[MAX_PLUGINS];
    uint32_t m_anExportSize[MAX_PLUGINS];
    void* m_apHandles[MAX_PLUGINS];
};

extern CPluginManager* g_pPluginManager;
extern ServerFunctionTable* g_pServerFunctions;

// Fills all 374 slots (pluginapi/functiontable.cpp).
void FillServerFunctionTable(ServerFunctionTable* pTable);
