// Checkpoints and spheres: their messages, owners, and the entry and exit
// reports their players send.
#include "tests/e2e/test_world.h"

using namespace WorldTest;

namespace
{
// What differs between the two kinds in these tests.
struct SZoneKind
{
    const SKind& kind;
    const char* szPrefix; // "Checkpoint" or "Sphere": the driver's function names
    const char* szColour; // r g b (a) as the create and colour commands take them
    int nColourBytes;
    int nColourId;
    int nReportId;
    const char* szEntered; // the plugin events
    const char* szLeft;

    std::string Fn(const char* szVerb, const char* szWhat = "") const
    {
        return std::string(szVerb) + szPrefix + szWhat;
    }
    // A zone of radius fRadius at "x y z", owned by nOwner (-1: every player).
    std::string Create(int nOwner, const std::string& strPosition, float fRadius, int nWorld = 0) const
    {
        return Fn("Create") + " " + std::to_string(nOwner) + " " + std::to_string(nWorld) + " " + szColour + " " +
               strPosition + " " + Text(fRadius);
    }
};

const SZoneKind ZONE_KINDS[] = {
    {KindNamed("checkpoints"), "Checkpoint", "10 20 30 40", 4, 263, 186, "OnCheckpointEntered", "OnCheckpointLeft"},
    {KindNamed("spheres"), "Sphere", "10 20 30", 3, 268, 187, "OnSphereEntered", "OnSphereLeft"},
};

const std::string ZONE_0 = "00 00";

class ZoneTest : public CWorldTest
{
protected:
    // A report of zone nId: its id and the entered bit, the first bit of
    // the third byte.
    void Report(int nPlayer, const SZoneKind& zone, uint16_t nId, bool bEntered)
    {
        SendBytes(Client(nPlayer), zone.nReportId,
                  {static_cast<uint8_t>(nId >> 8), static_cast<uint8_t>(nId & 0xFF),
                   static_cast<uint8_t>(bEntered ? 0x80 : 0x00)});
    }

    // Until the server has handled everything the player sent so far.
    void Handled(int nPlayer) { Mark(nPlayer); }

    // A newcomer joins into a free slot that an earlier player held and
    // spawns; nId is the slot, known from the joins so far.
    CGameClient& JoinIntoSlot(int nId)
    {
        const std::string strJoined = "OnPlayerJoined " + std::to_string(nId);
        const std::string strSpawned = "OnPlayerSpawned " + std::to_string(nId);
        const size_t nJoins = EventCount(strJoined);
        const size_t nSpawns = EventCount(strSpawned);
        m_Clients.push_back(std::make_unique<CGameClient>());
        CGameClient& client = *m_Clients.back();
        EXPECT_TRUE(client.Join(m_nPort, "Newcomer", WAIT_MS));
        EXPECT_TRUE(WaitForEventCount(strJoined, nJoins + 1)) << "the newcomer takes the free slot";
        SendBytes(client, 164, {0});
        client.SendMessage(165);
        SReceived spawn;
        EXPECT_TRUE(client.WaitFor(181, &spawn, WAIT_MS));
        client.SendMessage(166);
        EXPECT_TRUE(WaitForEventCount(strSpawned, nSpawns + 1));
        return client;
    }
};
}

