#pragma once

#include <cstdint>

// What an automatic pickup does to the player who takes it, by its model.
// Weapons come from models 259..290, money from 337, health from 366 and
// armour from 368; every other model has no built-in effect.
namespace PickupEffects
{
enum class EKind : uint8_t
{
    NONE,
    SET_WEAPON,  // the weapon with one round
    GIVE_WEAPON, // the weapon with the pickup's quantity added
    MONEY,       // the quantity added, wrapping like every money sum
    HEALTH,      // raised by the quantity, to at most 100, never lowered
    ARMOUR
};

struct SEffect
{
    EKind eKind;
    int32_t nWeapon; // for the two weapon kinds
};

SEffect Of(int32_t nModel);

// What health or armour nCurrent becomes with nQuantity added: 100 once the
// sum passes 99. The sum is taken wide, so no quantity wraps it round; false
// when the result is not above nCurrent, which then stays as it is.
bool TopUp(uint8_t nCurrent, int32_t nQuantity, uint8_t* pNew);
}
