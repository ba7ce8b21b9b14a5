#pragma once

class CPlayer;

// Weapon data overrides (message 222) for a joining player; sent only when
// plugins have overridden something.
inline void SendWeaponDataTo(CPlayer*) {}
