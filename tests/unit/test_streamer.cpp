// The stream core driven directly with test players and test entities: what
// each viewer is sent (stream-in, stream-out) and when, the bookkeeping
// behind it, the passes, the entity hooks, the visitors and the world keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "tests/unit/test_streamer_world.h"

namespace
{
// GoogleTest builds a new fixture for each test, so each one starts with its own world, streamer
// and event log. Tests arrange players and entities through W(), drive the streamer through S(),
// and compare what Events() returns with the messages they expect.
class StreamerTest : public testing::Test
{
protected:
    CTestWorld& W() { return *m_pWorld; }
    CTestStreamer& S() { return m_pWorld->Streamer(); }
    // The viewer's id comes first and the entity's second, as in the events. For players the order
    // decides the direction: Sees<TPlayers>(0, 1) asks whether 0 was sent 1, which can differ from
    // Sees<TPlayers>(1, 0).
    template <class K> bool Sees(int nViewer, int nEntity) { return S().IsStreamedId<K>(nViewer, nEntity); }
    // Turns a kind number from an event into the template tag the bit query needs. Spheres are the
    // default branch, so a kind added without its own case would be looked up among the spheres
    // and give a misleading answer.
    bool SeesKind(int nKind, int nViewer, int nEntity)
    {
        switch (nKind)
        {
        case TK_PLAYER:
            return Sees<TPlayers>(nViewer, nEntity);
        case TK_VEHICLE:
            return Sees<TVehicles>(nViewer, nEntity);
        case TK_PICKUP:
            return Sees<TPickups>(nViewer, nEntity);
        case TK_OBJECT:
            return Sees<TObjects>(nViewer, nEntity);
        case TK_CHECKPOINT:
            return Sees<TCheckpoints>(nViewer, nEntity);
        default:
            return Sees<TSpheres>(nViewer, nEntity);
        }
    }
    // Taking the events also empties the log, so each call returns only what was sent since the
    // previous one. Many tests call it and ignore the result, to drop the messages of their set-up
    // before the step they judge.
    std::vector<STestEvent> Events() { return W().TakeEvents(); }

    std::unique_ptr<CTestWorld> m_pWorld = std::make_unique<CTestWorld>();
};

// With one argument the point lies on the x axis, so the distance between two such points is
// simply the difference of their numbers.
CVector At(float fX, float fY = 0.0f, float fZ = 0.0f)
{
    return CVector(fX, fY, fZ);
}

// --- Bookkeeping ---------------------------------------------------------

TEST_F(StreamerTest, StreamingInTwiceSendsTwiceButKeepsOneBitAndOneNode)
{
    CTestPlayer* pPlayer = W().AddPlayer(0);
    // The last argument, false, files the vehicle without streaming it to anyone. Left at its
    // default, the creation itself would stream the entity in for viewers in range and add events
    // of its own.
    CTestEntity* pVehicle = W().Add<TVehicles>(3, At(5000), 1, false);
    // A direct StreamIn call applies no distance test, which lets tests set up pairs that an
    // evaluation would not have brought together.
    S().StreamIn<TVehicles>(pPlayer, pVehicle);
    S().StreamIn<TVehicles>(pPlayer, pVehicle);
    EXPECT_EQ(Events(), std::vector<STestEvent>({In(TK_VEHICLE, 0, 3), In(TK_VEHICLE, 0, 3)}));
    EXPECT_TRUE(Sees<TVehicles>(0, 3));
    // The bit alone would not reveal a repeated stream-in, since setting it twice leaves it set.
    // The node count does: a second node for the same vehicle would make it 2.
    EXPECT_EQ(S().CountListNodes<TVehicles>(0), 1);
}

TEST_F(StreamerTest, InOutInLeavesOneRecordAndTheNextEvaluationSendsNothing)
{
    CTestPlayer* pPlayer = W().AddPlayer(0);
    CTestEntity* pObject = W().Add<TObjects>(8, At(100), 1, false);
    S().StreamIn<TObjects>(pPlayer, pObject);
    S().StreamOut<TObjects>(pPlayer, pObject);
    EXPECT_FALSE(Sees<TObjects>(0, 8));
    EXPECT_FALSE(S().IsListedId<TObjects>(0, 8));
    S().StreamIn<TObjects>(pPlayer, pObject);
    EXPECT_EQ(S().CountListNodes<TObjects>(0), 1);
    // Drops the in, out and in of the set-up, so that the empty log below speaks for the
    // evaluation alone.
    Events();

    S().UpdatePlayer(pPlayer);
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(Sees<TObjects>(0, 8));
    EXPECT_EQ(S().CountListNodes<TObjects>(0), 1);
}

// The server must never believe a viewer lacks what he was sent, nor lose
// track of what he still holds: a stream-in is on record when its message
// goes out, and a stream-out's message goes out before the record changes.
TEST_F(StreamerTest, EveryKindIsOnRecordWhileItsStreamMessagesGoOut)
{
    std::vector<STestEvent> sent;
    std::vector<bool> onRecord;
    // The record is sampled inside the send callback because the order of sending and recording
    // can't be told afterwards: once the call has returned, the bit has its final value whichever
    // came first.
    W().m_OnSend = [&](const STestEvent& event)
    {
        sent.push_back(event);
        onRecord.push_back(SeesKind(event.nKind, event.nViewer, event.nEntity));
    };
    CTestPlayer* pPlayer = W().AddPlayer(0, true, At(0));
    W().AddPlayer(1, true, At(10));
    W().Add<TVehicles>(1, At(10), 1, false);
    W().Add<TPickups>(1, At(10), 1, false);
    W().Add<TObjects>(1, At(10), 1, false);
    W().Add<TCheckpoints>(1, At(10), 1, false);
    W().Add<TSpheres>(1, At(10), 1, false);
    S().UpdatePlayer(pPlayer);
    // 3000 units is beyond the reach of all six kinds, so the second evaluation sends the
    // stream-outs. For the player kind, that is player 1 losing player 0.
    W().Place(pPlayer, At(3000));
    S().UpdatePlayer(pPlayer);

    bool abIn[TK_COUNT] = {}, abOut[TK_COUNT] = {};
    ASSERT_EQ(sent.size(), onRecord.size());
    for (size_t i = 0; i < sent.size(); i++)
    {
        EXPECT_TRUE(onRecord[i]) << (sent[i].eType == EV_IN ? "in" : "out") << " kind " << sent[i].nKind;
        (sent[i].eType == EV_IN ? abIn : abOut)[sent[i].nKind] = true;
    }
    // Without this check the loop above would also pass on an empty log. Each kind must have been
    // seen going in and going out at least once for the test to prove anything about it.
    for (int nKind = 0; nKind < TK_COUNT; nKind++)
    {
        EXPECT_TRUE(abIn[nKind]) << nKind;
        EXPECT_TRUE(abOut[nKind]) << nKind;
    }
}

// The parameter is the occupant's seat: 0 is the driver's, higher numbers are passenger seats. The
// refusal must not depend on which one is taken.
class VehicleOutRefusal : public StreamerTest, public testing::WithParamInterface<int>
{
};

// The client must never lose a vehicle while it shows someone in a seat.
TEST_P(VehicleOutRefusal, WhileTheViewerSeesAnOccupant)
{
    const int nSeat = GetParam();
    CTestPlayer* pViewer = W().AddPlayer(0, true, At(5000));
    CTestPlayer* pOccupant = W().AddPlayer(1, true, At(5000));
    CTestEntity* pVehicle = W().Add<TVehicles>(7, At(5000), 1, false);
    W().Seat(pOccupant, pVehicle, nSeat);
    // The vehicle has to come first. A seated player streams in only for a viewer who already has
    // his vehicle, so with these two lines swapped the assertion below would fail.
    S().StreamIn<TVehicles>(pViewer, pVehicle);
    ASSERT_TRUE(S().StreamIn<TPlayers>(pViewer, pOccupant));
    Events();

    // A refusal shows in three places: the call returns false, no message goes out, and the bit
    // stays set. If the bit were cleared without a message, the server would forget a vehicle the
    // client still shows.
    EXPECT_FALSE(S().StreamOut<TVehicles>(pViewer, pVehicle));
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(Sees<TVehicles>(0, 7));

    // Once the occupant is out for this viewer, nothing holds the vehicle any longer. The occupant
    // is still in his seat, so it is what the viewer sees that counts, not whether the seat is
    // taken.
    S().StreamOut<TPlayers>(pViewer, pOccupant);
    EXPECT_TRUE(S().StreamOut<TVehicles>(pViewer, pVehicle));
    EXPECT_EQ(Events(), std::vector<STestEvent>({Out(TK_PLAYER, 0, 1), Out(TK_VEHICLE, 0, 7)}));
    EXPECT_FALSE(Sees<TVehicles>(0, 7));
}

// The lambda builds the test name from the seat: 0 gives Driver, 1 gives Passenger1 and 8 gives
// Passenger8. GoogleTest needs these names to be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(Seats, VehicleOutRefusal, testing::Values(0, 1, 8),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("Driver") : "Passenger" + std::to_string(info.param);
                         });

TEST_F(StreamerTest, SeatedPlayerStreamsInOnlyForViewersWhoHaveHisVehicle)
{
    CTestPlayer* pWithout = W().AddPlayer(0, true, At(5000));
    CTestPlayer* pWith = W().AddPlayer(2, true, At(5000));
    CTestPlayer* pSeated = W().AddPlayer(1, true, At(5000));
    CTestEntity* pVehicle = W().Add<TVehicles>(12, At(5000), 1, false);
    W().Seat(pSeated, pVehicle, 0);
    // The only difference between the two viewers. Both stand where the seated player stands, so
    // distance and world can't explain why one gets him and the other does not.
    S().StreamIn<TVehicles>(pWith, pVehicle);
    Events();

    EXPECT_FALSE(S().StreamIn<TPlayers>(pWithout, pSeated));
    EXPECT_TRUE(S().StreamIn<TPlayers>(pWith, pSeated));
    EXPECT_EQ(Events(), std::vector<STestEvent>({In(TK_PLAYER, 2, 1)}));
    EXPECT_FALSE(Sees<TPlayers>(0, 1));
    EXPECT_TRUE(Sees<TPlayers>(2, 1));
}

