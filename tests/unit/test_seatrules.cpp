/*
 * Checks the rules that turn a request to enter a vehicle, given as a style, a door code and a
 * seat code, into a refusal code or into a door slot, a seat and a time limit. One test turns each
 * table row into a view of the vehicle, passes it to Decide and compares the answer. The other
 * takes request forms from PlacementFor and feeds them back to Decide, so the two functions cannot
 * drift apart unnoticed.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "players/seatrules.h"

namespace
{
using namespace SeatRules;

// Names the one obstacle of a case. A row cannot hold two, so a refusal for something taken or
// locked has a single possible cause.
enum ETaken : uint8_t
{
    NONE_TAKEN,
    DRIVER_TAKEN,
    PASSENGER0_TAKEN,
    PASSENGER1_TAKEN,
    DOOR0_TAKEN,
    DOOR1_TAKEN,
    LOCKED
};

struct SEntryCase
{
    const char* szName;
    int nKind;
    int nModel;
    ETaken eTaken;
    uint8_t nStyle;
    uint8_t nDoorCode;
    uint8_t nSeatCode;
    bool bForced;
    // From here on the fields are expectations; those after nCode count only when the request is
    // accepted.
    uint8_t nCode;
    uint8_t nDoorSlot;
    uint8_t nPassengerSeat;
    uint32_t nLimit;
};

// Starts from a free, unlocked vehicle and takes away what eTaken names, so NONE_TAKEN leaves each
// flag set here free. Only elements 0 and 1 of the arrays are written; any further element keeps
// the default of SSeatView.
SSeatView ViewOf(const SEntryCase& c)
{
    SSeatView view;
    view.nModelKind = c.nKind;
    view.nModel = c.nModel;
    view.bLocked = c.eTaken == LOCKED;
    view.bDriverFree = c.eTaken != DRIVER_TAKEN;
    view.abPassengerFree[0] = c.eTaken != PASSENGER0_TAKEN;
    view.abPassengerFree[1] = c.eTaken != PASSENGER1_TAKEN;
    view.abDoorFree[0] = c.eTaken != DOOR0_TAKEN;
    view.abDoorFree[1] = c.eTaken != DOOR1_TAKEN;
    return view;
}

// In the seat column D stands for the driver's seat; in the door slot column N says that no door
// is used.
constexpr uint8_t D = DRIVER_SEAT;
constexpr uint8_t N = NO_DOOR;

// Neighbouring rows often differ in one value to pin down one rule. Style 16 with door code 2 and
// seat code 17 gives slot 1 and passenger seat 1 on both models 170 and 171, but a limit of 6000
// on the first and 4000 on the second. Taking passenger seat 0 turns the accepted form 11, 4, 18
// into refusal 7.
const SEntryCase CASES[] = {
    // Ordinary vehicles: accepted forms with their door slot, seat and limit.
    {"driver door 1", 0, 140, NONE_TAKEN, 15, 1, 18, false, 0, 0, D, 4000},
    {"driver direct", 0, 140, NONE_TAKEN, 0, 255, 18, false, 0, 0, D, 2000},
    {"driver on model 167", 0, 167, NONE_TAKEN, 15, 1, 18, false, 0, 0, D, 7000},
    {"driver through slot 2", 0, 140, NONE_TAKEN, 11, 4, 18, false, 0, 2, D, 5000},
    {"driver door 3 on model 155", 0, 155, NONE_TAKEN, 15, 3, 18, false, 0, 0, D, 4000},
    {"passenger seat 0", 0, 140, NONE_TAKEN, 11, 4, 17, false, 0, 2, 0, 4000},
    {"passenger seat 1 on model 170", 0, 170, NONE_TAKEN, 16, 2, 17, false, 0, 1, 1, 6000},
    {"passenger seat 1 on model 171", 0, 171, NONE_TAKEN, 16, 2, 17, false, 0, 1, 1, 4000},
    {"passenger seat 2", 0, 143, NONE_TAKEN, 12, 8, 17, false, 0, 3, 2, 6000},
    {"forced direct passenger", 0, 140, NONE_TAKEN, 1, 255, 17, true, 0, 2, 0, 2000},
    {"forced direct passenger 3", 0, 140, NONE_TAKEN, 3, 255, 17, true, 0, 3, 2, 2000},
    // One row per refusal code.
    {"seat code 3", 0, 140, NONE_TAKEN, 15, 1, 16, false, 3, N, D, 0},
    {"driver style 4", 0, 140, NONE_TAKEN, 16, 1, 18, false, 4, N, D, 0},
    {"unforced direct passenger 5", 0, 140, NONE_TAKEN, 1, 255, 17, false, 5, N, D, 0},
    {"no such door form 6", 0, 140, NONE_TAKEN, 15, 2, 18, false, 6, N, D, 0},
    {"door 3 only on 155 and 171: 6", 0, 140, NONE_TAKEN, 15, 3, 18, false, 6, N, D, 0},
    {"slot 2 blocked by passenger 7", 0, 140, PASSENGER0_TAKEN, 11, 4, 18, false, 7, N, D, 0},
    {"driver door in use 8", 0, 140, DOOR0_TAKEN, 15, 1, 18, false, 8, N, D, 0},
    {"driver seat taken 9", 0, 140, DRIVER_TAKEN, 15, 1, 18, false, 9, N, D, 0},
    {"passenger door in use 10", 0, 140, DOOR1_TAKEN, 16, 2, 17, false, 10, N, D, 0},
    {"passenger seat taken 11", 0, 140, PASSENGER1_TAKEN, 16, 2, 17, false, 11, N, D, 0},
    {"locked 50", 0, 140, LOCKED, 15, 1, 18, false, 50, N, D, 0},
    // Two-seaters: no doors, no lock.
    {"two-seater driver", 1, 166, NONE_TAKEN, 11, 5, 18, false, 0, N, D, 2500},
    {"two-seater locked driver", 1, 166, LOCKED, 11, 5, 18, false, 0, N, D, 2500},
    {"two-seater direct driver", 1, 166, NONE_TAKEN, 0, 255, 18, false, 0, N, D, 2500},
    {"two-seater passenger", 1, 166, NONE_TAKEN, 16, 10, 17, false, 0, N, 0, 2500},
    {"two-seater forced direct passenger", 1, 166, NONE_TAKEN, 1, 255, 17, true, 0, N, 0, 2500},
    {"two-seater seat code 12", 1, 166, NONE_TAKEN, 11, 5, 16, false, 12, N, D, 0},
    {"two-seater driver door 13", 1, 166, NONE_TAKEN, 11, 4, 18, false, 13, N, D, 0},
    {"two-seater driver style 14", 1, 166, NONE_TAKEN, 12, 5, 18, false, 14, N, D, 0},
    {"two-seater driver taken 15", 1, 166, DRIVER_TAKEN, 11, 5, 18, false, 15, N, D, 0},
    {"two-seater passenger door 16", 1, 166, NONE_TAKEN, 1, 255, 17, false, 16, N, D, 0},
    {"two-seater passenger style 17", 1, 166, NONE_TAKEN, 11, 10, 17, false, 17, N, D, 0},
    {"two-seater passenger taken 18", 1, 166, PASSENGER0_TAKEN, 12, 10, 17, false, 18, N, D, 0},
    // Single seats.
    {"single seat", 2, 136, LOCKED, 0, 0, 0, false, 0, N, D, 2000},
    {"single seat form 19", 2, 136, NONE_TAKEN, 15, 1, 18, false, 19, N, D, 0},
    {"single seat taken 20", 2, 136, DRIVER_TAKEN, 0, 0, 0, false, 20, N, D, 0},
};

TEST(SeatRulesTest, EachRequestFormGetsItsCodeDoorSeatAndLimit)
{
    for (const SEntryCase& c : CASES)
    {
        SCOPED_TRACE(c.szName);
        const SEntryDecision decision = Decide(ViewOf(c), c.nStyle, c.nDoorCode, c.nSeatCode, c.bForced);
        EXPECT_EQ(decision.nCode, c.nCode);
        // Refusal rows hold N, D and 0 as fillers, so only their code is compared.
        if (c.nCode != ENTRY_ACCEPTED)
            continue;
        EXPECT_EQ(decision.nDoorSlot, c.nDoorSlot);
        EXPECT_EQ(decision.nPassengerSeat, c.nPassengerSeat);
        EXPECT_EQ(decision.nTimeLimitMs, c.nLimit);
    }
}

TEST(SeatRulesTest, PlacementsAreFormsTheRulesAccept)
{
    // Seats run from -1 to 4, one step past both ends of the widest valid range, which is 0 to 3
    // for kind 0.
    for (int nKind = 0; nKind <= 2; nKind++)
        for (int nSeat = -1; nSeat <= 4; nSeat++)
            for (bool bDirect : {false, true})
            {
                SCOPED_TRACE(testing::Message() << "kind " << nKind << " seat " << nSeat << " direct " << bDirect);
                SPlacement placement{};
                const bool bHasSeat = PlacementFor(nKind, nSeat, bDirect, placement);
                const bool bExpected = nKind == 0   ? (nSeat >= 0 && nSeat <= 3)
                                       : nKind == 1 ? (nSeat == 0 || nSeat == 1)
                                                    : nSeat == 0;
                // Fatal, since after a wrong answer the placement may not hold a usable form.
                ASSERT_EQ(bHasSeat, bExpected);
                if (!bHasSeat)
                    continue;
                // Only kind and model are filled in; acceptance below relies on the defaults
                // describing an unlocked vehicle with free seats and doors.
                SSeatView view;
                view.nModelKind = nKind;
                view.nModel = 140;
                // Forced, because a direct passenger form is refused without it, as the row for
                // code 5 shows.
                const SEntryDecision decision =
                    Decide(view, placement.nStyle, placement.nDoorCode, placement.nSeatCode, true);
                EXPECT_EQ(decision.nCode, ENTRY_ACCEPTED);
                // Placements count the driver as seat 0, decisions count passengers from 0, so
                // placement seat 3 must come back as passenger seat 2.
                EXPECT_EQ(decision.nPassengerSeat, nSeat == 0 ? DRIVER_SEAT : nSeat - 1);
            }
    // These helpers must agree with the codes Decide gives in the table: 9, 15 and 20 for a taken
    // driver's seat, and 3, 12 and 19 for a seat code or form that does not fit the kind.
    EXPECT_EQ(DriverTakenCode(0), 9);
    EXPECT_EQ(DriverTakenCode(1), 15);
    EXPECT_EQ(DriverTakenCode(2), 20);
    EXPECT_EQ(MissingSeatCode(0), 3);
    EXPECT_EQ(MissingSeatCode(1), 12);
    EXPECT_EQ(MissingSeatCode(2), 19);
}
}