TEST_F(ZoneTest, StreamInColourAndGeometryMessagesCarryTheirBytes)
{
    StartWorld();
    SendAway(1);
    for (const SZoneKind& zone : ZONE_KINDS)
    {
        SCOPED_TRACE(zone.kind.szName);
        ASSERT_EQ(Command(zone.Create(-1, EastOfSpawn(10), 5)), "0");
        const std::string strColour = zone.nColourBytes == 4 ? "0A 14 1E 28" : "0A 14 1E";
        std::vector<std::vector<SReceived>> received = Mark();
        ASSERT_EQ(Ids(received[0]), (std::vector<int>{zone.kind.nStreamIn}));
        EXPECT_EQ(Hex(received[0][0].payload),
                  ZONE_0 + " " + BeVector(SPAWN_X + 10, SPAWN_Y, SPAWN_Z) + " " + strColour + " " + BeFloat(5));
        EXPECT_TRUE(received[1].empty()) << "far away";

        struct SCase
        {
            std::string strCommand;
            int nId;
            std::string strExpected;
            size_t nBytes; // after the message id
        };
        // The position form has three separate floats in x, y, z order (14
        // bytes after the id's two), the radius form one (6); the colour goes
        // out also when unchanged, and a world clamps the position.
        const size_t nColour = 2 + static_cast<size_t>(zone.nColourBytes);
        const SCase CASES[] = {
            {zone.Fn("Set", "Radius") + " 0 7.5", zone.kind.nPosition, ZONE_0 + " " + BeFloat(7.5f), 6},
            {zone.Fn("Set", "Position") + " 0 " + EastOfSpawn(20), zone.kind.nPosition,
             ZONE_0 + " " + BeFloat(SPAWN_X + 20) + " " + BeFloat(SPAWN_Y) + " " + BeFloat(SPAWN_Z), 14},
            {zone.Fn("Set", "Position") + " 0 " + Text(SPAWN_X) + " " + Text(SPAWN_Y) + " -500", zone.kind.nPosition,
             ZONE_0 + " " + BeFloat(SPAWN_X) + " " + BeFloat(SPAWN_Y) + " " + BeFloat(-100), 14},
            {zone.Fn("Set", "Colour") + " 0 " + zone.szColour, zone.nColourId, ZONE_0 + " " + strColour, nColour},
            {zone.Fn("Set", "Colour") + " 0 " + zone.szColour, zone.nColourId, ZONE_0 + " " + strColour, nColour},
        };
        for (const SCase& c : CASES)
        {
            SCOPED_TRACE(c.strCommand);
            EXPECT_EQ(Command(c.strCommand), "1");
            received = Mark();
            ASSERT_EQ(received[0].size(), 1u);
            EXPECT_EQ(received[0][0].nId, c.nId);
            EXPECT_EQ(received[0][0].payload.size(), c.nBytes);
            EXPECT_EQ(Hex(received[0][0].payload), c.strExpected);
            EXPECT_TRUE(received[1].empty()) << "not streamed in: nothing";
        }
        EXPECT_EQ(Command(zone.Fn("Get", "Position") + " 0"), "1 " + Text(SPAWN_X) + " " + Text(SPAWN_Y) + " -100");
        EXPECT_EQ(Command(zone.Fn("Get", "Radius") + " 0"), "7.5");
        EXPECT_EQ(Command(zone.Fn("Get", "Colour") + " 0"), zone.nColourBytes == 4 ? "1 10 20 30 40" : "1 10 20 30 7");
        // Created below the world, it is kept at its floor.
        ASSERT_EQ(Command(zone.Create(-1, Text(SPAWN_X) + " " + Text(SPAWN_Y + 50) + " -500", 5)), "1");
        EXPECT_EQ(Command(zone.Fn("Get", "Position") + " 1"),
                  "1 " + Text(SPAWN_X) + " " + Text(SPAWN_Y + 50) + " -100");
        EXPECT_EQ(Command(zone.Fn("Delete") + " 1"), "1");
        EXPECT_EQ(Command(zone.Fn("Delete") + " 0"), "1");
        Drain();
    }
}

// Player 1 stands at the zone, player 0 far from it: a new radius goes to
// player 1 alone and streams nobody in or out; the stream-in that follows a
// move carries it.
TEST_F(ZoneTest, ARadiusReachesOnlyItsViewersAndTheNextStreamInCarriesIt)
{
    StartWorld();
    SendAway(1);
    for (const SZoneKind& zone : ZONE_KINDS)
    {
        SCOPED_TRACE(zone.kind.szName);
        ASSERT_EQ(Command(zone.Create(-1, FAR_AWAY, 5)), "0");
        std::vector<std::vector<SReceived>> received = Mark();
        EXPECT_TRUE(received[0].empty());
        EXPECT_EQ(Ids(received[1]), (std::vector<int>{zone.kind.nStreamIn}));

        EXPECT_EQ(Command(zone.Fn("Set", "Radius") + " 0 1000"), "1");
        received = Mark();
        EXPECT_TRUE(received[0].empty()) << "not streamed in for him, nor by the radius";
        ASSERT_EQ(Ids(received[1]), (std::vector<int>{zone.kind.nPosition}));
        EXPECT_EQ(Hex(received[1][0].payload), ZONE_0 + " " + BeFloat(1000));
        EXPECT_EQ(Command(zone.kind.szIsStreamed + std::string(" 0 0")), "0");

        EXPECT_EQ(Command(zone.Fn("Set", "Position") + " 0 " + EastOfSpawn(10)), "1");
        received = Mark();
        ASSERT_EQ(Ids(received[0]), (std::vector<int>{zone.kind.nStreamIn, zone.kind.nPosition}));
        const std::vector<uint8_t>& payload = received[0][0].payload;
        ASSERT_GE(payload.size(), 4u);
        EXPECT_EQ(Hex(std::vector<uint8_t>(payload.end() - 4, payload.end())), BeFloat(1000));
        EXPECT_EQ(Ids(received[1]), (std::vector<int>{zone.kind.nStreamOut}));
        EXPECT_EQ(Command(zone.Fn("Delete") + " 0"), "1");
        Drain();
    }
}

