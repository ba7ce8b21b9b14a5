#pragma once

#include <cstdint>
#include <string>

#include "net/protocol.h"
#include "tools/testclient/testclient.h"

namespace RakNet
{
class BitStream;
}

// What a client puts into its join request; each field can be broken on purpose.
struct SJoinRequest
{
    uint32_t nConstant = Protocol::JOIN_HANDSHAKE_CONSTANT;
    uint32_t nVersion = Protocol::SERVER_VERSION;
    std::string strName = "Player";
    std::string strPassword;
    bool bHasV1 = true;
    std::string strV1 = "unique-one";
    bool bHasV2 = true;
    std::string strV2 = "unique-two";

    // The whole message, id first.
    void Write(RakNet::BitStream& stream) const;
};

// A RakNet client that speaks the game protocol far enough to join.
class CGameClient : public CTestClient
{
public:
    using CTestClient::CTestClient;

    // Connects with the join password and sends the request; no answer is awaited.
    bool ConnectAndRequestJoin(uint16_t nPort, const SJoinRequest& request, const std::string& strPassword = "",
                               int nTimeoutMs = 5000);
    // Connects and joins; true once the join info (174) has arrived, which
    // goes to pJoinInfo when given.
    bool Join(uint16_t nPort, const std::string& strName, int nTimeoutMs = 5000, SReceived* pJoinInfo = nullptr);

    void SendJoinRequest(const SJoinRequest& request);
    void SendMessage(int nId, const std::string& strPayload = "");
};
