/*
 * Applies the AntiCheat rules to a live player's stored state. Each change the server numbers gets
 * an issue time for its kind; once the client acknowledges the number or the grace passes, its
 * reports of that kind count again. The two checks hand stored and reported values to the rules,
 * keep what the verdict says and set the kick flag on a violation.
 */
#include "players/anticheat.h"

#include <cstring>

#include "core/log.h"
#include "core/server.h"
#include "players/player.h"

uint32_t CPlayer::IssueSequence(int nKind)
{
    if (nKind < 0 || nKind >= AntiCheat::KIND_COUNT)
        return 0;
    m_anIssuedTime[nKind] = g_pServer->GetTime();
    // Only the latest number of a kind counts: after 5 and then 8 for health, acknowledging 5 is
    // not enough, and the grace runs from the issue of 8.
    m_anIssuedSequence[nKind] = m_nNextSequence;
    return m_nNextSequence++;
}

void CPlayer::AcknowledgeSequence(uint32_t nSequence)
{
    m_nAckedSequence = AntiCheat::Acknowledge(m_nAckedSequence, nSequence, m_nNextSequence);
}

bool CPlayer::IsTrusted(int nKind) const
{
    if (nKind < 0 || nKind >= AntiCheat::KIND_COUNT)
        return true;
    return AntiCheat::IsTrusted(m_anIssuedSequence[nKind], m_anIssuedTime[nKind], m_nAckedSequence,
                                g_pServer->GetTime());
}

void CPlayer::CheckHealthAndArmour(uint8_t nHealth, uint8_t nArmour)
{
    const bool bAnticheatOn = !g_pServer->IsAnticheatDisabled();
    const AntiCheat::SStatVerdict health =
        AntiCheat::JudgeStat(m_nHealth, nHealth, IsTrusted(AntiCheat::KIND_HEALTH), bAnticheatOn);
    if (health.bKick)
    {
        LogMessage("Kicking player '%s' (%d), health increased from %d to %d.", m_szName, m_nID, m_nHealth, nHealth);
        SetKickFlag(1);
    }
    // Stored after the log line, which still needs the old health.
    m_nHealth = health.nStored;

    const AntiCheat::SStatVerdict armour =
        AntiCheat::JudgeStat(m_nArmour, nArmour, IsTrusted(AntiCheat::KIND_ARMOUR), bAnticheatOn);
    if (armour.bKick)
    {
        LogMessage("Kicking player '%s' (%d), armour increased from %d to %d.", m_szName, m_nID, m_nArmour, nArmour);
        SetKickFlag(1);
    }
    m_nArmour = armour.nStored;
}

void CPlayer::CheckWeapons()
{
    // The report must already be in m_nWeapon and m_nAmmo, since the rules read it from there.
    AntiCheat::SWeaponState state;
    memcpy(state.aSlotWeapon, m_aSlotWeapon, sizeof(state.aSlotWeapon));
    memcpy(state.aSlotAmmo, m_aSlotAmmo, sizeof(state.aSlotAmmo));
    state.nSlot = m_nWeaponSlot;
    state.nWeapon = m_nWeapon;
    state.nAmmo = m_nAmmo;
    const uint8_t nReportedWeapon = m_nWeapon;
    const uint16_t nReportedAmmo = m_nAmmo;

    const AntiCheat::SWeaponVerdict verdict = AntiCheat::JudgeWeapons(state, IsTrusted(AntiCheat::KIND_WEAPONS));
    if (verdict.eViolation == AntiCheat::EWeaponViolation::ACQUIRED)
    {
        LogMessage("Kicking player '%s' (%d), acquired weapon %d.", m_szName, m_nID, nReportedWeapon);
        SetKickFlag(1);
    }
    else if (verdict.eViolation == AntiCheat::EWeaponViolation::AMMO_RAISED)
    {
        LogMessage("Kicking player '%s' (%d), weapon %d ammo increased from %d to %d.", m_szName, m_nID,
                   nReportedWeapon, verdict.nServerAmmo, nReportedAmmo);
        SetKickFlag(1);
    }

    // Copied back after a violation too, so the player is left with what the rules kept.
    memcpy(m_aSlotWeapon, state.aSlotWeapon, sizeof(m_aSlotWeapon));
    memcpy(m_aSlotAmmo, state.aSlotAmmo, sizeof(m_aSlotAmmo));
    m_nWeaponSlot = state.nSlot;
    m_nWeapon = state.nWeapon;
    m_nAmmo = state.nAmmo;
}
