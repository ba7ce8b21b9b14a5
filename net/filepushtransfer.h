#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "FileList.h"
#include "FileListTransfer.h"

namespace RakNet
{
class IncrementalReadInterface;
}

// RakNet's file-push plugin as a server that only ever sends. RakNet reads
// and queues one more part of a push for every acknowledgement (36) that
// arrives, without asking whether it sent a part to be acknowledged. Here an
// acknowledgement for (address, set id) passes only while fewer have passed
// than parts went there; the rest are dropped. One that passes while the
// recipient still has two parts' worth or more of data waiting in RakNet (not
// yet sent, or not yet acknowledged by his RakNet) waits until less is left:
// a client acknowledging ahead of what he received cannot make the server
// read a file into memory faster than the link takes it. The messages that
// carry files towards the server (34, 35, 75 and the progress form 30) are
// dropped: the server never receives files.
class CFilePushTransfer : public RakNet::FileListTransfer
{
public:
    CFilePushTransfer();
    ~CFilePushTransfer() override;

    // FileListTransfer::Send, with the push recorded first so that its parts
    // and acknowledgements are counted.
    void Push(RakNet::FileList* pFileList, RakNet::RakPeerInterface* pPeer, const RakNet::SystemAddress& recipient,
              uint16_t nSetId, PacketPriority priority, char nChannel, RakNet::IncrementalReadInterface* pReader,
              unsigned int nPartSize);

    // Main thread, inside RakPeer::Receive.
    RakNet::PluginReceiveResult OnReceive(RakNet::Packet* pPacket) override;
    // Main thread, at every RakPeer::Receive: lets waiting acknowledgements go.
    void Update() override;

private:
    struct SPush
    {
        RakNet::SystemAddress recipient;
        uint16_t nSetId;
        unsigned int nPartSize;
        uint32_t nPartsSent;
        uint32_t nAcksPassed;
        bool bAckWaiting;
    };

    // Counts the parts as RakNet sends them (read thread) and forgets a push
    // once it completed or its recipient went away.
    class CPartCounter : public RakNet::FileListProgress
    {
    public:
        explicit CPartCounter(CFilePushTransfer& owner) : m_Owner(owner) {}
        void OnFilePush(const char*, unsigned int, unsigned int, unsigned int, bool, RakNet::SystemAddress recipient,
                        unsigned short nSetId) override;
        void OnFilePushesComplete(RakNet::SystemAddress recipient, unsigned short nSetId) override;
        void OnSendAborted(RakNet::SystemAddress recipient) override;

    private:
        CFilePushTransfer& m_Owner;
    };

    SPush* FindPush(const RakNet::SystemAddress& recipient, uint16_t nSetId);
    // Counts the acknowledgement in; true when the next part may be read now.
    bool AdmitAcknowledgement(const RakNet::Packet* pPacket, uint16_t* pSetId);
    bool IsBacklogged(const SPush& push);
    template <typename TMatch> void Forget(TMatch match);

    std::mutex m_Mutex;
    // At most one entry per running push.
    std::vector<SPush> m_Pushes;
    // Pushes with an acknowledgement waiting; read without the lock by Update.
    std::atomic<int> m_nWaiting{0};
    CPartCounter m_PartCounter;
};
