// Player sync as clients and plugins see it: who receives a relay and what
// it carries, the key rule, the anti-cheat kick, the radar and the away flag.
#include "tests/e2e/test_sync.h"

#include <cmath>
#include <limits>
#include <thread>

using namespace SyncTest;

namespace
{
// Adds nothing to the base fixture but gives these tests their own suite name. GoogleTest builds a
// new fixture for each test, so tests share no server; rows looped inside one test do share
// m_Server.
class SyncTest : public SyncServerTest
{
};

// Ten reports go out faster than the server relays them, so Beta may get fewer than ten relays,
// yet the last one must carry heading 9. The relay shows the server's version of the record:
// height 25000 comes out as 20000, and weapon 22 without ammo as weapon 0.
TEST_F(SyncTest, OnFootSyncReachesViewersOnceAPassWithTheServersValues)
{
    StartServer();
    CGameClient alpha;
    CGameClient beta;
    uint32_t nWeaponSequence = 0;
    // The weapon sequence number is acknowledged in each report of the burst. Without it the
    // weapon fields might be passed over for lack of an acknowledgement rather than judged.
    ASSERT_NO_FATAL_FAILURE(SpawnPair(alpha, beta, &nWeaponSequence));
    CGameClient gamma; // joined, not spawned: he sees nobody
    ASSERT_TRUE(gamma.Join(m_nPort, "Gamma"));
    GameMessages(gamma);
    GameMessages(beta);

    // A burst: the server keeps only the last state of a tick for the relay.
    constexpr int BURST = 10;
    OnFootSyncData record = StandingRecord();
    record.m_vecPosition.z = 25000.0f; // above the world
    record.m_nHealth = 70;
    record.m_nWeapon = 22; // a weapon the server never gave him, no ammo
    record.m_nAmmo = 0;
    for (int i = 0; i < BURST; i++)
    {
        record.m_fHeading = static_cast<float>(i);
        SendOnFoot(alpha, record, nWeaponSequence);
    }

    const std::vector<SReceived> relays = Only(GameMessages(beta, 600), 147);
    ASSERT_GE(relays.size(), 1u);
    EXPECT_LT(relays.size(), static_cast<size_t>(BURST));
    const SOnFootRelay last = ReadOnFootRelay(relays.back());
    EXPECT_EQ(last.nPlayerID, 0);
    EXPECT_EQ(last.record.m_fHeading, static_cast<float>(BURST - 1));
    EXPECT_EQ(last.record.m_vecPosition.x, -657.0f);
    EXPECT_EQ(last.record.m_vecPosition.z, 20000.0f);
    EXPECT_EQ(last.record.m_nHealth, 70);
    EXPECT_EQ(last.record.m_nWeapon, 0); // back to his fists
    EXPECT_EQ(last.record.m_nAmmo, 0);

    EXPECT_TRUE(Only(GameMessages(alpha), 147).empty()) << "the sender got his own relay";
    EXPECT_TRUE(Only(GameMessages(gamma), 147).empty()) << "a player who does not see him got it";
    // The event is raised for each report, unlike the relay, so ten reports and the one from the
    // spawn make 11.
    EXPECT_EQ(CountEvent("OnPlayerUpdate 0 0"), static_cast<size_t>(BURST) + 1); // the spawn, then the burst
}

// Keys 0x0201 are 513 in the event lines. With the bit dropped, the server keeps 1, so a second
// identical report differs from what is stored and raises "0 1 513" after "0 0 513". With the bit
// kept, the second report is no change and one event remains.
TEST_F(SyncTest, KeyBit0x200PassesOnlyWithItsOption)
{
    const struct
    {
        const char* szScript;
        uint16_t nRelayed;
        size_t nKeyEvents; // for two identical reports
    } cases[] = {
        {"", 0x0201, 1},
        {"spawn_option6 0", 0x0001, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szScript);
        StartServer(c.szScript);
        CGameClient alpha;
        CGameClient beta;
        ASSERT_NO_FATAL_FAILURE(SpawnPair(alpha, beta));

        OnFootSyncData record = StandingRecord();
        record.m_nKeys = 0x0201;
        SendOnFoot(alpha, record);
        // Beta's messages are collected before the second report goes out, so the two identical
        // reports cannot merge into one tick.
        const std::vector<SReceived> first = Only(GameMessages(beta), 147);
        SendOnFoot(alpha, record);
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(ReadOnFootRelay(first.back()).record.m_nKeys, c.nRelayed);
        EXPECT_TRUE(WaitForEvent("OnPlayerKeysChanged 0 0 513"));
        // A second event must have time to appear, since the first row expects that there is none.
        usleep(SETTLE_MS * 1000);
        EXPECT_EQ(CountEvent("OnPlayerKeysChanged 0 0 513") + CountEvent("OnPlayerKeysChanged 0 1 513"), c.nKeyEvents);
        // Stops this row's server so that the next row can start one on the same m_Server.
        // GoogleTest calls TearDown again after the loop, so the clean stop check also runs on a
        // server that has already ended.
        TearDown();
    }
}

TEST_F(SyncTest, HealthRaiseIsIgnoredUntilTrustedThenKicked)
{
    // The plugin sets health 50 at the spawn, which issues a sequence number.
    StartServer("spawn_health 50");
    CGameClient alpha;
    ASSERT_NO_FATAL_FAILURE(JoinAndSpawn(alpha, "Alpha"));
    SReceived health;
    ASSERT_TRUE(alpha.WaitFor(179, &health, WAIT_MS));
    // The clock starts when the client has the message, slightly after the server issued the
    // number. The time the server has measured is therefore at least as long as the one measured
    // here.
    const auto tIssued = std::chrono::steady_clock::now();
    CWireReader reader(health.payload);
    const uint32_t nSequence = reader.U32();
    EXPECT_EQ(reader.U8(), 50);

    CGameClient beta;
    ASSERT_NO_FATAL_FAILURE(JoinAndSpawn(beta, "Beta"));
    // Beta must see Alpha before the reports start, or the missing relays would say nothing about
    // health.
    ASSERT_TRUE(beta.WaitFor(156, nullptr, WAIT_MS));
    GameMessages(beta);

    // Within the grace: neither a stale acknowledgement nor one the server
    // never issued makes the raise count.
    OnFootSyncData record = StandingRecord();
    record.m_nHealth = 80;
    for (uint32_t nAck : {nSequence - 1, nSequence + 1000})
    {
        SCOPED_TRACE(nAck);
        SendOnFoot(alpha, record, nAck);
        const std::vector<SReceived> relays = Only(GameMessages(beta), 147);
        ASSERT_FALSE(relays.empty());
        EXPECT_EQ(ReadOnFootRelay(relays.back()).record.m_nHealth, 50);
    }
    // The relays above prove the grace only if they came well within it. On a slow machine the
    // test stops here instead of blaming the server.
    ASSERT_LT(std::chrono::steady_clock::now() - tIssued, std::chrono::milliseconds(2500)) << "too slow to judge";
    EXPECT_EQ(m_Server.Log().find("Kicking player"), std::string::npos);

    // After the grace the same report is judged.
    std::this_thread::sleep_until(tIssued + std::chrono::milliseconds(3200));
    // The acknowledgement is still the stale one, so it is the time passed, not the number, that
    // makes the raise from 50 to 80 count.
    SendOnFoot(alpha, record, nSequence - 1);
    EXPECT_TRUE(WaitForLog("Kicking player 'Alpha' (0), health increased from 50 to 80."));
    SReceived notice;
    ASSERT_TRUE(alpha.WaitFor(178, &notice, WAIT_MS));
    EXPECT_EQ(notice.payload, std::vector<uint8_t>({0}));
    SReceived left;
    ASSERT_TRUE(beta.WaitFor(153, &left, WAIT_MS));
    CWireReader leftReader(left.payload);
    EXPECT_EQ(leftReader.U32(), 0x100u);
    // This 2 is the same reason that ends the OnPlayerLeft line below.
    EXPECT_EQ(leftReader.U8(), 2);
    EXPECT_TRUE(WaitForEvent("OnPlayerLeft 0 2"));
}

// The counterpart of the grace test: the report carries the very number that came with health 50,
// so no waiting is needed. A raise of a single point, 50 to 51, is enough for the kick.
TEST_F(SyncTest, AcknowledgedChangeMakesARaiseCountAtOnce)
{
    StartServer("spawn_health 50");
    CGameClient alpha;
    ASSERT_NO_FATAL_FAILURE(JoinAndSpawn(alpha, "Alpha"));
    SReceived health;
    ASSERT_TRUE(alpha.WaitFor(179, &health, WAIT_MS));
    const uint32_t nSequence = CWireReader(health.payload).U32();
    OnFootSyncData record = StandingRecord();
    record.m_nHealth = 51;
    SendOnFoot(alpha, record, nSequence);
    EXPECT_TRUE(WaitForLog("Kicking player 'Alpha' (0), health increased from 50 to 51."));
    EXPECT_TRUE(alpha.WaitFor(178, nullptr, WAIT_MS));
}

// Without the anti-cheat, health 150 is neither believed nor punished: Beta is told 100 and Alpha
// stays connected. Weapon 22 with 5 rounds still gets him kicked, and the log must name the weapon
// and not the health.
TEST_F(SyncTest, WithoutAnticheatHealthIsKeptButWeaponsAreStillJudged)
{
    StartServer("", {"-noanticheat"});
    CGameClient alpha;
    CGameClient beta;
    uint32_t nWeaponSequence = 0;
    ASSERT_NO_FATAL_FAILURE(SpawnPair(alpha, beta, &nWeaponSequence));

    OnFootSyncData record = StandingRecord();
    record.m_nHealth = 150;
    // Acknowledging the class weapon's number here and below lets the weapon fields count at once.
    SendOnFoot(alpha, record, nWeaponSequence);
    const std::vector<SReceived> relays = Only(GameMessages(beta), 147);
    ASSERT_FALSE(relays.empty());
    EXPECT_EQ(ReadOnFootRelay(relays.back()).record.m_nHealth, 100);
    EXPECT_TRUE(alpha.IsConnected());

    record.m_nWeapon = 22;
    record.m_nAmmo = 5;
    SendOnFoot(alpha, record, nWeaponSequence);
    EXPECT_TRUE(WaitForLog("Kicking player 'Alpha' (0), acquired weapon 22."));
    EXPECT_TRUE(alpha.WaitFor(178, nullptr, WAIT_MS));
    EXPECT_EQ(m_Server.Log().find("health increased"), std::string::npos);
}

// One bad float must discard the whole record, not just its own field. Keys 4 ride along as a
// marker: had the rest of the record been taken, a key event would appear.
TEST_F(SyncTest, NonFiniteRecordsAreDroppedWhole)
{
    StartServer();
    CGameClient alpha;
    CGameClient beta;
    ASSERT_NO_FATAL_FAILURE(SpawnPair(alpha, beta));
    // The spawn has already raised updates, so the test compares with this count instead of zero.
    const size_t nUpdates = CountEvent("OnPlayerUpdate 0 0");

    OnFootSyncData record = StandingRecord();
    record.m_nKeys = 4;
    record.m_vecSpeed.y = std::numeric_limits<float>::quiet_NaN();
    SendOnFoot(alpha, record);
    // The speed is made finite again so that the second report is refused for its heading alone.
    record.m_vecSpeed.y = 0.0f;
    record.m_fHeading = std::numeric_limits<float>::infinity();
    SendOnFoot(alpha, record);
    EXPECT_TRUE(Only(GameMessages(beta), 147).empty());
    EXPECT_EQ(CountEvent("OnPlayerUpdate 0 0"), nUpdates);
    EXPECT_EQ(CountEvent("OnPlayerKeysChanged 0 0 4"), 0u);

    // The same record with finite values gets through, which shows that the silence before came
    // from the bad floats and not from a lost connection.
    record.m_fHeading = 0.5f;
    SendOnFoot(alpha, record);
    EXPECT_EQ(Only(GameMessages(beta), 147).size(), 1u);
}

// Neither record names a vehicle that exists, and Alpha sits in none. The low health values 10 and
// 5 are traps: if one were stored, the later on-foot report of 100 would look like a raise.
TEST_F(SyncTest, DriverAndPassengerSyncWithoutASeatChangeNothing)
{
    StartServer();
    CGameClient alpha;
    CGameClient beta;
    ASSERT_NO_FATAL_FAILURE(SpawnPair(alpha, beta));
    const std::vector<std::string> before = Events();

    DriverSyncData driver;
    driver.m_nVehicleID = 5;
    driver.m_nHealth = 10;
    driver.m_nWeapon = 17;
    driver.m_nAmmo = 1;
    VehicleSyncData vehicle;
    vehicle.m_vecPosition = CVector(100.0f, 100.0f, 10.0f);
    SendFields(alpha, 149, uint32_t(0), driver, vehicle);
    PassengerSyncData passenger;
    passenger.m_nVehicleID = 5;
    passenger.m_nHealth = 5;
    passenger.m_nSeat = 1;
    SendFields(alpha, 150, uint32_t(0), passenger);
    EXPECT_TRUE(GameMessages(beta).empty());
    EXPECT_TRUE(GameMessages(alpha).empty());
    EXPECT_EQ(Events(), before);

    // Health 100 would be a raise had either record been taken.
    SendOnFoot(alpha, StandingRecord());
    const std::vector<SReceived> relays = Only(GameMessages(beta), 147);
    ASSERT_EQ(relays.size(), 1u);
    EXPECT_EQ(ReadOnFootRelay(relays.back()).record.m_nHealth, 100);
    EXPECT_EQ(m_Server.Log().find("Kicking player"), std::string::npos);
}

// Radar coordinates are tenths in a signed 16-bit number: 1500 becomes 15000 and 1900 becomes
// 19000. The height does not fit, even after the cut to 20000, and must stop at 32767 instead of
// wrapping to a wrong or negative value.
TEST_F(SyncTest, RadarShowsFarPlayersWithSaturatedHeights)
{
    StartServer();
    CGameClient alpha;
    CGameClient beta;
    ASSERT_NO_FATAL_FAILURE(SpawnPair(alpha, beta));

    OnFootSyncData record = StandingRecord();
    record.m_vecPosition = CVector(1500.0f, 1900.0f, 25000.0f);
    SendOnFoot(alpha, record);
    ASSERT_TRUE(beta.WaitFor(157, nullptr, WAIT_MS)) << "Alpha was not streamed out for Beta";

    bool bFound = false;
    // A radar message may have been built before the move was handled, so up to four are tried.
    for (int nTry = 0; nTry < 4 && !bFound; nTry++)
    {
        SReceived radar;
        ASSERT_TRUE(beta.WaitFor(197, &radar, WAIT_MS));
        CWireReader reader(radar.payload);
        const uint8_t nCount = reader.U8();
        for (uint8_t i = 0; i < nCount; i++)
        {
            // Each entry is seven bytes, with the player ID last. The coordinates have to be read
            // before the entry can be skipped, or the reader would lose its place.
            const int16_t nZ = static_cast<int16_t>(reader.U16());
            const int16_t nY = static_cast<int16_t>(reader.U16());
            const int16_t nX = static_cast<int16_t>(reader.U16());
            if (reader.U8() != 0)
                continue;
            bFound = true;
            EXPECT_EQ(nX, 15000);
            EXPECT_EQ(nY, 19000);
            EXPECT_EQ(nZ, 32767);
        }
        // A count larger than the entries that follow would make the reader run past the end.
        EXPECT_FALSE(reader.Failed());
    }
    EXPECT_TRUE(bFound);
}

// Alpha joins and sends no sync, which turns him away after about four seconds. The lower bound is
// 3900 ms because the clock starts only once Join has returned, later than the server may have
// begun counting.
TEST_F(SyncTest, SilenceMakesAwayAndSyncEndsIt)
{
    StartServer();
    CGameClient alpha;
    ASSERT_TRUE(alpha.Join(m_nPort, "Alpha"));
    const auto tJoined = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitForEvent("OnPlayerAwayChanged 0 1", 8000));
    EXPECT_GE(std::chrono::steady_clock::now() - tJoined, std::chrono::milliseconds(3900));
    EXPECT_EQ(CountEvent("OnPlayerAwayChanged 0 0"), 0u);

