// The anti-cheat rules as a game mode's players meet them: when a client's
// report counts, what of it the server keeps, and which reports get a kick.
#include "players/anticheat.h"

#include <gtest/gtest.h>

#include <cstring>

#include "content/weapons.h"

using namespace AntiCheat;

namespace
{
// Each row is one IsTrusted call: the four numbers are its arguments in this order, and bTrusted
// is the expected answer.
struct STrustCase
{
    const char* szName;
    uint32_t nIssued;
    uint32_t nIssueTime;
    uint32_t nAcknowledged;
    uint32_t nNow;
    bool bTrusted;
};

TEST(AntiCheat, TrustComesWithTheAcknowledgementOrAfterTheGrace)
{
    // The grace ends strictly after 3000: issued at 1000, a player is still untrusted at 4000 and
    // trusted at 4001. A number at or above the issued one settles it sooner, so 9 answers 7.
    const STrustCase cases[] = {
        {"NothingIssuedYet", 0, 0, 0, 100, true},     {"IssuedNotAcknowledged", 7, 1000, 6, 1100, false},
        {"Acknowledged", 7, 1000, 7, 1100, true},     {"AcknowledgedLaterNumber", 7, 1000, 9, 1100, true},
        {"GraceNotYetOver", 7, 1000, 6, 4000, false}, {"GraceOver", 7, 1000, 6, 4001, true},
    };
    for (const STrustCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(IsTrusted(c.nIssued, c.nIssueTime, c.nAcknowledged, c.nNow), c.bTrusted);
    }
}

struct SAckCase
{
    const char* szName;
    uint32_t nAcknowledged;
    uint32_t nReported;
    uint32_t nNextSequence;
    uint32_t nResult;
};

TEST(AntiCheat, OnlyIssuedNumbersAboveTheLastAcknowledgementCount)
{
    // The next sequence number is the first one not yet issued, so with 8 the highest report that
    // counts is 7. Reporting 8 leaves the old 3 in place, and a late 4 after 5 does not move the
    // value back.
    const SAckCase cases[] = {
        {"Newer", 3, 5, 8, 5},
        {"LastIssued", 3, 7, 8, 7},
        {"Equal", 5, 5, 8, 5},
        {"Older", 5, 4, 8, 5},
        {"NeverIssued", 3, 8, 8, 3},
        {"FarAbove", 3, 0xFFFFFFFF, 8, 3},
        {"NothingIssuedYet", 0, 1, 1, 0},
    };
    for (const SAckCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(Acknowledge(c.nAcknowledged, c.nReported, c.nNextSequence), c.nResult);
    }
}

struct SStatCase
{
    const char* szName;
    uint8_t nStored;
    uint8_t nReported;
    bool bTrusted;
    bool bAnticheatOn;
    uint8_t nKept;
    bool bKick;
};

TEST(AntiCheat, HealthAndArmourAreNeverRaisedByTheClient)
{
    // A trusted report may lower the value, 100 to 60. A raise from 50 to 80 keeps 50 whatever the
    // switch says; the switch only decides whether it also earns a kick. Untrusted reports change
    // nothing and kick nobody.
    const SStatCase cases[] = {
        {"TrustedLower", 100, 60, true, true, 60, false},   {"TrustedEqual", 100, 100, true, true, 100, false},
        {"TrustedRaise", 50, 80, true, true, 50, true},     {"TrustedRaiseSwitchOff", 50, 80, true, false, 50, false},
        {"UntrustedLower", 50, 20, false, true, 50, false}, {"UntrustedRaise", 50, 80, false, true, 50, false},
    };
    for (const SStatCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        const SStatVerdict verdict = JudgeStat(c.nStored, c.nReported, c.bTrusted, c.bAnticheatOn);
        EXPECT_EQ(verdict.nStored, c.nKept);
        EXPECT_EQ(verdict.bKick, c.bKick);
    }
}

struct SSlot
{
    uint8_t nWeapon;
    uint16_t nAmmo;
};

struct SWeaponCase
{
    const char* szName;
    // Slot table before the report, as (slot, weapon, ammo); others empty.
    std::initializer_list<std::pair<int, SSlot>> table;
    uint8_t nWeapon;
    uint16_t nAmmo;
    bool bTrusted;
    EWeaponViolation eViolation;
    // JudgeWeapons works in place: these three are what it leaves in the state where the report
    // stood.
    uint8_t nKeptSlot;
    uint8_t nKeptWeapon;
    uint16_t nKeptAmmo;
    // What the reported weapon's slot holds afterwards.
    int nSlot;
    SSlot after;
};

SWeaponState MakeState(const SWeaponCase& c)
{
    SWeaponState state;
    // Zeroing first gives the slots a row does not name weapon 0 and no ammo.
    memset(&state, 0, sizeof(state));
    for (const auto& [nSlot, slot] : c.table)
    {
        state.aSlotWeapon[nSlot] = slot.nWeapon;
        state.aSlotAmmo[nSlot] = slot.nAmmo;
    }
    state.nWeapon = c.nWeapon;
    state.nAmmo = c.nAmmo;
    return state;
}

TEST(AntiCheat, WeaponReportsAgainstTheSlotTable)
{
    // The last row needs weapon 150 to be unregistered, whatever ran before.
    ResetCustomWeapons();
    // Slot 5 with weapon 22 and 90 ammo takes a report of 60 but turns 120 back to 90. Slot 0 is
    // exempt from that rule, and weapon 34 passes with any ammo, even untrusted. A trusted report
    // of a weapon its slot does not hold leaves the hand empty, and is a violation only if it
    // carries ammo. A slot with no ammo left no longer counts as holding its weapon.
    const SWeaponCase cases[] = {
        {"OwnWeaponLessAmmo", {{5, {22, 90}}}, 22, 60, true, EWeaponViolation::NONE, 5, 22, 60, 5, {22, 60}},
        {"OwnWeaponMoreAmmo", {{5, {22, 90}}}, 22, 120, true, EWeaponViolation::AMMO_RAISED, 5, 22, 90, 5, {22, 90}},
        {"MoreAmmoInSlotZero", {{0, {1, 0}}}, 1, 40, true, EWeaponViolation::NONE, 0, 1, 40, 0, {1, 40}},
        {"ForeignWeaponWithAmmo", {{5, {23, 90}}}, 22, 5, true, EWeaponViolation::ACQUIRED, 0, 0, 0, 5, {23, 90}},
        {"ForeignWeaponNoAmmo", {{5, {23, 90}}}, 22, 0, true, EWeaponViolation::NONE, 0, 0, 0, 5, {23, 90}},
        {"EmptiedSlotLosesItsWeapon", {{5, {22, 0}}}, 22, 5, true, EWeaponViolation::ACQUIRED, 0, 0, 0, 5, {0, 0}},
        {"Weapon34AnyAmmo", {}, 34, 9999, true, EWeaponViolation::NONE, 9, 34, 9999, 9, {34, 9999}},
        {"Weapon34Untrusted", {}, 34, 7, false, EWeaponViolation::NONE, 9, 34, 7, 9, {34, 7}},
        {"UntrustedTakesServerValues", {{5, {23, 90}}}, 22, 500, false, EWeaponViolation::NONE, 5, 23, 90, 5, {23, 90}},
        {"NotAWeapon", {{0, {1, 3}}}, 35, 10, true, EWeaponViolation::NONE, 0, 1, 3, 0, {1, 3}},
        {"UnregisteredCustomWeapon", {}, 150, 10, true, EWeaponViolation::NONE, 0, 0, 0, 0, {0, 0}},
    };
    for (const SWeaponCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        SWeaponState state = MakeState(c);
        const SWeaponVerdict verdict = JudgeWeapons(state, c.bTrusted);
        EXPECT_EQ(verdict.eViolation, c.eViolation);
        EXPECT_EQ(state.nSlot, c.nKeptSlot);
        EXPECT_EQ(state.nWeapon, c.nKeptWeapon);
        EXPECT_EQ(state.nAmmo, c.nKeptAmmo);
        EXPECT_EQ(state.aSlotWeapon[c.nSlot], c.after.nWeapon);
        EXPECT_EQ(state.aSlotAmmo[c.nSlot], c.after.nAmmo);
        // The literal 90 is slot 5's ammo in the only row that expects this violation.
        if (c.eViolation == EWeaponViolation::AMMO_RAISED)
        {
            EXPECT_EQ(verdict.nServerAmmo, 90);
        }
    }
}
}
