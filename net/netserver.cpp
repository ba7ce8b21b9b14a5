/*
 * Runs one RakNet peer, or a sink in its place, for the rest of the server. Process first raises
 * finished file pushes, then drains the packets: each is parsed into an id and a payload, checked
 * against the closed connections and led through DispatchPacket and CallHandler to the function
 * registered for the id. With a sink set before Start no peer is created, so sends and kicks try
 * the sink first and do nothing when there is neither. Message ids from 256 up travel as two
 * bytes, built by EncodeMessageId and taken apart by ParsePacket.
 */
#include "net/netserver.h"

#include <cstring>
#include <vector>

#include "BitStream.h"
#include "MessageIdentifiers.h"
#include "RakPeerInterface.h"
#include "net/filepushtransfer.h"
#include "net/netfiletransferlist.h"
#include "net/protocol.h"
#include "net/queryresponder.h"
#include "net/serverfilelistcb.h"

CNetServer* g_pNetServer = nullptr;

namespace
{
// No client message needs more than this (the largest is a 15000-byte client
// data block), and the stock client never cuts parts smaller than this (its
// smallest MTU, 576, leaves about 520 bytes per part).
constexpr unsigned int MAX_INCOMING_MESSAGE_BYTES = 16384;
constexpr unsigned int MIN_SPLIT_PART_BYTES = 512;
// 16384 / 512 = 32 parts. The 15000-byte block at about 520 bytes a part needs 29, so it fits.
constexpr unsigned int MAX_INCOMING_SPLIT_PARTS = MAX_INCOMING_MESSAGE_BYTES / MIN_SPLIT_PART_BYTES;

// Shared by the whole file and not owned: nothing here deletes it.
INetSink* s_pSink = nullptr;

}

CNetServer::CNetServer()
    : m_bServer(false), m_pPeer(nullptr), m_pFileTransfer(nullptr), m_ServerAddress(RakNet::UNASSIGNED_SYSTEM_ADDRESS),
      m_nSinkMaxConnections(0)
{
    // A null entry means that CallHandler drops the message.
    for (MessageHandler& pHandler : m_apHandlers)
        pHandler = nullptr;
}

CNetServer::~CNetServer()
{
    if (m_pPeer)
    {
        // Gives RakNet up to 100 ms to send what is still queued.
        m_pPeer->Shutdown(100, 0, LOW_PRIORITY);
        RakNet::RakPeerInterface::DestroyInstance(m_pPeer);
        m_pPeer = nullptr;
    }
    // Only after the peer is gone, because the plugin stays attached to it and is called from it
    // until then.
    delete m_pFileTransfer;
    m_pFileTransfer = nullptr;
}

// nMaxConnections sets how many connection slots RakNet creates, nMaxPlayers how many incoming
// connections it accepts. After a failed Startup m_bServer stays false and the peer is left for
// the destructor to destroy.
bool CNetServer::Start(int nMaxConnections, int nMaxPlayers, int nPort, const char* szPassword, const char* szBindHost)
{
    // With a sink no socket is opened, so port, password and bind address go unused and only the
    // limit is kept. SetSink therefore has to be called before Start.
    if (s_pSink)
    {
        m_nSinkMaxConnections = nMaxPlayers;
        m_bServer = true;
        return true;
    }
    m_pPeer = RakNet::RakPeerInterface::GetInstance();
    // Both before Startup, so RakNet's threads never see them change.
    m_pPeer->SetIncomingDatagramEventHandler(QueryDatagramHook);
    m_pPeer->SetMaximumIncomingSplitPacketCount(MAX_INCOMING_SPLIT_PARTS);
    // A null host makes RakNet listen on all interfaces, so an empty bind address means the same
    // as none.
    RakNet::SocketDescriptor descriptor(static_cast<unsigned short>(nPort),
                                        (szBindHost && szBindHost[0]) ? szBindHost : nullptr);
    if (m_pPeer->Startup(static_cast<unsigned int>(nMaxConnections), &descriptor, 1, -99999) != RakNet::RAKNET_STARTED)
        return false;
    m_pPeer->SetMaximumIncomingConnections(static_cast<unsigned short>(nMaxPlayers));
    m_pPeer->SetOccasionalPing(true);
    SetPassword(szPassword);

    m_pFileTransfer = new CFilePushTransfer();
    m_pPeer->AttachPlugin(m_pFileTransfer);
    // Before the completion callback, so a push's last failures are logged
    // before the push is forgotten.
    m_pFileTransfer->AddCallback(&m_IncrementalReader);
    g_ServerFileListCB.SetMainThread();
    m_pFileTransfer->AddCallback(&g_ServerFileListCB);
    m_pFileTransfer->StartIncrementalReadThreads(1, -99999);

    m_bServer = true;
    return true;
}

