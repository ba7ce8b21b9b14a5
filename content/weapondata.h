#pragma once

#include <cstdint>
#include <map>
#include <utility>

class CPlayer;

// Overrides of the 25 properties of the built-in weapons 0..33, which the
// clients know the defaults of. The server only stores them, answers
// plugins, and tells every client at once and every newcomer at join.
constexpr int WEAPON_DATA_WEAPONS = 34;
constexpr int WEAPON_DATA_FIELDS = 25;

// (weapon, field) -> the 32-bit word the clients get: an integer or the bits
// of a float32, by the field's kind. A key is present only while overridden.
using CWeaponDataMap = std::map<std::pair<int32_t, int32_t>, uint32_t>;
extern CWeaponDataMap g_mapWeaponData;

bool IsWeaponDataIntegerField(int nField);
// The word of a value, by the field's kind (core/tuningword.h); a value that
// is not finite gives 0.
uint32_t EncodeWeaponDataValue(int nField, double dValue);
// Integer fields read back unsigned (a stored -1 is 4294967295).
double DecodeWeaponDataValue(int nField, uint32_t nWord);

// False (nothing stored or sent) for a weapon outside 0..33, a field outside
// 1..25 or a value that is not finite.
bool SetWeaponDataValue(int nWeapon, int nField, double dValue);
// The override, else the built-in default (0.0 outside the table).
double GetWeaponDataValue(int nWeapon, int nField);
double GetDefaultWeaponDataValue(int nWeapon, int nField);
bool IsWeaponDataValueModified(int nWeapon, int nField);
// The resets answer 1 and tell the clients only when something was removed,
// except ResetAllWeaponData, which always tells them.
int ResetWeaponDataValue(int nWeapon, int nField);
int ResetWeaponData(int nWeapon);
void ResetAllWeaponData();

// A one-entry message 222 to the player, or to every connection for null.
void SendWeaponDataValue(CPlayer* pPlayer, int nWeapon, int nField, uint32_t nWord);
// The map's entries in key order, in messages of at most 20 entries.
void SendWeaponDataValues(CPlayer* pPlayer, const CWeaponDataMap& map);
// The newcomer's share of the join data; nothing without overrides.
void SendWeaponDataTo(CPlayer* pPlayer);