TEST_F(StreamerTest, BitQueriesOutsideTheIdRangesAreFalse)
{
    W().AddPlayer(0);
    // The upper limits are exclusive: 3000 objects, 2000 pickups and 100 players mean that the ids
    // 3000, 2000 and 100 are already outside. Each must be rejected before it is used as an index,
    // as must -1, and a null viewer simply sees nothing.
    EXPECT_FALSE(Sees<TObjects>(0, 3000));
    EXPECT_FALSE(Sees<TObjects>(0, -1));
    EXPECT_FALSE(Sees<TVehicles>(100, 1));
    EXPECT_FALSE(Sees<TVehicles>(-1, 1));
    EXPECT_FALSE(Sees<TPickups>(0, 2000));
    EXPECT_FALSE(Sees<TPlayers>(0, 100));
    EXPECT_FALSE(S().IsStreamed<TPlayers>(nullptr, W().Player(0)));
}

TEST_F(StreamerTest, ARemovedEntityGoesOutForEveryViewerAndNothingOfItStays)
{
    W().AddPlayer(0, true, At(0));
    W().AddPlayer(1, true, At(50), 2); // another world: the two never see each other
    W().Add<TPickups>(5, At(20), 0);   // world 0 is seen from every world
    ASSERT_TRUE(Sees<TPickups>(0, 5));
    ASSERT_TRUE(Sees<TPickups>(1, 5));
    Events();

    W().Remove<TPickups>(5);
    // Removal tells the viewers in ascending id order. Both are told although they are in
    // different worlds, since the entity in world 0 was streamed to both.
    EXPECT_EQ(Events(), std::vector<STestEvent>({Out(TK_PICKUP, 0, 5), Out(TK_PICKUP, 1, 5)}));
    EXPECT_FALSE(Sees<TPickups>(0, 5));
    EXPECT_FALSE(S().IsListedId<TPickups>(1, 5));
    EXPECT_EQ(S().CountListNodes<TPickups>(0), 0);
    EXPECT_EQ(S().CountListNodes<TPickups>(1), 0);

    // Had the removal left a trace in either viewer's records, these evaluations could send a
    // second stream-out for an entity that no longer exists.
    S().UpdatePlayer(W().Player(0));
    S().UpdatePlayer(W().Player(1));
    EXPECT_TRUE(Events().empty());
}

// Every kind's full set is one row of bits: an entity taken out of a set of
// 500 comes back at the next evaluation, alone.
TEST_F(StreamerTest, OneEntityOutOfAFullSetComesBackAloneAtTheNextEvaluation)
{
    CTestPlayer* pPlayer = W().AddPlayer(0, true, At(0));
    // Each object streams in as it is created, because the player already stands 10 units away. No
    // evaluation is needed to reach 500.
    for (int i = 0; i < 500; i++)
        W().Add<TObjects>(i, At(10));
    EXPECT_EQ(S().CountListNodes<TObjects>(0), 500);

    S().StreamOut<TObjects>(pPlayer, W().Get<TObjects>(0));
    Events();
    S().UpdatePlayer(pPlayer);
    EXPECT_EQ(Events(), std::vector<STestEvent>({In(TK_OBJECT, 0, 0)}));
    EXPECT_EQ(S().CountListNodes<TObjects>(0), 500);

    // One more object still comes in, so 500 is just a large number here and not a limit on what a
    // viewer can hold.
    W().Add<TObjects>(500, At(10));
    EXPECT_EQ(S().CountListNodes<TObjects>(0), 501);
}

// --- Range tests ---------------------------------------------------------

struct SRangeCase
{
    const char* szName;
    bool bSpawned;
    CVector vecPoint;
    CVector vecAverageSpeed;
    float fRange;
    bool bInRange;
};

// The player stands at the origin, so a point's length is its distance: (3, 4, 12) is exactly 13
// away, and the limit itself counts as inside. A speed of 1.5 moves the second test point 60
// ahead, leaving 140 of the 200, within 150. A speed of 10 puts it at 400, which is 200 past the
// target. Only the two end points are tested, not the path between them.
const SRangeCase RANGE_CASES[] = {
    {"NotSpawnedIsNeverInRange", false, CVector(0, 0, 0), CVector(), 100, false},
    {"ExactlyAtTheRange", true, CVector(3, 4, 12), CVector(), 13, true},
    {"JustBeyond", true, CVector(3, 4, 12), CVector(), 12.99f, false},
    {"HeightCounts", true, CVector(0, 0, 321), CVector(), 320, false},
    {"LookAheadReaches", true, CVector(200, 0, 0), CVector(1.5f, 0, 0), 150, true},
    {"LookAheadOvershoots", true, CVector(200, 0, 0), CVector(10, 0, 0), 150, false},
    {"LookAheadAway", true, CVector(200, 0, 0), CVector(-1.5f, 0, 0), 150, false},
};

class RangeTest : public StreamerTest, public testing::WithParamInterface<SRangeCase>
{
};

TEST_P(RangeTest, PositionOrFortyTimesTheAverageSpeedAhead)
{
    const SRangeCase& c = GetParam();
    CTestPlayer* pPlayer = W().AddPlayer(0, c.bSpawned, At(0));
    pPlayer->m_vecAverageSpeed = c.vecAverageSpeed;
    EXPECT_EQ(S().IsInRange(pPlayer, c.vecPoint, c.fRange), c.bInRange);
    // Judged for a spectator by his target alone.
    CTestPlayer* pSpectator = W().AddPlayer(1, false, At(-3000));
    // The spectator himself is unspawned and 3000 away, so he could never pass on his own
    // position. With player 0 as target he must get the same answer as that player in each case,
    // including false while the target is not spawned.
    pSpectator->m_nSpectateTarget = 0;
    EXPECT_EQ(S().IsInRangeOfTarget(pSpectator, c.vecPoint, c.fRange), c.bInRange);
    EXPECT_EQ(S().IsInRangeOfPlayerOrTarget(pSpectator, c.vecPoint, c.fRange), c.bInRange);
}

INSTANTIATE_TEST_SUITE_P(Cases, RangeTest, testing::ValuesIn(RANGE_CASES),
                         [](const testing::TestParamInfo<SRangeCase>& info) { return info.param.szName; });

// The differences are 3, 4 and 12, so the result is 9 + 16 + 144 = 169. Such small whole numbers
// are exact in a float, which is why plain equality is enough. Swapping the points must change
// nothing.
TEST(StreamerDistance, SquaredDistanceInThreeDimensions)
{
    EXPECT_EQ(Streaming::DistanceSquared(CVector(1, 2, 3), CVector(4, 6, 15)), 169.0f);
    EXPECT_EQ(Streaming::DistanceSquared(CVector(4, 6, 15), CVector(1, 2, 3)), 169.0f);
}

// --- Players: hysteresis through the passes --------------------------------

struct SHysteresisCase
{
    const char* szName;
    float fFirst;
    float fThen; // 0: no second step
    bool bSeenAfter;
};

// Between 320 and 340 the answer depends on the past. A player first met at 330 stays out, while
// one who came in at 300 and then stands at 335 is kept. Past 340, as at 345, he goes out whatever
// came before.
const SHysteresisCase HYSTERESIS_CASES[] = {
    {"At330NeverComeIn", 330, 0, false},
    {"At300ComeInBothWays", 300, 0, true},
    {"From300To335StayIn", 300, 335, true},
    {"From300To345GoOut", 300, 345, false},
};

class PlayerHysteresis : public StreamerTest, public testing::WithParamInterface<SHysteresisCase>
{
};