void CNetServer::Process()
{
    if (!m_pPeer)
        return;

    std::vector<SFilePushKey> completions;
    // Taken in one go and raised here, so the completion handler runs from Process like the packet
    // handlers. One that is added during the loop below waits for the next call.
    g_ServerFileListCB.TakeCompletions(completions);
    for (const SFilePushKey& key : completions)
        RaiseFilePushComplete(key);

    while (RakNet::Packet* pPacket = m_pPeer->Receive())
    {
        int nMessageId;
        const unsigned char* pPayload;
        int nPayloadLength;
        if (ParsePacket(pPacket->data, pPacket->length, &nMessageId, &pPayload, &nPayloadLength))
        {
            const int nPlayerId = m_pPeer->GetIndexFromSystemAddress(pPacket->systemAddress);
            // Judged by the index RakNet gave the packet when it queued it: by
            // now its address may name no connection, or a newer one.
            if (m_ClosedConnections.Admit(nMessageId, pPacket->systemAddress.systemIndex, pPacket->guid.g))
                DispatchPacket(nPlayerId, nMessageId, pPayload, nPayloadLength);
        }
        // Reached for unparsed and refused packets as well. pPayload points into this packet, so a
        // handler must copy whatever it wants to keep.
        m_pPeer->DeallocatePacket(pPacket);
    }
}

bool CNetServer::ParsePacket(const unsigned char* pPacket, unsigned int nLength, int* pMessageId,
                             const unsigned char** ppPayload, int* pPayloadLength)
{
    if (!pPacket || nLength == 0)
        return false;

    // nPos is the index just behind the id's first byte, both with and without a timestamp in
    // front.
    unsigned int nPos = 1;
    const bool bTimestamped = pPacket[0] == Protocol::ID_RAKNET_TIMESTAMP;
    if (bTimestamped)
    {
        nPos = 1 + Protocol::TIMESTAMP_HEADER_SIZE;
        // A length equal to nPos is enough: the id is then the last byte and the payload is empty.
        if (nLength < nPos)
            return false;
    }

    int nId = pPacket[nPos - 1];
    if (nId >= Protocol::FIRST_TWO_BYTE_LEAD && nId <= Protocol::LAST_TWO_BYTE_LEAD)
    {
        if (nLength <= nPos)
            return false;
        // Id 300 (0x012C) arrives as the lead byte 1 + TWO_BYTE_ID_BIAS and then 0x2C, which gives
        // (1 << 8) + 0x2C = 300 again.
        nId = ((nId - Protocol::TWO_BYTE_ID_BIAS) << 8) + pPacket[nPos];
        nPos++;
    }
    else if (bTimestamped &&
             (nId == Protocol::ID_RAKNET_NEW_INCOMING_CONNECTION ||
              nId == Protocol::ID_RAKNET_DISCONNECTION_NOTIFICATION || nId == Protocol::ID_RAKNET_CONNECTION_LOST))
    {
        // RakNet raises its connection notifications itself, never behind a
        // timestamp: a peer sending one this way is forging it.
        return false;
    }

    *pMessageId = nId;
    *ppPayload = pPacket + nPos;
    *pPayloadLength = static_cast<int>(nLength - nPos);
    return true;
}

