/*
 * Puts a download load on a server: each client has its own thread, which connects, requests its
 * files over and over while pushing is on, and checks what arrives. The caller and the running
 * threads talk through atomics: the pushing and stop flags go in, the client counts and bytes come
 * out. The other figures are plain fields written by the client's thread, so Figures belongs after
 * Stop, which joins the threads. The order is Connect, SetPushing, Stop, Figures, with Bytes
 * readable in between.
 */
#include "bench/dlbench/downloadload.h"

#include <chrono>

#include "BitStream.h"
#include "tools/testclient/filereceiver.h"
#include "tools/testclient/gameclient.h"

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int ID_FILE_REQUEST = 184;
constexpr int ID_SPAWN_REQUEST = 165;
constexpr int ID_PLAYER_SPAWN = 181;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The digests follow the set id raw and back to back. The count is one byte, so a request holds at
// most 255 files, and a digest's place in the list is the file number its answer is checked under.
void SendRequest(CTestClient& client, uint16_t nSetId, const std::vector<std::string>& digests)
{
    RakNet::BitStream stream;
    CTestClient::WriteMessageId(stream, ID_FILE_REQUEST);
    stream.Write(static_cast<uint8_t>(digests.size()));
    stream.Write(nSetId);
    for (const std::string& strDigest : digests)
        stream.Write(strDigest.data(), static_cast<unsigned int>(strDigest.size()));
    client.Send(stream);
}
}

CDownloadLoad::CDownloadLoad(const SDownloadOptions& options) : m_Options(options)
{
    // SClient holds an atomic and cannot be moved, hence the pointers. The vector stays as it is
    // from here on, so the threads index it without a lock.
    for (size_t i = 0; i < options.digests.size(); i++)
        m_Clients.push_back(std::make_unique<SClient>());
}

CDownloadLoad::~CDownloadLoad()
{
    Stop();
}

bool CDownloadLoad::Connect(int nTimeoutMs)
{
    for (size_t i = 0; i < m_Clients.size(); i++)
        m_Threads.emplace_back(&CDownloadLoad::ClientMain, this, static_cast<int>(i));
    const auto end = Clock::now() + std::chrono::milliseconds(nTimeoutMs);
    // Failed clients count as done, so the wait ends early once nobody is left to wait for: with 7
    // in and 3 failed of 10 it stops at once and returns false.
    while (Clock::now() < end && m_nConnected.load() + m_nDone.load() < static_cast<int>(m_Clients.size()))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return m_nConnected.load() == static_cast<int>(m_Clients.size());
}

uint64_t CDownloadLoad::Bytes() const
{
    uint64_t nBytes = 0;
    for (const auto& pClient : m_Clients)
        nBytes += pClient->nBytes.load();
    return nBytes;
}

void CDownloadLoad::Stop()
{
    m_bStop.store(true);
    for (std::thread& thread : m_Threads)
        thread.join();
    // Clearing lets the destructor call Stop again after an explicit Stop without joining a thread
    // twice.
    m_Threads.clear();
}

std::vector<SClientFigures> CDownloadLoad::Figures() const
{
    std::vector<SClientFigures> figures;
    for (const auto& pClient : m_Clients)
    {
        figures.push_back(pClient->figures);
        figures.back().nBytes = pClient->nBytes.load();
    }
    return figures;
}

void CDownloadLoad::ClientMain(int nIndex)
{
    SClient& self = *m_Clients[static_cast<size_t>(nIndex)];
    const std::vector<std::string>& digests = m_Options.digests[static_cast<size_t>(nIndex)];
    const std::vector<uint64_t>& sizes = m_Options.sizes[static_cast<size_t>(nIndex)];
    CGameClient client;
    CFileReceiver receiver(client.GetPeer());
    const bool bIn = m_Options.bJoin
                         ? client.Join(m_Options.nPort, "Loader" + std::to_string(nIndex), m_Options.nConnectTimeoutMs)
                         : client.Connect(m_Options.nPort, "", 1, m_Options.nConnectTimeoutMs);
    if (!bIn)
    {
        m_nDone++;
        return;
    }
    self.figures.bConnected = true;
    m_nConnected++;

    bool bRequested = false;
    uint16_t nSetId = 0;
    uint64_t nCountedBefore = 0; // bytes received before pushing went on
    bool bCounting = false;
    Clock::time_point firstRequest;
    bool bSpawnAsked = false;
    while (!m_bStop.load())
    {
        const int nPartsBefore = receiver.TotalParts();
        bool bSpawnOrder = false;
        // Takes whatever arrived; the file plugin runs inside.
        for (const SReceived& message : client.TakeAll(0))
            bSpawnOrder |= message.nId == ID_PLAYER_SPAWN;
        if (bSpawnOrder && bSpawnAsked && self.figures.fSpawnMs < 0)
            self.figures.fSpawnMs = MsSince(firstRequest);

        const bool bPushing = m_bPushing.load();
        // Each switch to pushing takes a new baseline, before the first request goes out, so the
        // count starts again from 0. While pushing is off the last count stands.
        if (bPushing && !bCounting)
        {
            nCountedBefore = receiver.TotalReceived();
            bCounting = true;
        }
        if (bCounting && bPushing)
            self.nBytes.store(receiver.TotalReceived() - nCountedBefore);
        if (!bPushing)
            bCounting = false;

        if (bRequested && receiver.IsComplete(nSetId))
        {
            bRequested = false;
            self.figures.nCompletions++;
            const CFileReceiver::SSet* pSet = receiver.GetSet(nSetId);
            size_t nGood = 0;
            for (const auto& [nFile, file] : pSet->files)
            {
                const bool bKnown = nFile < digests.size();
                const bool bGood = bKnown && file.nReceived == sizes[nFile] && file.nCompletions == 1 &&
                                   std::string(reinterpret_cast<const char*>(file.digest.data()), file.digest.size()) ==
                                       digests[nFile];
                nGood += bGood ? 1 : 0;
                self.figures.nBadFiles += bGood ? 0 : 1;
            }
            self.figures.nBadFiles += static_cast<int>(digests.size() - std::min(digests.size(), nGood));
            if (m_Options.bJoin && !bSpawnAsked)
            {
                client.SendMessage(ID_SPAWN_REQUEST);
                bSpawnAsked = true;
            }
        }
        if (bPushing && !bRequested)
        {
            // The set id must exist before the request, which carries it.
            nSetId = receiver.Expect(client.GetServerAddress());
            // Later requests leave the start time alone, so the spawn time includes the whole
            // first download.
            if (!bSpawnAsked && self.figures.nCompletions == 0)
                firstRequest = Clock::now();
            SendRequest(client, nSetId, digests);
            bRequested = true;
        }
        // Sleeps only when this pass brought no file parts, so a running download is drained
        // without pauses.
        if (receiver.TotalParts() == nPartsBefore)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    client.Disconnect(true);
    m_nDone++;
}
