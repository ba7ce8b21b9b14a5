// Pickups as players and plugins see them: who may claim one, what a claim
// does, and how a taken pickup hides and comes back.
#include <chrono>
#include <thread>

#include "tests/e2e/test_world.h"

using namespace WorldTest;

namespace
{
// Players 0 and 1 stand at the spawn and see each other.
class PickupTest : public CWorldTest
{
protected:
    // Creates pickup 0 and returns the key player 0's client got with it.
    uint32_t CreateSeen(const std::string& strCreate)
    {
        // Every test numbers its pickup 0, so a table test has to delete it before the next case,
        // or this expectation fails.
        EXPECT_EQ(Command(strCreate), "0");
        const std::vector<SReceived> streamIns = Only(Mark()[0], {214});
        EXPECT_EQ(streamIns.size(), 1u) << strCreate;
        // The function returns a value, so it can't use ASSERT. An empty list is reported above
        // and gives key 0 instead of a read past the end.
        return streamIns.empty() ? 0 : PickupKeyOf(streamIns[0]);
    }

    // The claim, and what every client got up to the point where the server
    // had handled it.
    std::vector<std::vector<SReceived>> Claim(int nPlayer, uint32_t nKey)
    {
        ClaimPickup(Client(nPlayer), nKey);
        return Mark(nPlayer);
    }

    // For showing that nothing more arrives, where there is no condition to wait for.
    static void Sleep(int nMs) { std::this_thread::sleep_for(std::chrono::milliseconds(nMs)); }
};
}

// Each case creates pickup 0 at a distance from player 0, changes one circumstance and claims.
// Events, messages to the claimant and his money must then agree on how far the claim got.
TEST_F(PickupTest, AClaimCountsOnlyCloseByWithTheCurrentKeyFromAPlayerWhoSeesIt)
{
    StartWorld();
    // Joined but never spawned: his client has no pickup streamed in.
    Join("Player2");
    // The first two characters are cut off so that the rest, the coordinates alone, can be pasted
    // into SetPickupPosition below.
    const std::string strPosition2 = Command("GetPlayerPosition 2").substr(2);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(Command("SetPlayerMoney " + std::to_string(i) + " 1000"), "1");
    Drain();

    // Only HIDDEN changes how the loop gets its key. CURRENT and STALE both use the key from
    // CreateSeen, which the case's own RefreshPickup makes stale.
    enum EKey
    {
        CURRENT, // the key of the stream-in
        STALE,   // the key of the stream-in after a refresh
        HIDDEN   // the new key of a claim that hid the pickup
    };
    struct SCase
    {
        const char* szName;
        float fDistance;
        // Run after the pickup is created and its key noted, so they can outdate the key or move
        // the pickup away.
        std::vector<std::string> before;
        int nClaimant;
        EKey eKey;
        // Whether OnPickupAttempt fires. It differs from bTaken only for the veto, where the
        // plugin is asked and the claim is then refused.
        bool bAttempted;
        bool bTaken;
    };
    // The limit of ten units is inclusive. In ThreeDimensionalDistance the player stands at 100
    // 200 30, so the pickup is 6 away in x and 8.5 in z. Each is below ten, but together they make
    // about 10.4, so the claim fails.
    const SCase CASES[] = {
        {"ExactlyTenUnitsAway", 10.0f, {}, 0, CURRENT, true, true},
        {"JustPastTenUnits", 10.01f, {}, 0, CURRENT, false, false},
        {"ThreeDimensionalDistance", 0.0f, {"SetPickupPosition 0 106 200 38.5"}, 0, CURRENT, false, false},
        {"StaleKey", 5.0f, {"RefreshPickup 0"}, 0, STALE, false, false},
        {"NotStreamedIn", 5.0f, {"SetPickupPosition 0 " + strPosition2}, 2, CURRENT, false, false},
        {"AnotherWorld", 5.0f, {"SetPickupWorld 0 8"}, 0, CURRENT, false, false},
        {"WhileHidden", 5.0f, {"SetPickupRespawnTime 0 60000"}, 0, HIDDEN, false, false},
        {"Vetoed", 5.0f, {"Answer PickupAttempt 0"}, 0, CURRENT, true, false},
        {"SeenByTheOtherPlayer", 5.0f, {}, 1, CURRENT, true, true},
    };
    for (const SCase& c : CASES)
    {
        SCOPED_TRACE(c.szName);
        uint32_t nKey = CreateSeen("CreatePickup 337 0 50 255 1 " + EastOfSpawn(c.fDistance));
        for (const std::string& strCommand : c.before)
            EXPECT_NE(Command(strCommand), "0") << strCommand;
        // Drops what the preparing commands sent, since the claimant's messages are compared as a
        // whole list below.
        Drain();
        // A first claim takes the pickup and hides it for 60 seconds. The second then uses the new
        // key from message 218, so it is refused because the pickup is hidden and not because the
        // key is old.
        if (c.eKey == HIDDEN)
        {
            const std::vector<SReceived> refreshes = Only(Claim(c.nClaimant, nKey)[c.nClaimant], {218});
            ASSERT_EQ(refreshes.size(), 1u);
            nKey = PickupKeyOf(refreshes[0]);
        }
        const std::string strPlayer = std::to_string(c.nClaimant);
        // Read after the HIDDEN case's first claim, which already pays out. Earlier cases also
        // leave their money behind: player 0 has 1050 after the first one.
        const std::string strMoney = Command("GetPlayerMoney " + strPlayer);
        // Events pile up over the cases and all concern pickup 0, so only the increase counts.
        const size_t nAttempts = EventCount("OnPickupAttempt 0 " + strPlayer);
        const size_t nTaken = EventCount("OnPickupTaken 0 " + strPlayer);

        const std::vector<std::vector<SReceived>> received = Claim(c.nClaimant, nKey);
        EXPECT_EQ(EventCount("OnPickupAttempt 0 " + strPlayer) - nAttempts, c.bAttempted ? 1u : 0u);
        EXPECT_EQ(EventCount("OnPickupTaken 0 " + strPlayer) - nTaken, c.bTaken ? 1u : 0u);
        // The ids must match exactly: a taken pickup sends the money message and nothing else, a
        // refused claim sends nothing at all.
        EXPECT_EQ(Ids(received[c.nClaimant]), c.bTaken ? std::vector<int>{183} : std::vector<int>{});
        EXPECT_EQ(Command("GetPlayerMoney " + strPlayer),
                  c.bTaken ? std::to_string(std::stoi(strMoney) + 50) : strMoney);

        // Undoes the veto of the Vetoed case, which would otherwise refuse the claims after it.
        EXPECT_EQ(Command("Answer PickupAttempt 1"), "ok");
        EXPECT_EQ(Command("DeletePickup 0"), "1");
        Drain();
    }
}

