// A server with a store, the event recorder and the life driver, and clients
// that download store files through RakNet's own file-push plugin.
#pragma once

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DR_SHA1.h"

#include "tests/e2e/harness/channelsniffer.h"
#include "tests/e2e/test_playerlife.h"
#include "tests/e2e/test_store.h"
#include "tools/testclient/filereceiver.h"

namespace DownloadTest
{
using namespace PlayerLifeTest;

constexpr size_t MIB = 1024 * 1024;
constexpr int ID_FILE_REQUEST = 184;
constexpr uint8_t ID_FILE_LIST_TRANSFER_HEADER = 34;
constexpr uint8_t ID_FILE_LIST_TRANSFER_FILE = 35;
constexpr uint8_t ID_FILE_LIST_REFERENCE_PUSH_ACK = 36;
constexpr uint8_t ID_FILE_LIST_REFERENCE_PUSH = 75;
constexpr uint8_t ID_DOWNLOAD_PROGRESS = 30;
constexpr int RELIABLE_ORDERED = 3;
constexpr int DOWNLOAD_TIMEOUT_MS = 60000;

// The raw 20-byte SHA-1 of the bytes.
inline std::string Sha1(const std::string& strBytes)
{
    CSHA1 sha1;
    if (!strBytes.empty())
        sha1.Update(reinterpret_cast<const unsigned char*>(strBytes.data()),
                    static_cast<unsigned int>(strBytes.size()));
    sha1.Final();
    unsigned char abDigest[20];
    sha1.GetHash(abDigest);
    return std::string(reinterpret_cast<const char*>(abDigest), sizeof(abDigest));
}

inline std::string Sha1(const std::array<uint8_t, 20>& digest)
{
    return std::string(reinterpret_cast<const char*>(digest.data()), digest.size());
}

// Bytes that differ from place to place, so that a part out of place or
// zeros in place of data change the digest.
inline std::string Pattern(size_t nSize, uint32_t nSeed)
{
    std::string strBytes(nSize, '\0');
    uint32_t nState = nSeed * 2654435761u + 1;
    for (size_t i = 0; i < nSize; i++)
    {
        nState ^= nState << 13;
        nState ^= nState >> 17;
        nState ^= nState << 5;
        strBytes[i] = static_cast<char>(nState);
    }
    return strBytes;
}

// VmRSS and VmHWM of a process, in KiB.
inline std::pair<long, long> ResidentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string strLine;
    long nRss = 0;
    long nPeak = 0;
    while (std::getline(status, strLine))
    {
        if (strLine.rfind("VmRSS:", 0) == 0)
            nRss = std::strtol(strLine.c_str() + 6, nullptr, 10);
        else if (strLine.rfind("VmHWM:", 0) == 0)
            nPeak = std::strtol(strLine.c_str() + 6, nullptr, 10);
    }
    return {nRss, nPeak};
}

class CDownloadTest : public CLifeTest
{
public:
    using StoreFiles = std::vector<std::pair<std::string, std::string>>; // path below store/, content

protected:
    void StartWithStore(const StoreFiles& files)
    {
        for (const auto& [strPath, strContent] : files)
            m_Server.WriteFile("store/" + strPath, strContent);
        StartServer();
    }

    // A player whose datagrams are sniffed, with the store list he was sent.
    CGameClient& JoinDownloader(const std::string& strName)
    {
        SReceived joinInfo;
        CGameClient& client = Join(strName, &joinInfo, &ChannelSniffer::Hook);
        bool bWellFormed = false;
        m_StoreList = StoreTest::StoreListOf(joinInfo, &bWellFormed);
        EXPECT_TRUE(bWellFormed);
        return client;
    }

    // The first path the store list gives for the digest.
    std::string ListedPathOf(const std::string& strDigest) const
    {
        for (const auto& [strPath, strListed] : m_StoreList)
            if (strListed == strDigest)
                return strPath;
        return std::string();
    }

    // 184: the count, the set id (big-endian) and the digests, less the last
    // nCutBytes bytes.
    static void Request(CTestClient& client, uint16_t nSetId, const std::vector<std::string>& digests,
                        size_t nCutBytes = 0)
    {
        std::string strPayload;
        strPayload += static_cast<char>(digests.size());
        strPayload += static_cast<char>(nSetId >> 8);
        strPayload += static_cast<char>(nSetId & 0xFF);
        for (const std::string& strDigest : digests)
            strPayload += strDigest;
        strPayload.resize(strPayload.size() - nCutBytes);
        RakNet::BitStream stream;
        CTestClient::WriteMessageId(stream, ID_FILE_REQUEST);
        stream.Write(strPayload.data(), static_cast<unsigned int>(strPayload.size()));
        client.Send(stream);
    }

    // Pumps the client (which runs its file receiver) until fnDone holds.
    template <typename TFn> static bool PumpUntil(CTestClient& client, TFn fnDone, int nTimeoutMs = WAIT_MS)
    {
        return WaitFor(
            [&]
            {
                client.Pump();
                return fnDone();
            },
            nTimeoutMs);
    }

    // Requests the files with the parts held back, and waits for the first
    // part to arrive: the push then waits for its acknowledgement.
    static uint16_t RequestHeldAtFirstPart(CTestClient& client, CFileReceiver& receiver,
                                           const std::vector<std::string>& digests)
    {
        const int nPartsBefore = receiver.MessagesSeen(ID_FILE_LIST_REFERENCE_PUSH);
        receiver.Hold(true);
        const uint16_t nSetId = receiver.Expect(client.GetServerAddress());
        Request(client, nSetId, digests);
        EXPECT_TRUE(
            PumpUntil(client, [&] { return receiver.MessagesSeen(ID_FILE_LIST_REFERENCE_PUSH) > nPartsBefore; }));
        return nSetId;
    }

    // Pumps the client for a while, so that whatever was on its way arrives.
    static void Settle(CTestClient& client, int nMs)
    {
        PumpUntil(
            client, [] { return false; }, nMs);
    }

    // Asks to spawn (165) and tells whether the server ordered it (181).
    bool SpawnAllowed(int nPlayer)
    {
        Client(nPlayer).SendMessage(165);
        const std::vector<int> ids = Ids(Mark(nPlayer)[static_cast<size_t>(nPlayer)]);
        EXPECT_NE(std::find(ids.begin(), ids.end(), 177), ids.end());
        return std::find(ids.begin(), ids.end(), 181) != ids.end();
    }

    // Sniffed file-transfer messages (34, 35, 75) and whether each came
    // reliable and ordered on channel 1.
    static int FileMessagesSniffed(bool* pAllOnFileChannel)
    {
        int nCount = 0;
        *pAllOnFileChannel = true;
        for (const SSniffedMessage& message : ChannelSniffer::Take())
        {
            if (message.nFirstByte != ID_FILE_LIST_TRANSFER_HEADER &&
                message.nFirstByte != ID_FILE_LIST_TRANSFER_FILE && message.nFirstByte != ID_FILE_LIST_REFERENCE_PUSH)
                continue;
            nCount++;
            if (message.nChannel != 1 || message.nReliability != RELIABLE_ORDERED)
                *pAllOnFileChannel = false;
        }
        return nCount;
    }

    size_t LogCount(const std::string& strText) const { return CountOf(m_Server.Log(), strText); }

    std::vector<std::pair<std::string, std::string>> m_StoreList; // path, digest
};
}