TEST_P(PlayerHysteresis, InAt320OutBeyond340)
{
    const SHysteresisCase& c = GetParam();
    W().AddPlayer(0, true, At(0));
    CTestPlayer* pOther = W().AddPlayer(1, true, At(c.fFirst));
    W().RunPlayerPass();
    if (c.fThen != 0)
    {
        // A case with a second step is only meaningful if the first one brought the pair together.
        // Otherwise a pair that never came in would look just like one that went out.
        ASSERT_TRUE(Sees<TPlayers>(0, 1));
        Events();
        W().Place(pOther, At(c.fThen));
        // A whole pass is needed rather than one evaluation. A player's evaluation streams him out
        // for those who see him, so both players must be evaluated before both directions are
        // gone.
        W().RunPlayerPass();
    }
    EXPECT_EQ(Sees<TPlayers>(0, 1), c.bSeenAfter);
    EXPECT_EQ(Sees<TPlayers>(1, 0), c.bSeenAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerHysteresis, testing::ValuesIn(HYSTERESIS_CASES),
                         [](const testing::TestParamInfo<SHysteresisCase>& info) { return info.param.szName; });

// The first evaluation that reaches either of them streams both ways; going
// out is judged from the viewer's side, at the seen player's evaluation.
TEST_F(StreamerTest, EachEvaluationStreamsThePlayerOutForHisViewers)
{
    CTestPlayer* pFirst = W().AddPlayer(0, true, At(0));
    CTestPlayer* pSecond = W().AddPlayer(1, true, At(300));
    // One evaluation is enough to bring the pair in both ways: player 0 gets player 1 and player 1
    // gets player 0, although player 1 has not been evaluated himself.
    S().UpdatePlayer(pFirst);
    EXPECT_EQ(Events(), std::vector<STestEvent>({In(TK_PLAYER, 0, 1), In(TK_PLAYER, 1, 0)}));

    W().Place(pSecond, At(345));
    // At 345 the pair is past the 340 limit, but evaluating player 0 only removes him from player
    // 1's view. Player 0 goes on seeing player 1 until player 1 is evaluated in turn.
    S().UpdatePlayer(pFirst);
    EXPECT_EQ(Events(), std::vector<STestEvent>({Out(TK_PLAYER, 1, 0)}));
    S().UpdatePlayer(pSecond);
    EXPECT_EQ(Events(), std::vector<STestEvent>({Out(TK_PLAYER, 0, 1)}));
}

TEST_F(StreamerTest, PlayersOfAnotherWorldOrUnspawnedNeverComeIn)
{
    // The others are only 10 and 20 units away, far inside the stream-in range, so just the world
    // and the spawn state can keep them out.
    W().AddPlayer(0, true, At(0));
    W().AddPlayer(1, true, At(10), 2);
    W().AddPlayer(2, false, At(20));
    W().RunPlayerPass();
    EXPECT_TRUE(Events().empty());
}

// --- Vehicles ---------------------------------------------------------------

struct SVehicleCase
{
    const char* szName;
    float fFirst;
    float fThen; // 0: no second step
    int nHolder; // 0: nobody, 1: a driver the player sees, 2: the player himself is seated
    bool bStreamedAfter;
};

// Vehicles come in at 280 and go out beyond 300, so 290 is not enough to bring one in. At 310 it
// would go out, unless the player sees its driver or sits in it himself.
const SVehicleCase VEHICLE_CASES[] = {
    {"At290NotIn", 290, 0, 0, false},
    {"At270In", 270, 0, 0, true},
    {"WalkingTo310GoesOut", 270, 310, 0, false},
    {"SeenDriverKeepsIt", 270, 310, 1, true},
    {"OwnSeatKeepsIt", 270, 310, 2, true},
};

class VehicleDistance : public StreamerTest, public testing::WithParamInterface<SVehicleCase>
{
};

TEST_P(VehicleDistance, InAt280OutBeyond300)
{
    const SVehicleCase& c = GetParam();
    CTestEntity* pVehicle = W().Add<TVehicles>(3, At(0), 1, false);
    CTestPlayer* pPlayer = W().AddPlayer(0, true, At(c.fFirst));
    // The driver sits at the vehicle's place, 270 from the player at first and 310 after the move.
    // 310 is still within the 340 at which players go out, so the driver stays visible and the
    // vehicle is refused its stream-out.
    if (c.nHolder == 1)
        W().Seat(W().AddPlayer(1, true, At(0)), pVehicle, 0);
    else if (c.nHolder == 2)
        W().Seat(pPlayer, pVehicle, 0);
    S().UpdatePlayer(pPlayer);
    if (c.fThen != 0)
    {
        ASSERT_TRUE(Sees<TVehicles>(0, 3));
        W().Place(pPlayer, At(c.fThen));
        S().UpdatePlayer(pPlayer);
    }
    EXPECT_EQ(Sees<TVehicles>(0, 3), c.bStreamedAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, VehicleDistance, testing::ValuesIn(VEHICLE_CASES),
                         [](const testing::TestParamInfo<SVehicleCase>& info) { return info.param.szName; });

// --- Look-ahead ---------------------------------------------------------------

TEST_F(StreamerTest, MovingPlayerGetsAPickupAheadBeforeHeIsWithinItsDistance)
{
    CTestPlayer* pPlayer = W().AddPlayer(0, true, At(0));
    W().Add<TPickups>(4, At(113, 113), 1, false); // 160 away diagonally
    S().UpdatePlayer(pPlayer);
    EXPECT_FALSE(Sees<TPickups>(0, 4));

    // The speed is the only thing that changes between the two evaluations. The look-ahead point
    // becomes (10, 10), from which the pickup is 103 away along each axis, about 146 in all. The
    // player himself stays put, so an evaluation that looked only at his position would find
    // nothing to do.
    pPlayer->m_vecAverageSpeed = CVector(0.25f, 0.25f, 0); // 10 along each axis in 40 steps
    S().UpdatePlayer(pPlayer);
    EXPECT_TRUE(Sees<TPickups>(0, 4));
    EXPECT_EQ(Events(), std::vector<STestEvent>({In(TK_PICKUP, 0, 4)}));
}

// --- World changes of a player -------------------------------------------------

TEST_F(StreamerTest, WorldChangeStreamsOutTheOldWorldAndInTheNewInOneCall)
{
    CTestPlayer* pPlayer = W().AddPlayer(0, true, At(0), 1);
    W().AddPlayer(1, true, At(30), 1);
    W().AddPlayer(2, true, At(40), 2);
    for (int nWorld = 1; nWorld <= 2; nWorld++)
    {
        // World 1 gets the id 10 in each kind and world 2 the id 20, so the id in an event tells
        // which world the entity belongs to.
        const int nBase = nWorld * 10;
        W().Add<TObjects>(nBase, At(10), nWorld, false);
        W().Add<TPickups>(nBase, At(10), nWorld, false);
        W().Add<TVehicles>(nBase, At(10), nWorld, false);
        W().Add<TCheckpoints>(nBase, At(10), nWorld, false);
        W().Add<TSpheres>(nBase, At(10), nWorld, false);
    }
    W().RunPlayerPass();
    ASSERT_TRUE(Sees<TPlayers>(0, 1));
    ASSERT_TRUE(Sees<TPlayers>(1, 0));
    Events();

    // Only the field changes here; nothing is streamed until UpdatePlayerNow acts on it in the
    // next line.
    pPlayer->m_nWorld = 2;
    S().UpdatePlayerNow(pPlayer);
    // The order of the list is part of the contract. All stream-outs come before the first
    // stream-in. Players go out before vehicles, since a vehicle is refused while its occupant is
    // seen, and come in after them, since a seated player needs his vehicle to be there first.
    EXPECT_EQ(Events(), std::vector<STestEvent>({
                            Out(TK_OBJECT, 0, 10),
                            Out(TK_PICKUP, 0, 10),
                            Out(TK_PLAYER, 1, 0), // he goes out for the old world
                            Out(TK_PLAYER, 0, 1), // and the old world goes out for him, now
                            Out(TK_VEHICLE, 0, 10),
                            Out(TK_CHECKPOINT, 0, 10),
                            Out(TK_SPHERE, 0, 10),
                            In(TK_VEHICLE, 0, 20),
                            In(TK_PLAYER, 0, 2),
                            In(TK_PLAYER, 2, 0),
                            In(TK_PICKUP, 0, 20),
                            In(TK_OBJECT, 0, 20),
                            In(TK_CHECKPOINT, 0, 20),
                            In(TK_SPHERE, 0, 20),
                        }));
}

TEST_F(StreamerTest, SeatedPlayerMovedToAnotherWorldLeavesTheSeatAndLosesTheVehicle)
{
    CTestPlayer* pDriver = W().AddPlayer(0, true, At(0));
    CTestPlayer* pPassenger = W().AddPlayer(1, true, At(0));
    CTestEntity* pVehicle = W().Add<TVehicles>(6, At(0), 1, false);
    W().Seat(pDriver, pVehicle, 0);
    W().Seat(pPassenger, pVehicle, 1);
    W().RunPlayerPass();
    ASSERT_TRUE(Sees<TPlayers>(0, 1));
    ASSERT_TRUE(Sees<TVehicles>(0, 6));
    Events();

    pDriver->m_nWorld = 3;
    S().UpdatePlayerNow(pDriver);
    // The player's own seat would hold the vehicle in his view, so the seat is released before the
    // vehicle goes out. The passenger was taken out of his view earlier for the same reason. The
    // passenger himself keeps the vehicle, as he has not changed world.
    EXPECT_EQ(Events(), std::vector<STestEvent>({
                            Out(TK_PLAYER, 1, 0),
                            Out(TK_PLAYER, 0, 1),
                            {EV_LEAVE_SEAT, TK_VEHICLE, 0, 6, 0.0f},
                            Out(TK_VEHICLE, 0, 6),
                        }));
    // 0 stands for no vehicle.
    EXPECT_EQ(pDriver->GetSeatVehicleID(), 0);
}

// --- Spectators and owners -------------------------------------------------------

TEST_F(StreamerTest, DeadSpectatorSeesWhatIsNearHisTargetOneWay)
{
    CTestPlayer* pSpectator = W().AddPlayer(0, false, At(-3000));
    W().AddPlayer(1, true, At(1000));  // the target
    W().AddPlayer(2, true, At(1300));  // near the target
    W().AddPlayer(3, false, At(1100)); // near the target, not spawned
    W().AddPlayer(4, true, At(1400));  // beyond 320 of the target
    // The checkpoint is 200 from the target and belongs to player 2, so neither the spectator nor
    // his target owns it.
    W().Own(W().Add<TCheckpoints>(9, At(1200), 1, false), 2);
    W().Add<TPickups>(5, At(1100), 1, false);
    pSpectator->m_nSpectateTarget = 1;
    S().UpdatePlayer(pSpectator);

    // Measured from the target at 1000, player 2 is 300 away, player 3 is 100 away and player 4 is
    // 400 away. Player 3 is seen although he is not spawned: around a spectator's target the spawn
    // state is not tested, unlike between two living players.
    EXPECT_TRUE(Sees<TPlayers>(0, 1));
    EXPECT_TRUE(Sees<TPlayers>(0, 2));
    EXPECT_TRUE(Sees<TPlayers>(0, 3));
    EXPECT_FALSE(Sees<TPlayers>(0, 4));
    EXPECT_TRUE(Sees<TCheckpoints>(0, 9)); // owned by another: the target's query has no owner test
    EXPECT_TRUE(Sees<TPickups>(0, 5));
    // None of the living players is sent the spectator. Bringing players in for a spectator works
    // one way, whereas an evaluation of a spawned player brings both in.
    for (int nOther = 1; nOther <= 4; nOther++)
        EXPECT_FALSE(Sees<TPlayers>(nOther, 0)) << nOther;
}

TEST_F(StreamerTest, OwnedCheckpointStreamsOnlyForItsOwner)
{
    CTestPlayer* pOwner = W().AddPlayer(0, true, At(0));
    CTestPlayer* pOther = W().AddPlayer(1, true, At(0));
    // The owner is set before the first evaluation. Both players stand at the same point in the
    // same world, so ownership alone decides who gets the checkpoint and the sphere.
    W().Own(W().Add<TCheckpoints>(2, At(10), 1, false), 0);
    W().Own(W().Add<TSpheres>(2, At(10), 1, false), 0);
    S().UpdatePlayer(pOther);
    S().UpdatePlayer(pOwner);
    EXPECT_FALSE(Sees<TCheckpoints>(1, 2));
    EXPECT_FALSE(Sees<TSpheres>(1, 2));
    EXPECT_TRUE(Sees<TCheckpoints>(0, 2));
    EXPECT_TRUE(Sees<TSpheres>(0, 2));
}

struct SWorldRuleCase
{
    const char* szName;
    int nEntityWorld;
    bool bVisible; // for a player in world 3, secondary world 7, id 4
};

// The player's id is 4, and world 10004 is 10000 plus that id, which makes it his own private
// world. 10003 is the one of player 3 and stays hidden from him. World 0 is visible from anywhere.
const SWorldRuleCase WORLD_RULE_CASES[] = {
    {"WorldZeroFromEverywhere", 0, true}, {"OwnWorld", 3, true},           {"SecondaryWorld", 7, true},
    {"PrivateWorld", 10004, true},        {"OthersPrivate", 10003, false}, {"AnotherWorld", 5, false},
};

class WorldRule : public StreamerTest, public testing::WithParamInterface<SWorldRuleCase>
{
};

// Pickups and their kin use the player's worlds; vehicles need his own world.
TEST_P(WorldRule, PickupsBySeenWorldsVehiclesBySameWorld)
{
    const SWorldRuleCase& c = GetParam();
    CTestPlayer* pPlayer = W().AddPlayer(4, true, At(0), 3);
    pPlayer->m_nSecondaryWorld = 7;
    W().Add<TPickups>(1, At(10), c.nEntityWorld, false);
    W().Add<TVehicles>(1, At(10), c.nEntityWorld, false);
    S().UpdatePlayer(pPlayer);
    EXPECT_EQ(Sees<TPickups>(4, 1), c.bVisible);
    // Only world 3 lets the vehicle in. In world 0, his secondary world 7 or his private world
    // 10004 the pickup is seen, but the vehicle is not.
    EXPECT_EQ(Sees<TVehicles>(4, 1), c.nEntityWorld == 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, WorldRule, testing::ValuesIn(WORLD_RULE_CASES),
                         [](const testing::TestParamInfo<SWorldRuleCase>& info) { return info.param.szName; });

// --- Pass scheduling ---------------------------------------------------------------

TEST_F(StreamerTest, OnePlayerPerTickAndOnePassPerSecond)
{
    // The ids 3 and 7 leave gaps, so the pass has to skip the empty slots within a tick and reach
    // a connected player each time.
    W().AddPlayer(3, true, At(0));
    W().AddPlayer(7, true, At(2000));
    W().Add<TPickups>(1, At(10), 1, false);
    W().Add<TPickups>(2, At(2010), 1, false);

    const struct
    {
        uint32_t nTime;
        // One more than the id just evaluated, so 4 after player 3 and 8 after player 7. It is 0
        // while no pass is running.
        int nNextPlayerAfter;
        // What the tick has to send. The pickup next to each player shows whose turn it was.
        std::vector<STestEvent> events;
    } ticks[] = {
        {0, 0, {}},    {999, 0, {}},  {1000, 4, {In(TK_PICKUP, 3, 1)}}, {1005, 8, {In(TK_PICKUP, 7, 2)}},
        {1010, 0, {}}, // finds the end of the pass
        {1999, 0, {}}, {2000, 4, {}},
    };
    // Counts the ticks on which the player pass has work: 1000, 1005, 1010 and 2000. The one at
    // 1010 evaluates nobody but still counts, as it looks for the next player and ends the pass.
    // The one at 1999 is only 999 after the last start, so a second runs from the start of a pass
    // and not from its end.
    int nStreamingSteps = 0;
    for (const auto& tick : ticks)
    {
        SCOPED_TRACE(tick.nTime);
        W().m_nTime = tick.nTime;
        S().Process();
        EXPECT_EQ(S().GetNextPlayer(), tick.nNextPlayerAfter);
        EXPECT_EQ(Events(), tick.events);
        nStreamingSteps += tick.nTime >= 1000 && tick.nTime != 1999 ? 1 : 0;
    }
    EXPECT_EQ(W().m_anStageCalls[0], nStreamingSteps);
    // Each counted call adds 7 to the stage's time, so four calls must add up to 28. A call that
    // was counted but not timed, or timed twice, would show here.
    EXPECT_EQ(W().m_anStageTime[0], 7u * static_cast<uint64_t>(nStreamingSteps));
}

// A pass started just before the clock wraps must not be followed by another
// a few milliseconds later.
TEST_F(StreamerTest, PassTimersSurviveTheClockWrapping)
{
    W().AddPlayer(0, true, At(0));
    // 256 below the point where a 32-bit clock starts again from zero.
    const uint32_t nStart = 0xFFFFFF00u;
    W().m_nTime = nStart;
    S().Process();
    W().m_nTime = nStart + 5;
    S().Process(); // ends the pass
    ASSERT_EQ(S().GetNextPlayer(), 0);
    const int nCalls = W().m_anStageCalls[0];

    // At 16 the clock has not wrapped yet. At 500 it reads 244 and at 999 it reads 743, both far
    // smaller than the start time. A plain comparison of the two would take this for a very long
    // or a negative wait.
    for (uint32_t nLater : {16u, 500u, 999u})
    {
        W().m_nTime = nStart + nLater; // wraps past zero from 256 on
        S().Process();
        EXPECT_EQ(W().m_anStageCalls[0], nCalls) << nLater;
    }
    // The clock now reads 744. Subtracting the start as unsigned 32-bit values still gives 1000,
    // so the next pass is due and evaluates player 0.
    W().m_nTime = nStart + 1000;
    S().Process();
    EXPECT_EQ(W().m_anStageCalls[0], nCalls + 1);
    EXPECT_EQ(S().GetNextPlayer(), 1);
}

TEST_F(StreamerTest, VehiclePassOffersOneVehiclePerTick)
{
    W().AddPlayer(0, true, At(0));
    W().Add<TVehicles>(2, At(50), 1);
    // A far higher id than the first vehicle's. The second tick has to cross the whole gap and
    // still handle just one vehicle.
    W().Add<TVehicles>(900, At(60), 1);
    Events();
    W().m_nTime = 1000;
    S().Process();
    EXPECT_EQ(S().GetNextVehicle(), 3);
    W().m_nTime = 1005;
    S().Process();
    EXPECT_EQ(S().GetNextVehicle(), 901);
    W().m_nTime = 1010;
    S().Process();
    // The pass starts again at 1, not at 0, since the vehicle ids begin at 1.
    EXPECT_EQ(S().GetNextVehicle(), 1);
    std::vector<int> offered;
    // The player pass runs on the same ticks and may log events of its own, so only the offers of
    // vehicle sync are picked out.
    for (const STestEvent& event : Events())
        if (event.eType == EV_OFFER_SYNC)
            offered.push_back(event.nEntity);
    EXPECT_EQ(offered, std::vector<int>({2, 900}));
    // Two ticks for the two vehicles and a third that finds no more and ends the pass.
    EXPECT_EQ(W().m_anStageCalls[1], 3);
}

// --- Entity hooks ---------------------------------------------------------------------

struct SPickupMoveCase
{
    const char* szName;
    float fTo;
    bool bStays;
};

class PickupMove : public StreamerTest, public testing::WithParamInterface<SPickupMoveCase>
{
};

TEST_P(PickupMove, AMovedPickupIsReJudgedAtOnce)
{
    W().AddPlayer(0, true, At(0));
    CTestEntity* pPickup = W().Add<TPickups>(1, At(100));
    ASSERT_TRUE(Sees<TPickups>(0, 1));
    Events();
    // Moving the pickup re-judges its viewers by itself. No evaluation of the player follows, so
    // the result below comes from the entity hook alone.
    W().Move<TPickups>(pPickup, At(GetParam().fTo));
    EXPECT_EQ(Sees<TPickups>(0, 1), GetParam().bStays);
    EXPECT_EQ(Events().size(), GetParam().bStays ? 0u : 1u);
}

// A pickup already held has some slack beyond the distance at which it comes in: 165 is still
// kept, 175 is not. A pickup at rest about 160 away would not have come in for a standing player.
INSTANTIATE_TEST_SUITE_P(Cases, PickupMove,
                         testing::Values(SPickupMoveCase{"To165Stays", 165, true},
                                         SPickupMoveCase{"To175GoesOut", 175, false}),
                         [](const testing::TestParamInfo<SPickupMoveCase>& info) { return info.param.szName; });

TEST_F(StreamerTest, CreatedObjectStreamsInBeforeAnyPass)
{
    W().AddPlayer(0, true, At(0));
    W().AddPlayer(1, true, At(500));
    W().Add<TObjects>(3, At(200));
    // Player 0 is 200 from the object and gets it on creation, while player 1 is 300 from it and
    // does not. No evaluation has run.
    EXPECT_EQ(Events(), std::vector<STestEvent>({In(TK_OBJECT, 0, 3)}));
}

TEST_F(StreamerTest, OwnedCheckpointMovedToAnotherPlayerIsNeitherStreamedInNorOut)
{
    W().AddPlayer(0, true, At(3000)); // the owner, far away
    W().AddPlayer(1, true, At(0));
    CTestEntity* pCheckpoint = W().Add<TCheckpoints>(4, At(50));
    ASSERT_TRUE(Sees<TCheckpoints>(1, 4)); // unowned at first
    CTestEntity* pSecond = W().Add<TCheckpoints>(5, At(-3000));
    W().Own(pSecond, 0);
    W().Own(pCheckpoint, 0);
    Events();

    // The second checkpoint lands 20 units from player 1, who would get it if it were unowned. The
    // first then moves to the other side of him and is still held by him from before it had an
    // owner. The hook passes over viewers who are not the owner, in both directions, so neither
    // move sends him anything.
    W().Move<TCheckpoints>(pSecond, At(20));
    W().Move<TCheckpoints>(pCheckpoint, At(-20));
    EXPECT_TRUE(Events().empty());
    EXPECT_FALSE(Sees<TCheckpoints>(1, 5));
    EXPECT_TRUE(Sees<TCheckpoints>(1, 4));
}

TEST_F(StreamerTest, VehicleMovedToAnotherWorldDropsItsOccupantsAndChangesViewers)
{
    CTestPlayer* pDriver = W().AddPlayer(0, true, At(0), 1);
    W().AddPlayer(1, true, At(100), 1);
    W().AddPlayer(2, true, At(200), 5);
    // In the vehicle's new world but 290 away, inside the band between 280 and 300 where a vehicle
    // is kept but not brought in. He therefore gets nothing, whereas player 2 at 200 does.
    W().AddPlayer(3, true, At(290), 5);
    CTestEntity* pVehicle = W().Add<TVehicles>(9, At(0), 1);
    W().Seat(pDriver, pVehicle, 0);
    Events();

    W().SetWorld<TVehicles>(pVehicle, 5);
    // The driver leaves his seat first, because his own seat would block the stream-out. The
    // viewers of the old world then lose the vehicle before those of the new one get it.
    EXPECT_EQ(Events(), std::vector<STestEvent>({
                            {EV_LEAVE_SEAT, TK_VEHICLE, 0, 9, 0.0f},
                            Out(TK_VEHICLE, 0, 9),
                            Out(TK_VEHICLE, 1, 9),
                            In(TK_VEHICLE, 2, 9),
                        }));
    // 255 marks an empty seat.
    EXPECT_EQ(pVehicle->m_anSeats[0], 255);
}

TEST_F(StreamerTest, MovedVehicleWhoseControllerLacksItIsHandedOver)
{
    W().AddPlayer(0, true, At(2000));
    CTestEntity* pVehicle = W().Add<TVehicles>(9, At(0), 1);
    // Player 0 is named controller although he is 2000 away and was never sent the vehicle, the
    // state the hook has to notice.
    pVehicle->m_nSyncController = 0;
    Events();
    W().Move<TVehicles>(pVehicle, At(10));
    // Both checks report, since player 0 is still 1990 away after the move and the re-stream in
    // between gives him nothing.
    EXPECT_EQ(W().Count({EV_REASSIGN_SYNC, TK_VEHICLE, -1, 9, 0.0f}), 2); // before and after the re-stream
}

// The controller loses the vehicle in the re-stream itself: checked again after it.
TEST_F(StreamerTest, ControllerWhoLosesTheVehicleInTheReStreamIsReplaced)
{
    W().AddPlayer(0, true, At(0));
    CTestEntity* pVehicle = W().Add<TVehicles>(9, At(10), 1);
    ASSERT_TRUE(Sees<TVehicles>(0, 9));
    pVehicle->m_nSyncController = 0;
    Events();
    W().Move<TVehicles>(pVehicle, At(400));
    // Here the check before the re-stream finds nothing wrong, as the player still has the
    // vehicle. The re-stream at 400 takes it away, and only the second check asks for a new
    // controller, hence a single request after the stream-out.
    EXPECT_EQ(Events(), std::vector<STestEvent>({Out(TK_VEHICLE, 0, 9), {EV_REASSIGN_SYNC, TK_VEHICLE, -1, 9, 0.0f}}));
}

TEST_F(StreamerTest, DeletingAVehicleWithADriver)
{
    CTestPlayer* pDriver = W().AddPlayer(5, true, At(0));
    W().AddPlayer(2, true, At(100));
    W().AddPlayer(7, true, At(3000));
    CTestEntity* pVehicle = W().Add<TVehicles>(4, At(0), 1);
    W().Seat(pDriver, pVehicle, 0);
    pVehicle->m_nSyncController = 5;
    Events();

    W().Remove<TVehicles>(4);
    // Control is cleared and the driver put out before anything is streamed, so no seat holds the
    // vehicle back. The stream-outs then follow by ascending viewer id. Player 7, 3000 away, never
    // had it and is not told.
    EXPECT_EQ(Events(), std::vector<STestEvent>({
                            {EV_CLEAR_SYNC, TK_VEHICLE, 5, 4, 0.0f},
                            {EV_LEAVE_SEAT, TK_VEHICLE, 5, 4, 0.0f},
                            Out(TK_VEHICLE, 2, 4),
                            Out(TK_VEHICLE, 5, 4),
                        }));
    EXPECT_FALSE(Sees<TVehicles>(2, 4));
    EXPECT_FALSE(Sees<TVehicles>(5, 4));
}

// An occupant who is going away himself is not taken out of his seat; his
// viewers must still lose the vehicle, and him first, since a client never
// shows a player in a vehicle it does not know.
TEST_F(StreamerTest, DeletingAVehicleWhoseOccupantIsGoingAwayTakesBothFromEveryViewer)
{
    CTestPlayer* pOccupant = W().AddPlayer(5, true, At(0));
    W().AddPlayer(2, true, At(100));
    W().AddPlayer(7, true, At(150));
    CTestEntity* pVehicle = W().Add<TVehicles>(4, At(0), 1);
    W().Seat(pOccupant, pVehicle, 0);
    W().RunPlayerPass();
    ASSERT_TRUE(Sees<TPlayers>(2, 5));
    ASSERT_TRUE(Sees<TVehicles>(7, 4));
    Events();

    // Set before the vehicle is removed, so the removal finds an occupant it must not take out of
    // his seat.
    pOccupant->m_bDeletePending = true;
    W().Remove<TVehicles>(4);
    // 255 in the first event means the vehicle had no controller. There is no seat release, so the
    // occupant has to go out first for each viewer or the vehicle would be refused. The occupant,
    // being on his way out, is sent nothing himself.
    EXPECT_EQ(Events(), std::vector<STestEvent>({
                            {EV_CLEAR_SYNC, TK_VEHICLE, 255, 4, 0.0f},
                            Out(TK_PLAYER, 2, 5),
                            Out(TK_VEHICLE, 2, 4),
                            Out(TK_PLAYER, 7, 5),
                            Out(TK_VEHICLE, 7, 4),
                        }));
    // Player 5 was sent no stream-out, yet his bit must be cleared too. A bit left behind would
    // make a later vehicle with the same id look as if he already had it.
    for (int nViewer : {2, 5, 7})
        EXPECT_FALSE(Sees<TVehicles>(nViewer, 4)) << nViewer;

    // His own removal has nothing left to tell them.
    W().RemovePlayer(5);
    for (const STestEvent& event : Events())
        EXPECT_FALSE(event.nKind == TK_PLAYER && event.nEntity == 5) << event.nViewer;
}

// --- Leaving and dying ----------------------------------------------------------------

TEST_F(StreamerTest, LeaverGoesOutNewestViewerFirstAndLeavesNothingBehind)
{
    CTestPlayer* pLeaver = W().AddPlayer(1, true, At(0));
    CTestPlayer* pFour = W().AddPlayer(4, true, At(5000));
    CTestPlayer* pNine = W().AddPlayer(9, true, At(5000));
    // Both viewers are about 5000 away, so only the direct calls make them see the leaver. Their
    // order matters: 4 is entered first and 9 second, which is the reverse of the order expected
    // below.
    S().StreamIn<TPlayers>(pFour, pLeaver);
    S().StreamIn<TPlayers>(pNine, pLeaver);
    W().Add<TObjects>(2, At(10));
    W().Add<TVehicles>(2, At(10));
    W().Add<TPickups>(2, At(10));
    Events();

    W().RemovePlayer(1);
    // The leaver first goes out for those who see him, from the newest entry back, and then loses
    // what he held himself. Players 4 and 9 are not streamed out for him, since he was never sent
    // them.
    EXPECT_EQ(Events(), std::vector<STestEvent>({
                            Out(TK_PLAYER, 9, 1),
                            Out(TK_PLAYER, 4, 1),
                            Out(TK_VEHICLE, 1, 2),
                            Out(TK_OBJECT, 1, 2),
                            Out(TK_PICKUP, 1, 2),
                        }));
    EXPECT_EQ(S().CountListNodes<TPlayers>(1), 0);
    EXPECT_EQ(S().CountListNodes<TVehicles>(1), 0);
    EXPECT_EQ(S().CountListNodes<TObjects>(1), 0);
    EXPECT_EQ(S().CountListNodes<TPickups>(1), 0);
    EXPECT_FALSE(Sees<TPlayers>(4, 1));
    EXPECT_FALSE(Sees<TPlayers>(9, 1));

    // The next player in the slot starts with nothing and is streamed anew.
    W().AddPlayer(1, true, At(5010));
    // Joining the slot streams nothing by itself, and the records of the previous player must not
    // shine through before the first evaluation.
    EXPECT_FALSE(Sees<TObjects>(1, 2));
    EXPECT_FALSE(Sees<TPlayers>(4, 1));
    S().UpdatePlayer(W().Player(1));
    // One cell, newest first: 9 was filed after 4.
    EXPECT_EQ(Events(), std::vector<STestEvent>(
                            {In(TK_PLAYER, 1, 9), In(TK_PLAYER, 9, 1), In(TK_PLAYER, 1, 4), In(TK_PLAYER, 4, 1)}));
}

struct SRejoinCase
{
    const char* szName;
    bool bRemovedProperly; // false: the slot was freed without the removal hook
};

class Rejoin : public StreamerTest, public testing::WithParamInterface<SRejoinCase>
{
};

// A player streamed to many leaves; the newcomer in his slot inherits none of
// it, even if the previous owner's state was never released.
TEST_P(Rejoin, NewcomerInheritsNothingOfTheSlot)
{
    for (int i = 0; i < 20; i++)
        W().AddPlayer(i, true, At(static_cast<float>(i)));
    W().Add<TObjects>(1, At(5));
    W().Add<TCheckpoints>(1, At(5));
    W().RunPlayerPass();
    ASSERT_TRUE(Sees<TPlayers>(12, 5));
    ASSERT_TRUE(Sees<TObjects>(5, 1));

    if (GetParam().bRemovedProperly)
        W().RemovePlayer(5);
    else
    {
        // The grid node is part of the player object, so it must be taken out of the grid before
        // the object is freed, or the grid would keep a pointer into freed memory. The bits and
        // lists of the slot are left as they were on purpose.
        S().GetGrid<TPlayers>()->Remove(&W().Player(5)->m_GridNode);
        W().m_apPlayers[5].reset();
    }
    Events();

    W().AddPlayer(5, true, At(3));
    for (int i = 0; i < 20; i++)
    {
        // Checked before any evaluation has run, so it must be the joining that clears the slot,
        // in both directions: what others held of player 5 and what he held of them. A bit left
        // over would suppress the stream-in he needs.
        EXPECT_FALSE(Sees<TPlayers>(i, 5)) << i;
        EXPECT_FALSE(Sees<TPlayers>(5, i)) << i;
    }
    EXPECT_FALSE(Sees<TObjects>(5, 1));
    EXPECT_FALSE(Sees<TCheckpoints>(5, 1));
    EXPECT_EQ(S().CountListNodes<TPlayers>(5), 0);
    EXPECT_EQ(S().CountListNodes<TObjects>(5), 0);

    // His first evaluation sends him everything and everyone.
    S().UpdatePlayer(W().Player(5));
    int nPlayerIns = 0, nObjectIns = 0;
    for (const STestEvent& event : Events())
    {
        nPlayerIns += event.eType == EV_IN && event.nKind == TK_PLAYER ? 1 : 0;
        nObjectIns += event.eType == EV_IN && event.nKind == TK_OBJECT ? 1 : 0;
    }
    // 19 other players, each pair streamed both ways, gives 38. If even one old bit had survived,
    // the count would be lower.
    EXPECT_EQ(nPlayerIns, 2 * 19);
    EXPECT_EQ(nObjectIns, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, Rejoin,
                         testing::Values(SRejoinCase{"AfterRemoval", true}, SRejoinCase{"AfterAVanishedOwner", false}),
                         [](const testing::TestParamInfo<SRejoinCase>& info) { return info.param.szName; });

// The same in a world sparse enough that his cells are walked rather than
// every object swept: what the vanished owner held must not count as held.
TEST_F(StreamerTest, NewcomerWhereTheCellsAreWalkedIsSentWhatTheVanishedOwnerHeld)
{
    // 398 objects share one distant spot. They make the object pool large compared with the few
    // cells around the player, which decides how his evaluation searches.
    for (int nId = 2; nId < 400; nId++)
        W().Add<TObjects>(nId, At(-2000.0f, -1900.0f), 1, false);
    W().Add<TObjects>(1, At(5));
    W().AddPlayer(5, true, At(3));
    S().UpdatePlayer(W().Player(5));
    ASSERT_EQ(Events(), std::vector<STestEvent>({In(TK_OBJECT, 5, 1)}));

    S().GetGrid<TPlayers>()->Remove(&W().Player(5)->m_GridNode);
    W().m_apPlayers[5].reset();
    W().AddPlayer(5, true, At(3));
    S().UpdatePlayer(W().Player(5));
    // The newcomer stands where the old player stood and nothing else has changed, so the same
    // single stream-in must be sent again. An object still counted as held would be silently left
    // out.
    EXPECT_EQ(Events(), std::vector<STestEvent>({In(TK_OBJECT, 5, 1)}));
}

TEST_F(StreamerTest, DeathWithoutTargetStreamsEverythingOut)
{
    W().AddPlayer(0, true, At(0));
    W().AddPlayer(1, true, At(100));
    W().Add<TPickups>(3, At(10));
    W().Add<TSpheres>(3, At(10));
    W().RunPlayerPass();
    Events();

    W().KillPlayer(0);
    // Death acts at once, without waiting for an evaluation. The dead player loses what he saw,
    // and player 1 loses him in the same call, although 100 units would normally keep them
    // together.
    EXPECT_EQ(Events(), std::vector<STestEvent>(
                            {Out(TK_PLAYER, 0, 1), Out(TK_PLAYER, 1, 0), Out(TK_PICKUP, 0, 3), Out(TK_SPHERE, 0, 3)}));
    EXPECT_EQ(S().CountListNodes<TPickups>(0), 0);
    EXPECT_EQ(S().CountListNodes<TPlayers>(0), 0);
}

TEST_F(StreamerTest, DeathWhileSpectatingKeepsWhatIsNearTheTarget)
{
    CTestPlayer* pDying = W().AddPlayer(0, true, At(0));
    W().AddPlayer(1, true, At(100));  // the target
    W().AddPlayer(2, true, At(-200)); // 300 from the target
    W().AddPlayer(3, true, At(-300)); // 400 from the target
    W().Add<TPickups>(1, At(-65));    // 165 from the target
    W().Add<TPickups>(2, At(-75));    // 175 from the target
    W().Add<TObjects>(1, At(-150));   // 250 from the target
    W().RunPlayerPass();
    Events();

    // The target has to be set before the death, since the death itself decides by it what may
    // stay.
    pDying->m_nSpectateTarget = 1;
    W().KillPlayer(0);
    // Distances now count from the target at 100. Player 2 at 300 and the object at 250 stay, and
    // player 3 at 400 goes. The pickup at 165 is too far to come in anew but is within the
    // distance at which a held one is kept, while the one at 175 is beyond it.
    EXPECT_EQ(Events(), std::vector<STestEvent>({
                            Out(TK_PLAYER, 0, 3),
                            Out(TK_PLAYER, 1, 0), // his viewer list, newest first
                            Out(TK_PLAYER, 2, 0),
                            Out(TK_PLAYER, 3, 0),
                            Out(TK_PICKUP, 0, 2),
                        }));
    EXPECT_TRUE(Sees<TPlayers>(0, 1));
    EXPECT_TRUE(Sees<TPlayers>(0, 2));
    EXPECT_TRUE(Sees<TPickups>(0, 1));
    EXPECT_TRUE(Sees<TObjects>(0, 1));
}

// Dying while spectating cuts him down to his target's surroundings; when he
// spawns again where he died, standing still, his evaluation must bring back
// everything near him.
TEST_F(StreamerTest, RespawnAfterDyingWhileSpectatingBringsBackWhatIsNearHim)
{
    CTestPlayer* pPlayer = W().AddPlayer(0, true, At(0));
    W().AddPlayer(1, true, At(2000)); // the target, far away
    W().Add<TPickups>(1, At(10));
    W().Add<TObjects>(1, At(10));
    W().Add<TCheckpoints>(1, At(10));
    W().Add<TSpheres>(1, At(10));
    W().RunPlayerPass();
    Events();

    pPlayer->m_nSpectateTarget = 1;
    W().KillPlayer(0);
    EXPECT_EQ(Events(), std::vector<STestEvent>({Out(TK_OBJECT, 0, 1), Out(TK_PICKUP, 0, 1), Out(TK_CHECKPOINT, 0, 1),
                                                 Out(TK_SPHERE, 0, 1)}));
    // The far target is not brought in by the death itself. The first evaluation as a spectator
    // does that, and only towards the spectator.
    S().UpdatePlayer(pPlayer);
    EXPECT_EQ(Events(), std::vector<STestEvent>({In(TK_PLAYER, 0, 1)})); // his target

    pPlayer->m_bSpawned = true;
    W().Place(pPlayer, At(0));
    S().UpdatePlayerNow(pPlayer);
    // All four entities have to return although he has not moved since before his death. The
    // former target does not go out here, as that is judged when player 1 himself is evaluated.
    EXPECT_EQ(Events(), std::vector<STestEvent>(
                            {In(TK_PICKUP, 0, 1), In(TK_OBJECT, 0, 1), In(TK_CHECKPOINT, 0, 1), In(TK_SPHERE, 0, 1)}));
}

struct SNoSecondOutCase
{
    const char* szName;
    bool bDie; // else: leave
};

class NoSecondStreamOut : public StreamerTest, public testing::WithParamInterface<SNoSecondOutCase>
{
};

// A pair already streamed out keeps its node until the next prune; dying or
// leaving then must not send its stream-out again.
TEST_P(NoSecondStreamOut, ForPairsAlreadyOut)
{
    CTestPlayer* pPlayer = W().AddPlayer(0, true, At(0));
    CTestPlayer* pViewer = W().AddPlayer(1, true, At(100));
    CTestEntity* pObject = W().Add<TObjects>(6, At(10));
    W().RunPlayerPass();
    // Three direct stream-outs, covering both directions between the players and one object. The
    // dying or leaving player therefore appears as seen, as viewer and as holder of an entity.
    S().StreamOut<TPlayers>(pViewer, pPlayer);
    S().StreamOut<TPlayers>(pPlayer, pViewer);
    S().StreamOut<TObjects>(pPlayer, pObject);
    Events();

    if (GetParam().bDie)
        W().KillPlayer(0);
    else
        W().RemovePlayer(0);
    EXPECT_TRUE(Events().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, NoSecondStreamOut,
                         testing::Values(SNoSecondOutCase{"Death", true}, SNoSecondOutCase{"Leave", false}),
                         [](const testing::TestParamInfo<SNoSecondOutCase>& info) { return info.param.szName; });

// --- Delete-pending entities and players ----------------------------------------------

TEST_F(StreamerTest, DeletePendingPlayersAreNeitherEvaluatedNorStreamed)
{
    CTestPlayer* pPending = W().AddPlayer(0, true, At(0));
    W().AddPlayer(1, true, At(50));
    W().Add<TPickups>(1, At(10), 1, false);
    // Player 0 still stands near both the pickup and player 1. The mark alone must keep him from
    // being evaluated as a viewer and from being sent to player 1.
    pPending->m_bDeletePending = true;
    W().RunPlayerPass();
    EXPECT_EQ(Events(), std::vector<STestEvent>({In(TK_PICKUP, 1, 1)}));

    // Nor does a created entity stream in for him.
    W().Add<TObjects>(1, At(10));
    EXPECT_EQ(Events(), std::vector<STestEvent>({In(TK_OBJECT, 1, 1)}));
}

TEST_F(StreamerTest, DeletePendingEntitiesAreNotStreamedIn)
{
    CTestPlayer* pPlayer = W().AddPlayer(0, true, At(0));
    // The pickup is filed in the grid and lies 10 units away, so the search will find it. The mark
    // has to be checked for each hit before anything is sent.
    W().Add<TPickups>(1, At(10), 1, false)->m_bDeletePending = true;
    W().Add<TVehicles>(1, At(10), 1, false)->m_bDeletePending = true;
    S().UpdatePlayer(pPlayer);
    EXPECT_TRUE(Events().empty());
}

TEST_F(StreamerTest, VisitorsSkipDeletePendingViewers)
{
    CTestPlayer* pSeen = W().AddPlayer(0, true, At(0));
    W().AddPlayer(1, true, At(10));
    W().AddPlayer(2, true, At(20));
    CTestEntity* pObject = W().Add<TObjects>(1, At(5));
    W().RunPlayerPass();
    W().Player(1)->m_bDeletePending = true;

    std::vector<int> playerViewers, objectViewers;
    S().ForEachViewer<TPlayers>(pSeen, [&](CTestPlayer* pViewer) { playerViewers.push_back(pViewer->m_nId); });
    S().ForEachViewer<TObjects>(pObject, [&](CTestPlayer* pViewer) { objectViewers.push_back(pViewer->m_nId); });
    // The seen player is not his own viewer, which leaves 2 here. He does hold the object, so he
    // appears in the second list, where the marked player 1 is missing as well.
    EXPECT_EQ(playerViewers, std::vector<int>({2}));
    EXPECT_EQ(objectViewers, std::vector<int>({0, 2}));
}

// --- Visitors ------------------------------------------------------------------------------

TEST_F(StreamerTest, PlayerViewerVisitorWalksOnlyRemainingViewersNewestFirst)
{
    CTestPlayer* pSeen = W().AddPlayer(0, true, At(5000));
    std::vector<int> viewers;
    auto collect = [&](CTestPlayer* pViewer) { viewers.push_back(pViewer->m_nId); };
    S().ForEachViewer<TPlayers>(pSeen, collect);
    EXPECT_TRUE(viewers.empty());

    // Entered in the order 3, 1, 2, so the first and the last entry are removed below and the
    // middle one has to survive with its links intact.
    for (int nId : {3, 1, 2})
        S().StreamIn<TPlayers>(W().AddPlayer(nId, true, At(5000)), pSeen);
    W().RemovePlayer(3);
    W().RemovePlayer(2);
    S().ForEachViewer<TPlayers>(pSeen, collect);
    EXPECT_EQ(viewers, std::vector<int>({1}));
    // For players the list belongs to the one who is seen and holds his viewers. Player 0 was sent
    // nobody here, yet his count is 1, for the remaining viewer. For the other kinds the list
    // holds what the player himself has.
    EXPECT_EQ(S().CountListNodes<TPlayers>(0), 1);
}

TEST_F(StreamerTest, EntityViewerVisitorRunsOverIdsAscending)
{
    // Joined out of order on purpose. Unlike the visitor for players, the one for entities goes by
    // id, so the result must be 2, 5, 9 whatever the order of joining.
    for (int nId : {9, 2, 5})
        W().AddPlayer(nId, true, At(0));
    W().AddPlayer(4, true, At(3000));
    CTestEntity* pSphere = W().Add<TSpheres>(1, At(10));
    std::vector<int> viewers;
    S().ForEachViewer<TSpheres>(pSphere, [&](CTestPlayer* pViewer) { viewers.push_back(pViewer->m_nId); });
    EXPECT_EQ(viewers, std::vector<int>({2, 5, 9}));
}

// --- Plugin code inside the walks -------------------------------------------------------------

// Plugin code inside the seat-release event deletes the vehicle he left and
// another one, then moves him, which re-evaluates him at once and prunes the
// very list the outer walk is on: the outer walk must neither touch the
// freed nodes nor repeat what the inner one did.
TEST_F(StreamerTest, NestedEvaluationInsideASeatReleaseDoesNotDisturbTheOuterWalk)
{
    CTestPlayer* pPlayer = W().AddPlayer(0, true, At(0), 1);
    for (int nId = 1; nId <= 6; nId++)
        W().Add<TVehicles>(nId, At(static_cast<float>(nId)), 1);
    W().Seat(pPlayer, W().Get<TVehicles>(4), 0);
    ASSERT_EQ(S().CountListNodes<TVehicles>(0), 6);
    Events();

    int nNested = 0;
    // Runs in the middle of the outer walk, at the moment the seat is released. Vehicle 4 is the
    // one the walk is handling and vehicle 3 is a neighbour it may have planned to visit next. The
    // nested UpdatePlayerNow then streams out the rest.
    W().m_OnLeaveSeat = [&](CTestPlayer* pLeaving)
    {
        nNested++;
        W().Remove<TVehicles>(4);
        W().Remove<TVehicles>(3);
        W().Place(pLeaving, At(-1500, 1500));
        S().UpdatePlayerNow(pLeaving);
    };
    pPlayer->m_nWorld = 2;
    S().UpdatePlayerNow(pPlayer);
    // Exactly one release: the seat is already empty when the event fires, so the nested
    // evaluation does not raise it again. Otherwise the callback would call itself without end.
    EXPECT_EQ(nNested, 1);
    std::vector<STestEvent> events = Events();
    for (int nId = 1; nId <= 6; nId++)
    {
        // Counted rather than compared as a list, because only the number matters: 0 would mean a
        // vehicle was lost without a message, 2 that both walks sent it.
        EXPECT_EQ(std::count(events.begin(), events.end(), Out(TK_VEHICLE, 0, nId)), 1) << nId;
        EXPECT_FALSE(Sees<TVehicles>(0, nId)) << nId;
    }
}

TEST_F(StreamerTest, PlayerRemovedInsideASeatReleaseEndsHisEvaluation)
{
    CTestPlayer* pPlayer = W().AddPlayer(0, true, At(0), 1);
    W().Add<TVehicles>(1, At(1), 1);
    W().Add<TVehicles>(2, At(2), 1);
    W().Add<TCheckpoints>(1, At(2), 1);
    W().Seat(pPlayer, W().Get<TVehicles>(2), 0);
    Events();

    // Frees the player while his own evaluation is still running. After the seat release the
    // evaluation has to find out whether he still exists before it touches him, and pPlayer must
    // not be used below either.
    W().m_OnLeaveSeat = [&](CTestPlayer* pLeaving) { W().RemovePlayer(pLeaving->m_nId); };
    pPlayer->m_nWorld = 2;
    S().UpdatePlayerNow(pPlayer);
    EXPECT_EQ(W().Player(0), nullptr);
    std::vector<STestEvent> events = Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().eType, EV_LEAVE_SEAT);
    // The removal streamed out everything once; nothing came after it.
    EXPECT_EQ(std::count(events.begin(), events.end(), Out(TK_VEHICLE, 0, 1)), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), Out(TK_VEHICLE, 0, 2)), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), Out(TK_CHECKPOINT, 0, 1)), 1);
}