    // Even before he spawns his sync marks him present, and nothing more.
    SendOnFoot(alpha, StandingRecord());
    EXPECT_TRUE(WaitForEvent("OnPlayerAwayChanged 0 0"));
    EXPECT_EQ(CountEvent("OnPlayerAwayChanged 0 1"), 1u);
    // The report came from a player who has not spawned, so it must not be handed to plugins as an
    // update.
    EXPECT_EQ(CountEvent("OnPlayerUpdate 0 0"), 0u);
}

// A plugin that kicks the player from inside an event of his sync or of his
// per-tick step: the server finishes the operation on a live player and
// removes him afterwards (sanitizer builds fail on any use after free).
TEST_F(SyncTest, PluginMayKickInsideSyncEvents)
{
    const struct
    {
        const char* szScript;
        bool bSendKeys;
    } cases[] = {
        {"kick_on_keys 1", true},
        {"kick_on_away 1", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szScript);
        StartServer(c.szScript);
        CGameClient alpha;
        ASSERT_NO_FATAL_FAILURE(JoinAndSpawn(alpha, "Alpha"));
        if (c.bSendKeys)
        {
            OnFootSyncData record = StandingRecord();
            record.m_nKeys = 8;
            SendOnFoot(alpha, record);
        }
        // The away row has to sit through the silence of about four seconds first, hence a longer
        // limit than WAIT_MS.
        EXPECT_TRUE(alpha.WaitFor(178, nullptr, 8000));
        EXPECT_TRUE(WaitForEvent("OnPlayerLeft 0 2"));
        TearDown();
    }
}
}
