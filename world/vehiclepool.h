#pragma once

#include <cstdint>

#include "world/entitypool.h"
#include "world/vehicle.h"
#include "world/vehiclehandling.h"

class CPlayer;

// Owns every vehicle, ids 1..1000, runs each one's per-tick step and holds
// the per-model handling rules; a vehicle holds its own.
class CVehiclePool : public CVehicleSlots
{
public:
    static constexpr int DEFAULT_WRECK_RESPAWN_DELAY_MS = 5000;

    // Models 130..236 but 165, 180 and 181.
    static bool IsAcceptedModel(int nModel);

    // The new id, or 0 for a model that is not accepted, a full pool, or a
    // pool being torn down.
    int Create(int nModel, int nWorld, int nColour1, int nColour2, float fX, float fY, float fZ, float fAngle);

    // Every live vehicle's step, over the ids live when the walk starts.
    void Process();

    int32_t GetWreckRespawnDelay() const { return m_nWreckRespawnDelay; }
    void SetWreckRespawnDelay(int32_t nMilliseconds) { m_nWreckRespawnDelay = nMilliseconds; }

    // Per-model overrides: sent to every player. Set and the queries take
    // any model; only 130..236 and rules 1..33 are stored.
    int SetHandlingRule(int nModel, int nRule, double dValue);
    double GetHandlingRule(int nModel, int nRule) const;
    bool ExistsHandlingRule(int nModel, int nRule) const;
    void ResetHandlingRule(int nModel, int nRule);
    void ResetHandling(int nModel);
    void ResetAllHandling();
    double GetDefaultHandling(int nModel, int nRule) const;
    void SendHandlingToPlayer(CPlayer* pPlayer);

    // A vehicle's own overrides, rules 1..34: sent to those who see it.
    int SetInstHandlingRule(CVehicle* pVehicle, int nRule, double dValue);
    double GetInstHandlingRule(const CVehicle* pVehicle, int nRule) const;
    bool ExistsInstHandlingRule(const CVehicle* pVehicle, int nRule) const;
    void ResetInstHandlingRule(CVehicle* pVehicle, int nRule);
    void ResetInstHandling(CVehicle* pVehicle);
    void SendInstHandlingToPlayer(CPlayer* pPlayer, CVehicle* pVehicle);

    // One entry to the player, or to every player with null; a whole map in
    // messages of at most 20 entries.
    static void SendHandlingRule(CPlayer* pPlayer, int32_t nKey, int32_t nRule, int32_t nWord);
    static void SendHandlingRules(CPlayer* pPlayer, const CHandlingRules& rules);
    static void SendHandlingRuleToViewers(CVehicle* pVehicle, int32_t nRule, int32_t nWord);

private:
    int32_t m_nWreckRespawnDelay = DEFAULT_WRECK_RESPAWN_DELAY_MS;
    CHandlingRules m_HandlingRules;
};