TEST_F(StreamerTest, VehicleDeletedInsideASeatReleaseEndsItsHook)
{
    CTestPlayer* pDriver = W().AddPlayer(0, true, At(0), 1);
    // In the world the vehicle is moved to and only 10 units away. If the hook went on after the
    // deletion, it would stream the deleted vehicle in for him, so his absence from the expected
    // events is what proves it stopped.
    W().AddPlayer(1, true, At(10), 5);
    CTestEntity* pVehicle = W().Add<TVehicles>(3, At(0), 1);
    W().Seat(pDriver, pVehicle, 0);
    Events();

    W().m_OnLeaveSeat = [&](CTestPlayer*) { W().Remove<TVehicles>(3); };
    // Sets the new world directly and then calls the hook by hand. The callback deletes the
    // vehicle inside that call, so pVehicle must not be used afterwards.
    pVehicle->m_nWorld = 5;
    S().OnEntityChanged<TVehicles>(pVehicle);
    EXPECT_EQ(Events(), std::vector<STestEvent>({
                            {EV_LEAVE_SEAT, TK_VEHICLE, 0, 3, 0.0f},
                            {EV_CLEAR_SYNC, TK_VEHICLE, 255, 3, 0.0f},
                            Out(TK_VEHICLE, 0, 3),
                        }));
}

