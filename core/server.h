#pragma once

#include <atomic>
#include <cstdint>

#include "core/limits.h"
#include "core/settings.h"
#include "players/worldsettings.h"

namespace RakNet
{
class BitStream;
}
class CPlayer;
class CVehicle;
class CStreamer;
class CPlayerPool;
class CVehiclePool;
class CObjectPool;
class CPickupPool;
class CCheckpointPool;
class CSpherePool;
class CRadioStreamList;

// Timing slots of one tick, reported to plugins every 30 s.
enum EStageSlot
{
    STAGE_STREAMING = 0,
    STAGE_VEHICLE_PROXIMITY = 1,
    STAGE_PLAYERS = 2,
    STAGE_VEHICLES = 3,
    STAGE_PICKUPS = 4,
    STAGE_OBJECTS = 5,
    STAGE_PACKETS = 6,
    STAGE_PLUGIN_FRAME = 7,
    STAGE_SLOT_COUNT = 10
};
constexpr int REPORTED_STAGE_COUNT = 8;
extern const char* const PERFORMANCE_STAGE_NAMES[STAGE_SLOT_COUNT];

constexpr uint32_t JOIN_TIMEOUT_MS = 2500;

enum EConnectionState : uint8_t
{
    CONNECTION_NONE = 0,
    CONNECTION_CONNECTED = 1,
    CONNECTION_JOINED = 2,
    // Kicked by the server: what it still sends is dropped unread until
    // RakNet's close notice for the index arrives.
    CONNECTION_CLOSING = 3
};

// The one server object: settings and world settings (its bases), connection states, the pools and the
// streamer it owns, the clock and the stage timings.
class CServer : public CServerSettings, public CWorldSettings
{
public:
    CServer(int argc, char** argv);
    ~CServer();

    void Tick();

    void SetRunning(bool bRunning) { m_bRunning = bRunning; }
    bool IsRunning() const { return m_bRunning; }

    CStreamer* GetStreamer() { return m_pStreamer; }
    CPlayerPool* GetPlayerPool() { return m_pPlayerPool; }
    const CPlayerPool* GetPlayerPool() const { return m_pPlayerPool; }
    CVehiclePool* GetVehiclePool() { return m_pVehiclePool; }
    CObjectPool* GetObjectPool() { return m_pObjectPool; }
    CPickupPool* GetPickupPool() { return m_pPickupPool; }
    CCheckpointPool* GetCheckpointPool() { return m_pCheckpointPool; }
    CSpherePool* GetSpherePool() { return m_pSpherePool; }
    CRadioStreamList* GetRadioStreamList() { return m_pRadioStreamList; }

    void SetConnectionState(int nIndex, uint8_t nState);
    uint8_t GetConnectionState(int nIndex) const;
    void SetJoinDeadline(int nIndex, uint32_t nDeadline);

    // Kicking, banning and the ban list file.
    void KickPlayer(int nPlayerId, bool bSilent);
    // False, and nothing done, for a player whose connection has already gone.
    bool BanPlayer(int nPlayerId);
    bool AddBan(const char* szAddress);
    void RemoveBan(const char* szAddress);
    bool IsBanned(const char* szAddress);
    void LoadBanList();
    void ClearConnection(int nPlayerId);
    void MarkClosing(int nPlayerId);

    // Text to one player or, with null, to everybody; connection announcements.
    void SendColouredText(CPlayer* pPlayer, uint32_t nColour, const char* szText);
    void SendStyledText(CPlayer* pPlayer, int32_t nStyle, const char* szText);
    void AnnounceConnect(CPlayer* pPlayer);
    void AnnounceDisconnect(CPlayer* pPlayer, uint8_t nReason);
    // Deaths, explosions and sounds (players/announcements.cpp). Explosions and
    // sounds reach the players of the grid cells around (x, y) who see the world.
    void AnnounceDeath(CPlayer* pVictim, CPlayer* pKiller, int32_t nReason, int32_t nBodyPart);
    void CreateExplosion(int nWorld, int32_t nType, CPlayer* pResponsible, uint8_t nFlag, float fX, float fY, float fZ);
    // At an offset from a vehicle: those who see the vehicle get the vehicle
    // and the offset, the others nearby the world position.
    void CreateVehicleExplosion(CVehicle* pVehicle, int32_t nType, CPlayer* pResponsible, float fX, float fY, float fZ);
    void PlaySound(int nWorld, int32_t nSoundId, float fX, float fY, float fZ);
    static const char* GetWeaponName(int nIndex);

    // Message 174 for a joining player; true when it lists store files.
    bool BuildJoinInfo(RakNet::BitStream& stream, int32_t nKey, const char* szPlayerName) const;

    // Clock and stage timings.
    void UpdateTime();
    uint32_t GetTime() const { return m_nTime; }
    bool HasTimePassed(uint32_t nStart, uint32_t nInterval) const;
    double GetFrameDelta();
    void AddStageTime(int nSlot, uint64_t nMicroseconds);
    uint64_t GetStageTime(int nSlot) const;

private:
    void PublishQuerySnapshot();
    void RunJoinSweep();
    void ReportPerformance();

    bool m_bRunning;
    CStreamer* m_pStreamer;
    CPlayerPool* m_pPlayerPool;
    CVehiclePool* m_pVehiclePool;
    CObjectPool* m_pObjectPool;
    CPickupPool* m_pPickupPool;
    CCheckpointPool* m_pCheckpointPool;
    CSpherePool* m_pSpherePool;
    CRadioStreamList* m_pRadioStreamList;
    uint8_t m_aConnectionState[MAX_PLAYERS];
    uint32_t m_aJoinDeadline[MAX_PLAYERS];
    uint32_t m_nLastJoinSweep;
    uint64_t m_aStageTime[STAGE_SLOT_COUNT];
    uint32_t m_nLastPerformanceReport;
    uint32_t m_nTime;
};

extern CServer* g_pServer;

// A dotted IPv4 address whose octets may be '*', the only form a ban takes.
bool IsBanAddress(const char* szAddress);

// Set by SIGINT and by the plugin function that shuts the server down.
extern std::atomic<uint8_t> g_bStopRequested;
static_assert(std::atomic<uint8_t>::is_always_lock_free, "the stop flag is set from a signal handler");
