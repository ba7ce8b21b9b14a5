// Weapon slots set by plugins, shot reports and projectiles relayed to the
// viewers, and projectile explosions.
#include <limits>

#include "tests/e2e/test_playerlife.h"

using namespace PlayerLifeTest;

namespace
{
constexpr float SPAWN_X = 100.0f;
constexpr float SPAWN_Y = 200.0f;
constexpr float SPAWN_Z = 30.0f;

// A vector written whole travels z, y, x; a rotation w, z, y, x.
void WriteVector(RakNet::BitStream& stream, float fX, float fY, float fZ)
{
    stream.Write(fZ);
    stream.Write(fY);
    stream.Write(fX);
}

// The shooter (0) and his viewer (1) stand on the spawn point; player 2 has
// joined but is nowhere.
class WeaponTest : public CLifeTest
{
protected:
    void SetUp() override
    {
        StartServer("AddPlayerClass 1 0 0 100 200 30 0 0 0 0 0 0 0\n");
        for (const char* szName : {"Shooter", "Viewer", "Outsider"})
            Join(szName);
        for (int i = 0; i < 2; i++)
        {
            SendBytes(Client(i), 164, {0});
            Spawn(i);
        }
        WaitUntilTheySeeEachOther(0, 1);
    }

    // The weapon in his hands, as his sync would report it.
    void Hold(int nWeapon, int nSlot)
    {
        Command("SetPlayerWeapon 0 " + std::to_string(nWeapon) + " 5");
        Command("SetPlayerWeaponSlot 0 " + std::to_string(nSlot));
        Mark();
    }

    void Shoot(uint8_t nWeapon, float fX)
    {
        RakNet::BitStream stream;
        CTestClient::WriteMessageId(stream, 173);
        stream.Write(nWeapon);
        WriteVector(stream, fX, SPAWN_Y, SPAWN_Z);
        WriteVector(stream, 1.0f, 2.0f, 3.0f);
        Client(0).Send(stream);
    }

    void Launch(uint8_t nWeapon, float fX)
    {
        RakNet::BitStream stream;
        CTestClient::WriteMessageId(stream, 174);
        stream.Write(nWeapon);
        WriteVector(stream, fX, SPAWN_Y, SPAWN_Z);
        WriteVector(stream, 4.0f, 5.0f, 6.0f);
        for (float fPart : {1.0f, 0.0f, 0.0f, 0.0f}) // w, z, y, x
            stream.Write(fPart);
        Client(0).Send(stream);
    }

    void Explode(uint16_t nProjectile, float fX, float fZ = SPAWN_Z, uint16_t nVehicle = 0)
    {
        RakNet::BitStream stream;
        CTestClient::WriteMessageId(stream, 175);
        stream.Write(nProjectile);
        WriteVector(stream, fX, SPAWN_Y, fZ);
        stream.Write(nVehicle);
        Client(0).Send(stream);
    }
};

struct SWeaponCase
{
    const char* szCommand;
    std::vector<std::string> messages; // to the player; nobody else hears of it
    const char* szGetter;
    const char* szValue;
};

const SWeaponCase WEAPON_CASES[] = {
    {"GivePlayerWeapon 0 22 30", {"191: XX XX XX XX 16 00 1E 01"}, "GetPlayerSlotAmmo 0 5", "30"},
    {"GivePlayerWeapon 0 22 20", {"191: XX XX XX XX 16 00 32 01"}, "GetPlayerSlotAmmo 0 5", "50"},
    // Slots 0 and 1 hold one of a kind.
    {"GivePlayerWeapon 0 5 99", {"191: XX XX XX XX 05 00 01 01"}, "GetPlayerSlotAmmo 0 1", "1"},
    // At most 50000, at least 0, added up without overflow.
    {"SetPlayerWeapon 0 22 60000", {"191: XX XX XX XX 16 C3 50 01"}, "GetPlayerSlotAmmo 0 5", "50000"},
    {"GivePlayerWeapon 0 22 2147483647", {"191: XX XX XX XX 16 C3 50 01"}, "GetPlayerSlotAmmo 0 5", "50000"},
    {"SetPlayerWeapon 0 22 -7", {"191: XX XX XX XX 16 00 00 01"}, "GetPlayerSlotAmmo 0 5", "0"},
    {"GivePlayerWeapon 0 22 -2147483648", {"191: XX XX XX XX 16 00 00 01"}, "GetPlayerSlotAmmo 0 5", "0"},
    {"SetPlayerWeapon 0 23 40", {"191: XX XX XX XX 17 00 28 01"}, "GetPlayerSlotWeapon 0 5", "23"},
    // Not a weapon: nothing.
    {"GivePlayerWeapon 0 99 5", {}, "GetPlayerSlotWeapon 0 9", "0"},
    // Removing what the slot does not hold still tells the client.
    {"RemovePlayerWeapon 0 22", {"192: XX XX XX XX 16"}, "GetPlayerSlotWeapon 0 5", "23"},
    {"RemovePlayerWeapon 0 23", {"192: XX XX XX XX 17"}, "GetPlayerSlotWeapon 0 5", "0"},
    {"SetPlayerWeaponSlot 0 10", {}, "GetPlayerWeaponSlot 0", "0"},
    {"SetPlayerWeaponSlot 0 -1", {}, "GetPlayerWeaponSlot 0", "0"},
    {"SetPlayerWeaponSlot 0 1", {"190: 01"}, "GetPlayerWeapon 0", "5"},
    {"ClearPlayerWeapons 0", {"189: XX XX XX XX"}, "GetPlayerSlotWeapon 0 1", "0"},
};
}

