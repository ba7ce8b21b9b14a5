/*
 * Creates and steps vehicles, and keeps handling overrides in step between the server and its
 * players. A change is checked and encoded, stored in the pool's map or the vehicle's own, then
 * sent: model rules to everyone, a vehicle's rules to its viewers. Reads fall back from the
 * vehicle's override to its model's, then to the built-in value. Both kinds of map share one key
 * space and one message format.
 */
#include "world/vehiclepool.h"

#include "BitStream.h"
#include "core/server.h"
#include "net/netserver.h"
#include "net/protocol.h"
#include "players/player.h"
#include "streaming/streamer.h"

namespace
{
using namespace VehicleHandling;

// Ordered: a vehicle's rules must follow its 238, and a set and a reset of
// the same rule must arrive as they were sent.
void SendRulesMessage(CPlayer* pPlayer, RakNet::BitStream& stream)
{
    // A null player becomes id -1, which addresses everyone.
    if (g_pNetServer)
        g_pNetServer->SendToPlayer(pPlayer ? pPlayer->GetID() : -1, stream, HIGH_PRIORITY, RELIABLE_ORDERED,
                                   Protocol::CHANNEL_GAME);
}

int SendStreamToViewer(CPlayer* pViewer, CVehicle*, void* pArgument)
{
    SendRulesMessage(pViewer, *static_cast<RakNet::BitStream*>(pArgument));
    return 1;
}

int32_t VehicleKey(const CVehicle* pVehicle)
{
    // The offset keeps vehicle keys clear of model numbers: vehicle 130 gets key 10130, while
    // model 130 keeps 130.
    return pVehicle->GetID() + VEHICLE_KEY_BASE;
}

bool IsModelRule(int nModel, int nRule)
{
    return nModel >= FIRST_MODEL && nModel <= LAST_MODEL && nRule >= 1 && nRule <= LAST_MODEL_RULE;
}

// An integer rule whose word is -1 reads as a reset on the clients: the
// server forgets it too, so both sides agree on the default.
bool IsResetWord(int nRule, int32_t nWord)
{
    // Setting rule 12 to -1.0 encodes to the word -1, for example. A float rule needs no such
    // test: as a 32-bit float those bits are a NaN, and EncodeValue refuses values that are not
    // finite.
    return IsIntegerRule(nRule) && nWord == RESET_WORD;
}
}

bool CVehiclePool::IsAcceptedModel(int nModel)
{
    return nModel >= FIRST_MODEL && nModel <= LAST_MODEL && nModel != 165 && nModel != 180 && nModel != 181;
}

int CVehiclePool::Create(int nModel, int nWorld, int nColour1, int nColour2, float fX, float fY, float fZ, float fAngle)
{
    if (!IsAcceptedModel(nModel))
        return 0;
    const int nID = CVehicleSlots::Create(nModel, nWorld, nColour1, nColour2, fX, fY, fZ, fAngle);
    // The slot pool reports failure as a negative number; callers here get 0, which is free
    // because ids start at 1.
    return nID < 0 ? 0 : nID;
}

void CVehiclePool::Process()
{
    // Plugin code in a step may delete or create any vehicle: the walk runs
    // over the ids live at its start and looks each one up again.
    int anIDs[COUNT];
    int nCount = 0;
    ForEachLive([&](CVehicle& vehicle) { anIDs[nCount++] = vehicle.GetID(); });
    // A null lookup means an earlier step removed that vehicle. One created under an id outside
    // the list waits for the next call.
    for (int i = 0; i < nCount; i++)
        if (CVehicle* pVehicle = Get(anIDs[i]))
            pVehicle->Process();
}

// --- Per-model rules. -------------------------------------------------------

int CVehiclePool::SetHandlingRule(int nModel, int nRule, double dValue)
{
    int32_t nWord;
    // EncodeValue fills nWord only on success, so a refused call must return here, before anything
    // is stored or sent.
    if (!IsModelRule(nModel, nRule) || !EncodeValue(nRule, dValue, nWord))
        return 0;
    if (IsResetWord(nRule, nWord))
        m_HandlingRules.Erase(nModel, nRule);
    else
        m_HandlingRules.Set(nModel, nRule, nWord);
    // Sent after an erase too: the word is then -1, which makes the clients drop their override as
    // well.
    SendHandlingRule(nullptr, nModel, nRule, nWord);
    return 1;
}

double CVehiclePool::GetHandlingRule(int nModel, int nRule) const
{
    int32_t nWord;
    if (m_HandlingRules.Find(nModel, nRule, nWord))
        return DecodeValue(nRule, nWord);
    return GetDefaultHandling(nModel, nRule);
}

bool CVehiclePool::ExistsHandlingRule(int nModel, int nRule) const
{
    return m_HandlingRules.Exists(nModel, nRule);
}

void CVehiclePool::ResetHandlingRule(int nModel, int nRule)
{
    // With no override stored, the clients already use the default and no message is needed.
    if (!m_HandlingRules.Exists(nModel, nRule))
        return;
    SendHandlingRule(nullptr, nModel, nRule, RESET_WORD);
    m_HandlingRules.Erase(nModel, nRule);
}

void CVehiclePool::ResetHandling(int nModel)
{
    // One entry with rule 0 covers all the model's rules, and it goes out only if something was
    // erased.
    if (m_HandlingRules.EraseKey(nModel))
        SendHandlingRule(nullptr, nModel, ALL_RULES, RESET_WORD);
}

