#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FileListTransferCBInterface.h"
#include "PluginInterface2.h"
#include "RakNetTypes.h"

namespace RakNet
{
class FileListTransfer;
class RakPeerInterface;
}

// The client side of a store download: RakNet's own file-push plugin on a
// test client's peer, as a game client would run it. A set is allowed with
// Expect(), whose id goes into the file request; what arrives is kept per
// set and file (name, announced length, bytes received, SHA-1 of the whole).
// The callbacks run inside the peer's Receive(), so whoever pumps the client
// drives the download. The plugin acknowledges each part as it takes it;
// Hold() keeps arriving parts back from it, so the server's push waits.
class CFileReceiver : public RakNet::FileListTransferCBInterface
{
public:
    struct SFile
    {
        std::string strName;
        uint32_t nAnnounced = 0;          // the length the set's messages announced
        uint64_t nReceived = 0;           // bytes of the file's parts that arrived
        int nParts = 0;                   // parts that arrived
        int nCompletions = 0;             // times the whole file was handed over
        std::array<uint8_t, 20> digest{}; // of the last whole file handed over
    };
    struct SSet
    {
        bool bComplete = false;
        std::map<unsigned, SFile> files; // by the index within the set
    };

    explicit CFileReceiver(RakNet::RakPeerInterface* pPeer);
    ~CFileReceiver() override;
    CFileReceiver(const CFileReceiver&) = delete;
    CFileReceiver& operator=(const CFileReceiver&) = delete;

    // Lets the server push one set; its id (65535 when not connected to it).
    uint16_t Expect(const RakNet::SystemAddress& server);
    // Null for a set never expected.
    const SSet* GetSet(uint16_t nSetId) const;
    bool IsComplete(uint16_t nSetId) const;
    uint64_t TotalReceived() const { return m_nTotalReceived; }
    int TotalParts() const { return m_nTotalParts; }

    // While holding, file messages stay unread (and unacknowledged); the
    // release hands them over in the order they came.
    void Hold(bool bHold);
    size_t HeldMessages() const { return m_Gate.held.size(); }
    // File-transfer messages (34 header, 35 whole file, 75 part) that reached
    // this peer, held ones included.
    int MessagesSeen(uint8_t nId) const;

    bool OnFile(OnFileStruct* pFile) override;
    void OnFileProgress(FileProgressStruct* pProgress) override;
    bool OnDownloadComplete(DownloadCompleteStruct* pComplete) override;

private:
    // Sits in front of the file-push plugin: counts and, while holding,
    // keeps back what is meant for it.
    struct SGate : public RakNet::PluginInterface2
    {
        RakNet::PluginReceiveResult OnReceive(RakNet::Packet* pPacket) override;
        bool bHolding = false;
        std::vector<RakNet::Packet*> held;
        std::map<uint8_t, int> seen;
    };

    RakNet::RakPeerInterface* m_pPeer;
    SGate m_Gate;
    RakNet::FileListTransfer* m_pTransfer;
    std::map<uint16_t, SSet> m_Sets;
    uint64_t m_nTotalReceived = 0;
    int m_nTotalParts = 0;
};
