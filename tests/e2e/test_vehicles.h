// Vehicles end to end: the life driver creates and changes them, RakNet
// clients stand at chosen distances, enter, drive and report, and the
// recorder shows what the plugins heard.
#pragma once

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "BitStream.h"
#include "net/syncdata.h"
#include "tests/e2e/test_playerlife.h"

namespace VehicleTest
{
using namespace PlayerLifeTest;

constexpr int ID_DRIVER_SYNC = 149;
constexpr int ID_PASSENGER_SYNC = 150;
constexpr int ID_UNOCCUPIED_SYNC = 151;
constexpr int ID_ENTRY_REQUEST = 170;
constexpr int ID_VEHICLE_EXPLODED = 178;
constexpr int ID_ENTERING = 162;
constexpr int ID_REFUSED = 163;
constexpr int ID_HANDLING = 220;
constexpr int ID_STREAM_IN = 238;
constexpr int ID_STREAM_OUT = 239;
constexpr int ID_SYNC_LOST = 252;
constexpr int ID_SYNC_GAINED = 253;
constexpr int ID_EXPLODE = 254;
constexpr int ID_SET_POSITION = 184;

inline std::string Be16(uint16_t nValue)
{
    char szOut[8];
    snprintf(szOut, sizeof(szOut), "%02X %02X", nValue >> 8, nValue & 0xFF);
    return szOut;
}

inline std::vector<uint8_t> Bytes(const RakNet::BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

class CVehicleTest : public CLifeTest
{
protected:
    // A server that died (a sanitizer report among the causes) fails the test.
    void TearDown() override
    {
        if (m_nPort != 0)
        {
            EXPECT_TRUE(m_Server.IsRunning()) << m_Server.Stderr();
        }
        CLifeTest::TearDown();
    }

    // A spawned player standing still at (x, y, z).
    void SpawnAt(int nPlayer, float fX, float fY, float fZ)
    {
        Spawn(nPlayer);
        Command("SetPlayerPosition " + std::to_string(nPlayer) + " " + Num(fX) + " " + Num(fY) + " " + Num(fZ));
        Drain();
    }

    // CreateVehicle with model 140 in world 1 at (x, y, z); the new id.
    int Create(float fX, float fY, float fZ, int nModel = 140)
    {
        return std::stoi(Command("CreateVehicle " + std::to_string(nModel) + " 1 3 4 " + Num(fX) + " " + Num(fY) + " " +
                                 Num(fZ) + " 0"));
    }

    static std::string Num(float fValue)
    {
        char szOut[32];
        snprintf(szOut, sizeof(szOut), "%.3f", static_cast<double>(fValue));
        return szOut;
    }

    // 170: vehicle id, style, door code, seat code.
    static void RequestEntry(CGameClient& client, int nVehicle, uint8_t nStyle, uint8_t nDoor, uint8_t nSeat)
    {
        RakNet::BitStream stream;
        CTestClient::WriteMessageId(stream, ID_ENTRY_REQUEST);
        stream.Write(static_cast<uint16_t>(nVehicle));
        stream.Write(nStyle);
        stream.Write(nDoor);
        stream.Write(nSeat);
        client.Send(stream);
    }

    static void SendDriverSync(CGameClient& client, int nVehicle, const VehicleSyncData& vehicle)
    {
        RakNet::BitStream stream;
        CTestClient::WriteMessageId(stream, ID_DRIVER_SYNC);
        stream.Write(static_cast<uint32_t>(0));
        DriverSyncData driver;
        driver.m_nVehicleID = static_cast<uint16_t>(nVehicle);
        driver.m_nHealth = 100;
        stream.Write(driver);
        stream.Write(vehicle);
        client.Send(stream);
    }

    static void SendPassengerSync(CGameClient& client, int nVehicle, int nSeat, uint8_t nHealth = 100)
    {
        RakNet::BitStream stream;
        CTestClient::WriteMessageId(stream, ID_PASSENGER_SYNC);
        stream.Write(static_cast<uint32_t>(0));
        PassengerSyncData passenger;
        passenger.m_nVehicleID = static_cast<uint16_t>(nVehicle);
        passenger.m_nHealth = nHealth;
        passenger.m_nSeat = static_cast<uint8_t>(nSeat + 1);
        stream.Write(passenger);
        client.Send(stream);
    }

    static void SendUnoccupiedSync(CGameClient& client, int nVehicle, uint16_t nSequence, const VehicleSyncData& record)
    {
        RakNet::BitStream stream;
        CTestClient::WriteMessageId(stream, ID_UNOCCUPIED_SYNC);
        stream.Write(static_cast<uint16_t>(nVehicle));
        stream.Write(nSequence);
        stream.Write(record);
        client.Send(stream);
    }

    static VehicleSyncData RecordAt(float fX, float fY, float fZ)
    {
        VehicleSyncData record;
        record.m_vecPosition = CVector(fX, fY, fZ);
        record.m_fHealth = 1000.0f;
        return record;
    }

    // A request for the driver seat through door 1, then the first driver
    // sync that completes it.
    void EnterAsDriver(int nPlayer, int nVehicle, float fX, float fY, float fZ)
    {
        RequestEntry(Client(nPlayer), nVehicle, 15, 1, 18);
        ASSERT_TRUE(
            WaitForEvent("OnVehicleEntryRequest " + std::to_string(nPlayer) + " " + std::to_string(nVehicle) + " 0"));
        SendDriverSync(Client(nPlayer), nVehicle, RecordAt(fX, fY, fZ));
        ASSERT_TRUE(
            WaitForEvent("OnVehicleEntered " + std::to_string(nPlayer) + " " + std::to_string(nVehicle) + " 0"));
    }

    // SIGINT, then a clean exit: status 0 and nothing on stderr.
    void StopAndExpectACleanExit()
    {
        m_Server.Signal(SIGINT);
        int nStatus = -1;
        ASSERT_TRUE(m_Server.WaitExit(&nStatus, 20000));
        m_nPort = 0; // stopped on purpose
        EXPECT_EQ(nStatus, 0);
        EXPECT_EQ(m_Server.Stderr(), "");
    }

    static std::vector<std::string> Described(const std::vector<SReceived>& messages, std::initializer_list<int> ids)
    {
        return Describe(Only(messages, ids));
    }
};
}
