// Every client message of sync and of the world reports, cut short at each
// length: nothing reaches the plugins or any player and nobody is kicked;
// the whole message, where something exists to act on, does act.
#include "tests/e2e/test_sync.h"

using namespace SyncTest;

namespace
{
// Adds a view of the events that stays stable while a test waits, so lists taken before and after
// a message can be compared for equality.
class SyncHandlerTest : public SyncServerTest
{
protected:
    // Becoming away is the timer's doing, not a message's.
    std::vector<std::string> EventsButAway() const
    {
        std::vector<std::string> lines;
        // Drops just the lines that end in 1, a player becoming away. A line ending in 0 stays,
        // because coming back is caused by a message and a cut one must not do that.
        for (std::string& strLine : Events())
            if (strLine.rfind("OnPlayerAwayChanged", 0) != 0 || strLine.back() != '1')
                lines.push_back(std::move(strLine));
        return lines;
    }
};

struct SHandlerCase
{
    const char* szName;
    std::vector<uint8_t> message; // ID byte and the whole payload
    // What the whole message does: a recorder line, or a message ID that
    // Alpha (the sender) or Beta receives; all empty when nothing exists
    // for it to act on.
    std::string strEvent;
    // Zero in this field or the next means that this player must receive nothing.
    int nToAlpha;
    int nToBeta;
};

// No vehicle, pickup or object is created by these tests, so the rows that name ID 3 mostly expect
// silence. Each message has to be exactly as long as the server needs, or the cut that lacks one
// byte would already be complete.
std::vector<SHandlerCase> Cases()
{
    OnFootSyncData onFoot = StandingRecord();
    onFoot.m_nKeys = 2;
    AimSyncData aim;
    DriverSyncData driver;
    driver.m_nVehicleID = 3;
    VehicleSyncData vehicle;
    PassengerSyncData passenger;
    passenger.m_nVehicleID = 3;
    passenger.m_nSeat = 1;
    const uint32_t nAck = 0;
    const uint16_t nId = 3;
    const uint8_t nByte = 1;
    // A 16-bit length of 3 and then three bytes, which the event shows as "abc".
    std::vector<uint8_t> clientData = MessageBytes(154, uint16_t(3));
    clientData.insert(clientData.end(), {'a', 'b', 'c'});
    std::vector<uint8_t> fileRequest = MessageBytes(184, uint8_t(1), uint16_t(9));
    fileRequest.insert(fileRequest.end(), 20, 0xAB);
    // Keys 2 make the first row raise a key change from 0. The aim row repeats the same keys, so
    // its mark is the update event ending in 1. The entry request is the one row answered to the
    // sender, as even a missing vehicle gets a refusal.
    return {
        {"OnFoot", MessageBytes(147, nAck, onFoot), "OnPlayerKeysChanged 0 0 2", 0, 147},
        {"Aim", MessageBytes(148, nAck, onFoot, aim), "OnPlayerUpdate 0 1", 0, 148},
        {"Driver", MessageBytes(149, nAck, driver, vehicle), "", 0, 0},
        {"Passenger", MessageBytes(150, nAck, passenger), "", 0, 0},
        {"Unoccupied", MessageBytes(151, nId, uint16_t(0), vehicle), "", 0, 0},
        {"ClientData", clientData, "OnClientData 0 abc", 0, 0},
        {"EntryRequest", MessageBytes(170, nId, uint8_t(15), uint8_t(1), uint8_t(18)), "", 163, 0},
        {"ByteTriple", MessageBytes(172, nByte, nByte, nByte), "", 0, 164},
        {"PickupClaim", MessageBytes(177, uint32_t(0x805)), "", 0, 0},
        {"VehicleExploded", MessageBytes(178, nId, uint32_t(0), nByte), "", 0, 0},
        {"VehicleFlag", MessageBytes(179, nId, nByte), "", 0, 0},
        {"VehicleRadio", MessageBytes(180, nId, nByte), "", 0, 0},
        {"ObjectShot", MessageBytes(181, nId, nByte), "", 0, 0},
        {"ObjectTouch", MessageBytes(182, nId), "", 0, 0},
        {"KeyBind", MessageBytes(183, nByte, nByte), "", 0, 0},
        {"FileRequest", fileRequest, "", 0, 0},
        {"Checkpoint", MessageBytes(186, nId, true), "", 0, 0},
        {"Sphere", MessageBytes(187, nId, true), "", 0, 0},
    };
}

// For each row all the cut messages go first and must leave no trace, then the whole one must do
// what the row says. The second half proves that the first was not silent for some other reason.
TEST_F(SyncHandlerTest, ShortPayloadsChangeNothing)
{
    StartServer();
    CGameClient alpha;
    CGameClient beta;
    ASSERT_NO_FATAL_FAILURE(SpawnPair(alpha, beta));

    for (const SHandlerCase& c : Cases())
    {
        SCOPED_TRACE(c.szName);
        // Taken anew for each row, because the whole messages of earlier rows have added events.
        const std::vector<std::string> before = EventsButAway();
        // Starts with the ID byte alone and ends one byte short: the three bytes of ObjectTouch
        // are sent as 1 and then 2.
        for (size_t nLength = 1; nLength < c.message.size(); nLength++)
            alpha.SendRaw(c.message.data(), static_cast<int>(nLength));
        EXPECT_EQ(Ids(GameMessages(alpha)), std::vector<int>());
        // No further settling is needed, as the wait for Alpha has just given Beta's messages the
        // same time.
        EXPECT_EQ(Ids(GameMessages(beta, 0)), std::vector<int>());
        EXPECT_EQ(EventsButAway(), before);

        alpha.SendRaw(c.message.data(), static_cast<int>(c.message.size()));
        const std::vector<int> toAlpha = Ids(GameMessages(alpha));
        const std::vector<int> toBeta = Ids(GameMessages(beta, 0));
        EXPECT_EQ(toAlpha, c.nToAlpha ? std::vector<int>({c.nToAlpha}) : std::vector<int>());
        EXPECT_EQ(toBeta, c.nToBeta ? std::vector<int>({c.nToBeta}) : std::vector<int>());
        if (!c.strEvent.empty())
        {
            // Counts over the entire run, so exactly one also means that no cut message and no
            // other row raised it.
            EXPECT_EQ(CountEvent(c.strEvent), 1u);
        }
        ASSERT_TRUE(alpha.IsConnected());
    }
}

// Setting the flag twice must raise one event. The clearing message is sent last, so the sets are
// counted after its event has shown up. The entry end, 171, has no event to check; Alpha merely
// has to stay connected.
TEST_F(SyncHandlerTest, ClientFlagAndEntryEndNeedNoPayload)
{
    StartServer();
    CGameClient alpha;
    ASSERT_NO_FATAL_FAILURE(JoinAndSpawn(alpha, "Alpha"));
    alpha.SendMessage(155);
    alpha.SendMessage(155);
    alpha.SendMessage(171);
    alpha.SendMessage(156);
    ASSERT_TRUE(WaitForEvent("OnPlayerClientFlagCleared 0"));
    EXPECT_EQ(CountEvent("OnPlayerClientFlagSet 0"), 1u);
    EXPECT_TRUE(alpha.IsConnected());
}

// Both rows use one connection and their order matters: the first needs a player who has not
// spawned, and the second then spawns him. The refusal repeats the four fields of the request and
// adds the reason, 1 or 2.
TEST_F(SyncHandlerTest, EntryRequestIsRefusedWithItsReason)
{
    StartServer();
    CGameClient alpha;
    ASSERT_TRUE(alpha.Join(m_nPort, "Alpha"));
    // The two bytes of 0x0203 differ, so a swapped byte order in the echo would be noticed.
    const std::vector<uint8_t> request = MessageBytes(170, uint16_t(0x0203), uint8_t(15), uint8_t(1), uint8_t(18));
    const struct
    {
        const char* szName;
        bool bSpawn;
        uint8_t nCode;
    } cases[] = {
        {"NotSpawned", false, 1},
        {"NoSuchVehicle", true, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szName);
        if (c.bSpawn)
        {
            alpha.SendMessage(165);
            ASSERT_TRUE(alpha.WaitFor(181, nullptr, WAIT_MS));
            alpha.SendMessage(166);
            ASSERT_TRUE(alpha.WaitFor(184, nullptr, WAIT_MS));
        }
        // Clears what the join or spawn sent, so the refusal is looked for among new messages.
        GameMessages(alpha);
        alpha.SendRaw(request.data(), static_cast<int>(request.size()));
        SReceived refusal;
        ASSERT_TRUE(alpha.WaitFor(163, &refusal, WAIT_MS));
        CWireReader reader(refusal.payload);
        EXPECT_EQ(reader.U32(), 0x100u);
        EXPECT_EQ(reader.U16(), 0x0203);
        EXPECT_EQ(reader.U8(), 15);
        EXPECT_EQ(reader.U8(), 1);
        EXPECT_EQ(reader.U8(), 18);
        EXPECT_EQ(reader.U8(), c.nCode);
        EXPECT_EQ(reader.Remaining(), 0u);
    }
}

// The longest accepted text is 15000 bytes, and one byte more is dropped whole instead of being
// cut to fit. Joining is enough here; Alpha does not spawn.
TEST_F(SyncHandlerTest, ClientDataUpTo15000Bytes)
{
    StartServer();
    CGameClient alpha;
    ASSERT_TRUE(alpha.Join(m_nPort, "Alpha"));
    for (uint16_t nLength : {uint16_t(15000), uint16_t(15001)})
    {
        SCOPED_TRACE(nLength);
        std::vector<uint8_t> message = MessageBytes(154, nLength);
        message.insert(message.end(), nLength, 'x');
        alpha.SendRaw(message.data(), static_cast<int>(message.size()));
    }
    ASSERT_TRUE(WaitForEvent("OnClientData 0 " + std::string(15000, 'x')));
    // The longer message went out second, so it gets extra time to show up before the count.
    usleep(SETTLE_MS * 1000);
    size_t nData = 0;
    // Matches the start of the line, so client data of any length would be counted, including a
    // shortened copy of the longer message.
    for (const std::string& strEvent : Events())
        nData += strEvent.rfind("OnClientData", 0) == 0;
    EXPECT_EQ(nData, 1u);
}
}
