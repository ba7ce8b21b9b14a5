/*
 * Turns a pickup's model into its effect on the player, and works out the health or armour left by
 * a top-up, both as pure functions without state.
 */
#include "world/pickupeffects.h"

namespace PickupEffects
{
namespace
{
constexpr int32_t FIRST_SET_WEAPON_MODEL = 259; // weapons 1..11, in order
constexpr int32_t LAST_SET_WEAPON_MODEL = 269;
constexpr int32_t FIRST_GIVE_WEAPON_MODEL = 270;
constexpr int32_t MONEY_MODEL = 337;
constexpr int32_t HEALTH_MODEL = 366;
constexpr int32_t ARMOUR_MODEL = 368;
constexpr int64_t TOP_UP_LIMIT = 99;
constexpr uint8_t TOP_UP_FULL = 100;

// Models 270..290; weapon 13 comes from none of them.
constexpr int8_t GIVE_WEAPONS[] = {12, 14, 15, 16, 17, 18, 27, 19, 20, 21, 26, 22, 23, 24, 25, 28, 29, 30, 31, 32, 33};
constexpr int32_t GIVE_WEAPON_COUNT = static_cast<int32_t>(sizeof(GIVE_WEAPONS) / sizeof(GIVE_WEAPONS[0]));
}

SEffect Of(int32_t nModel)
{
    if (nModel >= FIRST_SET_WEAPON_MODEL && nModel <= LAST_SET_WEAPON_MODEL)
        return {EKind::SET_WEAPON, nModel - FIRST_SET_WEAPON_MODEL + 1};
    // Indexed by the offset from 270: model 276 is entry 6, weapon 27. The table's length sets the
    // upper bound.
    if (nModel >= FIRST_GIVE_WEAPON_MODEL && nModel < FIRST_GIVE_WEAPON_MODEL + GIVE_WEAPON_COUNT)
        return {EKind::GIVE_WEAPON, GIVE_WEAPONS[nModel - FIRST_GIVE_WEAPON_MODEL]};
    switch (nModel)
    {
    case MONEY_MODEL:
        return {EKind::MONEY, 0};
    case HEALTH_MODEL:
        return {EKind::HEALTH, 0};
    case ARMOUR_MODEL:
        return {EKind::ARMOUR, 0};
    default:
        return {EKind::NONE, 0};
    }
}

bool TopUp(uint8_t nCurrent, int32_t nQuantity, uint8_t* pNew)
{
    const int64_t nSum = static_cast<int64_t>(nCurrent) + nQuantity;
    // From 60, a quantity of 39 gives 99 and one of 500 gives 100.
    const int64_t nResult = nSum > TOP_UP_LIMIT ? TOP_UP_FULL : nSum;
    // A quantity of 0 or less ends here, as does a current value of 100 or more; *pNew is then
    // left unwritten.
    if (nResult <= nCurrent)
        return false;
    *pNew = static_cast<uint8_t>(nResult);
    return true;
}
}