void CVehiclePool::ResetAllHandling()
{
    m_HandlingRules.Clear();
    // Key 0 resets vehicle keys on the clients too, so each live vehicle's map must be emptied
    // with the pool's. Otherwise the server would keep answering with values the clients have
    // dropped.
    ForEachLive([](CVehicle& vehicle) { vehicle.GetHandlingRules().Clear(); });
    SendHandlingRule(nullptr, ALL_KEYS, ALL_RULES, RESET_WORD);
}

double CVehiclePool::GetDefaultHandling(int nModel, int nRule) const
{
    // Without a server the three option bits count as off, so rules 31 to 33 give 0.0.
    const bool bServer = g_pServer != nullptr;
    return GetDefault(nModel, nRule, bServer && g_pServer->GetOptionBit7(), bServer && g_pServer->GetOptionBit8(),
                      bServer && g_pServer->GetOptionBit3());
}

void CVehiclePool::SendHandlingToPlayer(CPlayer* pPlayer)
{
    if (pPlayer && !m_HandlingRules.IsEmpty())
        SendHandlingRules(pPlayer, m_HandlingRules);
}

// --- A vehicle's own rules. ---------------------------------------------------

int CVehiclePool::SetInstHandlingRule(CVehicle* pVehicle, int nRule, double dValue)
{
    int32_t nWord;
    // Vehicles accept one rule more than models do. Rule 34 has no model override or built-in
    // value, so reading it without an override of the vehicle's own gives 0.0.
    if (!pVehicle || nRule < 1 || nRule > LAST_VEHICLE_RULE || !EncodeValue(nRule, dValue, nWord))
        return 0;
    CHandlingRules& rules = pVehicle->GetHandlingRules();
    if (IsResetWord(nRule, nWord))
        rules.Erase(VehicleKey(pVehicle), nRule);
    else
        rules.Set(VehicleKey(pVehicle), nRule, nWord);
    SendHandlingRuleToViewers(pVehicle, nRule, nWord);
    return 1;
}

double CVehiclePool::GetInstHandlingRule(const CVehicle* pVehicle, int nRule) const
{
    if (!pVehicle)
        return 0.0;
    int32_t nWord;
    if (pVehicle->GetHandlingRules().Find(VehicleKey(pVehicle), nRule, nWord))
        return DecodeValue(nRule, nWord);
    // The model's override still applies once the vehicle's own is gone, so resetting a vehicle's
    // rule does not necessarily bring back the built-in value.
    return GetHandlingRule(pVehicle->GetModel(), nRule);
}

bool CVehiclePool::ExistsInstHandlingRule(const CVehicle* pVehicle, int nRule) const
{
    return pVehicle && pVehicle->GetHandlingRules().Exists(VehicleKey(pVehicle), nRule);
}

void CVehiclePool::ResetInstHandlingRule(CVehicle* pVehicle, int nRule)
{
    if (!ExistsInstHandlingRule(pVehicle, nRule))
        return;
    SendHandlingRuleToViewers(pVehicle, nRule, RESET_WORD);
    pVehicle->GetHandlingRules().Erase(VehicleKey(pVehicle), nRule);
}

void CVehiclePool::ResetInstHandling(CVehicle* pVehicle)
{
    if (!pVehicle || pVehicle->GetHandlingRules().IsEmpty())
        return;
    // The pool files a vehicle's rules under that vehicle's key alone, so clearing the whole map
    // matches the single rule 0 entry sent next.
    pVehicle->GetHandlingRules().Clear();
    SendHandlingRuleToViewers(pVehicle, ALL_RULES, RESET_WORD);
}

void CVehiclePool::SendInstHandlingToPlayer(CPlayer* pPlayer, CVehicle* pVehicle)
{
    if (pPlayer && pVehicle && !pVehicle->GetHandlingRules().IsEmpty())
        SendHandlingRules(pPlayer, pVehicle->GetHandlingRules());
}

// --- Senders. -------------------------------------------------------------------

void CVehiclePool::SendHandlingRule(CPlayer* pPlayer, int32_t nKey, int32_t nRule, int32_t nWord)
{
    RakNet::BitStream stream;
    BeginMessage(stream, 1);
    WriteEntry(stream, nKey, nRule, nWord);
    SendRulesMessage(pPlayer, stream);
}

void CVehiclePool::SendHandlingRules(CPlayer* pPlayer, const CHandlingRules& rules)
{
    // A map of 45 overrides goes out as messages of 20, 20 and 5 entries.
    rules.ForEachMessage([pPlayer](RakNet::BitStream& stream) { SendRulesMessage(pPlayer, stream); });
}

void CVehiclePool::SendHandlingRuleToViewers(CVehicle* pVehicle, int32_t nRule, int32_t nWord)
{
    CStreamer* pStreamer = g_pServer ? g_pServer->GetStreamer() : nullptr;
    if (!pStreamer)
        return;
    RakNet::BitStream stream;
    BeginMessage(stream, 1);
    WriteEntry(stream, VehicleKey(pVehicle), nRule, nWord);
    // The stream is a local passed by address, so it serves only callbacks made during this call.
    // Players who do not see the vehicle now get nothing; SendInstHandlingToPlayer can give them
    // the whole map later.
    pStreamer->ForEachVehicleViewer(pVehicle, SendStreamToViewer, &stream);
}
