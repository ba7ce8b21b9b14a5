#pragma once

#include <cstddef>
#include <cstdint>

// The texts of the death lines; CServer::GetWeaponName names the weapon or
// cause of a death reason.
const char* GetBodyPartName(int nIndex);
// False for the causes that have no body part to name (fire, gas, falls, explosions).
bool ReasonHasBodyPart(int nReason);

// One side of a death line: his colour (only its 24 colour bits are shown)
// and his name.
struct SDeathParty
{
    uint32_t nColour;
    const char* szName;
};

// The line announcing a death, with or without a killer (pKiller null).
void FormatDeathLine(char* szBuffer, size_t nSize, const SDeathParty& victim, const SDeathParty* pKiller,
                     int32_t nReason, int32_t nBodyPart);