// Every case ends in OnPickupTaken. What varies is the effect, checked both in the message to the
// claimant and in the value the server reports afterwards.
TEST_F(PickupTest, AnAutomaticPickupGivesWhatItsModelStandsFor)
{
    StartWorld(1);
    struct SCase
    {
        const char* szName;
        int nModel;
        int nQuantity;
        int bAutomatic;
        const char* szBefore;
        // Message id, then payload bytes in hex. XX marks a byte the case leaves open.
        std::vector<std::string> expected; // to the claimant
        const char* szGetter;
        const char* szResult;
    };
    // Health and armour stop at 100: 80 + 30 gives 100 (hex 64), 50 + 30 gives 80 (hex 50). Money
    // has no such limit and may go negative: 50 - 70 gives -20, FF FF FF EC. Ammunition adds up
    // for the same weapon: 5 + 40 gives 45, hex 2D. Model 259 gives one round whatever the
    // quantity, here 99.
    const SCase CASES[] = {
        {"HealthFrom80", 366, 30, 1, "SetPlayerHealth 0 80", {"179: XX XX XX XX 64"}, "GetPlayerHealth 0", "100"},
        {"HealthFrom50", 366, 30, 1, "SetPlayerHealth 0 50", {"179: XX XX XX XX 50"}, "GetPlayerHealth 0", "80"},
        {"HealthFull", 366, 30, 1, "SetPlayerHealth 0 100", {}, "GetPlayerHealth 0", "100"},
        {"HealthNeverLowered", 366, -30, 1, "SetPlayerHealth 0 50", {}, "GetPlayerHealth 0", "50"},
        // The sum does not wrap round.
        {"HealthHugeQuantity",
         366,
         2147483647,
         1,
         "SetPlayerHealth 0 1",
         {"179: XX XX XX XX 64"},
         "GetPlayerHealth 0",
         "100"},
        {"ArmourFrom80", 368, 30, 1, "SetPlayerArmour 0 80", {"180: XX XX XX XX 64"}, "GetPlayerArmour 0", "100"},
        {"MoneyTaken", 337, -70, 1, "SetPlayerMoney 0 50", {"183: FF FF FF EC"}, "GetPlayerMoney 0", "-20"},
        {"MoneyWraps",
         337,
         1,
         1,
         "SetPlayerMoney 0 2147483647",
         {"183: 80 00 00 00"},
         "GetPlayerMoney 0",
         "-2147483648"},
        {"WeaponWithOneRound",
         259,
         99,
         1,
         "ClearPlayerWeapons 0",
         {"191: XX XX XX XX 01 00 01 01"},
         "GetPlayerSlotWeapon 0 0",
         "1"},
        {"WeaponWithTheQuantity",
         270,
         40,
         1,
         "ClearPlayerWeapons 0",
         {"191: XX XX XX XX 0C 00 28 01"},
         "GetPlayerSlotAmmo 0 2",
         "40"},
        {"WeaponAddsToTheSameWeapon",
         270,
         40,
         1,
         "SetPlayerWeapon 0 12 5",
         {"191: XX XX XX XX 0C 00 2D 01"},
         "GetPlayerSlotAmmo 0 2",
         "45"},
        {"NotAutomatic", 366, 30, 0, "SetPlayerHealth 0 50", {}, "GetPlayerHealth 0", "50"},
        {"ModelWithoutEffect", 1239, 30, 1, "SetPlayerHealth 0 50", {}, "GetPlayerHealth 0", "50"},
    };
    for (const SCase& c : CASES)
    {
        SCOPED_TRACE(c.szName);
        const uint32_t nKey =
            CreateSeen("CreatePickup " + std::to_string(c.nModel) + " 0 " + std::to_string(c.nQuantity) + " 255 " +
                       std::to_string(c.bAutomatic) + " " + EastOfSpawn(3));
        EXPECT_EQ(Command("IsPickupAutomatic 0"), std::to_string(c.bAutomatic));
        // Sets the starting value before the Drain, so that its own message isn't taken for the
        // pickup's effect.
        EXPECT_EQ(Command(c.szBefore), "1");
        Drain();
        const size_t nTaken = EventCount("OnPickupTaken 0 0");
        const std::vector<std::string> actual = Describe(Claim(0, nKey)[0]);
        EXPECT_TRUE(Matches(c.expected, actual))
            << "expected " << JoinLines(c.expected) << " got " << JoinLines(actual);
        EXPECT_EQ(Command(c.szGetter), c.szResult);
        EXPECT_EQ(EventCount("OnPickupTaken 0 0"), nTaken + 1) << "taken, with an effect or without";
        EXPECT_EQ(Command("DeletePickup 0"), "1");
        Drain();
    }
}