bool CNetServer::DispatchPacket(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength)
{
    int nInternalId = nMessageId;
    switch (nMessageId)
    {
    case Protocol::ID_RAKNET_NEW_INCOMING_CONNECTION:
        nInternalId = Protocol::ID_CONNECTION_OPENED;
        break;
    // Both become one internal id; the original id is passed along so that the handler can tell
    // them apart.
    case Protocol::ID_RAKNET_DISCONNECTION_NOTIFICATION:
    case Protocol::ID_RAKNET_CONNECTION_LOST:
        nInternalId = Protocol::ID_CONNECTION_CLOSED;
        break;
    // These ids are for the server to raise. Arriving in a packet they are swallowed, or a client
    // could announce a connection opening or closing that did not happen. RaiseFilePushComplete
    // calls CallHandler directly and so does not pass this switch.
    case Protocol::ID_CONNECTION_CLOSED:
    case Protocol::ID_CONNECTION_OPENED:
    case Protocol::ID_FILE_PUSHES_COMPLETE:
        return true;
    default:
        break;
    }
    CallHandler(nInternalId, nPlayerId, nMessageId, pData, nLength);
    return true;
}

void CNetServer::CallHandler(int nInternalId, int nPlayerId, int nMessageId, const unsigned char* pData, int nLength)
{
    // RakNet's own ids below the first game message give a negative index and end here. The offset
    // has to match the one in RegisterHandler.
    const int nIndex = nInternalId - Protocol::FIRST_GAME_MESSAGE_ID;
    if (nIndex < 0 || nIndex >= Protocol::HANDLER_COUNT || !m_apHandlers[nIndex])
        return;
    m_apHandlers[nIndex](nPlayerId, nMessageId, pData, nLength);
}

// A second registration for an id replaces the first, and a null handler switches the id off.
// False means the id lies outside the table.
bool CNetServer::RegisterHandler(int nMessageId, MessageHandler pHandler)
{
    const int nIndex = nMessageId - Protocol::FIRST_GAME_MESSAGE_ID;
    if (nIndex < 0 || nIndex >= Protocol::HANDLER_COUNT)
        return false;
    m_apHandlers[nIndex] = pHandler;
    return true;
}

uint16_t CNetServer::EncodeMessageId(int nMessageId)
{
    if (nMessageId < 256)
        return static_cast<uint16_t>(nMessageId);
    // The lead byte sits in the high half and must be first on the wire, where ParsePacket looks
    // for it.
    return static_cast<uint16_t>((((nMessageId >> 8) + Protocol::TWO_BYTE_ID_BIAS) << 8) | (nMessageId & 0xFF));
}

void CNetServer::WriteMessageId(RakNet::BitStream& stream, int nMessageId)
{
    // EncodeMessageId gives 16 bits even for a small id; writing those would put a zero byte
    // beside it.
    if (nMessageId < 256)
        stream.Write(static_cast<uint8_t>(nMessageId));
    else
        stream.Write(EncodeMessageId(nMessageId));
}

RakNet::SystemAddress CNetServer::GetAddress(int nPlayerId)
{
    // The cast below would turn -1 into a huge index.
    if (!m_pPeer || nPlayerId < 0)
        return RakNet::UNASSIGNED_SYSTEM_ADDRESS;
    return m_pPeer->GetSystemAddressFromIndex(static_cast<unsigned int>(nPlayerId));
}

