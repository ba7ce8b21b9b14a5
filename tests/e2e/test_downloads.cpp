// Store downloads as a client sees them: the files he asks for by digest
// arrive through RakNet's file push on channel 1, whole and once each, and he
// may spawn only once they have gone out.
#include "tests/e2e/test_downloads.h"

#include <filesystem>
#include <map>
#include <set>

using namespace DownloadTest;

namespace
{
// 3.5 MiB, so in parts of 1 MiB the push takes four, the last one half full. The tests that hold a
// push back need a file longer than one part, or nothing would be left to send after the first.
const std::string BIG = Pattern(3 * MIB + MIB / 2, 1);
const std::string SMALL_A = Pattern(10 * 1024, 2);
// Same size as SMALL_A but another seed, so the two can be told apart by digest and not by length.
const std::string SMALL_B = Pattern(10 * 1024, 3);
const std::string NESTED = Pattern(5000, 4);
const std::string COPIED = Pattern(3000, 5);

// Seven paths but six distinct contents: mixed-case names, an empty file, a nested directory, and
// two paths that share one content and therefore one digest.
const CDownloadTest::StoreFiles ROUND_TRIP_STORE = {
    {"Maps/Big.DAT", BIG},
    {"Small_A.txt", SMALL_A},
    {"small_b.TXT", SMALL_B},
    {"empty.bin", ""},
    {"Deep/Nested/Dir/Tex.png", NESTED},
    {"copy/First.bin", COPIED},
    {"copy/Second.bin", COPIED},
};
}

TEST_F(CDownloadTest, EveryRequestedFileArrivesOnceWholeUnderItsListedPath)
{
    StartWithStore(ROUND_TRIP_STORE);
    CGameClient& client = JoinDownloader("Downloader");
    // Both paths of the equal pair are listed; only the push merges them.
    ASSERT_EQ(m_StoreList.size(), 7u);
    CFileReceiver receiver(client.GetPeer());
    // Taking the messages empties the sniffer, so the count at the end covers the push and not the
    // join.
    ChannelSniffer::Take();

    // The big file is asked for twice; the equal pair is one digest.
    const std::vector<std::string> contents = {BIG, SMALL_A, SMALL_B, "", NESTED, COPIED, BIG};
    std::vector<std::string> digests;
    for (const std::string& strContent : contents)
        digests.push_back(Sha1(strContent));
    // The set id comes from the receiver and goes into the request, so the set must be expected
    // before anything is asked for.
    const uint16_t nSetId = receiver.Expect(client.GetServerAddress());
    Request(client, nSetId, digests);
    ASSERT_TRUE(PumpUntil(
        client, [&] { return receiver.IsComplete(nSetId); }, DOWNLOAD_TIMEOUT_MS));

    // The pair goes out under whichever of its paths the list names first.
    const std::string strCopyPath = ListedPathOf(Sha1(COPIED));
    EXPECT_TRUE(strCopyPath == "copy/First.bin" || strCopyPath == "copy/Second.bin") << strCopyPath;
    // Seven digests are requested but BIG appears twice, which leaves six files. A null pointer
    // stands for empty content.
    const std::map<std::string, const std::string*> expected = {
        {"Maps/Big.DAT", &BIG},
        {"Small_A.txt", &SMALL_A},
        {"small_b.TXT", &SMALL_B},
        {"empty.bin", nullptr},
        {"Deep/Nested/Dir/Tex.png", &NESTED},
        {strCopyPath, &COPIED},
    };
    const CFileReceiver::SSet* pSet = receiver.GetSet(nSetId);
    ASSERT_NE(pSet, nullptr);
    std::set<std::string> names;
    for (const auto& [nIndex, file] : pSet->files)
    {
        SCOPED_TRACE(file.strName);
        // The insert fails on a name already seen, which catches a file delivered twice under
        // different indexes.
        EXPECT_TRUE(names.insert(file.strName).second);
        // Must stop the test here, because at() below throws for a name that is not in the map.
        ASSERT_TRUE(expected.count(file.strName));
        const std::string strContent = expected.at(file.strName) ? *expected.at(file.strName) : std::string();
        EXPECT_EQ(file.nCompletions, 1);
        EXPECT_EQ(file.nAnnounced, strContent.size());
        EXPECT_EQ(file.nReceived, strContent.size());
        EXPECT_EQ(Sha1(file.digest), Sha1(strContent));
        EXPECT_EQ(ListedPathOf(Sha1(strContent)), file.strName);
    }
    // Every name was unique and expected, so equal sizes mean that none is missing.
    EXPECT_EQ(names.size(), expected.size());
    // BIG counts once in the sum; serving the repeated digest again would add another 3.5 MiB.
    EXPECT_EQ(receiver.TotalReceived(), BIG.size() + SMALL_A.size() + SMALL_B.size() + NESTED.size() + COPIED.size());

    // Everything of the push went reliable and ordered on channel 1.
    Settle(client, 200);
    bool bAllOnFileChannel = false;
    // The helper sets the flag to true before it looks at any message, so the flag alone would
    // also pass with nothing sniffed. The minimum of three stands for a header, a file message and
    // a part.
    EXPECT_GE(FileMessagesSniffed(&bAllOnFileChannel), 3);
    EXPECT_TRUE(bAllOnFileChannel);
    EXPECT_EQ(receiver.MessagesSeen(ID_FILE_LIST_TRANSFER_HEADER), 1);
    EXPECT_TRUE(SpawnAllowed(0));
}

