// orvx-barepush: the reference that the server's store downloads are measured
// against, built from RakNet alone. It hashes every file of one folder (not
// below it), accepts connections on 127.0.0.1 with the game's empty password
// (the single byte 0), and answers each file request (184: a count, a
// big-endian set id, that many SHA-1 digests) with the stock FileListTransfer
// and its stock reader: the files it knows pushed by reference, in parts of
// 1 MiB on ordering channel 1 with HIGH_PRIORITY, as the server pushes them.
// It checks nothing else and keeps no limits. Like the server's tick, each
// loop drains RakNet and then sleeps 5 ms; once a second it
// prints "loop <CLOCK_MONOTONIC ms> <loops> <microseconds spent draining>",
// the figure the server reports as "Packet processing". It ends after
// --seconds or on SIGINT/SIGTERM.
#include <signal.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "BitStream.h"
#include "DR_SHA1.h"
#include "FileList.h"
#include "FileListTransfer.h"
#include "IncrementalReadInterface.h"
#include "RakPeerInterface.h"

namespace
{
constexpr unsigned char ID_FILE_REQUEST = 184;
constexpr unsigned int PART_SIZE = 1048576;
constexpr char FILE_CHANNEL = 1;
constexpr size_t DIGEST_SIZE = 20;

volatile sig_atomic_t g_bStop = 0;

void OnSignal(int)
{
    g_bStop = 1;
}

struct SFile
{
    std::string strName;
    std::string strPath;
    unsigned int nSize;
};

// Digest -> file, for every regular file directly in the folder.
std::map<std::string, SFile> HashFolder(const std::string& strFolder)
{
    std::map<std::string, SFile> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(strFolder, error))
    {
        if (!entry.is_regular_file())
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        CSHA1 sha1;
        std::vector<char> block(1 << 20);
        uint64_t nSize = 0;
        while (file.read(block.data(), static_cast<std::streamsize>(block.size())) || file.gcount() > 0)
        {
            sha1.Update(reinterpret_cast<unsigned char*>(block.data()), static_cast<unsigned int>(file.gcount()));
            nSize += static_cast<uint64_t>(file.gcount());
        }
        sha1.Final();
        unsigned char abDigest[DIGEST_SIZE];
        sha1.GetHash(abDigest);
        files[std::string(reinterpret_cast<char*>(abDigest), DIGEST_SIZE)] = {
            entry.path().filename().string(), entry.path().string(), static_cast<unsigned int>(nSize)};
    }
    return files;
}
}

int main(int argc, char** argv)
{
    int nPort = 0;
    int nMaxConnections = 16;
    int nSeconds = 600;
    std::string strFolder;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string strOption = argv[i];
        if (strOption == "--port")
            nPort = std::atoi(argv[i + 1]);
        else if (strOption == "--max-connections")
            nMaxConnections = std::atoi(argv[i + 1]);
        else if (strOption == "--seconds")
            nSeconds = std::atoi(argv[i + 1]);
        else if (strOption == "--folder")
            strFolder = argv[i + 1];
    }
    if (nPort <= 0 || nPort > 65535 || strFolder.empty() || nMaxConnections < 1)
    {
        std::fprintf(stderr, "usage: orvx-barepush --port P --folder DIR [--max-connections N] [--seconds S]\n");
        return 2;
    }
    signal(SIGINT, OnSignal);
    signal(SIGTERM, OnSignal);

    const std::map<std::string, SFile> files = HashFolder(strFolder);
    RakNet::RakPeerInterface* pPeer = RakNet::RakPeerInterface::GetInstance();
    RakNet::SocketDescriptor descriptor(static_cast<unsigned short>(nPort), "127.0.0.1");
    if (pPeer->Startup(static_cast<unsigned int>(nMaxConnections), &descriptor, 1) != RakNet::RAKNET_STARTED)
    {
        std::fprintf(stderr, "orvx-barepush: cannot start on port %d\n", nPort);
        return 1;
    }
    pPeer->SetMaximumIncomingConnections(static_cast<unsigned short>(nMaxConnections));
    pPeer->SetIncomingPassword("", 1);
    RakNet::FileListTransfer* pTransfer = RakNet::FileListTransfer::GetInstance();
    pPeer->AttachPlugin(pTransfer);
    pTransfer->StartIncrementalReadThreads(1);
    RakNet::IncrementalReadInterface reader;
    std::printf("orvx-barepush listening on 127.0.0.1:%d, %zu files\n", nPort, files.size());
    std::fflush(stdout);

    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::seconds(nSeconds);
    auto nextReport = Clock::now() + std::chrono::seconds(1);
    uint64_t nLoops = 0;
    uint64_t nDrainUs = 0;
    while (!g_bStop && Clock::now() < end)
    {
        const auto drainStart = Clock::now();
        while (RakNet::Packet* pPacket = pPeer->Receive())
        {
            if (pPacket->length >= 4 && pPacket->data[0] == ID_FILE_REQUEST)
            {
                const size_t nCount = pPacket->data[1];
                const uint16_t nSetId = static_cast<uint16_t>(pPacket->data[2] << 8 | pPacket->data[3]);
                RakNet::FileList list;
                for (size_t i = 0; i < nCount && 4 + (i + 1) * DIGEST_SIZE <= pPacket->length; i++)
                {
                    const auto it = files.find(
                        std::string(reinterpret_cast<const char*>(pPacket->data + 4 + i * DIGEST_SIZE), DIGEST_SIZE));
                    if (it != files.end())
                        list.AddFile(it->second.strName.c_str(), it->second.strPath.c_str(), nullptr, it->second.nSize,
                                     it->second.nSize, FileListNodeContext(0, 0, 0, 0), true, false);
                }
                pTransfer->Send(&list, pPeer, pPacket->systemAddress, nSetId, HIGH_PRIORITY, FILE_CHANNEL, &reader,
                                PART_SIZE);
            }
            pPeer->DeallocatePacket(pPacket);
        }
        const auto drainEnd = Clock::now();
        nDrainUs +=
            static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(drainEnd - drainStart).count());
        nLoops++;
        if (drainEnd >= nextReport)
        {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("loop %.3f %llu %llu\n", static_cast<double>(now.tv_sec) * 1000.0 + now.tv_nsec / 1e6,
                        static_cast<unsigned long long>(nLoops), static_cast<unsigned long long>(nDrainUs));
            std::fflush(stdout);
            nLoops = 0;
            nDrainUs = 0;
            nextReport = drainEnd + std::chrono::seconds(1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    pPeer->Shutdown(100);
    RakNet::RakPeerInterface::DestroyInstance(pPeer);
    RakNet::FileListTransfer::DestroyInstance(pTransfer);
    return 0;
}