TEST_F(WeaponTest, GiveSetRemoveAndClearWithTheirSequences)
{
    std::vector<uint32_t> sequences;
    for (const SWeaponCase& c : WEAPON_CASES)
    {
        SCOPED_TRACE(c.szCommand);
        EXPECT_EQ(Command(c.szCommand), "1");
        const std::vector<std::vector<SReceived>> received = Mark();
        const std::vector<std::string> actual = Describe(received[0]);
        EXPECT_TRUE(Matches(c.messages, actual)) << JoinLines(actual);
        EXPECT_TRUE(received[1].empty());
        EXPECT_TRUE(received[2].empty());
        for (const SReceived& message : received[0])
            if (message.nId != 190)
                sequences.push_back(CWireReader(message.payload).U32());
        EXPECT_EQ(Command(c.szGetter), c.szValue) << c.szGetter;
    }
    // Every change takes the next number of the player's one counter.
    for (size_t i = 1; i < sequences.size(); i++)
        EXPECT_EQ(sequences[i], sequences[i - 1] + 1);
}

TEST_F(WeaponTest, TheCurrentWeaponIsTheCopyTakenWhenTheSlotWasSelected)
{
    Hold(22, 5);
    EXPECT_EQ(Command("SetPlayerWeapon 0 23 70"), "1");
    Mark();
    EXPECT_EQ(Command("GetPlayerWeapon 0"), "22");
    EXPECT_EQ(Command("GetPlayerWeaponAmmo 0"), "70");
    // Losing the weapon in his hands puts his fists up, without a message.
    SendBytes(Client(0), 176, {23});
    EXPECT_EQ(Describe(Mark()[0]), std::vector<std::string>());
    EXPECT_EQ(Command("GetPlayerSlotWeapon 0 5"), "0");
    EXPECT_EQ(Command("GetPlayerWeaponSlot 0"), "0");
    EXPECT_EQ(Command("GetPlayerWeapon 0"), "0");
}

TEST_F(WeaponTest, ShotsAreRelayedAtMostEveryHalfSecondForTheWeaponHeld)
{
    Hold(28, 8);
    using std::chrono::milliseconds;
    const auto start = std::chrono::steady_clock::now();
    Shoot(28, 9000); // relayed, the origin clamped to the world
    std::this_thread::sleep_until(start + milliseconds(400));
    Shoot(28, 2); // too soon
    std::this_thread::sleep_until(start + milliseconds(600));
    // Mended: a weapon he does not hold is not passed on, nor a weapon
    // without shot reports; neither counts as a relayed shot.
    Shoot(29, 3);
    Shoot(22, 4);
    Shoot(28, 5); // relayed: 600 ms after the first
    const std::vector<std::vector<SReceived>> received = Mark();
    const std::string strFirst = "198: 00 00 01 00 1C " + BeVector(1550, SPAWN_Y, SPAWN_Z) + " " + BeVector(1, 2, 3);
    const std::string strLast = "198: 00 00 01 00 1C " + BeVector(5, SPAWN_Y, SPAWN_Z) + " " + BeVector(1, 2, 3);
    for (int i = 0; i < 2; i++)
        EXPECT_EQ(Describe(received[i]), std::vector<std::string>({strFirst, strLast})) << "player " << i;
    EXPECT_TRUE(received[2].empty());
}

