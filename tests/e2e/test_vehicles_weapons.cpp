#include "tests/e2e/test_vehicles.h"

namespace VehicleTest
{
namespace
{
constexpr int ID_ONFOOT_SYNC = 147;
constexpr int ID_PROJECTILE = 199;
constexpr int ID_EXPLOSION = 200;
constexpr uint8_t ROCKET = 16;

void WriteVector(RakNet::BitStream& stream, float fX, float fY, float fZ)
{
    stream.Write(fZ);
    stream.Write(fY);
    stream.Write(fX);
}

// 174: weapon, origin, a second vector, rotation (w, z, y, x).
void Launch(CGameClient& client, uint8_t nWeapon, float fX, float fY, float fZ)
{
    RakNet::BitStream stream;
    CTestClient::WriteMessageId(stream, 174);
    stream.Write(nWeapon);
    WriteVector(stream, fX, fY, fZ);
    WriteVector(stream, 1.0f, 0.0f, 0.0f);
    for (float fPart : {1.0f, 0.0f, 0.0f, 0.0f})
        stream.Write(fPart);
    client.Send(stream);
}

// 175: projectile id, position (here an offset from the vehicle), vehicle id.
void Explode(CGameClient& client, uint16_t nProjectile, float fX, float fY, float fZ, uint16_t nVehicle)
{
    RakNet::BitStream stream;
    CTestClient::WriteMessageId(stream, 175);
    stream.Write(nProjectile);
    WriteVector(stream, fX, fY, fZ);
    stream.Write(nVehicle);
    client.Send(stream);
}

// 200: type, x, y, z, the responsible player's key, flag, vehicle id.
std::string ExplosionTail(float fX, float fY, float fZ, uint16_t nVehicle)
{
    return BeFloat(fX) + " " + BeFloat(fY) + " " + BeFloat(fZ) + " XX XX XX XX 00 " + Be16(nVehicle);
}
}

// Rockets fired from the rocket-armed model count whatever is in hand; a hit
// on a vehicle is an offset from it for those who see it, a world position
// for the others near it.
TEST_F(CVehicleTest, VehicleRocketsAndHitsOnVehicles)
{
    StartServer();
    Join("Shooter");
    Join("Viewer");
    Join("Neighbour");
    SpawnAt(0, 0.0f, 0.0f, 10.0f);
    SpawnAt(1, 0.0f, 20.0f, 10.0f);
    SpawnAt(2, 0.0f, -20.0f, 10.0f);
    // Sees world 1 as his secondary world, but vehicles only in his own.
    Command("SetPlayerWorld 2 2");
    Command("SetPlayerSecondaryWorld 2 1");
    ASSERT_EQ(Create(5.0f, 0.0f, 10.0f, 155), 1);
    ASSERT_EQ(Create(-5.0f, 0.0f, 10.0f), 2);
    EnterAsDriver(0, 1, 5.0f, 0.0f, 10.0f);
    Mark();

    Launch(Client(0), ROCKET, 5.0f, 0.0f, 10.0f);
    std::vector<SReceived> projectiles = Only(Mark()[0], {ID_PROJECTILE});
    ASSERT_EQ(projectiles.size(), 1u);
    CWireReader reader(projectiles[0].payload);
    reader.U32();
    EXPECT_EQ(reader.U8(), ROCKET);
    const uint16_t nProjectile = reader.U16();

    Explode(Client(0), nProjectile, 1.0f, 0.0f, 0.0f, 1);
    std::vector<std::vector<SReceived>> all = Mark();
    for (int nPlayer : {0, 1})
    {
        const std::vector<std::string> seen = Described(all[nPlayer], {ID_EXPLOSION});
        EXPECT_TRUE(Matches({"200: 02 " + ExplosionTail(1.0f, 0.0f, 0.0f, 1)}, seen)) << nPlayer << JoinLines(seen);
    }
    std::vector<std::string> seen = Described(all[2], {ID_EXPLOSION});
    EXPECT_TRUE(Matches({"200: 02 " + ExplosionTail(6.0f, 0.0f, 10.0f, 0)}, seen)) << JoinLines(seen);
    // A projectile explodes once.
    Explode(Client(0), nProjectile, 1.0f, 0.0f, 0.0f, 1);
    EXPECT_TRUE(Only(Mark()[1], {ID_EXPLOSION}).empty());

    // From an ordinary car the same launch is dropped.
    Command("RemovePlayerFromVehicle 0");
    EnterAsDriver(0, 2, -5.0f, 0.0f, 10.0f);
    Mark();
    Launch(Client(0), ROCKET, -5.0f, 0.0f, 10.0f);
    EXPECT_TRUE(Only(Mark()[0], {ID_PROJECTILE}).empty());
}

// A surfer is relayed by his offset while he sees what he stands on, by his
// world position once he does not.
TEST_F(CVehicleTest, SurferRelayCarriesTheOffsetOnlyWhileHeSeesTheVehicle)
{
    StartServer();
    Join("Surfer");
    Join("Viewer");
    SpawnAt(0, 0.0f, 0.0f, 10.0f);
    SpawnAt(1, 0.0f, 20.0f, 10.0f);
    ASSERT_EQ(Create(5.0f, 0.0f, 10.0f), 1);
    WaitUntilTheySeeEachOther(0, 1);

    auto surf = [&]
    {
        RakNet::BitStream stream;
        CTestClient::WriteMessageId(stream, ID_ONFOOT_SYNC);
        stream.Write(static_cast<uint32_t>(0));
        OnFootSyncData record;
        record.m_vecPosition = CVector(0.0f, 0.0f, 1.5f);
        record.m_nSurfID = 1;
        record.m_nHealth = 100;
        stream.Write(record);
        Client(0).Send(stream);
        for (int i = 0; i < 100; i++)
            for (const SReceived& message : Client(1).TakeAll(20))
                if (message.nId == ID_ONFOOT_SYNC && message.payload.size() == 1 + sizeof(OnFootSyncData))
                {
                    RakNet::BitStream in(const_cast<unsigned char*>(message.payload.data() + 1), sizeof(OnFootSyncData),
                                         false);
                    OnFootSyncData relayed;
                    in.Read(relayed);
                    const CVector vecPosition = relayed.m_vecPosition;
                    return vecPosition;
                }
        ADD_FAILURE() << "no relay";
        return CVector();
    };
    CVector vecRelayed = surf();
    EXPECT_EQ(vecRelayed.x, 0.0f);
    EXPECT_EQ(vecRelayed.z, 1.5f);
    EXPECT_EQ(Command("GetPlayerSurfVehicle 0"), "1");

    // The vehicle goes to another world: he no longer sees it.
    Command("SetVehicleWorld 1 7");
    Drain();
    vecRelayed = surf();
    EXPECT_EQ(vecRelayed.x, 5.0f);
    EXPECT_EQ(vecRelayed.z, 11.5f);
}
}
