/*
 * Puts the game's message formats on top of the test client's transport: each message is an id and
 * its fields in a bit stream, handed to Send. Join runs connect, request and wait for the join
 * info in that order and stops at the first step that fails.
 */
#include "tools/testclient/gameclient.h"

#include "BitStream.h"

namespace
{
// One length byte, then the text without a terminator, so the length is exact up to 255 bytes.
void WriteSizedText(RakNet::BitStream& stream, const std::string& strText)
{
    stream.Write(static_cast<uint8_t>(strText.size()));
    stream.Write(strText.data(), static_cast<unsigned int>(strText.size()));
}
}

void SJoinRequest::Write(RakNet::BitStream& stream) const
{
    CTestClient::WriteMessageId(stream, Protocol::ID_JOIN_REQUEST);
    stream.Write(nConstant);
    stream.Write(nVersion);
    WriteSizedText(stream, strName);
    WriteSizedText(stream, strPassword);
    // From here on the fields follow single bits and are not byte-aligned.
    stream.Write(bHasV1);
    // Without the first flag the message ends here and bHasV2 is not looked at.
    if (!bHasV1)
        return;
    WriteSizedText(stream, strV1);
    stream.Write(bHasV2);
    if (bHasV2)
        WriteSizedText(stream, strV2);
}

void CGameClient::SendJoinRequest(const SJoinRequest& request)
{
    RakNet::BitStream stream;
    request.Write(stream);
    Send(stream);
}

void CGameClient::SendMessage(int nId, const std::string& strPayload)
{
    RakNet::BitStream stream;
    WriteMessageId(stream, nId);
    stream.Write(strPayload.data(), static_cast<unsigned int>(strPayload.size()));
    Send(stream);
}

bool CGameClient::ConnectAndRequestJoin(uint16_t nPort, const SJoinRequest& request, const std::string& strPassword,
                                        int nTimeoutMs)
{
    // The +1 sends the terminating zero as well, so an empty password goes out as one zero byte.
    if (!Connect(nPort, strPassword.c_str(), static_cast<int>(strPassword.size() + 1), nTimeoutMs))
        return false;
    SendJoinRequest(request);
    return true;
}

bool CGameClient::Join(uint16_t nPort, const std::string& strName, int nTimeoutMs, SReceived* pJoinInfo)
{
    SJoinRequest request;
    request.strName = strName;
    // Each of the two steps gets the full timeout.
    return ConnectAndRequestJoin(nPort, request, "", nTimeoutMs) &&
           WaitFor(Protocol::ID_JOIN_INFO, pJoinInfo, nTimeoutMs);
}
