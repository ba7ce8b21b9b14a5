#pragma once

#include <cstdint>

class CServerFileList;

// Built-in weapons are 0..34; custom weapons 100..249 are registered once at
// start-up from the store's "weapons/" archives and stand for a built-in base.
constexpr int WEAPON_SLOT_COUNT = 10;
// What GetWeaponSlot answers for an ID that is not a weapon.
constexpr int WEAPON_SLOT_NONE = 10;
constexpr int BUILTIN_WEAPON_COUNT = 35;
constexpr int CUSTOM_WEAPON_FIRST = 100;
constexpr int CUSTOM_WEAPON_LAST = 249;
constexpr int CUSTOM_WEAPON_COUNT = CUSTOM_WEAPON_LAST - CUSTOM_WEAPON_FIRST + 1;

// One registry entry; slot WEAPON_SLOT_NONE and base -1 while unregistered.
struct CCustomWeapon
{
    int32_t m_nSlot;
    int32_t m_nBaseWeapon;
};

// 0..9, or WEAPON_SLOT_NONE for anything that is not a (registered) weapon.
int GetWeaponSlot(int nWeaponID);
// The base of a custom weapon (-1 when unregistered); any other ID as given.
int GetBaseWeapon(int nWeaponID);
// Only weapons based on 28 or 29 have their shot reports relayed.
bool IsShotReportWeapon(int nWeaponID);

// Whether a custom weapon may be based on this built-in weapon.
bool IsCustomWeaponBase(int nWeaponID);

void ResetCustomWeapons();

// Parses the file name part of szPath as w{ID}_s{slot}_l{base}_{anything};
// letter case is ignored. The outputs may be written even on failure.
bool ParseCustomWeaponName(const char* szPath, int* pnID, int* pnSlot, int* pnBase);

// Resets the registry, then registers every well-named ".7z" archive below
// "weapons/" in the store, the first one of a repeated ID winning. Logs bad
// names and repeats; a null list counts as an empty store.
void LoadCustomWeapons(CServerFileList* pFileList);
