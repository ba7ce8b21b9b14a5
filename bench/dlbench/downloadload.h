#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// The download load: one RakNet client per thread, each with RakNet's
// file-push plugin attached (tools/testclient CFileReceiver). Each client
// joins the server (or only connects, against the bare push), and while
// pushing is on asks for its files (184), checks the SHA-1 of every file
// that arrives and asks again after each completion. Against the server the
// first completion is followed by a spawn request (165), and the time from
// that first file request to the spawn order (181) is kept.
struct SDownloadOptions
{
    uint16_t nPort = 0;
    bool bJoin = true;
    int nConnectTimeoutMs = 30000;
    // Per client: the digests it asks for and their sizes, in request order.
    std::vector<std::vector<std::string>> digests;
    std::vector<std::vector<uint64_t>> sizes;
};

struct SClientFigures
{
    bool bConnected = false;
    uint64_t nBytes = 0;    // file bytes received while pushing was on
    int nCompletions = 0;   // pushes completed
    int nBadFiles = 0;      // files whose digest or length was wrong
    double fSpawnMs = -1.0; // first request to spawn order; -1: none
};

class CDownloadLoad
{
public:
    explicit CDownloadLoad(const SDownloadOptions& options);
    ~CDownloadLoad();
    CDownloadLoad(const CDownloadLoad&) = delete;
    CDownloadLoad& operator=(const CDownloadLoad&) = delete;

    // Starts the client threads; true once every client is in.
    bool Connect(int nTimeoutMs);
    int Connected() const { return m_nConnected.load(); }
    void SetPushing(bool bOn) { m_bPushing.store(bOn); }
    // File bytes received so far, all clients together.
    uint64_t Bytes() const;
    // Ends the threads, closing every connection; the figures after it.
    void Stop();
    std::vector<SClientFigures> Figures() const;

private:
    struct SClient
    {
        std::atomic<uint64_t> nBytes{0};
        SClientFigures figures;
    };
    void ClientMain(int nIndex);

    SDownloadOptions m_Options;
    std::vector<std::unique_ptr<SClient>> m_Clients;
    std::vector<std::thread> m_Threads;
    std::atomic<int> m_nConnected{0};
    std::atomic<int> m_nDone{0};
    std::atomic<bool> m_bPushing{false};
    std::atomic<bool> m_bStop{false};
};