// Player 1 owns the zone: player 0 never gets it, also when it is moved next
// to him. Once player 1 has left nobody gets it, not even a newcomer in his
// slot, and its owner reads -1.
TEST_F(ZoneTest, AnOwnedZoneStreamsOnlyToItsOwnerAndToNobodyOnceHeHasLeft)
{
    StartWorld();
    for (const SZoneKind& zone : ZONE_KINDS)
        ASSERT_EQ(Command(zone.Create(1, EastOfSpawn(100), 5)), "0");
    std::vector<std::vector<SReceived>> received = Mark();
    EXPECT_TRUE(received[0].empty());
    EXPECT_EQ(Ids(received[1]), (std::vector<int>{260, 265}));

    for (const SZoneKind& zone : ZONE_KINDS)
    {
        SCOPED_TRACE(zone.kind.szName);
        EXPECT_EQ(Command(zone.Fn("Get", "Owner") + " 0"), "1");
        EXPECT_EQ(Command(zone.Fn("Set", "Position") + " 0 " + EastOfSpawn(1)), "1");
        received = Mark();
        EXPECT_TRUE(received[0].empty()) << "moved next to player 0";
        EXPECT_EQ(Ids(received[1]), (std::vector<int>{zone.kind.nPosition}));
    }

    Client(1).Disconnect(true);
    ASSERT_TRUE(WaitForEvent("OnPlayerLeft 1 1"));
    // Moving player 0 re-evaluates him at once, as a pass would.
    EXPECT_EQ(Command("SetPlayerPosition 0 " + EastOfSpawn(2)), "1");
    for (const SZoneKind& zone : ZONE_KINDS)
    {
        SCOPED_TRACE(zone.kind.szName);
        EXPECT_EQ(Command(zone.Fn("Get", "Owner") + " 0"), "-1");
        EXPECT_EQ(Command(zone.kind.szIsStreamed + std::string(" 0 0")), "0");
    }
    EXPECT_TRUE(Only(Mark()[0], {260, 265}).empty());

    // A zone for everybody at the same spot shows that the newcomer's spawn
    // streams what lies there.
    ASSERT_EQ(Command(ZONE_KINDS[0].Create(-1, EastOfSpawn(1), 5)), "1");
    Drain();
    JoinIntoSlot(1);
    ASSERT_TRUE(WaitFor([&] { return Command("IsCheckpointStreamedForPlayer 1 1") == "1"; }));
    for (const SZoneKind& zone : ZONE_KINDS)
    {
        SCOPED_TRACE(zone.kind.szName);
        EXPECT_EQ(Command(zone.kind.szIsStreamed + std::string(" 0 1")), "0");
        EXPECT_EQ(Command(zone.Fn("Get", "Owner") + " 0"), "-1");
    }
    received = Mark();
    const std::vector<SReceived> streamIns = Only(received.back(), {260, 265});
    for (const SReceived& message : streamIns)
        EXPECT_NE(message.payload[1], 0) << "zone 0 never reaches the newcomer";
}

