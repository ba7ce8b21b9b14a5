/*
 * Receives pushed file sets through two plugins on a borrowed peer: a gate that counts file
 * messages and can keep them back, and RakNet's file transfer, which rebuilds the files and calls
 * back into this object. Expect opens a set, the callbacks fill its entry in m_Sets, and GetSet
 * and IsComplete read it. Packets held by the gate belong to it until Hold(false) or the
 * destructor returns them to the peer. The peer must therefore outlive the receiver.
 */
#include "tools/testclient/filereceiver.h"

#include "DR_SHA1.h"
#include "FileListTransfer.h"
#include "MessageIdentifiers.h"
#include "RakPeerInterface.h"

namespace
{
bool IsFileMessage(uint8_t nId)
{
    return nId == ID_FILE_LIST_TRANSFER_HEADER || nId == ID_FILE_LIST_TRANSFER_FILE ||
           nId == ID_FILE_LIST_REFERENCE_PUSH;
}
}

CFileReceiver::CFileReceiver(RakNet::RakPeerInterface* pPeer)
    : m_pPeer(pPeer), m_pTransfer(RakNet::FileListTransfer::GetInstance())
{
    // Plugins see packets in the order they were attached.
    m_pPeer->AttachPlugin(&m_Gate);
    // Attached the other way round, the transfer plugin would handle a message before the gate
    // could hold it.
    m_pPeer->AttachPlugin(m_pTransfer);
}

CFileReceiver::~CFileReceiver()
{
    // Held packets were taken out of the peer's hands, so they must be given back here; their
    // contents never reach the transfer plugin.
    for (RakNet::Packet* pPacket : m_Gate.held)
        m_pPeer->DeallocatePacket(pPacket);
    // The peer keeps plain pointers to its plugins, so both are detached before either is
    // destroyed.
    m_pPeer->DetachPlugin(m_pTransfer);
    m_pPeer->DetachPlugin(&m_Gate);
    RakNet::FileListTransfer::DestroyInstance(m_pTransfer);
}

RakNet::PluginReceiveResult CFileReceiver::SGate::OnReceive(RakNet::Packet* pPacket)
{
    if (!pPacket || pPacket->length == 0 || !IsFileMessage(pPacket->data[0]))
        return RakNet::RR_CONTINUE_PROCESSING;
    // Counted before the hold check. The replay in Hold calls the transfer plugin directly, so a
    // held message is not counted twice.
    seen[pPacket->data[0]]++;
    if (!bHolding)
        return RakNet::RR_CONTINUE_PROCESSING;
    held.push_back(pPacket);
    // This result leaves the packet with the gate; the peer neither passes it on nor frees it.
    return RakNet::RR_STOP_PROCESSING;
}

void CFileReceiver::Hold(bool bHold)
{
    m_Gate.bHolding = bHold;
    if (bHold)
        return;
    // The list is emptied before the replay, so callbacks run by the plugin cannot change the
    // vector being looped over.
    std::vector<RakNet::Packet*> held;
    held.swap(m_Gate.held);
    for (RakNet::Packet* pPacket : held)
    {
        m_pTransfer->OnReceive(pPacket);
        m_pPeer->DeallocatePacket(pPacket);
    }
}

int CFileReceiver::MessagesSeen(uint8_t nId) const
{
    const auto it = m_Gate.seen.find(nId);
    return it == m_Gate.seen.end() ? 0 : it->second;
}

uint16_t CFileReceiver::Expect(const RakNet::SystemAddress& server)
{
    // The false tells RakNet not to delete this handler, which the caller owns. A failed setup
    // creates no entry, and a reused id starts with a fresh one.
    const uint16_t nSetId = m_pTransfer->SetupReceive(this, false, server);
    if (nSetId != 0xFFFF)
        m_Sets[nSetId] = SSet();
    return nSetId;
}

// The pointer stays valid while other sets are added, as map entries do not move.
const CFileReceiver::SSet* CFileReceiver::GetSet(uint16_t nSetId) const
{
    const auto it = m_Sets.find(nSetId);
    return it == m_Sets.end() ? nullptr : &it->second;
}

bool CFileReceiver::IsComplete(uint16_t nSetId) const
{
    const SSet* pSet = GetSet(nSetId);
    return pSet && pSet->bComplete;
}

void CFileReceiver::OnFileProgress(FileProgressStruct* pProgress)
{
    // Called once per part that arrived whole (and never for partial data,
    // as this client asks for no progress notices of split messages).
    const OnFileStruct& file = *pProgress->onFileStruct;
    SFile& entry = m_Sets[file.setID].files[file.fileIndex];
    entry.strName = file.fileName;
    entry.nAnnounced = file.byteLengthOfThisFile;
    entry.nReceived += pProgress->dataChunkLength;
    entry.nParts++;
    m_nTotalReceived += pProgress->dataChunkLength;
    m_nTotalParts++;
}

bool CFileReceiver::OnFile(OnFileStruct* pFile)
{
    // Name and length are set here too, so the entry is filled even if no progress call came
    // before. The received totals are left to OnFileProgress.
    SFile& entry = m_Sets[pFile->setID].files[pFile->fileIndex];
    entry.strName = pFile->fileName;
    entry.nAnnounced = pFile->byteLengthOfThisFile;
    entry.nCompletions++;
    CSHA1 sha1;
    // An empty file skips this and gets the SHA-1 of no bytes, which differs from the zeros of an
    // entry never completed.
    if (pFile->fileData && pFile->byteLengthOfThisFile > 0)
        sha1.Update(reinterpret_cast<unsigned char*>(pFile->fileData), pFile->byteLengthOfThisFile);
    sha1.Final();
    sha1.GetHash(entry.digest.data());
    // RakNet frees the data.
    return true;
}

bool CFileReceiver::OnDownloadComplete(DownloadCompleteStruct* pComplete)
{
    m_Sets[pComplete->setID].bComplete = true;
    // The set is done; RakNet may forget it.
    return false;
}