void CNetServer::SendToPlayer(int nPlayerId, RakNet::BitStream& stream, PacketPriority priority,
                              PacketReliability reliability, char nChannel)
{
    if (nPlayerId == -1)
    {
        SendToAll(stream, priority, reliability, nChannel);
        return;
    }
    // The sink takes a recipient and a player to leave out, where -1 stands for everyone and for
    // nobody.
    if (s_pSink)
        return s_pSink->Send(nPlayerId, -1, stream.GetData(), static_cast<int>(stream.GetNumberOfBytesUsed()), priority,
                             reliability, nChannel);
    if (!m_pPeer)
        return;
    const RakNet::SystemAddress address = GetAddress(nPlayerId);
    if (address == RakNet::UNASSIGNED_SYSTEM_ADDRESS)
        return;
    m_pPeer->Send(reinterpret_cast<const char*>(stream.GetData()), static_cast<int>(stream.GetNumberOfBytesUsed()),
                  priority, reliability, nChannel, address, false, 0);
}

void CNetServer::SendToAll(RakNet::BitStream& stream, PacketPriority priority, PacketReliability reliability,
                           char nChannel)
{
    SendRawToAll(reinterpret_cast<const char*>(stream.GetData()), static_cast<int>(stream.GetNumberOfBytesUsed()),
                 priority, reliability, nChannel);
}

void CNetServer::SendRawToAll(const char* pData, int nLength, PacketPriority priority, PacketReliability reliability,
                              char nChannel)
{
    if (s_pSink)
        return s_pSink->Send(-1, -1, reinterpret_cast<const unsigned char*>(pData), nLength, priority, reliability,
                             nChannel);
    if (!m_pPeer)
        return;
    // With the broadcast flag set, the address names the one connection to leave out; the
    // unassigned address leaves out none.
    m_pPeer->Send(pData, nLength, priority, reliability, nChannel, RakNet::UNASSIGNED_SYSTEM_ADDRESS, true, 0);
}

void CNetServer::SendToAllExcept(int nPlayerId, RakNet::BitStream& stream, PacketPriority priority,
                                 PacketReliability reliability, char nChannel)
{
    if (s_pSink)
        return s_pSink->Send(-1, nPlayerId, stream.GetData(), static_cast<int>(stream.GetNumberOfBytesUsed()), priority,
                             reliability, nChannel);
    if (!m_pPeer)
        return;
    // If nPlayerId has no connection, GetAddress gives the unassigned address and the message goes
    // to everyone.
    m_pPeer->Send(reinterpret_cast<const char*>(stream.GetData()), static_cast<int>(stream.GetNumberOfBytesUsed()),
                  priority, reliability, nChannel, GetAddress(nPlayerId), true, 0);
}

// Pushes are known by address and set id, not by player index, because an index can pass to
// another connection while a push runs. On false, pKey is untouched.
bool CNetServer::GetFilePushKey(int nPlayerId, uint16_t nSetId, SFilePushKey* pKey)
{
    const RakNet::SystemAddress address = GetAddress(nPlayerId);
    if (address == RakNet::UNASSIGNED_SYSTEM_ADDRESS)
        return false;
    pKey->address = address;
    pKey->nSetId = nSetId;
    return true;
}

bool CNetServer::SendFileList(uint16_t nSetId, int nPlayerId, CNetFileTransferList& list)
{
    SFilePushKey key;
    if (!m_pFileTransfer || !GetFilePushKey(nPlayerId, nSetId, &key))
        return false;
    // The reader has to know every identity before Push, since the first part may be read as soon
    // as the push is queued.
    for (const auto& [strPath, identity] : list.GetEntries())
        m_IncrementalReader.Expect(strPath.c_str(), identity);
    m_pFileTransfer->Push(list.GetFileList(), m_pPeer, key.address, nSetId, HIGH_PRIORITY, Protocol::CHANNEL_FILES,
                          &m_IncrementalReader, FILE_PART_SIZE);
    // True says that the push was handed over, not that the files arrived; the end is reported
    // through RaiseFilePushComplete.
    return true;
}