// A report counts from a player who has the zone streamed in and stands where
// the report says: radius 5 around the spawn, player 0 on its edge or 1
// above it. Player 1, far away, would be outside: his report of leaving is
// not believed, for he does not see the zone.
TEST_F(ZoneTest, ReportsCountFromAViewerWhoseSideOfTheEdgeAgrees)
{
    StartWorld();
    SendAway(1);
    const std::string strEdge = Text(SPAWN_X + 3) + " " + Text(SPAWN_Y + 4) + " " + Text(SPAWN_Z);
    const std::string strAbove = Text(SPAWN_X + 3) + " " + Text(SPAWN_Y + 4) + " " + Text(SPAWN_Z + 1);
    for (const SZoneKind& zone : ZONE_KINDS)
    {
        SCOPED_TRACE(zone.kind.szName);
        ASSERT_EQ(Command(zone.Create(-1, EastOfSpawn(0), 5)), "0");
        struct SCase
        {
            int nPlayer;
            std::string strAt; // where player 0 stands
            bool bEntered;
            int nEvents; // how many of the event the report fires
        };
        const SCase CASES[] = {
            {0, strEdge, true, 1},  {0, strAbove, true, 0}, {0, strAbove, false, 1},
            {0, strEdge, false, 0}, {1, strEdge, false, 0}, {1, strEdge, true, 0},
        };
        for (const SCase& c : CASES)
        {
            SCOPED_TRACE(c.strAt + (c.bEntered ? " entered" : " left") + " from " + std::to_string(c.nPlayer));
            EXPECT_EQ(Command("SetPlayerPosition 0 " + c.strAt), "1");
            const std::string strEvent =
                std::string(c.bEntered ? zone.szEntered : zone.szLeft) + " 0 " + std::to_string(c.nPlayer);
            const size_t nBefore = EventCount(strEvent);
            Report(c.nPlayer, zone, 0, c.bEntered);
            Handled(c.nPlayer);
            EXPECT_EQ(EventCount(strEvent), nBefore + c.nEvents);
        }
        // The server keeps no record of who is inside: each entry counts.
        EXPECT_EQ(Command("SetPlayerPosition 0 " + strEdge), "1");
        const std::string strEntered = std::string(zone.szEntered) + " 0 0";
        const size_t nBefore = EventCount(strEntered);
        for (int i = 0; i < 3; i++)
            Report(0, zone, 0, true);
        // Absent zones, an id past the pool and a report without its bit
        // change nothing.
        Report(0, zone, 1, true);
        Report(0, zone, 2500, true);
        SendBytes(Client(0), zone.nReportId, {0, 0});
        Handled(0);
        EXPECT_EQ(EventCount(strEntered), nBefore + 3);
        EXPECT_EQ(Events().find(std::string(zone.szEntered) + " 1 "), std::string::npos);
        EXPECT_EQ(Events().find(std::string(zone.szEntered) + " 2500 "), std::string::npos);
        EXPECT_EQ(Command(zone.Fn("Delete") + " 0"), "1");
    }
}

// Owner, world and a radius that is not a number each refuse a report that
// the distance alone would accept.
TEST_F(ZoneTest, ReportsOfZonesAPlayerDoesNotSeeOrWithoutARadiusAreRefused)
{
    StartWorld();
    for (const SZoneKind& zone : ZONE_KINDS)
    {
        SCOPED_TRACE(zone.kind.szName);
        ASSERT_EQ(Command(zone.Create(1, EastOfSpawn(0), 5)), "0");
        ASSERT_EQ(Command(zone.Create(-1, EastOfSpawn(0), 5, 7)), "1");
        ASSERT_EQ(Command(zone.Create(-1, EastOfSpawn(0), 5)), "2");
        EXPECT_EQ(Command(zone.Fn("Set", "Radius") + " 2 nan"), "1");
        EXPECT_EQ(Command(zone.Fn("Get", "Radius") + " 2"), "nan");
        for (int nId = 0; nId < 3; nId++)
            for (bool bEntered : {true, false})
                Report(0, zone, static_cast<uint16_t>(nId), bEntered);
        Report(1, zone, 0, true);
        Handled(0);
        Handled(1);
        EXPECT_EQ(EventCount(std::string(zone.szEntered) + " 0 1"), 1u) << "its owner's report counts";
        for (const char* szEvent : {zone.szEntered, zone.szLeft})
            EXPECT_EQ(Events().find(std::string(szEvent) + " " + "0 0"), std::string::npos) << szEvent;
        for (const char* szEvent : {zone.szEntered, zone.szLeft})
            for (const char* szId : {" 1 ", " 2 "})
                EXPECT_EQ(Events().find(std::string(szEvent) + szId), std::string::npos) << szEvent << szId;
        for (int nId = 0; nId < 3; nId++)
            Command(zone.Fn("Delete") + " " + std::to_string(nId));
    }
}