TEST_F(CDownloadTest, NoSpawnUntilThePushHasGoneOut)
{
    StartWithStore({{"big.bin", BIG}});
    CGameClient& client = JoinDownloader("Downloader");
    CFileReceiver receiver(client.GetPeer());
    // With the first part unacknowledged the push cannot finish, so the checks up to the release
    // all run while it is under way.
    const uint16_t nSetId = RequestHeldAtFirstPart(client, receiver, {Sha1(BIG)});

    client.SendMessage(165);
    // SpawnAllowed is not used here because the exact answer matters: 177 comes back and the spawn
    // order 181 does not.
    EXPECT_EQ(Ids(Mark()[0]), std::vector<int>({177}));
    EXPECT_TRUE(HasEvent("OnPlayerSpawnRequest 0"));
    // The script's own spawn call returns 1, yet the client is sent nothing while the push runs.
    EXPECT_EQ(Command("SpawnPlayer 0"), "1");
    EXPECT_TRUE(Mark()[0].empty());
    // Shows that the push was still unfinished when the spawn attempts above were made.
    EXPECT_FALSE(receiver.IsComplete(nSetId));

    // The push waits for its acknowledgement, so waiting for completion without this release would
    // only run into the timeout.
    receiver.Hold(false);
    ASSERT_TRUE(PumpUntil(
        client, [&] { return receiver.IsComplete(nSetId); }, DOWNLOAD_TIMEOUT_MS));
    EXPECT_TRUE(SpawnAllowed(0));
}

namespace
{
struct SRequestCase
{
    const char* szName;
    bool bKnownDigest; // the store's file, else a digest the store lacks
    int nDigests;
    // Bytes dropped from the end of the request, while its count byte still promises every digest.
    size_t nCutBytes;
    bool bHeader; // a set header comes back
    bool bSpawnAllowed;
};
}

TEST_F(CDownloadTest, RequestsThatPushNoFile)
{
    // Asking for nothing brings no header but leaves spawning open. Two unknown digests bring a
    // header for a set that completes without files. In the cut case the payload is 3 + 20 = 23
    // bytes less 7, so 13 bytes of the digest remain; that request gets no header and the player
    // may not spawn.
    const SRequestCase cases[] = {
        {"NothingNeeded", true, 0, 0, false, true},
        {"OnlyUnknownDigests", false, 2, 0, true, true},
        {"CutInsideADigest", true, 1, 7, false, false},
    };
    StartWithStore({{"readme.txt", SMALL_A}});
    for (const SRequestCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        CGameClient& client = JoinDownloader(c.szName);
        // Each case joins one more client and the earlier ones stay, so the newest player has the
        // last index.
        const int nPlayer = static_cast<int>(m_Clients.size()) - 1;
        CFileReceiver receiver(client.GetPeer());
        ChannelSniffer::Take();
        const uint16_t nSetId = receiver.Expect(client.GetServerAddress());
        const std::string strDigest = c.bKnownDigest ? Sha1(SMALL_A) : Sha1("not in the store");
        Request(client, nSetId, std::vector<std::string>(static_cast<size_t>(c.nDigests), strDigest), c.nCutBytes);
        // The spawn request follows the file request on the same channel, so
        // an empty push has completed inside the handler by then.
        EXPECT_EQ(SpawnAllowed(nPlayer), c.bSpawnAllowed);
        // Gives a wrongly sent file message time to arrive before the zero counts below are
        // checked.
        Settle(client, 300);

        EXPECT_EQ(receiver.MessagesSeen(ID_FILE_LIST_TRANSFER_HEADER), c.bHeader ? 1 : 0);
        EXPECT_EQ(receiver.MessagesSeen(ID_FILE_LIST_TRANSFER_FILE), 0);
        EXPECT_EQ(receiver.MessagesSeen(ID_FILE_LIST_REFERENCE_PUSH), 0);
        // A set completes on its header alone when it holds no files; without a header it stays
        // open.
        EXPECT_EQ(receiver.IsComplete(nSetId), c.bHeader);
        EXPECT_EQ(receiver.TotalReceived(), 0u);
        bool bAllOnFileChannel = false;
        EXPECT_EQ(FileMessagesSniffed(&bAllOnFileChannel), c.bHeader ? 1 : 0);
        EXPECT_TRUE(bAllOnFileChannel);
    }
}

