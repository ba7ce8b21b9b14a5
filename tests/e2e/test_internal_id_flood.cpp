// Messages a connected peer sends under ids RakNet keeps for itself: 17
// (connection attempt failed, never meant to come from the network) and 19
// (new incoming connection, from a system already connected). RakNet drops
// them; it must free them and go on reading that connection. A flood of them
// from a joined or an unjoined client leaves the server's memory where a flood
// of an id it simply ignores leaves it, the flooder is still answered at once,
// and nothing is left for LeakSanitizer at exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MessageIdentifiers.h"
#include "tests/e2e/test_flood.h"
#include "tools/testclient/gameclient.h"

using namespace QueryTest;

namespace
{
// Handed to nobody and freed at once: the yardstick for the others.
constexpr uint8_t CONTROL_ID = ID_NO_FREE_INCOMING_CONNECTIONS;
constexpr int SEND_TIMEOUT_MS = 20000;
// Allowance over the control flood, for the growth of one flood. Kept,
// every case's messages would add over 7 MB each time.
constexpr long MAX_EXTRA_GROWTH_KB = 3 * 1024;
constexpr int CASE_FLOODS = 3;
// An unjoined connection has 2.5 s from its opening to send its part and
// join: a whole flood from one took half a second on an idle machine, and
// more than that window on a busy one.
constexpr int UNJOINED_PARTS = 3;

struct SInternalIdCase
{
    const char* szName;
    uint8_t nId;
    int nLength; // whole message, id included
    int nCount;
};

struct SFloodCase
{
    SInternalIdCase messages;
    bool bJoined;
};

void PrintTo(const SFloodCase& c, std::ostream* pStream)
{
    *pStream << c.messages.szName << (c.bJoined ? " joined" : " unjoined");
}

std::vector<SFloodCase> FloodCases()
{
    const SInternalIdCase aMessages[] = {
        {"ConnectionAttemptFailed", ID_CONNECTION_ATTEMPT_FAILED, 1200, 6000},
        {"NewIncomingConnection", ID_NEW_INCOMING_CONNECTION, 1200, 6000},
        // Each one arrives in some 28 parts and is rebuilt before RakNet looks at it.
        {"SplitNewIncomingConnection", ID_NEW_INCOMING_CONNECTION, 40000, 180},
    };
    std::vector<SFloodCase> cases;
    for (const SInternalIdCase& messages : aMessages)
    {
        cases.push_back({messages, true});
        cases.push_back({messages, false});
    }
    return cases;
}

class InternalIdFlood : public FloodTest, public testing::WithParamInterface<SFloodCase>
{
protected:
    // A new connection (joined first or not, as the case says) sends the
    // case's messages under nId, then asks for something that is answered only
    // once the server has read all of them: they travel ordered on the same
    // channel. Returns the server's resident memory at the last answer, -1 on
    // a failure. An unjoined connection is closed by the server a few seconds
    // after it opened, which is why every flood has connections of its own,
    // and an unjoined flood is shared out over UNJOINED_PARTS of them, one
    // after the other.
    long FloodFromNewConnection(uint8_t nId)
    {
        const SFloodCase& c = GetParam();
        const int nParts = c.bJoined ? 1 : UNJOINED_PARTS;
        long nResident = -1;
        for (int nPart = 0; nPart < nParts; nPart++)
        {
            const int nCount = c.messages.nCount * (nPart + 1) / nParts - c.messages.nCount * nPart / nParts;
            nResident = FloodPartFromNewConnection(nId, nCount);
            if (nResident < 0)
                return -1;
        }
        return nResident;
    }

    long FloodPartFromNewConnection(uint8_t nId, int nCount)
    {
        static int s_nConnection = 0;
        const SFloodCase& c = GetParam();
        const std::string strName = "Flooder" + std::to_string(++s_nConnection);
        CGameClient client;
        if (c.bJoined)
            EXPECT_TRUE(client.Join(m_nPort, strName));
        else
            EXPECT_TRUE(client.Connect(m_nPort, "", 1, 5000));
        if (HasFailure())
            return -1;

        std::vector<uint8_t> message(static_cast<size_t>(c.messages.nLength), 0x5A);
        message[0] = nId;
        for (int i = 0; i < nCount; i++)
            client.SendRaw(message.data(), c.messages.nLength, RELIABLE_ORDERED);
        EXPECT_TRUE(client.WaitForSendsAcknowledged(SEND_TIMEOUT_MS)) << "flood of " << int(nId) << " not delivered";

        EXPECT_TRUE(AnswersFlooder(client, c.bJoined, strName)) << "after a flood of " << int(nId);
        const long nResident = ServerResidentKb();
        EXPECT_TRUE(client.IsConnected());
        client.Disconnect(true);
        return HasFailure() ? -1 : nResident;
    }
};
}

TEST_P(InternalIdFlood, IsFreedAndTheFlooderStillAnswered)
{
    const SFloodCase& c = GetParam();
    // The first control flood brings RakNet's and the allocator's pools up to
    // the size a flood needs; the second is the measure.
    ASSERT_GT(FloodFromNewConnection(CONTROL_ID), 0);
    const long nBefore = ServerResidentKb();
    const long nAfterControl = FloodFromNewConnection(CONTROL_ID);
    ASSERT_GT(nAfterControl, 0);
    // What the server keeps of a flood shows in every flood alike. A peak
    // that the threads' scheduling happened to allow (a few MB, more often on
    // a busy machine) raises the resident size once, in whichever flood met
    // it, and stays. So the case floods three times, and the middle of the
    // three growths is what is judged.
    long nGrowths[CASE_FLOODS];
    long nLast = nAfterControl;
    std::string strSeries;
    for (long& nGrowth : nGrowths)
    {
        const long nAfter = FloodFromNewConnection(c.messages.nId);
        ASSERT_GT(nAfter, 0);
        nGrowth = nAfter - nLast;
        nLast = nAfter;
        strSeries += " " + std::to_string(nAfter);
    }
    std::sort(std::begin(nGrowths), std::end(nGrowths));
    const long nFloodGrowth = nGrowths[CASE_FLOODS / 2];

    const long nControlGrowth = nAfterControl - nBefore;
    RecordProperty("control_growth_kb", std::to_string(nControlGrowth));
    RecordProperty("flood_growth_kb", std::to_string(nFloodGrowth));
    EXPECT_LT(nFloodGrowth, std::max(nControlGrowth, 0L) + MAX_EXTRA_GROWTH_KB)
        << "resident " << nBefore << " KiB, after the control flood " << nAfterControl << " KiB, after each "
        << c.messages.szName << " flood" << strSeries << " KiB";
    ExpectAlive();
    // TearDown: the server exits with status 0 and an empty stderr, so
    // LeakSanitizer found nothing.
}

INSTANTIATE_TEST_SUITE_P(Table, InternalIdFlood, testing::ValuesIn(FloodCases()),
                         [](const testing::TestParamInfo<SFloodCase>& info) {
                             return std::string(info.param.messages.szName) +
                                    (info.param.bJoined ? "Joined" : "Unjoined");
                         });