// A plugin deletes the zone and moves it from inside its own entry event:
// the deletion waits for the event to end, the move is ignored, and the
// deletion is reported once.
TEST_F(ZoneTest, AZoneDeletedInsideItsOwnEntryEventGoesOnceTheEventIsOver)
{
    StartWorld(1);
    for (const SZoneKind& zone : ZONE_KINDS)
    {
        SCOPED_TRACE(zone.kind.szName);
        const std::string strEvent = std::string(zone.szEntered).substr(2);
        ASSERT_EQ(Command(zone.Create(-1, EastOfSpawn(0), 50)), "0");
        EXPECT_EQ(Command("RunOn " + strEvent + " " + zone.Fn("Delete") + " $"), "ok");
        EXPECT_EQ(Command("RunOn " + strEvent + " " + zone.Fn("Set", "Position") + " $ 1 2 3"), "ok");
        Drain();
        Report(0, zone, 0, true);
        const std::string strDeleted = "OnEntityPoolChange " + std::to_string(zone.kind.nPoolKind) + " 0 1";
        ASSERT_TRUE(WaitForEvent(strDeleted));
        EXPECT_NE(Calls().find(zone.Fn("Delete") + " 0 -> 0"), std::string::npos) << "locked by the event";
        EXPECT_NE(Calls().find(zone.Fn("Set", "Position") + " 0 1 2 3 -> 1"), std::string::npos);
        EXPECT_EQ(Ids(Mark()[0]), (std::vector<int>{zone.kind.nStreamOut})) << "no position on its way out";
        EXPECT_EQ(Command(zone.Fn("Get", "World") + " 0"), "-1");
    }
    const std::string strEvents = StopServer();
    for (const SZoneKind& zone : ZONE_KINDS)
    {
        EXPECT_EQ(CountOf(strEvents, std::string(zone.szEntered) + " 0 0\n"), 1u);
        EXPECT_EQ(CountOf(strEvents, "OnEntityPoolChange " + std::to_string(zone.kind.nPoolKind) + " 0 1\n"), 1u);
    }
}

// At shutdown plugins delete, change and create zones from the deletion
// events of the pools and from the players' leaving.
TEST_F(ZoneTest, PluginsActOnTheZonePoolsWhileTheyAreTornDown)
{
    StartWorld(1);
    for (const SZoneKind& zone : ZONE_KINDS)
    {
        const std::string strPool = "PoolDeleted" + std::to_string(zone.kind.nPoolKind);
        for (int i = 0; i < 3; i++)
            Command(zone.Create(-1, EastOfSpawn(10), 5));
        for (const std::string& strCommand :
             {"RunOn " + strPool + " " + zone.Fn("Delete") + " $", "RunOn " + strPool + " " + zone.Fn("Delete") + " 2",
              "RunOn " + strPool + " " + zone.Fn("Set", "Position") + " $ 1 2 3",
              "RunOn " + strPool + " " + zone.Fn("Set", "Radius") + " $ 9",
              "RunOn " + strPool + " " + zone.Create(-1, "1 2 3", 5), "RunOn PlayerLeft " + zone.Create(-1, "1 2 3", 5),
              "RunOn PlayerLeft " + zone.Fn("Delete") + " 1", "RunOn PlayerLeft " + zone.Fn("Get", "World") + " 1"})
            EXPECT_EQ(Command(strCommand), "ok");
    }
    const std::string strEvents = StopServer();
    const std::string strCalls = Calls();
    for (const SZoneKind& zone : ZONE_KINDS)
    {
        SCOPED_TRACE(zone.kind.szName);
        const std::string strKind = std::to_string(zone.kind.nPoolKind);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(CountOf(strEvents, "OnEntityPoolChange " + strKind + " " + std::to_string(i) + " 1\n"), 1u) << i;
        EXPECT_EQ(CountOf(strEvents, "OnEntityPoolChange " + strKind + " 3 "), 0u) << "nothing was created";
        EXPECT_EQ(CountOf(strCalls, zone.Create(-1, "1 2 3", 5) + " -> -1\n"), 4u);
        EXPECT_EQ(CountOf(strCalls, zone.Fn("Get", "World") + " 1 -> -1\n"), 1u) << "the pool is gone";
    }
    EXPECT_NE(strEvents.find("OnPlayerLeft 0"), std::string::npos);
}
