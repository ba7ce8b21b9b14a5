/*
 * Feeds join requests written by the test client into the server's reader and checks the fields
 * that come out and the stage at which reading stopped. A helper writes the request and strips its
 * message id, because the reader starts behind it. Complete, truncated, overlong and partly absent
 * requests are covered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BitStream.h"
#include "net/joinrequest.h"
#include "tools/testclient/gameclient.h"

namespace
{
// The request's payload as a client writes it, without the message id.
std::vector<unsigned char> Payload(const SJoinRequest& request)
{
    RakNet::BitStream stream;
    request.Write(stream);
    // Write puts a one-byte message id first; the + 1 skips it.
    return std::vector<unsigned char>(stream.GetData() + 1, stream.GetData() + stream.GetNumberOfBytesUsed());
}
}

TEST(JoinRequestReader, ReadsUnalignedFieldsAfterTheBits)
{
    SJoinRequest sent;
    sent.strName = "Reader";
    // Password and first id are longer than the reader keeps: 70 characters come back as 63, and
    // 50 as 40. The second id still reads as "two", which shows that the reader skips the full
    // sent length and not just the part it stored.
    sent.strPassword = std::string(70, 'p');
    sent.strV1 = std::string(50, '1');
    sent.strV2 = "two";
    const std::vector<unsigned char> payload = Payload(sent);

    SJoinRequestData request;
    ReadJoinRequest(payload.data(), static_cast<int>(payload.size()), request);
    EXPECT_EQ(request.eStage, SJoinRequestData::READ_ALL);
    EXPECT_EQ(request.nConstant, Protocol::JOIN_HANDSHAKE_CONSTANT);
    EXPECT_EQ(request.nVersion, Protocol::SERVER_VERSION);
    EXPECT_STREQ(request.szName, "Reader");
    EXPECT_EQ(std::string(request.szPassword), std::string(63, 'p'));
    EXPECT_TRUE(request.bHasV1);
    EXPECT_EQ(std::string(request.szUniqueIdV1), std::string(40, '1'));
    EXPECT_TRUE(request.bHasV2);
    EXPECT_STREQ(request.szUniqueIdV2, "two");
}

TEST(JoinRequestReader, StopsAtEveryTruncation)
{
    SJoinRequest sent;
    const std::vector<unsigned char> payload = Payload(sent);
    SJoinRequestData::EStage ePrevious = SJoinRequestData::READ_NOTHING;
    for (size_t nLength = 0; nLength < payload.size(); nLength++)
    {
        // A fresh struct for each length, so no field or stage survives from a longer read.
        SJoinRequestData request;
        ReadJoinRequest(payload.data(), static_cast<int>(nLength), request);
        EXPECT_NE(request.eStage, SJoinRequestData::READ_ALL) << nLength;
        // One more byte may never lower the stage, which is why the previous one is carried along.
        EXPECT_GE(request.eStage, ePrevious) << nLength;
        ePrevious = request.eStage;
    }
    // The last round lacks a single byte, and the stage is still only READ_NAME: nothing after the
    // name is reported as a stage short of READ_ALL.
    EXPECT_EQ(ePrevious, SJoinRequestData::READ_NAME);

    SJoinRequestData versionOnly;
    // Eight bytes suffice for the constant and the version but leave nothing for the name length.
    ReadJoinRequest(payload.data(), 8, versionOnly);
    EXPECT_EQ(versionOnly.eStage, SJoinRequestData::READ_VERSION);
}

TEST(JoinRequestReader, OverlongNameLengthStopsBeforeTheName)
{
    SJoinRequest sent;
    sent.strName = std::string(30, 'n');
    const std::vector<unsigned char> payload = Payload(sent);
    SJoinRequestData request;
    ReadJoinRequest(payload.data(), static_cast<int>(payload.size()), request);
    EXPECT_EQ(request.eStage, SJoinRequestData::READ_NAME_LENGTH);
    // The refused length is still reported while szName stays empty, so the caller can see why
    // reading stopped.
    EXPECT_EQ(request.nNameLength, 30);
    EXPECT_STREQ(request.szName, "");
}

TEST(JoinRequestReader, MissingSecondIdIsReadAsAbsent)
{
    SJoinRequest sent;
    sent.bHasV2 = false;
    const std::vector<unsigned char> payload = Payload(sent);
    SJoinRequestData request;
    ReadJoinRequest(payload.data(), static_cast<int>(payload.size()), request);
    // An absent second id is a complete request, not a truncated one.
    EXPECT_EQ(request.eStage, SJoinRequestData::READ_ALL);
    EXPECT_TRUE(request.bHasV1);
    EXPECT_FALSE(request.bHasV2);
}
