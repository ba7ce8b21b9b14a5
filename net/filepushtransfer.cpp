/*
 * Sends files in parts and paces them by the recipient's acknowledgements. Push records a transfer
 * and starts it, the part counter notes each part that goes out, and OnReceive passes an
 * acknowledgement on only if a sent part is still unanswered. When the connection has too much
 * queued, the acknowledgement is parked, and Update passes it on once the queue has drained. The
 * push list is shared between threads under m_Mutex, and m_nWaiting must match the number of
 * parked entries in it.
 */
#include "net/filepushtransfer.h"

#include <algorithm>

#include "BitStream.h"
#include "MessageIdentifiers.h"
#include "RakNetStatistics.h"
#include "RakPeerInterface.h"

CFilePushTransfer::CFilePushTransfer() : m_PartCounter(*this)
{
    // First in the list, so a part is counted before anyone hears of it.
    AddCallback(&m_PartCounter);
}

CFilePushTransfer::~CFilePushTransfer()
{
    // The read thread calls into the counter; it must be gone first.
    threadPool.StopThreads();
}

void CFilePushTransfer::Push(RakNet::FileList* pFileList, RakNet::RakPeerInterface* pPeer,
                             const RakNet::SystemAddress& recipient, uint16_t nSetId, PacketPriority priority,
                             char nChannel, RakNet::IncrementalReadInterface* pReader, unsigned int nPartSize)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (SPush* pPush = FindPush(recipient, nSetId))
        {
            // Starting over with the same recipient and set id resets the entry, parked flag
            // included, so its share in m_nWaiting has to be taken off first.
            if (pPush->bAckWaiting)
                m_nWaiting--;
            *pPush = {recipient, nSetId, nPartSize, 0, 0, false};
        }
        else
            m_Pushes.push_back({recipient, nSetId, nPartSize, 0, 0, false});
    }
    // The entry must be in the list before this call, or the first part could go out uncounted and
    // its acknowledgement would be refused. The lock is released by then because the part counter
    // takes the same mutex.
    Send(pFileList, pPeer, recipient, nSetId, priority, nChannel, pReader, nPartSize);
}

RakNet::PluginReceiveResult CFilePushTransfer::OnReceive(RakNet::Packet* pPacket)
{
    if (!pPacket || pPacket->length == 0)
        return RakNet::RR_CONTINUE_PROCESSING;
    switch (pPacket->data[0])
    {
    // These belong to the receiving end of a transfer, and here files are only sent. They are
    // consumed without reaching the base class.
    case ID_FILE_LIST_TRANSFER_HEADER:
    case ID_FILE_LIST_TRANSFER_FILE:
    case ID_FILE_LIST_REFERENCE_PUSH:
    case ID_DOWNLOAD_PROGRESS:
        return RakNet::RR_STOP_PROCESSING_AND_DEALLOCATE;
    case ID_FILE_LIST_REFERENCE_PUSH_ACK:
    {
        uint16_t nSetId;
        // A refused or parked acknowledgement is consumed as well; a parked one lives on only as a
        // flag in its push.
        if (AdmitAcknowledgement(pPacket, &nSetId))
            SendIRIToAddress(pPacket->systemAddress, nSetId);
        return RakNet::RR_STOP_PROCESSING_AND_DEALLOCATE;
    }
    default:
        return RakNet::RR_CONTINUE_PROCESSING;
    }
}

CFilePushTransfer::SPush* CFilePushTransfer::FindPush(const RakNet::SystemAddress& recipient, uint16_t nSetId)
{
    const auto it =
        std::find_if(m_Pushes.begin(), m_Pushes.end(),
                     [&](const SPush& push) { return push.recipient == recipient && push.nSetId == nSetId; });
    return it == m_Pushes.end() ? nullptr : &*it;
}