// --- Evaluations over an unchanged world -----------------------------------------------------

// An evaluation whose inputs did not change since the last one may be left
// out. Each case changes one input that is easy to miss and expects the next
// evaluation to act on it.
TEST_F(StreamerTest, SpectatorFollowsATargetWhoMovesAlone)
{
    CTestPlayer* pSpectator = W().AddPlayer(0, false, At(-3000));
    CTestPlayer* pTarget = W().AddPlayer(1, true, At(0));
    pSpectator->m_nSpectateTarget = 1;
    W().Add<TPickups>(1, At(20), 1, false);
    W().Add<TPickups>(2, At(1020), 1, false);
    S().UpdatePlayer(pSpectator);
    // The second evaluation sees exactly the inputs of the first and may be skipped. Only then can
    // the move of the target below show whether a change of the target's position ends the
    // skipping.
    S().UpdatePlayer(pSpectator);
    ASSERT_TRUE(Sees<TPickups>(0, 1));
    Events();

    W().Place(pTarget, At(1000));
    S().UpdatePlayer(pSpectator);
    EXPECT_EQ(Events(), std::vector<STestEvent>({Out(TK_PICKUP, 0, 1), In(TK_PICKUP, 0, 2)}));
}

// Once the owner has left nobody gets it: not a player near it, not a
// spectator near it, not a newcomer in the owner's slot. A spectator who had
// it loses it when the owner leaves.
TEST_F(StreamerTest, CheckpointWhoseOwnerLeftStreamsForNobody)
{
    CTestPlayer* pOther = W().AddPlayer(1, true, At(0));
    CTestPlayer* pSpectator = W().AddPlayer(2, false, At(-3000));
    W().AddPlayer(0, true, At(20));
    pSpectator->m_nSpectateTarget = 1;
    W().Own(W().Add<TCheckpoints>(3, At(10), 1, false), 0);
    W().Own(W().Add<TSpheres>(3, At(10), 1, false), 0);
    S().UpdatePlayer(pOther);
    S().UpdatePlayer(pSpectator);
    ASSERT_FALSE(Sees<TCheckpoints>(1, 3));
    ASSERT_TRUE(Sees<TCheckpoints>(2, 3)) << "near his target the owner does not count";
    ASSERT_TRUE(Sees<TSpheres>(2, 3));
    Events();

    W().RemovePlayer(0);
    const std::vector<STestEvent> events = Events();
    // Searched for rather than compared as a whole, since the leaving player causes other messages
    // too. What matters is that the spectator loses both entities at once.
    EXPECT_NE(std::find(events.begin(), events.end(), Out(TK_CHECKPOINT, 2, 3)), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), Out(TK_SPHERE, 2, 3)), events.end());
    CTestPlayer* pNewcomer = W().AddPlayer(0, true, At(20));
    for (CTestPlayer* pPlayer : {pOther, pSpectator, pNewcomer})
        S().UpdatePlayer(pPlayer);
    // Covers the remaining way in. The evaluations above search from the player's side, while this
    // move makes the entity look for viewers, and the newcomer with the old owner's id 0 must not
    // pass as the owner.
    W().Move<TCheckpoints>(W().Get<TCheckpoints>(3), At(15));
    for (int nViewer = 0; nViewer <= 2; nViewer++)
    {
        EXPECT_FALSE(Sees<TCheckpoints>(nViewer, 3)) << nViewer;
        EXPECT_FALSE(Sees<TSpheres>(nViewer, 3)) << nViewer;
    }
}