TEST_F(CDownloadTest, ARequestBeforeJoiningIsAKick)
{
    StartWithStore({{"readme.txt", SMALL_A}});
    CTestClient early;
    // Only connects and sends no join request, which is why JoinDownloader cannot be used.
    ASSERT_TRUE(early.Connect(m_nPort, "", 1, WAIT_MS));
    CFileReceiver receiver(early.GetPeer());
    const uint16_t nSetId = receiver.Expect(early.GetServerAddress());
    Request(early, nSetId, {Sha1(SMALL_A)});
    EXPECT_TRUE(WaitFor(
        [&]
        {
            return m_Server.Log().find("Kicking player ID 0, tried to send a non-join packet when not yet joined.") !=
                   std::string::npos;
        }));
    // The log line alone does not rule out a push, so the client is pumped a little longer before
    // the counts are read.
    Settle(early, 500);
    EXPECT_EQ(receiver.MessagesSeen(ID_FILE_LIST_TRANSFER_HEADER), 0);
    EXPECT_EQ(receiver.TotalReceived(), 0u);
}

TEST_F(CDownloadTest, OnePushAtATimeAndANewOneAfterIt)
{
    StartWithStore({{"big.bin", BIG}, {"readme.txt", SMALL_A}});
    CGameClient& client = JoinDownloader("Downloader");
    CFileReceiver receiver(client.GetPeer());
    const uint16_t nFirst = RequestHeldAtFirstPart(client, receiver, {Sha1(BIG)});

    // While it runs, another request is ignored, whatever it asks for.
    const std::string strLogBefore = m_Server.Log();
    const uint16_t nSecond = receiver.Expect(client.GetServerAddress());
    // Names both a file that is not being sent and the one that is, so neither kind is queued or
    // restarted.
    Request(client, nSecond, {Sha1(SMALL_A), Sha1(BIG)});
    Drain();
    // The whole log is compared, so the ignored request must not leave even a warning.
    EXPECT_EQ(m_Server.Log(), strLogBefore);

    receiver.Hold(false);
    ASSERT_TRUE(PumpUntil(
        client, [&] { return receiver.IsComplete(nFirst); }, DOWNLOAD_TIMEOUT_MS));
    Settle(client, 300);
    EXPECT_EQ(receiver.MessagesSeen(ID_FILE_LIST_TRANSFER_HEADER), 1);
    EXPECT_FALSE(receiver.IsComplete(nSecond));
    EXPECT_TRUE(receiver.GetSet(nSecond)->files.empty());
    // Exactly the first file's bytes: nothing of the second request came, not even after the first
    // push ended.
    EXPECT_EQ(receiver.TotalReceived(), BIG.size());
    EXPECT_TRUE(SpawnAllowed(0));

    // Once it is done, the next request is served.
    const uint16_t nThird = receiver.Expect(client.GetServerAddress());
    Request(client, nThird, {Sha1(SMALL_A)});
    ASSERT_TRUE(PumpUntil(
        client, [&] { return receiver.IsComplete(nThird); }, DOWNLOAD_TIMEOUT_MS));
    const CFileReceiver::SSet* pThird = receiver.GetSet(nThird);
    ASSERT_EQ(pThird->files.size(), 1u);
    EXPECT_EQ(pThird->files.begin()->second.strName, "readme.txt");
    EXPECT_EQ(Sha1(pThird->files.begin()->second.digest), Sha1(SMALL_A));
}