bool CFilePushTransfer::AdmitAcknowledgement(const RakNet::Packet* pPacket, uint16_t* pSetId)
{
    RakNet::BitStream stream(pPacket->data, pPacket->length, false);
    // Skips the message id, which is the first byte; the set id follows it.
    stream.IgnoreBytes(1);
    if (!stream.Read(*pSetId))
        return false;
    std::lock_guard<std::mutex> lock(m_Mutex);
    SPush* pPush = FindPush(pPacket->systemAddress, *pSetId);
    // Each part sent earns one acknowledgement. With two parts sent and two passed, a third is
    // refused until another part has gone out.
    if (!pPush || pPush->nAcksPassed >= pPush->nPartsSent)
        return false;
    // Counted before the backlog test, so a parked acknowledgement has already used its allowance
    // and Update must not count it again.
    pPush->nAcksPassed++;
    if (!IsBacklogged(*pPush))
        return true;
    // At most one waits: the next needs a part that is only read once it goes.
    pPush->bAckWaiting = true;
    m_nWaiting++;
    return false;
}

bool CFilePushTransfer::IsBacklogged(const SPush& push)
{
    RakNet::RakNetStatistics statistics;
    // Without statistics the push counts as clear, so a parked acknowledgement is not kept back
    // for lack of figures.
    if (!rakPeerInterface || !rakPeerInterface->GetStatistics(push.recipient, &statistics))
        return false;
    // Adds up what was sent but not yet confirmed and what is still queued at every priority. With
    // parts of 1000 bytes, a sum of 1999 lets the acknowledgement through and 2000 holds it.
    double fWaiting = static_cast<double>(statistics.bytesInResendBuffer);
    for (double fBytes : statistics.bytesInSendBuffer)
        fWaiting += fBytes;
    // Two parts: when an honest acknowledgement arrives, much of the part it
    // acknowledges may still wait for RakNet's own acknowledgements.
    return fWaiting >= 2.0 * static_cast<double>(push.nPartSize);
}

void CFilePushTransfer::Update()
{
    FileListTransfer::Update();
    // Read without the lock, so an update with nothing parked costs no locking and no search.
    if (m_nWaiting.load() == 0)
        return;
    // Ready pushes are copied out under the lock and served after it is released, because sending
    // a part can call the part counter, which would block on the same mutex. Copies also stay
    // valid if the list changes in between.
    std::vector<std::pair<RakNet::SystemAddress, uint16_t>> ready;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (SPush& push : m_Pushes)
        {
            if (!push.bAckWaiting || IsBacklogged(push))
                continue;
            push.bAckWaiting = false;
            m_nWaiting--;
            ready.emplace_back(push.recipient, push.nSetId);
        }
    }
    for (const auto& [recipient, nSetId] : ready)
        SendIRIToAddress(recipient, nSetId);
}

void CFilePushTransfer::CPartCounter::OnFilePush(const char*, unsigned int, unsigned int, unsigned int, bool,
                                                 RakNet::SystemAddress recipient, unsigned short nSetId)
{
    std::lock_guard<std::mutex> lock(m_Owner.m_Mutex);
    // A push forgotten because its recipient left may still send its last part.
    if (SPush* pPush = m_Owner.FindPush(recipient, nSetId))
        pPush->nPartsSent++;
}

void CFilePushTransfer::CPartCounter::OnFilePushesComplete(RakNet::SystemAddress recipient, unsigned short nSetId)
{
    m_Owner.Forget([&](const SPush& push) { return push.recipient == recipient && push.nSetId == nSetId; });
}

void CFilePushTransfer::CPartCounter::OnSendAborted(RakNet::SystemAddress recipient)
{
    m_Owner.Forget([&](const SPush& push) { return push.recipient == recipient; });
}

// Every removal from the push list goes through here, so that m_nWaiting drops along with each
// parked entry. If it stayed too high, Update would search the list each time for nothing.
template <typename TMatch> void CFilePushTransfer::Forget(TMatch match)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::erase_if(m_Pushes,
                  [&](const SPush& push)
                  {
                      if (!match(push))
                          return false;
                      if (push.bAckWaiting)
                          m_nWaiting--;
                      return true;
                  });
}