// The hook skips a spectator who does not own the checkpoint; the query
// around his target has no owner test and must still run.
TEST_F(StreamerTest, SpectatorGetsAnOwnedCheckpointThatChangedWorldNearHisTarget)
{
    CTestPlayer* pSpectator = W().AddPlayer(0, false, At(-3000));
    W().AddPlayer(1, true, At(0));
    W().AddPlayer(2, true, At(3000)); // the owner
    pSpectator->m_nSpectateTarget = 1;
    // Starts in world 5, where the target in world 1 does not see it. The two evaluations below
    // thus settle on a result without it.
    CTestEntity* pCheckpoint = W().Add<TCheckpoints>(3, At(10), 5, false);
    W().Own(pCheckpoint, 2);
    S().UpdatePlayer(pSpectator);
    S().UpdatePlayer(pSpectator);
    W().SetWorld<TCheckpoints>(pCheckpoint, 1);
    // The hook leaves him out because he is not the owner. The change must still count as a change
    // for his next evaluation, or that one could be skipped and he would never get the checkpoint.
    EXPECT_FALSE(Sees<TCheckpoints>(0, 3));

    S().UpdatePlayer(pSpectator);
    EXPECT_TRUE(Sees<TCheckpoints>(0, 3));
}

// Moved in the grid alone, the way synced movement moves an entity.
TEST_F(StreamerTest, EntityMovedOnlyInTheGridIsFound)
{
    CTestPlayer* pPlayer = W().AddPlayer(0, true, At(0));
    CTestEntity* pObject = W().Add<TObjects>(7, At(2000), 1, false);
    S().UpdatePlayer(pPlayer);
    S().UpdatePlayer(pPlayer);
    pObject->m_vecPosition = At(30);
    // The position and the grid entry are changed separately and have to agree. No hook is called,
    // so the only sign of the move is in the grid, and the player's next evaluation has to notice
    // it.
    S().GetGrid<TObjects>()->Move(pObject, &pObject->m_GridNode, 30, 0);
    S().UpdatePlayer(pPlayer);
    EXPECT_EQ(Events(), std::vector<STestEvent>({In(TK_OBJECT, 0, 7)}));
}

