// Map objects, pickups, checkpoints and spheres as players and plugins see
// them: a server with the event recorder and the life driver, and players
// spawned at one spot of the map who stream what a plugin puts near them.
#pragma once

#include <cmath>
#include <csignal>
#include <string>
#include <vector>

#include "tests/e2e/test_playerlife.h"

namespace WorldTest
{
using namespace PlayerLifeTest;

// Where every player spawns.
constexpr float SPAWN_X = 100.0f;
constexpr float SPAWN_Y = 200.0f;
constexpr float SPAWN_Z = 30.0f;
// A corner of the map far from the spawn.
const char* const FAR_AWAY = "-2000 -1800 30";

inline std::string Text(float fValue)
{
    char szOut[32];
    snprintf(szOut, sizeof(szOut), "%g", static_cast<double>(fValue));
    return szOut;
}

// "x y z" of a point fDistance east of the spawn.
inline std::string EastOfSpawn(float fDistance)
{
    return Text(SPAWN_X + fDistance) + " " + Text(SPAWN_Y) + " " + Text(SPAWN_Z);
}

inline std::string BeU16(uint16_t nValue)
{
    char szOut[8];
    snprintf(szOut, sizeof(szOut), "%02X %02X", nValue >> 8, nValue & 0xFF);
    return szOut;
}

// A quaternion written whole travels reversed: w, z, y, x.
inline std::string BeQuaternion(float fX, float fY, float fZ, float fW)
{
    return BeFloat(fW) + " " + BeFloat(fZ) + " " + BeFloat(fY) + " " + BeFloat(fX);
}

// A pickup's key opens its stream-in, refresh and alpha messages.
inline uint32_t PickupKeyOf(const SReceived& message)
{
    return CWireReader(message.payload).U32();
}

// A claim (177) of the pickup with that key.
inline void ClaimPickup(CGameClient& client, uint32_t nKey)
{
    const char aKey[] = {static_cast<char>(nKey >> 24), static_cast<char>(nKey >> 16), static_cast<char>(nKey >> 8),
                         static_cast<char>(nKey)};
    client.SendMessage(177, std::string(aKey, sizeof(aKey)));
}

// What is the same for the four kinds in the tests that run over all of them.
struct SKind
{
    const char* szName;
    float fIn;
    float fOut;
    int nPoolKind;
    int nStreamIn;
    int nStreamOut;
    int nPosition;
    // Driver commands: a creation in world W at X Y Z, the position and
    // world setters, the streamed test and the deletion.
    const char* szCreate; // "%W" and "%P" stand for the world and "x y z"
    const char* szSetPosition;
    const char* szSetWorld;
    const char* szGetWorld;
    const char* szIsStreamed;
    const char* szDelete;

    std::string Create(int nWorld, const std::string& strPosition) const
    {
        std::string strCommand = szCreate;
        strCommand.replace(strCommand.find("%W"), 2, std::to_string(nWorld));
        strCommand.replace(strCommand.find("%P"), 2, strPosition);
        return strCommand;
    }
};

const SKind KINDS[] = {
    {"objects", 240, 260, 2, 206, 207, 213, "CreateObject 7 %W 255 %P", "SetObjectPosition", "SetObjectWorld",
     "GetObjectWorld", "IsObjectStreamedForPlayer", "DeleteObject"},
    {"pickups", 150, 170, 3, 214, 215, 217, "CreatePickup 1239 %W 1 255 0 %P", "SetPickupPosition", "SetPickupWorld",
     "GetPickupWorld", "IsPickupStreamedForPlayer", "DeletePickup"},
    {"checkpoints", 280, 300, 8, 260, 261, 262, "CreateCheckpoint -1 %W 255 0 0 200 %P 5", "SetCheckpointPosition",
     "SetCheckpointWorld", "GetCheckpointWorld", "IsCheckpointStreamedForPlayer", "DeleteCheckpoint"},
    {"spheres", 280, 300, 9, 265, 266, 267, "CreateSphere -1 %W 0 255 0 %P 5", "SetSpherePosition", "SetSphereWorld",
     "GetSphereWorld", "IsSphereStreamedForPlayer", "DeleteSphere"},
};

// The kind of that name.
inline const SKind& KindNamed(const char* szName)
{
    for (const SKind& kind : KINDS)
        if (std::string(kind.szName) == szName)
            return kind;
    return KINDS[0];
}

// Players 0 and 1 are spawned at the spawn point and see each other; more
// join when a test asks.
class CWorldTest : public CLifeTest
{
protected:
    void StartWorld(int nPlayers = 2, const std::string& strInit = "")
    {
        StartServer("AddPlayerClass 1 0 0 " + Text(SPAWN_X) + " " + Text(SPAWN_Y) + " " + Text(SPAWN_Z) +
                    " 0 0 0 0 0 0 0\n" + strInit);
        for (int i = 0; i < nPlayers; i++)
        {
            Join("Player" + std::to_string(i));
            SendBytes(Client(i), 164, {0});
            Spawn(i);
        }
        if (nPlayers >= 2)
            WaitUntilTheySeeEachOther(0, 1);
        Drain();
    }

    // Runs a command that answers 1; each of the first nViewers players gets
    // exactly the expected messages for it ("ID: bytes", XX any byte).
    void ExpectViewersGet(const std::string& strCommand, const std::vector<std::string>& expected, int nViewers = 2)
    {
        EXPECT_EQ(Command(strCommand), "1");
        const std::vector<std::vector<SReceived>> received = Mark();
        for (int i = 0; i < nViewers; i++)
        {
            const std::vector<std::string> actual = Describe(received[i]);
            EXPECT_TRUE(Matches(expected, actual))
                << "player " << i << " expected " << JoinLines(expected) << " got " << JoinLines(actual);
        }
    }

    // Stops the server and returns its events once it has exited cleanly.
    std::string StopServer()
    {
        m_Server.Signal(SIGINT);
        int nStatus = -1;
        EXPECT_TRUE(m_Server.WaitExit(&nStatus, 20000));
        EXPECT_EQ(nStatus, 0);
        EXPECT_EQ(m_Server.Stderr(), "");
        return Events();
    }

    // Sends player nPlayer far from the spawn and waits until he and player
    // 0 no longer see each other: the streamer's passes take them apart one
    // side at a time.
    void SendAway(int nPlayer)
    {
        const std::string strId = std::to_string(nPlayer);
        EXPECT_EQ(Command("SetPlayerPosition " + strId + " " + FAR_AWAY), "1");
        EXPECT_TRUE(WaitFor(
            [&]
            {
                return Command("IsPlayerStreamedForPlayer 0 " + strId) == "0" &&
                       Command("IsPlayerStreamedForPlayer " + strId + " 0") == "0";
            }));
        Drain();
    }
};
}
