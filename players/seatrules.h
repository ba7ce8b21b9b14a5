#pragma once

#include <cstdint>

// The rules of a seat entry request: which request forms each kind of
// vehicle accepts, which door slot and seat a form reserves, whether the
// seat record lets it, and how long the entry may take. Pure: the seat code
// (players/playerseats.cpp) gives the vehicle's record and acts on the answer.
namespace SeatRules
{
constexpr uint8_t SEAT_CODE_DRIVER = 18;
constexpr uint8_t SEAT_CODE_PASSENGER = 17;
constexpr uint8_t DOOR_CODE_DIRECT = 255;
constexpr uint8_t NO_DOOR = 100;
constexpr uint8_t DRIVER_SEAT = 255;

enum EEntryCode : uint8_t
{
    ENTRY_ACCEPTED = 0,
    ENTRY_NOT_SPAWNED = 1,
    ENTRY_NO_VEHICLE = 2,
    ENTRY_BAD_SEAT_CODE = 3,
    ENTRY_BAD_DRIVER_STYLE = 4,
    ENTRY_BAD_PASSENGER_STYLE = 5,
    ENTRY_BAD_DOOR_FORM = 6,
    ENTRY_DOOR_BLOCKED_BY_PASSENGER = 7,
    ENTRY_DRIVER_DOOR_IN_USE = 8,
    ENTRY_DRIVER_SEAT_TAKEN = 9,
    ENTRY_PASSENGER_DOOR_IN_USE = 10,
    ENTRY_PASSENGER_SEAT_TAKEN = 11,
    ENTRY_TWO_SEATER_BAD_SEAT_CODE = 12,
    ENTRY_TWO_SEATER_BAD_DRIVER_DOOR = 13,
    ENTRY_TWO_SEATER_BAD_DRIVER_STYLE = 14,
    ENTRY_TWO_SEATER_DRIVER_TAKEN = 15,
    ENTRY_TWO_SEATER_BAD_PASSENGER_DOOR = 16,
    ENTRY_TWO_SEATER_BAD_PASSENGER_STYLE = 17,
    ENTRY_TWO_SEATER_PASSENGER_TAKEN = 18,
    ENTRY_SINGLE_SEAT_BAD_FORM = 19,
    ENTRY_SINGLE_SEAT_TAKEN = 20,
    ENTRY_LOCKED = 50,
    ENTRY_REFUSED_BY_PLUGIN = 70,
    ENTRY_PLAYER_DELETED = 80
};

// What the request meets on the vehicle: whether each seat and door slot
// is free (state 0), the lock, the model and its kind.
struct SSeatView
{
    int nModelKind = 0;
    int nModel = 0;
    bool bLocked = false;
    bool bDriverFree = true;
    bool abPassengerFree[8] = {true, true, true, true, true, true, true, true};
    bool abDoorFree[4] = {true, true, true, true};
};

struct SEntryDecision
{
    uint8_t nCode = ENTRY_ACCEPTED;
    uint8_t nDoorSlot = NO_DOOR;          // 0..3, or NO_DOOR
    uint8_t nPassengerSeat = DRIVER_SEAT; // 0..7, or DRIVER_SEAT
    uint32_t nTimeLimitMs = 0;
};

// The first refusal the request meets, or the reservation it makes.
SEntryDecision Decide(const SSeatView& view, uint8_t nStyle, uint8_t nDoorCode, uint8_t nSeatCode, bool bForced);

// The request PutInVehicle makes for a seat (0 driver, 1..3 passenger seats
// 0..2); false when the kind has no such seat.
struct SPlacement
{
    uint8_t nStyle;
    uint8_t nDoorCode;
    uint8_t nSeatCode;
};
bool PlacementFor(int nModelKind, int nSeat, bool bDirect, SPlacement& placement);

// The code a kind answers for a taken driver seat and for a seat it lacks.
uint8_t DriverTakenCode(int nModelKind);
uint8_t MissingSeatCode(int nModelKind);
}