// With every id of the pool filed, the run of the grid's last cell ends at
// the end of the cell arrays, where the walks read past it: what lies there
// must not stand for an object he holds.
TEST_F(StreamerTest, FullPoolInTheLastCellKeepsWhatIsHeld)
{
    CTestPlayer* pPlayer = W().AddPlayer(0, true, At(1590.0f, 1990.0f));
    W().Add<TObjects>(0, At(1550.0f, 1990.0f), 1, false);
    // Fills all the other ids of the pool at one distant point, so the cell arrays are full to the
    // end. Object 0 alone lies near the player, 40 units away.
    for (int nId = 1; nId < TObjects::ID_COUNT; nId++)
        W().Add<TObjects>(nId, At(-2000.0f, -1900.0f), 1, false);
    S().UpdatePlayer(pPlayer);
    EXPECT_EQ(Events(), std::vector<STestEvent>({In(TK_OBJECT, 0, 0)}));
    // Repeated because a wrong entry read past the end could take the held object out in one
    // evaluation and bring it back in another. Over three rounds nothing may be sent at all.
    for (int i = 0; i < 3; i++)
        S().UpdatePlayer(pPlayer);
    EXPECT_EQ(Events(), std::vector<STestEvent>());
    EXPECT_TRUE(Sees<TObjects>(0, 0));
}

