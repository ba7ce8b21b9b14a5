// What a player's last on-foot and aim sync reported, read back through the
// function table.
#include "net/syncdata.h"
#include "tests/e2e/test_playerlife.h"

using namespace PlayerLifeTest;

namespace
{
constexpr int ID_ONFOOT_SYNC = 147;
constexpr int ID_AIM_SYNC = 148;

// Flag bits 0 and 1, the code, the keys, the aim direction and position.
using TLastSync = const char* const[6];
const TLastSync LAST_SYNC_GETTERS = {"GetPlayerOnFootFlag0 0", "GetPlayerOnFootFlag1 0",  "GetPlayerOnFootCode 0",
                                     "GetPlayerKeys 0",        "GetPlayerAimDirection 0", "GetPlayerAimPosition 0"};

class LastSyncTest : public CLifeTest
{
protected:
    void SetUp() override
    {
        StartServer("AddPlayerClass 1 0 0 100 200 30 0 0 0 0 0 0 0\n");
        Join("Runner");
        SendBytes(Client(0), 164, {0});
        Spawn(0);
    }

    // As a spawned client sends it: the acknowledged sequence, then the record(s).
    template <typename... TRecords> void SendSync(int nId, const TRecords&... records)
    {
        RakNet::BitStream stream;
        CTestClient::WriteMessageId(stream, nId);
        stream.Write(static_cast<uint32_t>(0));
        (stream.Write(records), ...);
        Client(0).Send(stream);
    }

    // Each getter of the last sync values answers as given.
    void ExpectLastSync(const TLastSync& values)
    {
        for (size_t i = 0; i < std::size(values); i++)
            EXPECT_EQ(Command(LAST_SYNC_GETTERS[i]), values[i]) << LAST_SYNC_GETTERS[i];
    }

    static OnFootSyncData Standing()
    {
        OnFootSyncData record;
        record.m_vecPosition = CVector(100.0f, 200.0f, 30.0f);
        record.m_nHealth = 100;
        return record;
    }
};
}

TEST_F(LastSyncTest, GettersReadTheLastOnFootAndAimSync)
{
    // Nothing reported yet.
    ExpectLastSync({"0", "0", "0", "0", "1 0 0 0", "1 0 0 0"});

    OnFootSyncData onFoot = Standing();
    onFoot.m_nOnFootFlags = 0x02;
    onFoot.m_nOnFootCode = 7;
    onFoot.m_nKeys = 0x8105;
    SendSync(ID_ONFOOT_SYNC, onFoot);
    ASSERT_TRUE(WaitFor([&] { return Command("GetPlayerKeys 0") == "33029"; }));
    ExpectLastSync({"0", "1", "7", "33029", "1 0 0 0", "1 0 0 0"});

    // An aim sync carries an on-foot record too.
    OnFootSyncData aimFoot = Standing();
    aimFoot.m_nOnFootFlags = 0xFD;
    aimFoot.m_nOnFootCode = 200;
    aimFoot.m_nKeys = 0x0040;
    AimSyncData aim;
    aim.m_vecAimPosition = CVector(1.5f, -2.0f, 3.0f);
    aim.m_vecAimDirection = CVector(0.5f, -0.25f, 1.0f);
    SendSync(ID_AIM_SYNC, aimFoot, aim);
    ASSERT_TRUE(WaitFor([&] { return Command("GetPlayerKeys 0") == "64"; }));
    ExpectLastSync({"1", "0", "200", "64", "1 0.5 -0.25 1", "1 1.5 -2 3"});
}

// An absent player: 0, or -1 for the code and the keys; the aim getters
// write nothing (the driver's out-values stay -1).
TEST_F(LastSyncTest, AbsentPlayersGiveTheSlotsFailureValues)
{
    for (const char* szId : {"1", "-1", "100"})
    {
        const std::string strId = szId;
        EXPECT_EQ(Command("GetPlayerOnFootFlag0 " + strId), "0") << strId;
        EXPECT_EQ(Command("GetPlayerOnFootFlag1 " + strId), "0") << strId;
        EXPECT_EQ(Command("GetPlayerOnFootCode " + strId), "-1") << strId;
        EXPECT_EQ(Command("GetPlayerKeys " + strId), "-1") << strId;
        EXPECT_EQ(Command("GetPlayerAimDirection " + strId), "0 -1 -1 -1") << strId;
        EXPECT_EQ(Command("GetPlayerAimPosition " + strId), "0 -1 -1 -1") << strId;
    }
}