TEST_F(WeaponTest, ProjectilesNeedTheLauncherInHandAndAFreeSlotNearby)
{
    Hold(16, 2);
    Launch(16, SPAWN_X);         // projectile 1
    Launch(16, SPAWN_X + 11.0f); // dropped: launched 11 units away
    Launch(16, SPAWN_X + 9.0f);  // projectile 2
    Launch(16, SPAWN_X);         // 3
    Launch(16, SPAWN_X);         // 4
    Launch(16, SPAWN_X);         // dropped: four are in the air
    std::vector<std::vector<SReceived>> received = Mark();
    const std::string strTail = " " + BeVector(4, 5, 6) + " 3F 80 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
    const std::vector<std::string> expected = {
        "199: 00 00 01 00 10 00 01 " + BeVector(SPAWN_X, SPAWN_Y, SPAWN_Z) + strTail,
        "199: 00 00 01 00 10 00 02 " + BeVector(SPAWN_X + 9.0f, SPAWN_Y, SPAWN_Z) + strTail,
        "199: 00 00 01 00 10 00 03 " + BeVector(SPAWN_X, SPAWN_Y, SPAWN_Z) + strTail,
        "199: 00 00 01 00 10 00 04 " + BeVector(SPAWN_X, SPAWN_Y, SPAWN_Z) + strTail,
    };
    EXPECT_EQ(Describe(received[0]), expected);
    EXPECT_EQ(Describe(received[1]), expected);
    EXPECT_TRUE(received[2].empty());

    // A projectile explodes once, at a finite point: a rocket, type 2, with
    // the launcher as the one responsible.
    Explode(1, SPAWN_X);
    Explode(1, SPAWN_X);
    Explode(2, std::numeric_limits<float>::quiet_NaN());
    Explode(9, SPAWN_X);
    received = Mark();
    const std::string strExplosion =
        "200: 02 " + BeFloat(SPAWN_X) + " " + BeFloat(SPAWN_Y) + " " + BeFloat(SPAWN_Z) + " 00 00 01 00 00 00 00";
    for (int i = 0; i < 2; i++)
        EXPECT_EQ(Describe(received[i]), std::vector<std::string>({strExplosion})) << "player " << i;
    EXPECT_TRUE(received[2].empty());
    // The one with the bad report is still in the air, and explodes inside
    // the world; the freed slot takes a new one.
    Explode(2, SPAWN_X, -500.0f);
    Launch(16, SPAWN_X);
    received = Mark();
    ASSERT_EQ(Ids(received[0]), std::vector<int>({200, 199}));
    EXPECT_EQ(Hex(received[0][0].payload),
              "02 " + BeFloat(SPAWN_X) + " " + BeFloat(SPAWN_Y) + " " + BeFloat(-100.0f) + " 00 00 01 00 00 00 00");
    EXPECT_EQ(CWireReader(received[0][1].payload).Bytes(7), std::string("\0\0\1\0\x10\0\x05", 7));
}

TEST_F(WeaponTest, EachKindOfProjectileExplodesWithItsType)
{
    const struct
    {
        int nWeapon;
        uint8_t nType;
    } kinds[] = {{16, 2}, {15, 1}, {12, 0}, {13, 0}, {14, 0}};
    uint16_t nProjectile = 0;
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.nWeapon);
        Hold(kind.nWeapon, 2);
        Launch(static_cast<uint8_t>(kind.nWeapon), SPAWN_X);
        Explode(++nProjectile, SPAWN_X);
        const std::vector<SReceived> messages = Mark()[0];
        ASSERT_EQ(Ids(messages), std::vector<int>({199, 200}));
        EXPECT_EQ(messages[1].payload[0], kind.nType);
    }
    // Anything else thrown is not a projectile the server tracks.
    Hold(17, 3);
    Launch(17, SPAWN_X);
    EXPECT_TRUE(Mark()[0].empty());
}

TEST_F(WeaponTest, ReportsOfAPlayerWhoIsNotSpawnedAreIgnored)
{
    // A shot with a weapon that reports shots, and a rocket, which is a
    // projectile; each is relayed to the viewer only while he is spawned.
    const struct
    {
        int nWeapon;
        int nSlot;
        bool bProjectile;
        int nRelayed;
    } reports[] = {{28, 8, false, 198}, {16, 2, true, 199}};
    const auto Report = [&](const auto& r)
    {
        Hold(r.nWeapon, r.nSlot);
        if (r.bProjectile)
            Launch(static_cast<uint8_t>(r.nWeapon), SPAWN_X);
        else
            Shoot(static_cast<uint8_t>(r.nWeapon), SPAWN_X);
        return Mark();
    };
    Command("ForcePlayerClassSelection 0");
    for (const auto& r : reports)
    {
        SCOPED_TRACE(r.nRelayed);
        const std::vector<std::vector<SReceived>> received = Report(r);
        EXPECT_TRUE(Only(received[0], {r.nRelayed}).empty());
        EXPECT_TRUE(Only(received[1], {r.nRelayed}).empty());
    }
    // Spawned again, the same reports are relayed.
    Spawn(0);
    WaitUntilTheySeeEachOther(0, 1);
    for (const auto& r : reports)
    {
        SCOPED_TRACE(r.nRelayed);
        EXPECT_EQ(Ids(Only(Report(r)[1], {r.nRelayed})), std::vector<int>({r.nRelayed}));
    }
}