// Follows one pickup through a claim without respawn, a claim that hides it, its return and a
// second claim. The steps build on each other, so their order matters.
TEST_F(PickupTest, ATakenPickupHidesUnderANewKeyAndComesBackOnceAfterItsDelay)
{
    StartWorld();
    const uint32_t nKey = CreateSeen("CreatePickup 1239 0 1 255 0 " + EastOfSpawn(5));
    EXPECT_EQ(nKey, 2048u);

    // Without respawn a claim changes neither key nor alpha.
    EXPECT_EQ(Command("SetPickupRespawnTime 0 -5"), "1");
    // A negative delay is stored as 0, which means no respawn.
    EXPECT_EQ(Command("GetPickupRespawnTime 0"), "0");
    std::vector<std::vector<SReceived>> received = Claim(0, nKey);
    EXPECT_TRUE(received[0].empty());
    EXPECT_TRUE(received[1].empty());
    EXPECT_TRUE(HasEvent("OnPickupTaken 0 0"));

    EXPECT_EQ(Command("SetPickupRespawnTime 0 1000"), "1");
    EXPECT_EQ(Command("GetPickupRespawnTime 0"), "1000");
    received = Claim(1, nKey);
    // A new key is the old one plus 2048, here 2048 + 2048 = 4096.
    const uint32_t nNewKey = nKey + 2048;
    for (int i = 0; i < 2; i++)
    {
        SCOPED_TRACE(i);
        // The new key must come first, because the alpha message that hides the pickup already
        // names it. Both players get the pair, though only player 1 claimed.
        EXPECT_EQ(Describe(received[i]),
                  (std::vector<std::string>{"218: " + Be32(nNewKey), "216: " + Be32(nNewKey) + " 00"}));
    }
    EXPECT_EQ(Command("GetPickupAlpha 0"), "0");

    ASSERT_TRUE(WaitFor([&] { return Command("GetPickupAlpha 0") == "255"; }));
    received = Mark();
    for (int i = 0; i < 2; i++)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(Describe(received[i]), (std::vector<std::string>{"216: " + Be32(nNewKey) + " FF"}));
    }
    // Longer than the 1000 ms delay, so a second showing would have arrived by the next Mark.
    Sleep(1200);
    received = Mark();
    EXPECT_TRUE(received[0].empty()) << "shown once";
    EXPECT_TRUE(received[1].empty());

    // Back, it can be taken again under the key it came back with.
    EXPECT_EQ(Only(Claim(0, nNewKey)[0], {218}).size(), 1u);
}