// The handler learns the push's key and the connection index that has the
// address now; whether that connection's player is the one the push was for
// is for it to tell.
void CNetServer::RaiseFilePushComplete(const SFilePushKey& key)
{
    // -1 when the recipient has gone by now; the handler is called all the same.
    const int nPlayerId = m_pPeer ? m_pPeer->GetIndexFromSystemAddress(key.address) : -1;
    CallHandler(Protocol::ID_FILE_PUSHES_COMPLETE, nPlayerId, Protocol::ID_FILE_PUSHES_COMPLETE, key.AsPayload(),
                SFilePushKey::PayloadSize());
}

void CNetServer::KickPlayer(int nPlayerId, bool bSilent)
{
    if (s_pSink)
        return s_pSink->Close(nPlayerId, !bSilent);
    if (!m_pPeer)
        return;
    const RakNet::SystemAddress address = GetAddress(nPlayerId);
    if (address == RakNet::UNASSIGNED_SYSTEM_ADDRESS)
        return;
    // RakNet's flag asks whether to notify the other side, hence the negation.
    m_pPeer->CloseConnection(address, !bSilent, 0, LOW_PRIORITY);
}

void CNetServer::BanAddress(const char* szAddress)
{
    if (m_pPeer && szAddress)
        m_pPeer->AddToBanList(szAddress, 0);
}

void CNetServer::UnbanAddress(const char* szAddress)
{
    if (m_pPeer && szAddress)
        m_pPeer->RemoveFromBanList(szAddress);
}

bool CNetServer::IsBanned(const char* szAddress)
{
    return m_pPeer && szAddress && m_pPeer->IsBanned(szAddress);
}

// Lowering the limit keeps new connections out and leaves the present ones alone.
void CNetServer::SetMaxConnections(int nMaxConnections)
{
    if (s_pSink)
        m_nSinkMaxConnections = nMaxConnections;
    if (m_pPeer)
        m_pPeer->SetMaximumIncomingConnections(static_cast<unsigned short>(nMaxConnections));
}

int CNetServer::GetMaxConnections()
{
    if (s_pSink)
        return m_nSinkMaxConnections;
    return m_pPeer ? static_cast<int>(m_pPeer->GetMaximumIncomingConnections()) : 0;
}

void CNetServer::SetPassword(const char* szPassword)
{
    if (!m_pPeer)
        return;
    // The terminating zero byte is part of the password, so "" is the single byte 0.
    if (!szPassword)
        szPassword = "";
    m_pPeer->SetIncomingPassword(szPassword, static_cast<int>(strlen(szPassword) + 1));
}

int CNetServer::GetPlayerPing(int nPlayerId)
{
    if (s_pSink)
        return s_pSink->GetAddress(nPlayerId) ? 0 : -1;
    const RakNet::SystemAddress address = GetAddress(nPlayerId);
    if (address == RakNet::UNASSIGNED_SYSTEM_ADDRESS)
        return -1;
    // m_pPeer cannot be null here, as GetAddress gives the unassigned address without a peer.
    return m_pPeer->GetLastPing(address);
}

uint32_t CNetServer::GetPlayerIP(int nPlayerId)
{
    if (s_pSink)
        return s_pSink->GetAddress(nPlayerId);
    const RakNet::SystemAddress address = GetAddress(nPlayerId);
    if (address == RakNet::UNASSIGNED_SYSTEM_ADDRESS)
        return 0;
    // In network byte order, as HandleJoinRequest expects when it prints the parts. 0 stands for
    // no such connection.
    return address.address.addr4.sin_addr.s_addr;
}

void CNetServer::SetSink(INetSink* pSink)
{
    s_pSink = pSink;
}

// The responder answers from this copy on RakNet's receive thread, so the
// server refreshes it on the main thread rather than the responder reading
// the server's state there.
CQuerySnapshot& CNetServer::GetQuerySnapshot()
{
    return g_QueryResponder.GetSnapshot();
}
