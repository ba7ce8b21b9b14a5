/*
 * Answers the slot and base of a weapon ID from a fixed table for built-in weapons and from a
 * registry for custom ones. LoadCustomWeapons clears the registry and fills it from archive names,
 * which ParseCustomWeaponName takes apart from left to right with a cursor that the two text
 * helpers move along. Until that load has run, custom IDs answer as no weapon. The registry has no
 * lock, so loading must not overlap with lookups on another thread.
 */
#include "content/weapons.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "content/serverfilelist.h"
#include "core/log.h"
#include "core/utils.h"

namespace
{
// Weapons 28 and 29 belong in slot 8 and 30..33 in slot 7, not the reverse.
constexpr int8_t BUILTIN_WEAPON_SLOTS[BUILTIN_WEAPON_COUNT] = {
    0, 0,                         // 0, 1
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 2..11
    2, 2, 2, 2, 2,                // 12..16
    3, 3,                         // 17, 18
    4, 4, 4,                      // 19..21
    5, 5, 5, 5,                   // 22..25
    6, 6,                         // 26, 27
    8, 8,                         // 28, 29
    7, 7, 7, 7,                   // 30..33
    9,                            // 34
};

constexpr CCustomWeapon EMPTY_CUSTOM_WEAPON = {WEAPON_SLOT_NONE, -1};

struct CCustomWeaponTable
{
    CCustomWeapon aEntries[CUSTOM_WEAPON_COUNT];

    // Empty from static initialisation on, so nothing reads as slot 0 base 0
    // before the store is loaded.
    constexpr CCustomWeaponTable() : aEntries()
    {
        for (CCustomWeapon& entry : aEntries)
            entry = EMPTY_CUSTOM_WEAPON;
    }
};

constinit CCustomWeaponTable g_CustomWeapons;

// Takes a long so that a parsed number is judged before it is narrowed to int.
bool IsCustomWeaponID(long nWeaponID)
{
    return nWeaponID >= CUSTOM_WEAPON_FIRST && nWeaponID <= CUSTOM_WEAPON_LAST;
}

// szExpected must be lower case, as only the text is folded. A short text stops at its terminator,
// which never equals an expected character; after a mismatch the cursor may already have moved.
bool MatchNoCase(const char*& szText, const char* szExpected)
{
    for (; *szExpected; ++szExpected, ++szText)
    {
        if (tolower(static_cast<unsigned char>(*szText)) != *szExpected)
            return false;
    }
    return true;
}

// Reads a decimal number the way strtol does, but kept in a long so that an
// overlong number stays out of every range instead of wrapping into one, and
// a missing number fails rather than reading as 0.
bool ReadNumber(const char*& szText, long& nValue)
{
    char* szEnd = nullptr;
    nValue = strtol(szText, &szEnd, 10);
    if (szEnd == szText)
        return false;
    szText = szEnd;
    return true;
}
} // namespace

int GetWeaponSlot(int nWeaponID)
{
    if (IsCustomWeaponID(nWeaponID))
        return g_CustomWeapons.aEntries[nWeaponID - CUSTOM_WEAPON_FIRST].m_nSlot;
    if (nWeaponID >= 0 && nWeaponID < BUILTIN_WEAPON_COUNT)
        return BUILTIN_WEAPON_SLOTS[nWeaponID];
    return WEAPON_SLOT_NONE;
}

int GetBaseWeapon(int nWeaponID)
{
    if (IsCustomWeaponID(nWeaponID))
        return g_CustomWeapons.aEntries[nWeaponID - CUSTOM_WEAPON_FIRST].m_nBaseWeapon;
    return nWeaponID;
}

// Custom weapon 150 based on 29 counts; while unregistered its base is -1 and it does not.
bool IsShotReportWeapon(int nWeaponID)
{
    const int nBase = GetBaseWeapon(nWeaponID);
    return nBase == 28 || nBase == 29;
}

bool IsCustomWeaponBase(int nWeaponID)
{
    return (nWeaponID >= 0 && nWeaponID <= 33) || nWeaponID == 80 || nWeaponID == 81;
}

void ResetCustomWeapons()
{
    for (CCustomWeapon& entry : g_CustomWeapons.aEntries)
        entry = EMPTY_CUSTOM_WEAPON;
}

// The name W150_S4_L24_x.7z gives ID 150, slot 4 and base 24. Each number is written out as soon
// as it passes, so w150_s4_l24.7z fills the outputs and still fails for want of the last
// underscore.
bool ParseCustomWeaponName(const char* szPath, int* pnID, int* pnSlot, int* pnBase)
{
    if (!szPath)
        return false;
    const char* szBaseName = GetBaseName(szPath);
    const char* szText = szBaseName ? szBaseName : szPath;

    long nID = 0;
    if (!MatchNoCase(szText, "w") || !ReadNumber(szText, nID) || !IsCustomWeaponID(nID))
        return false;
    if (pnID)
        *pnID = static_cast<int>(nID);

    // Slot 10 is refused along with the rest, so a registered weapon never looks like a free entry
    // to LoadCustomWeapons.
    long nSlot = 0;
    if (!MatchNoCase(szText, "_s") || !ReadNumber(szText, nSlot) || nSlot < 0 || nSlot >= WEAPON_SLOT_COUNT)
        return false;
    if (pnSlot)
        *pnSlot = static_cast<int>(nSlot);

    long nBase = 0;
    // Bounding nBase before the cast matters where long is wider than int: 4294967320 would be cut
    // to 24 and pass.
    if (!MatchNoCase(szText, "_l") || !ReadNumber(szText, nBase) || nBase < 0 || nBase > 81 ||
        !IsCustomWeaponBase(static_cast<int>(nBase)))
        return false;
    if (pnBase)
        *pnBase = static_cast<int>(nBase);

    return *szText == '_';
}

void LoadCustomWeapons(CServerFileList* pFileList)
{
    // Done before the early return, so an empty store also drops weapons registered earlier.
    ResetCustomWeapons();

    std::vector<const char*> paths;
    if (pFileList)
        pFileList->ListByPrefix(paths, "weapons/");
    if (paths.empty())
    {
        LogMessage("[WEAPONS] No custom weapons to load.");
        return;
    }

    for (const char* szPath : paths)
    {
        if (!EndsWithNoCase(szPath, ".7z"))
            continue;

        int nID = 0;
        int nSlot = 0;
        int nBase = 0;
        if (!ParseCustomWeaponName(szPath, &nID, &nSlot, &nBase))
        {
            LogMessage("[WEAPONS] Filename '%s' not in valid format for a custom weapon file.", szPath);
            continue;
        }
        // The message says slot, but it is the weapon ID that is taken.
        if (GetWeaponSlot(nID) != WEAPON_SLOT_NONE)
        {
            LogMessage("[WEAPONS] Error loading '%s' as weapon - slot already in use.", szPath);
            continue;
        }
        g_CustomWeapons.aEntries[nID - CUSTOM_WEAPON_FIRST] = {nSlot, nBase};
    }
}