// Player 1 is sent away before the pickup exists, so his first stream-in happens when it is
// already hidden and has changed its key.
TEST_F(PickupTest, APlayerWhoComesNearAHiddenPickupGetsItHiddenUnderItsCurrentKey)
{
    StartWorld();
    SendAway(1);
    const uint32_t nKey = CreateSeen("CreatePickup 1239 0 1 255 0 " + EastOfSpawn(5));
    // Long enough that the pickup is still hidden when player 1 arrives.
    EXPECT_EQ(Command("SetPickupRespawnTime 0 60000"), "1");
    const std::vector<SReceived> refreshes = Only(Claim(0, nKey)[0], {218});
    ASSERT_EQ(refreshes.size(), 1u);
    const uint32_t nNewKey = PickupKeyOf(refreshes[0]);
    EXPECT_NE(nNewKey, nKey);

    EXPECT_EQ(Command("SetPlayerPosition 1 " + EastOfSpawn(0)), "1");
    const std::vector<SReceived> streamIns = Only(Mark()[1], {214});
    ASSERT_EQ(streamIns.size(), 1u);
    // Key, model in 16 bits, quantity, the position reversed, alpha.
    EXPECT_EQ(Hex(streamIns[0].payload), Be32(nNewKey) + " 04 D7 00 00 00 01 " + BeVector(105, 200, 30) + " 00");
}

// The rows run in order on one pickup and leave their values for the getters at the end.
// RefreshPickup comes last because it replaces the key that the rows before it expect.
TEST_F(PickupTest, ChangesReachTheViewersWithTheirBytes)
{
    StartWorld();
    const uint32_t nKey = CreateSeen("CreatePickup 1239 0 1 255 0 " + EastOfSpawn(5));
    const std::string strKey = Be32(nKey);
    struct SCase
    {
        const char* szCommand;
        std::vector<std::string> expected;
    };
    const SCase CASES[] = {
        // The alpha goes out also when unchanged, in its low 8 bits.
        {"SetPickupAlpha 0 300", {"216: " + strKey + " 2C"}},
        {"SetPickupAlpha 0 300", {"216: " + strKey + " 2C"}},
        // Three separate floats in x, y, z order, clamped to the world.
        {"SetPickupPosition 0 106 200 -500",
         {"217: " + strKey + " " + BeFloat(106) + " " + BeFloat(200) + " " + BeFloat(-100)}},
        {"SetPickupAutomatic 0 7", {}},
        {"SetPickupRespawnTime 0 5000", {}},
        {"SetPickupWorld 0 0", {}},
        {"RefreshPickup 0", {"218: " + Be32(nKey + 2048)}},
    };
    for (const SCase& c : CASES)
    {
        SCOPED_TRACE(c.szCommand);
        ExpectViewersGet(c.szCommand, c.expected);
    }
    // 300 is 12C in hex, and its low 8 bits, 2C, are 44. The stored value is cut just like the one
    // sent.
    EXPECT_EQ(Command("GetPickupAlpha 0"), "44");
    // The z of -500 was clamped to -100 in the stored position too.
    EXPECT_EQ(Command("GetPickupPosition 0"), "1 106 200 -100");
    // The 7 set above reads back as 1: any non-zero value given there counts as a plain yes.
    EXPECT_EQ(Command("IsPickupAutomatic 0"), "1");
    EXPECT_EQ(Command("GetPickupRespawnTime 0"), "5000");
    EXPECT_EQ(Command("GetPickupModel 0"), "1239");
    EXPECT_EQ(Command("GetPickupQuantity 0"), "1");
}
