/*
 * Plays scripted packet sequences through CClosedConnections and checks, packet by packet, which
 * ones it lets in. A close notice is itself admitted and marks its GUID as closed at that player
 * index; later packets with the same index and GUID are then dropped until a new opening arrives.
 * The verdict on a packet therefore depends on those before it, so a sequence must run in order
 * through one filter. Each sequence becomes its own parameterised test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/limits.h"
#include "net/closedconnections.h"
#include "net/protocol.h"

namespace
{
// An opening, the two kinds of close notice, and chat standing in for ordinary traffic.
constexpr int OPENED = Protocol::ID_RAKNET_NEW_INCOMING_CONNECTION;
constexpr int CLOSED = Protocol::ID_RAKNET_DISCONNECTION_NOTIFICATION;
constexpr int LOST = Protocol::ID_RAKNET_CONNECTION_LOST;
constexpr int CHAT = Protocol::ID_CHAT_SEND;

struct SPacket
{
    int nId;
    int nIndex;
    uint64_t nGuid;
    bool bAdmitted;
};

struct SSequenceCase
{
    // Also used as the suffix of the test's name, so it must be unique in the table and made of
    // letters and digits only.
    const char* szName;
    std::vector<SPacket> packets;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SSequenceCase. Without it a failure would show the parameter as raw bytes.
void PrintTo(const SSequenceCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

class ClosedConnections : public testing::TestWithParam<SSequenceCase>
{
};
}

TEST_P(ClosedConnections, LeftoversOfAClosedConnectionAreDropped)
{
    // One filter for the whole sequence, since its records have to carry over from packet to
    // packet.
    CClosedConnections filter;
    int nStep = 0;
    for (const SPacket& packet : GetParam().packets)
    {
        // Steps count from 0, so a failure names the packet's place in the row.
        SCOPED_TRACE(nStep++);
        EXPECT_EQ(filter.Admit(packet.nId, packet.nIndex, packet.nGuid), packet.bAdmitted);
    }
}

// The last packet of OtherIndexesUntouched shows that a record is tied to its index: GUID 11 was
// closed at index 1, yet chat with that GUID at index 2 is admitted. In OutsideTheTable, -1 and
// MAX_PLAYERS lie just beyond both ends of the valid indexes, where even a close notice leaves no
// record.
INSTANTIATE_TEST_SUITE_P(Table, ClosedConnections,
                         testing::Values(
                             // A silent kick: the local 22 comes first, then what RakNet had still
                             // read from that connection.
                             SSequenceCase{"MessagesAfterTheCloseNotice",
                                           {{OPENED, 0, 11, true},
                                            {CHAT, 0, 11, true},
                                            {LOST, 0, 11, true},
                                            {CHAT, 0, 11, false},
                                            {CHAT, 0, 11, false}}},
                             SSequenceCase{"SecondCloseNotice",
                                           {{OPENED, 3, 11, true}, {LOST, 3, 11, true}, {CLOSED, 3, 11, false}}},
                             // A new connection at the same index is its own, from its first message
                             // on; one that speaks before its opening is not taken for a leftover.
                             SSequenceCase{"NewConnectionAtTheIndex",
                                           {{OPENED, 5, 11, true},
                                            {CLOSED, 5, 11, true},
                                            {CHAT, 5, 11, false},
                                            {CHAT, 5, 22, true},
                                            {OPENED, 5, 22, true},
                                            {CHAT, 5, 22, true},
                                            {LOST, 5, 22, true},
                                            {CHAT, 5, 22, false}}},
                             // The same client (same GUID) connecting again at the index.
                             SSequenceCase{"SameClientAgain",
                                           {{OPENED, 7, 11, true},
                                            {LOST, 7, 11, true},
                                            {CHAT, 7, 11, false},
                                            {OPENED, 7, 11, true},
                                            {CHAT, 7, 11, true}}},
                             // Indexes keep their records apart.
                             SSequenceCase{"OtherIndexesUntouched",
                                           {{OPENED, 1, 11, true},
                                            {OPENED, 2, 22, true},
                                            {LOST, 1, 11, true},
                                            {CHAT, 2, 22, true},
                                            {CHAT, 1, 11, false},
                                            {CHAT, 2, 11, true}}},
                             // Packets RakNet queued without an index are not judged.
                             SSequenceCase{"OutsideTheTable",
                                           {{LOST, -1, 11, true},
                                            {CHAT, -1, 11, true},
                                            {LOST, MAX_PLAYERS, 11, true},
                                            {CHAT, MAX_PLAYERS, 11, true},
                                            {CHAT, 65535, 11, true}}}),
                         [](const testing::TestParamInfo<SSequenceCase>& info)
                         { return std::string(info.param.szName); });
