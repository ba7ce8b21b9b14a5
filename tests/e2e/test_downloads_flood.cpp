// A client that floods the server while a store file is pushed to him gets
// exactly that file and nothing more, and the server goes on serving others.
#include "tests/e2e/test_downloads.h"

using namespace DownloadTest;

namespace
{

constexpr int FILE_REQUESTS = 1000;
constexpr int ACKNOWLEDGEMENTS = 10000;
constexpr int INBOUND_FILE_MESSAGES = 50;
constexpr int BURST = 250;

void SendRaw(CTestClient& client, const std::string& strBytes)
{
    client.SendRaw(strBytes.data(), static_cast<int>(strBytes.size()));
}

std::string SetIdBytes(uint16_t nSetId)
{
    return {static_cast<char>(nSetId >> 8), static_cast<char>(nSetId & 0xFF)};
}
}

TEST_F(CDownloadTest, AFloodDuringAPushGetsExactlyTheFile)
{
    // The sanitizer's quarantine would hide what the server itself holds.
    const char* szAsan = std::getenv("ASAN_OPTIONS");
    const std::string strAsan = szAsan ? szAsan : "";
    setenv("ASAN_OPTIONS", (strAsan + (strAsan.empty() ? "" : ":") + "quarantine_size_mb=4").c_str(), 1);
    const std::string strFile = Pattern(20 * MIB, 7);
    StartWithStore({{"large.bin", strFile}, {"other.bin", Pattern(4096, 8)}});
    setenv("ASAN_OPTIONS", strAsan.c_str(), 1);

    CGameClient& client = JoinDownloader("Flooder");
    CGameClient& bystander = Join("Bystander");
    CFileReceiver receiver(client.GetPeer());
    // What a push of the file costs the server without a flood.
    const std::string strDigest = Sha1(strFile);
    const uint16_t nPlainSetId = receiver.Expect(client.GetServerAddress());
    Request(client, nPlainSetId, {strDigest});
    ASSERT_TRUE(PumpUntil(
        client, [&] { return receiver.IsComplete(nPlainSetId); }, DOWNLOAD_TIMEOUT_MS));
    Settle(client, 300);
    const long nPlainPeakKb = ResidentKb(m_Server.Pid()).second;
    const uint64_t nPlainBytes = receiver.TotalReceived();

    // The client acknowledges nothing itself until the flood is over, so the
    // push is still running when the flood arrives.
    const uint16_t nSetId = RequestHeldAtFirstPart(client, receiver, {strDigest});

    // In this order, all on one ordered channel: requests for this and other
    // sets, acknowledgements of parts never sent (own set and others), and
    // file messages a server never takes.
    std::vector<std::string> flood;
    const std::string strDigests = strDigest + Sha1(Pattern(4096, 8));
    for (int i = 0; i < FILE_REQUESTS; i++)
        flood.push_back(std::string(1, static_cast<char>(ID_FILE_REQUEST)) + '\x02' +
                        SetIdBytes(static_cast<uint16_t>(i)) + strDigests);
    for (int i = 0; i < ACKNOWLEDGEMENTS; i++)
    {
        const uint16_t nAcked = i % 2 ? nSetId : static_cast<uint16_t>(nSetId + 1 + i % 7);
        flood.push_back(std::string(1, static_cast<char>(ID_FILE_LIST_REFERENCE_PUSH_ACK)) + SetIdBytes(nAcked));
    }
    for (int i = 0; i < INBOUND_FILE_MESSAGES; i++)
        for (uint8_t nId : {ID_FILE_LIST_TRANSFER_HEADER, ID_FILE_LIST_TRANSFER_FILE, ID_FILE_LIST_REFERENCE_PUSH,
                            ID_DOWNLOAD_PROGRESS})
            flood.push_back(std::string(1, static_cast<char>(nId)) + SetIdBytes(nSetId) + Pattern(40 + i, nId));

    long nPeakKb = 0;
    int nAnswered = 0;
    for (size_t nAt = 0; nAt < flood.size(); nAt += BURST)
    {
        for (size_t i = nAt; i < std::min(flood.size(), nAt + BURST); i++)
            SendRaw(client, flood[i]);
        client.Pump();
        // Someone else still gets his answers.
        if ((nAt / BURST) % 8 == 0)
        {
            bystander.SendMessage(165);
            SReceived answer;
            EXPECT_TRUE(bystander.WaitFor(177, &answer, WAIT_MS));
            nAnswered++;
        }
        nPeakKb = std::max(nPeakKb, ResidentKb(m_Server.Pid()).second);
    }
    receiver.Hold(false);
    ASSERT_TRUE(PumpUntil(
        client, [&] { return receiver.IsComplete(nSetId); }, DOWNLOAD_TIMEOUT_MS));
    Settle(client, 500);
    nPeakKb = std::max(nPeakKb, ResidentKb(m_Server.Pid()).second);

    const CFileReceiver::SSet* pSet = receiver.GetSet(nSetId);
    ASSERT_EQ(pSet->files.size(), 1u);
    const CFileReceiver::SFile& file = pSet->files.begin()->second;
    EXPECT_EQ(file.strName, "large.bin");
    EXPECT_EQ(file.nCompletions, 1);
    EXPECT_EQ(file.nAnnounced, strFile.size());
    EXPECT_EQ(file.nReceived, strFile.size());
    EXPECT_EQ(Sha1(file.digest), strDigest);
    EXPECT_EQ(receiver.TotalReceived() - nPlainBytes, strFile.size());
    EXPECT_EQ(receiver.MessagesSeen(ID_FILE_LIST_TRANSFER_HEADER), 2);
    EXPECT_GT(nAnswered, 0);
    // The flood starts no pushes of its own (each would read a part at once)
    // and does not make the server read ahead of what the link takes: it
    // holds hardly more than for the plain push.
    EXPECT_LT(nPeakKb - nPlainPeakKb, static_cast<long>(strFile.size() / 2 / 1024))
        << "plain push peak " << nPlainPeakKb << " KiB, with the flood " << nPeakKb << " KiB";
    EXPECT_TRUE(SpawnAllowed(0));
}