TEST_F(CDownloadTest, FilesChangedSinceStartUpAreLeftOutAndReportedOnce)
{
    StartWithStore({{"grown.bin", SMALL_A},
                    {"shrunk.bin", SMALL_B},
                    {"gone.bin", NESTED},
                    {"replaced.bin", COPIED},
                    {"kept.bin", BIG.substr(0, 4096)}});
    // The files are altered only after the server has started, and before the first request.
    const std::string strStore = m_Server.Dir() + "/store/";
    {
        // The stream is a temporary that closes at the end of the statement, so the four extra
        // bytes are on disk before anything is requested.
        std::ofstream(strStore + "grown.bin", std::ios::app | std::ios::binary) << "more";
    }
    std::filesystem::resize_file(strStore + "shrunk.bin", 100);
    std::filesystem::remove(strStore + "gone.bin");
    // Another file of the same size takes its place.
    m_Server.WriteFile("elsewhere.bin", Pattern(COPIED.size(), 99));
    // The size stays at 3000 bytes, so a check of the length alone would miss this change.
    std::filesystem::rename(m_Server.Dir() + "/elsewhere.bin", strStore + "replaced.bin");

    CGameClient& client = JoinDownloader("Downloader");
    CFileReceiver receiver(client.GetPeer());
    // Digests of the original contents, as the server knew them at start-up, not of what is on
    // disk now.
    const std::vector<std::string> digests = {Sha1(SMALL_A), Sha1(SMALL_B), Sha1(NESTED), Sha1(COPIED),
                                              Sha1(BIG.substr(0, 4096))};
    // The second round asks for the same files again: they must still be left out, while the log
    // counts stay at one each.
    for (int nRound = 0; nRound < 2; nRound++)
    {
        SCOPED_TRACE(nRound);
        const uint16_t nSetId = receiver.Expect(client.GetServerAddress());
        Request(client, nSetId, digests);
        ASSERT_TRUE(PumpUntil(
            client, [&] { return receiver.IsComplete(nSetId); }, DOWNLOAD_TIMEOUT_MS));
        const CFileReceiver::SSet* pSet = receiver.GetSet(nSetId);
        ASSERT_EQ(pSet->files.size(), 1u);
        EXPECT_EQ(pSet->files.begin()->second.strName, "kept.bin");
        EXPECT_EQ(Sha1(pSet->files.begin()->second.digest), Sha1(BIG.substr(0, 4096)));
        for (const char* szName : {"grown.bin", "shrunk.bin", "gone.bin", "replaced.bin"})
            EXPECT_EQ(
                LogCount("Store: not sending ./store/" + std::string(szName) + " (changed since the server started)"),
                1u)
                << szName;
        // The four names account for one line each, so a total of four means kept.bin was never
        // reported.
        EXPECT_EQ(LogCount("Store: not sending"), 4u);
    }
}

TEST_F(CDownloadTest, AFileCutShortDuringItsPushStillEndsAtItsAnnouncedLength)
{
    StartWithStore({{"big.bin", BIG}});
    CGameClient& client = JoinDownloader("Downloader");
    CFileReceiver receiver(client.GetPeer());
    const uint16_t nSetId = RequestHeldAtFirstPart(client, receiver, {Sha1(BIG)});
    // The first part has already been read and the push is paused. At 1000 bytes the file now ends
    // before the second part begins at 1 MiB, so every later part finds no data.
    std::filesystem::resize_file(m_Server.Dir() + "/store/big.bin", 1000);

    receiver.Hold(false);
    ASSERT_TRUE(PumpUntil(
        client, [&] { return receiver.IsComplete(nSetId); }, DOWNLOAD_TIMEOUT_MS));
    const CFileReceiver::SFile& file = receiver.GetSet(nSetId)->files.begin()->second;
    // The length was announced before the cut and the client counts on it, so the push has to fill
    // it up.
    EXPECT_EQ(file.nAnnounced, BIG.size());
    EXPECT_EQ(file.nReceived, BIG.size());
    EXPECT_EQ(file.nParts, 4);
    EXPECT_EQ(file.nCompletions, 1);
    // The first part is the file's own; the rest went out as zeros.
    std::string strExpected = BIG.substr(0, MIB);
    // One MiB of real data followed by 2.5 MiB of zeros.
    strExpected.resize(BIG.size(), '\0');
    EXPECT_EQ(Sha1(file.digest), Sha1(strExpected));
    EXPECT_EQ(LogCount("Download of ./store/big.bin to 127.0.0.1:"), 1u) << m_Server.Log();
    EXPECT_EQ(LogCount("it changed since the server started; the rest of the file goes out as zeros"), 1u);

    // Nothing more follows on the file channel.
    Settle(client, 200);
    // Discards the push's own messages once they have settled, so the second of pumping that
    // follows must add none.
    ChannelSniffer::Take();
    const int nParts = receiver.MessagesSeen(ID_FILE_LIST_REFERENCE_PUSH);
    Settle(client, 1000);
    bool bAllOnFileChannel = false;
    EXPECT_EQ(FileMessagesSniffed(&bAllOnFileChannel), 0);
    EXPECT_EQ(receiver.MessagesSeen(ID_FILE_LIST_REFERENCE_PUSH), nParts);
    EXPECT_TRUE(SpawnAllowed(0));
}
