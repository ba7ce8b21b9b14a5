/*
 * Decides which reported values the server keeps, without reaching into a player: time, trust and
 * stored state all come in as arguments. Trust is settled first, and the judging functions use it
 * to choose between the report and the server's own record.
 */
#include "content/weapons.h"
#include "core/clock.h"
#include "players/anticheat.h"

namespace AntiCheat
{
bool IsTrusted(uint32_t nIssued, uint32_t nIssueTime, uint32_t nAcknowledged, uint32_t nNow)
{
    // For a change issued at 10000, only an acknowledgement counts until about 13000; from then on
    // the time alone is enough.
    if (HasIntervalElapsed(nIssueTime, TRUST_GRACE_MS, nNow))
        return true;
    return nAcknowledged >= nIssued;
}

uint32_t Acknowledge(uint32_t nAcknowledged, uint32_t nReported, uint32_t nNextSequence)
{
    // With 4 acknowledged and 9 next to be issued, reports 5 to 8 are taken, while 4 and 9 leave
    // the value at 4.
    if (nReported > nAcknowledged && nReported < nNextSequence)
        return nReported;
    return nAcknowledged;
}

SStatVerdict JudgeStat(uint8_t nStored, uint8_t nReported, bool bTrusted, bool bAnticheatOn)
{
    // Untrusted: the client may not have seen the server's change yet.
    if (!bTrusted)
        return {nStored, false};
    if (nReported <= nStored)
        return {nReported, false};
    return {nStored, bAnticheatOn};
}

namespace
{
void SelectFists(SWeaponState& state)
{
    state.nSlot = 0;
    state.nWeapon = state.aSlotWeapon[0];
    state.nAmmo = state.aSlotAmmo[0];
}
}

SWeaponVerdict JudgeWeapons(SWeaponState& state, bool bTrusted)
{
    // An empty slot holds no weapon; slot 0 (fists and the like) needs none.
    for (int nSlot = 1; nSlot < WEAPON_SLOT_COUNT; nSlot++)
        if (state.aSlotAmmo[nSlot] == 0)
            state.aSlotWeapon[nSlot] = 0;

    SWeaponVerdict verdict = {EWeaponViolation::NONE, 0};
    const int nSlot = GetWeaponSlot(state.nWeapon);
    if (nSlot >= WEAPON_SLOT_COUNT)
    {
        SelectFists(state);
        return verdict;
    }
    state.nSlot = static_cast<uint8_t>(nSlot);

    uint8_t nWeapon = state.nWeapon;
    uint16_t nAmmo = state.nAmmo;
    if (nWeapon != UNCHECKED_WEAPON)
    {
        if (bTrusted)
        {
            if (nWeapon != state.aSlotWeapon[nSlot])
            {
                // A mismatched weapon without ammunition is no violation; the player just falls
                // back to fists.
                if (nAmmo != 0)
                    verdict.eViolation = EWeaponViolation::ACQUIRED;
                SelectFists(state);
                return verdict;
            }
            // With 30 stored, a report of 45 is cut back to 30 and marked, while 28 becomes the
            // new count. Slot 0 is exempt.
            if (nAmmo > state.aSlotAmmo[nSlot] && nSlot != 0)
            {
                verdict.eViolation = EWeaponViolation::AMMO_RAISED;
                verdict.nServerAmmo = state.aSlotAmmo[nSlot];
                nAmmo = state.aSlotAmmo[nSlot];
            }
        }
        else
        {
            // The report may predate a server change: keep the server's values.
            nAmmo = state.aSlotAmmo[nSlot];
            nWeapon = state.aSlotWeapon[nSlot];
        }
    }
    state.aSlotWeapon[nSlot] = nWeapon;
    state.aSlotAmmo[nSlot] = nAmmo;
    state.nWeapon = nWeapon;
    state.nAmmo = nAmmo;
    return verdict;
}
}
