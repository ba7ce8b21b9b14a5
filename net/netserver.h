#pragma once

#include <cstdint>

#include "PacketPriority.h"
#include "RakNetTypes.h"
#include "net/closedconnections.h"
#include "net/filepushkey.h"
#include "net/filepushreader.h"

namespace RakNet
{
class BitStream;
class RakPeerInterface;
}
class CFilePushTransfer;
class CNetFileTransferList;
class CQuerySnapshot;

// Handler of one message id: (player id = connection index, id as received,
// payload, payload length). The payload is the packet's own memory.
typedef void (*MessageHandler)(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);

// Takes what the network server would hand RakNet, so that the whole server
// can run in-process without a socket (the handler fuzz target does).
class INetSink
{
public:
    virtual ~INetSink() = default;
    // nPlayerId -1 is every connection except nExceptId (-1: none).
    virtual void Send(int nPlayerId, int nExceptId, const unsigned char* pData, int nLength, PacketPriority priority,
                      PacketReliability reliability, char nChannel) = 0;
    virtual void Close(int nPlayerId, bool bNotify) = 0;
    // The connection's IPv4 address in network byte order; 0 when there is none.
    virtual uint32_t GetAddress(int nPlayerId) = 0;
};

// The server's only contact with RakNet: one peer on the game port, per-tick
// receive and dispatch by message id, framing and the send functions.
class CNetServer
{
public:
    CNetServer();
    ~CNetServer();

    // The peer is sized for nMaxConnections systems once; nMaxPlayers is the
    // current limit of incoming connections, which may later rise up to that.
    bool Start(int nMaxConnections, int nMaxPlayers, int nPort, const char* szPassword, const char* szBindHost);

    void Process();
    // What the query responder answers; the server fills it once per tick,
    // and once before it announces that it runs.
    CQuerySnapshot& GetQuerySnapshot();
    static bool ParsePacket(const unsigned char* pPacket, unsigned int nLength, int* pMessageId,
                            const unsigned char** ppPayload, int* pPayloadLength);
    bool DispatchPacket(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
    void CallHandler(int nInternalId, int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
    bool RegisterHandler(int nMessageId, MessageHandler pHandler);

    static uint16_t EncodeMessageId(int nMessageId);
    static void WriteMessageId(RakNet::BitStream& stream, int nMessageId);

    void SendToPlayer(int nPlayerId, RakNet::BitStream& stream, PacketPriority priority, PacketReliability reliability,
                      char nChannel);
    void SendToAll(RakNet::BitStream& stream, PacketPriority priority, PacketReliability reliability, char nChannel);
    void SendRawToAll(const char* pData, int nLength, PacketPriority priority, PacketReliability reliability,
                      char nChannel);
    void SendToAllExcept(int nPlayerId, RakNet::BitStream& stream, PacketPriority priority,
                         PacketReliability reliability, char nChannel);

    // Store files go out on their own channel, read from disk a part at a time.
    static constexpr unsigned int FILE_PART_SIZE = 1048576;
    // The key under which a push to that player with that set id runs; false
    // when the player has no connection to push to.
    bool GetFilePushKey(int nPlayerId, uint16_t nSetId, SFilePushKey* pKey);
    // Pushes the list to the player, also when it is empty (the client is
    // then told of an empty set, and the push completes at once). False when
    // the player has no connection.
    bool SendFileList(uint16_t nSetId, int nPlayerId, CNetFileTransferList& list);
    // The completion message of a push, on the main thread.
    void RaiseFilePushComplete(const SFilePushKey& key);

    void KickPlayer(int nPlayerId, bool bSilent);
    void BanAddress(const char* szAddress);
    void UnbanAddress(const char* szAddress);
    bool IsBanned(const char* szAddress);

    void SetMaxConnections(int nMaxConnections);
    int GetMaxConnections();
    void SetPassword(const char* szPassword);
    int GetPlayerPing(int nPlayerId);
    uint32_t GetPlayerIP(int nPlayerId);

    // A server started while a sink is installed opens no socket and gives
    // the sink every send, close and address question instead of RakNet.
    static void SetSink(INetSink* pSink);

    RakNet::RakPeerInterface* GetPeer() { return m_pPeer; }
    bool IsServer() const { return m_bServer; }

private:
    RakNet::SystemAddress GetAddress(int nPlayerId);

    bool m_bServer;
    RakNet::RakPeerInterface* m_pPeer;
    CFilePushTransfer* m_pFileTransfer;
    MessageHandler m_apHandlers[200];
    RakNet::SystemAddress m_ServerAddress;
    CFilePushReader m_IncrementalReader;
    int m_nSinkMaxConnections;
    CClosedConnections m_ClosedConnections;
};

extern CNetServer* g_pNetServer;
