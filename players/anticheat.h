#pragma once

#include <cstdint>

// The anti-cheat rules on plain values, apart from any live player; CPlayer
// feeds them its stored state and does the logging and kicking.
namespace AntiCheat
{
constexpr int KIND_HEALTH = 0;
constexpr int KIND_ARMOUR = 1;
constexpr int KIND_WEAPONS = 2;
constexpr int KIND_COUNT = 3;
// How long a client may take to see a server change before its reports of
// that kind count again without an acknowledgement.
constexpr uint32_t TRUST_GRACE_MS = 3000;
// Reported weapon that is stored as reported and never judged.
constexpr uint8_t UNCHECKED_WEAPON = 34;

// A kind is trusted once the client acknowledged its last issued number or
// the grace has passed since that issue. Unsigned 32-bit throughout.
bool IsTrusted(uint32_t nIssued, uint32_t nIssueTime, uint32_t nAcknowledged, uint32_t nNow);

// The acknowledged value after a client reports nReported. A number the
// server never issued (at or above nNextSequence) would make every pending
// change look seen, so it is ignored like a stale one.
uint32_t Acknowledge(uint32_t nAcknowledged, uint32_t nReported, uint32_t nNextSequence);

// Health or armour: a lower or equal report is taken, a raise never is.
struct SStatVerdict
{
    uint8_t nStored;
    bool bKick; // a raise with the switch on: log and kick
};
SStatVerdict JudgeStat(uint8_t nStored, uint8_t nReported, bool bTrusted, bool bAnticheatOn);

enum class EWeaponViolation
{
    NONE,
    ACQUIRED,   // a weapon the server never gave, with ammunition
    AMMO_RAISED // more ammunition than the server's count, slot 1..9
};

// The server's slot table and the current weapon copy; the report is in
// nWeapon and nAmmo on entry.
struct SWeaponState
{
    uint8_t aSlotWeapon[10];
    uint16_t aSlotAmmo[10];
    uint8_t nSlot;
    uint8_t nWeapon;
    uint16_t nAmmo;
};

struct SWeaponVerdict
{
    EWeaponViolation eViolation;
    uint16_t nServerAmmo; // the slot's count before an AMMO_RAISED report
};

// Judges the reported weapon against the table and leaves in the state what
// the server keeps. The anticheat switch plays no part here.
SWeaponVerdict JudgeWeapons(SWeaponState& state, bool bTrusted);
}
