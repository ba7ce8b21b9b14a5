/*
 * Decides whether a player may take a seat in a vehicle, and by which door. Decide takes a
 * snapshot of the vehicle and the style, door and seat codes of the request, picks the rules for
 * the model kind, and returns either a refusal code or the door slot, seat and time limit.
 * PlacementFor goes the other way, from a seat number to the codes that request it, so its values
 * must stay in step with the forms Decide accepts. Nothing is stored between calls; acting on the
 * answer is left to the caller.
 */
#include "players/seatrules.h"

namespace SeatRules
{
namespace
{
// Any kind other than these two is handled by the single-seat rules.
constexpr int KIND_ORDINARY = 0;
constexpr int KIND_TWO_SEATER = 1;

// The forms through a door of an ordinary vehicle.
struct SDoorForm
{
    // The first three fields are the key a request must match; the next two are the result it
    // gets.
    uint8_t nSeatCode;
    uint8_t nStyle;
    uint8_t nDoorCode;
    // Index into abDoorFree of the view.
    uint8_t nDoorSlot;
    // DRIVER_SEAT or an index into abPassengerFree.
    uint8_t nPassengerSeat;
    // Limits the row to models 155 and 171, which FindOrdinaryForm tests.
    bool bOnlyRearDoorModels;
};

// Style 11 with door code 4 stands here twice: both rows use door slot 2, and only the seat code
// decides between the driver's seat and passenger seat 0.
constexpr SDoorForm DOOR_FORMS[] = {
    {SEAT_CODE_DRIVER, 15, 1, 0, DRIVER_SEAT, false}, {SEAT_CODE_DRIVER, 15, 3, 0, DRIVER_SEAT, true},
    {SEAT_CODE_DRIVER, 11, 4, 2, DRIVER_SEAT, false}, {SEAT_CODE_PASSENGER, 11, 4, 2, 0, false},
    {SEAT_CODE_PASSENGER, 16, 2, 1, 1, false},        {SEAT_CODE_PASSENGER, 12, 8, 3, 2, false},
};

// Direct passenger forms (placed by a plugin): style 1, 2, 3.
constexpr uint8_t DIRECT_PASSENGER_DOOR[] = {2, 1, 3};

// These models get the longer limit only through door slots 1 and 3.
constexpr int SLOW_PASSENGER_MODELS[] = {143, 146, 157, 158, 170, 179, 189, 212};

bool IsSlowPassengerModel(int nModel)
{
    for (int nSlow : SLOW_PASSENGER_MODELS)
        if (nSlow == nModel)
            return true;
    return false;
}

// The order of the tests sets the priority: a direct placement beats the limit of model 167, which
// beats the rest. A passenger of model 143 gets 6000 through door slot 1, but 4000 through slot 2.
uint32_t OrdinaryTimeLimit(int nModel, uint8_t nDoorCode, uint8_t nDoorSlot, uint8_t nPassengerSeat)
{
    if (nDoorCode == DOOR_CODE_DIRECT)
        return 2000;
    if (nModel == 167)
        return 7000;
    if (nPassengerSeat == DRIVER_SEAT)
        return nDoorSlot == 2 ? 5000 : 4000;
    if ((nDoorSlot == 1 || nDoorSlot == 3) && IsSlowPassengerModel(nModel))
        return 6000;
    return 4000;
}

// Sets the code alone and leaves the other fields at their defaults. Accepted decisions never set
// nCode, so its default has to mean acceptance.
SEntryDecision Refuse(uint8_t nCode)
{
    SEntryDecision decision;
    decision.nCode = nCode;
    return decision;
}

// Writes to decision only when it returns true. A direct request that fits neither direct form
// still goes on to the table.
bool FindOrdinaryForm(const SSeatView& view, uint8_t nStyle, uint8_t nDoorCode, uint8_t nSeatCode, bool bForced,
                      SEntryDecision& decision)
{
    if (nDoorCode == DOOR_CODE_DIRECT)
    {
        if (nSeatCode == SEAT_CODE_DRIVER && nStyle == 0)
        {
            decision.nDoorSlot = 0;
            decision.nPassengerSeat = DRIVER_SEAT;
            return true;
        }
        // Passengers may be placed directly only when bForced is set; a driver needs no such flag.
        if (nSeatCode == SEAT_CODE_PASSENGER && bForced && nStyle >= 1 && nStyle <= 3)
        {
            // Style 2 gives door slot 1 and passenger seat 1, the same pair the table gives for
            // style 16 with door code 2.
            decision.nDoorSlot = DIRECT_PASSENGER_DOOR[nStyle - 1];
            decision.nPassengerSeat = static_cast<uint8_t>(nStyle - 1);
            return true;
        }
    }
    for (const SDoorForm& form : DOOR_FORMS)
    {
        if (form.nSeatCode != nSeatCode || form.nStyle != nStyle || form.nDoorCode != nDoorCode)
            continue;
        if (form.bOnlyRearDoorModels && view.nModel != 155 && view.nModel != 171)
            continue;
        decision.nDoorSlot = form.nDoorSlot;
        decision.nPassengerSeat = form.nPassengerSeat;
        return true;
    }
    return false;
}

SEntryDecision DecideOrdinary(const SSeatView& view, uint8_t nStyle, uint8_t nDoorCode, uint8_t nSeatCode, bool bForced)
{
    SEntryDecision decision;
    // When no form fits, the code names the first part that is wrong: seat code, then style, then
    // the door. A driver with style 15 and door code 2 passes the first two tests and gets
    // ENTRY_BAD_DOOR_FORM.
    if (!FindOrdinaryForm(view, nStyle, nDoorCode, nSeatCode, bForced, decision))
    {
        if (nSeatCode != SEAT_CODE_DRIVER && nSeatCode != SEAT_CODE_PASSENGER)
            return Refuse(ENTRY_BAD_SEAT_CODE);
        if (nSeatCode == SEAT_CODE_DRIVER && nStyle != 15 && nStyle != 11)
            return Refuse(ENTRY_BAD_DRIVER_STYLE);
        if (nSeatCode == SEAT_CODE_PASSENGER && nStyle != 11 && nStyle != 16 && nStyle != 12)
            return Refuse(ENTRY_BAD_PASSENGER_STYLE);
        return Refuse(ENTRY_BAD_DOOR_FORM);
    }
    if (decision.nPassengerSeat == DRIVER_SEAT)
    {
        // Door slot 2 is the one used for passenger seat 0, so a driver can come in that way only
        // while that seat is empty.
        if (decision.nDoorSlot == 2 && !view.abPassengerFree[0])
            return Refuse(ENTRY_DOOR_BLOCKED_BY_PASSENGER);
        if (!view.abDoorFree[decision.nDoorSlot])
            return Refuse(ENTRY_DRIVER_DOOR_IN_USE);
        if (!view.bDriverFree)
            return Refuse(ENTRY_DRIVER_SEAT_TAKEN);
    }
    else
    {
        if (!view.abDoorFree[decision.nDoorSlot])
            return Refuse(ENTRY_PASSENGER_DOOR_IN_USE);
        if (!view.abPassengerFree[decision.nPassengerSeat])
            return Refuse(ENTRY_PASSENGER_SEAT_TAKEN);
    }
    // Tested last, so a taken seat in a locked vehicle is reported as taken, not as locked.
    if (view.bLocked)
        return Refuse(ENTRY_LOCKED);
    decision.nTimeLimitMs = OrdinaryTimeLimit(view.nModel, nDoorCode, decision.nDoorSlot, decision.nPassengerSeat);
    return decision;
}

// Here the style and door code only have to be valid for the seat code; the seat alone must be
// free. No door slot is chosen, and the time limit is the same for each form.
SEntryDecision DecideTwoSeater(const SSeatView& view, uint8_t nStyle, uint8_t nDoorCode, uint8_t nSeatCode,
                               bool bForced)
{
    SEntryDecision decision;
    decision.nTimeLimitMs = 2500;
    const bool bDirectDriver = nSeatCode == SEAT_CODE_DRIVER && nStyle == 0 && nDoorCode == DOOR_CODE_DIRECT;
    const bool bDirectPassenger =
        bForced && nSeatCode == SEAT_CODE_PASSENGER && nStyle == 1 && nDoorCode == DOOR_CODE_DIRECT;
    if (!bDirectDriver && !bDirectPassenger)
    {
        if (nSeatCode == SEAT_CODE_DRIVER && nDoorCode != 5)
            return Refuse(ENTRY_TWO_SEATER_BAD_DRIVER_DOOR);
        if (nSeatCode == SEAT_CODE_DRIVER && nStyle != 11 && nStyle != 15 && nStyle != 19)
            return Refuse(ENTRY_TWO_SEATER_BAD_DRIVER_STYLE);
        if (nSeatCode == SEAT_CODE_PASSENGER && nDoorCode != 10)
            return Refuse(ENTRY_TWO_SEATER_BAD_PASSENGER_DOOR);
        if (nSeatCode == SEAT_CODE_PASSENGER && nStyle != 12 && nStyle != 16)
            return Refuse(ENTRY_TWO_SEATER_BAD_PASSENGER_STYLE);
        // Unknown seat codes pass the four tests above and are caught here, so the else branch
        // below deals with passengers only.
        if (nSeatCode != SEAT_CODE_DRIVER && nSeatCode != SEAT_CODE_PASSENGER)
            return Refuse(ENTRY_TWO_SEATER_BAD_SEAT_CODE);
    }
    if (nSeatCode == SEAT_CODE_DRIVER)
    {
        if (!view.bDriverFree)
            return Refuse(ENTRY_TWO_SEATER_DRIVER_TAKEN);
        decision.nPassengerSeat = DRIVER_SEAT;
    }
    else
    {
        if (!view.abPassengerFree[0])
            return Refuse(ENTRY_TWO_SEATER_PASSENGER_TAKEN);
        decision.nPassengerSeat = 0;
    }
    return decision;
}

// The one valid request is all zeros, and the seat in question is the driver's.
SEntryDecision DecideSingleSeat(const SSeatView& view, uint8_t nStyle, uint8_t nDoorCode, uint8_t nSeatCode)
{
    if (nStyle != 0 || nDoorCode != 0 || nSeatCode != 0)
        return Refuse(ENTRY_SINGLE_SEAT_BAD_FORM);
    if (!view.bDriverFree)
        return Refuse(ENTRY_SINGLE_SEAT_TAKEN);
    SEntryDecision decision;
    decision.nTimeLimitMs = 2000;
    return decision;
}
}

// bForced only opens the direct passenger forms; a taken seat is refused all the same.
SEntryDecision Decide(const SSeatView& view, uint8_t nStyle, uint8_t nDoorCode, uint8_t nSeatCode, bool bForced)
{
    if (view.nModelKind == KIND_ORDINARY)
        return DecideOrdinary(view, nStyle, nDoorCode, nSeatCode, bForced);
    if (view.nModelKind == KIND_TWO_SEATER)
        return DecideTwoSeater(view, nStyle, nDoorCode, nSeatCode, bForced);
    return DecideSingleSeat(view, nStyle, nDoorCode, nSeatCode);
}

// Seat 0 is the driver and passengers count from 1, one more than their index in SSeatView.
// Ordinary seat 2 without bDirect gives style 16 and door code 2, which Decide turns into
// passenger seat 1. On false, placement is left untouched. Direct passenger placements pass Decide
// only with bForced.
bool PlacementFor(int nModelKind, int nSeat, bool bDirect, SPlacement& placement)
{
    if (nModelKind == KIND_ORDINARY)
    {
        if (nSeat == 0)
            placement =
                bDirect ? SPlacement{0, DOOR_CODE_DIRECT, SEAT_CODE_DRIVER} : SPlacement{15, 1, SEAT_CODE_DRIVER};
        else if (nSeat >= 1 && nSeat <= 3 && bDirect)
            placement = SPlacement{static_cast<uint8_t>(nSeat), DOOR_CODE_DIRECT, SEAT_CODE_PASSENGER};
        else if (nSeat == 1)
            placement = SPlacement{11, 4, SEAT_CODE_PASSENGER};
        else if (nSeat == 2)
            placement = SPlacement{16, 2, SEAT_CODE_PASSENGER};
        else if (nSeat == 3)
            placement = SPlacement{12, 8, SEAT_CODE_PASSENGER};
        else
            return false;
        return true;
    }
    if (nModelKind == KIND_TWO_SEATER)
    {
        // Uses door codes 5 and 10, the only ones DecideTwoSeater takes for a driver and a
        // passenger who are not placed directly.
        if (nSeat == 0)
            placement =
                bDirect ? SPlacement{0, DOOR_CODE_DIRECT, SEAT_CODE_DRIVER} : SPlacement{11, 5, SEAT_CODE_DRIVER};
        else if (nSeat == 1)
            placement = bDirect ? SPlacement{1, DOOR_CODE_DIRECT, SEAT_CODE_PASSENGER}
                                : SPlacement{12, 10, SEAT_CODE_PASSENGER};
        else
            return false;
        return true;
    }
    if (nSeat != 0)
        return false;
    // The all-zero form DecideSingleSeat asks for; bDirect makes no difference here.
    placement = SPlacement{0, 0, 0};
    return true;
}

// Gives the code Decide would return for an occupied driver's seat, so a caller with its own check
// can report it alike.
uint8_t DriverTakenCode(int nModelKind)
{
    if (nModelKind == KIND_ORDINARY)
        return ENTRY_DRIVER_SEAT_TAKEN;
    return nModelKind == KIND_TWO_SEATER ? ENTRY_TWO_SEATER_DRIVER_TAKEN : ENTRY_SINGLE_SEAT_TAKEN;
}

// Matches what Decide returns for an unknown seat code. Single-seat models have one code for every
// wrong form.
uint8_t MissingSeatCode(int nModelKind)
{
    if (nModelKind == KIND_ORDINARY)
        return ENTRY_BAD_SEAT_CODE;
    return nModelKind == KIND_TWO_SEATER ? ENTRY_TWO_SEATER_BAD_SEAT_CODE : ENTRY_SINGLE_SEAT_BAD_FORM;
}
}