TEST_F(StreamerTest, NewSecondaryWorldIsSeenAtTheNextEvaluation)
{
    CTestPlayer* pPlayer = W().AddPlayer(0, true, At(0));
    W().Add<TSpheres>(1, At(10), 8, false);
    S().UpdatePlayer(pPlayer);
    S().UpdatePlayer(pPlayer);
    pPlayer->m_nSecondaryWorld = 8;
    S().UpdatePlayerNow(pPlayer);
    EXPECT_EQ(Events(), std::vector<STestEvent>({In(TK_SPHERE, 0, 1)}));
    // Tested in both directions: taking the secondary world away must be noticed as much as
    // setting it, although position and own world stay the same.
    pPlayer->m_nSecondaryWorld = 0;
    S().UpdatePlayerNow(pPlayer);
    EXPECT_EQ(Events(), std::vector<STestEvent>({Out(TK_SPHERE, 0, 1)}));
}

// --- Vehicle sync candidates ---------------------------------------------------------------------

struct SCandidateCase
{
    const char* szName;
    int nSyncType;
    float afDistance[2]; // of players 0 and 1; 0: absent
    bool abStreamed[2];
    int nExpectPlayer; // -1: no offer at all
    float fExpectDistance;
};

// Only a player who has the vehicle can be chosen, so the one at 90 wins over a nearer one without
// it. If nobody fits, an offer is still made, to player 255 at the full search distance of 100.
// Types 1 and 3 are not searched, so no offer is made at all, which -1 stands for.
const SCandidateCase CANDIDATE_CASES[] = {
    {"NearestOfTwo", 0, {50, 60}, {true, true}, 0, 50},
    {"ProximityTypeSearchedToo", 4, {60, 50}, {true, true}, 1, 50},
    {"NearerWithoutItIgnored", 0, {40, 90}, {false, true}, 1, 90},
    {"OnlyOneWithoutIt", 0, {40, 0}, {false, false}, 255, 100},
    {"BeyondOneHundred", 0, {101, 0}, {true, false}, 255, 100},
    {"DrivenNotSearched", 1, {50, 60}, {true, true}, -1, 0},
    {"PassengerSyncNotSearched", 3, {50, 60}, {true, true}, -1, 0},
};

class SyncCandidate : public StreamerTest, public testing::WithParamInterface<SCandidateCase>
{
};

TEST_P(SyncCandidate, NearestPlayerWhoHasTheVehicle)
{
    const SCandidateCase& c = GetParam();
    CTestEntity* pVehicle = W().Add<TVehicles>(5, At(0), 1, false);
    pVehicle->m_nSyncType = c.nSyncType;
    for (int i = 0; i < 2; i++)
    {
        if (c.afDistance[i] == 0)
            continue;
        CTestPlayer* pPlayer = W().AddPlayer(i, true, At(0, c.afDistance[i]));
        // A direct stream-in, so that having the vehicle and being near it can be varied
        // independently. A player 40 away may lack it, and one 101 away may hold it.
        if (c.abStreamed[i])
            S().StreamIn<TVehicles>(pPlayer, pVehicle);
    }
    Events();
    S().FindVehicleSyncCandidate(pVehicle);
    const std::vector<STestEvent> events = Events();
    if (c.nExpectPlayer < 0)
    {
        EXPECT_TRUE(events.empty());
        return;
    }
    // Exactly one offer, even when no player was found.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].eType, EV_OFFER_SYNC);
    EXPECT_EQ(events[0].nViewer, c.nExpectPlayer);
    EXPECT_FLOAT_EQ(events[0].fDistance, c.fExpectDistance);
}

INSTANTIATE_TEST_SUITE_P(Cases, SyncCandidate, testing::ValuesIn(CANDIDATE_CASES),
                         [](const testing::TestParamInfo<SCandidateCase>& info) { return info.param.szName; });

// --- World keys ------------------------------------------------------------------------------------

std::vector<uint8_t> KeyMessage(uint8_t nMode, std::initializer_list<uint64_t> keys)
{
    // The message starts with 219, then the mode, which is 0 for added keys and 1 for removed
    // ones, then the number of keys. The count takes a single byte.
    std::vector<uint8_t> bytes = {219, nMode, static_cast<uint8_t>(keys.size())};
    // Each key follows as eight bytes, the highest first: the shift runs from 56 down to 0. The
    // layout is spelled out here so that it does not depend on the byte order of the machine.
    for (uint64_t nKey : keys)
        for (int nShift = 56; nShift >= 0; nShift -= 8)
            bytes.push_back(static_cast<uint8_t>(nKey >> nShift));
    return bytes;
}

TEST_F(StreamerTest, AddingAKeyTellsEveryConnectionOnce)
{
    S().AddWorldKey(1, 2, 3, 4);
    S().AddWorldKey(1, 2, 3, 4);
    ASSERT_EQ(W().m_Messages.size(), 1u);
    EXPECT_EQ(W().m_Messages[0].nTo, -1);
    // The first value ends up in the lowest 16 bits and the last in the highest. Written from the
    // highest byte on, the key 1, 2, 3, 4 therefore appears as 4, 3, 2, 1.
    EXPECT_EQ(W().m_Messages[0].bytes,
              std::vector<uint8_t>({219, 0, 1, 0x00, 0x04, 0x00, 0x03, 0x00, 0x02, 0x00, 0x01}));
}

TEST_F(StreamerTest, KeysAreCutToSixteenBitsPerValue)
{
    S().AddWorldKey(0, 0, 0, 0);
    // 65536 needs a seventeenth bit, so its lower 16 are 0 and the key equals the one already in
    // the set. Nothing is sent for it.
    S().AddWorldKey(65536, 0, 0, 0); // the same key
    S().AddWorldKey(70000, 1, 2, 3); // 70000 is 4464
    S().RemoveWorldKey(4464, 65537, 2, 3);
    // One message for the all-zero key, one for the key with 4464 and one for its removal. The
    // removal names 65537 as the second value, which is cut to 1 and so matches.
    ASSERT_EQ(W().m_Messages.size(), 3u);
    EXPECT_EQ(W().m_Messages[1].bytes, KeyMessage(0, {Streaming::PackWorldKey(4464, 1, 2, 3)}));
    EXPECT_EQ(W().m_Messages[2].bytes, KeyMessage(1, {Streaming::PackWorldKey(4464, 1, 2, 3)}));
    EXPECT_EQ(S().GetWorldKeyCount(), 1u);
}

TEST_F(StreamerTest, RemovingAnAbsentKeySendsNothing)
{
    S().RemoveWorldKey(1, 2, 3, 4);
    S().ClearWorldKeys();
    EXPECT_TRUE(W().m_Messages.empty());
}

TEST_F(StreamerTest, ClearingSendsBatchesOfTenInAscendingOrder)
{
    // Added from 23 down to 1, so the ascending order expected below can't simply be the order of
    // adding.
    for (int i = 23; i >= 1; i--)
        S().AddWorldKey(i, 0, 0, 0);
    W().m_Messages.clear();
    S().ClearWorldKeys();
    // 23 keys make two full batches of ten and a last one of three. As the other three values are
    // 0, each packed key is just the number itself.
    ASSERT_EQ(W().m_Messages.size(), 3u);
    EXPECT_EQ(W().m_Messages[0].bytes, KeyMessage(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(W().m_Messages[1].bytes, KeyMessage(1, {11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
    EXPECT_EQ(W().m_Messages[2].bytes, KeyMessage(1, {21, 22, 23}));
    for (const SSentMessage& message : W().m_Messages)
        EXPECT_EQ(message.nTo, -1);

    W().m_Messages.clear();
    // The set is empty after clearing, so a player who joins now gets no message at all rather
    // than one with a count of 0.
    S().SendWorldKeys(W().AddPlayer(3));
    EXPECT_TRUE(W().m_Messages.empty());
}

struct SJoinKeysCase
{
    const char* szName;
    int nKeys;
    std::vector<int> counts;
};

class JoinKeys : public StreamerTest, public testing::WithParamInterface<SJoinKeysCase>
{
};

TEST_P(JoinKeys, AJoiningPlayerGetsTheWholeSetInBatches)
{
    // The keys differ in two of their values, and the first one is all zeros, which counts as a
    // key like the others.
    for (int i = 0; i < GetParam().nKeys; i++)
        S().AddWorldKey(i, i, 0, 0);
    W().m_Messages.clear();
    S().SendWorldKeys(W().AddPlayer(6));
    std::vector<int> counts;
    for (const SSentMessage& message : W().m_Messages)
    {
        EXPECT_EQ(message.nTo, 6);
        EXPECT_EQ(message.bytes[1], 0); // added
        counts.push_back(message.bytes[2]);
        // Three bytes of header plus eight for each key: a full batch of ten takes 83 bytes and a
        // single key takes 11. The count in the message must match what follows it.
        EXPECT_EQ(message.bytes.size(), 3u + 8u * message.bytes[2]);
    }
    EXPECT_EQ(counts, GetParam().counts);
}

// Ten keys fill one batch exactly and must not be followed by an empty one. The eleventh opens a
// second message.
INSTANTIATE_TEST_SUITE_P(Cases, JoinKeys,
                         testing::Values(SJoinKeysCase{"None", 0, {}}, SJoinKeysCase{"Ten", 10, {10}},
                                         SJoinKeysCase{"Eleven", 11, {10, 1}}),
                         [](const testing::TestParamInfo<SJoinKeysCase>& info) { return info.param.szName; });
}
