// The query responder on any datagram: the first input byte says how many
// players are published, the rest is the request. Every reply must be one a
// browser can read to its exact end.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "net/queryresponder.h"

namespace
{
// A trap also works where NDEBUG removes assert, and libFuzzer reports it as a crash on the
// current input.
void Check(bool bOk)
{
    if (!bOk)
        __builtin_trap();
}

uint32_t ReadU32(const unsigned char* p)
{
    // Lowest byte first. Only the top byte needs the cast: promoted to int, a value of 0x80 or
    // more shifted by 24 would overflow the sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// A player count from 0 to 100 with names of 0 to 24 characters.
void PublishPlayers(CQuerySnapshot& snapshot, int nCount)
{
    static char aszNames[MAX_PLAYERS][SQueryData::MAX_NAME_LENGTH + 1];
    static const char* apszNames[MAX_PLAYERS];
    for (int i = 0; i < MAX_PLAYERS; i++)
    {
        // With a limit of 24 the lengths run 0, 7, 14, 21, 3 and so on; 7 and 25 share no factor,
        // so 25 successive slots cover each length once, the empty name included.
        const int nLength = (i * 7) % (SQueryData::MAX_NAME_LENGTH + 1);
        memset(aszNames[i], 'a' + i % 26, static_cast<size_t>(nLength));
        aszNames[i][nLength] = 0;
        apszNames[i] = aszNames[i];
    }
    snapshot.SetPlayers(apszNames, nCount);
}

void CheckReply(const unsigned char* pRequest, int nLength, const unsigned char* pReply, int nReply, int nPlayers)
{
    const unsigned char nOperation = GetQueryOperation(pRequest, nLength);
    // Silence on a valid request fails just like an answer to an invalid one.
    Check((nReply > 0) == (nOperation != 0));
    if (!nReply)
        return;
    Check(nReply <= Query::MAX_REPLY_SIZE);
    Check(memcmp(pReply, "RX04", 4) == 0);
    Check(memcmp(pReply + 4, pRequest + 4, 7) == 0);
    if (nOperation == Query::OP_PING)
    {
        // The 11 bytes compared so far plus four more echoed from the request make 15.
        Check(nLength == 15 && nReply == 15 && memcmp(pReply + 11, pRequest + 11, 4) == 0);
        return;
    }
    int nPos = Query::HEADER_SIZE;
    if (nOperation == Query::OP_INFO)
    {
        // The version set below has 17 characters, so a zero here shows it was cut to fit.
        Check(pReply[nPos + 11] == 0); // version always ends in a zero
        nPos += 13;
        Check((pReply[nPos] | (pReply[nPos + 1] << 8)) == nPlayers);
        nPos += 4;
        for (int nText = 0; nText < 3; nText++)
        {
            Check(nPos + 4 <= nReply);
            const uint32_t nTextLength = ReadU32(pReply + nPos);
            // The cap also keeps a corrupt length from wrapping nPos in the addition below.
            Check(nTextLength <= 127);
            nPos += 4 + static_cast<int>(nTextLength);
        }
    }
    else
    {
        Check((pReply[nPos] | (pReply[nPos + 1] << 8)) == nPlayers);
        nPos += 2;
        for (int i = 0; i < nPlayers; i++)
        {
            // Only the length byte is bounded here; a name running past the end fails in the next
            // round or at the final comparison.
            Check(nPos < nReply);
            Check(pReply[nPos] <= SQueryData::MAX_NAME_LENGTH);
            nPos += 1 + pReply[nPos];
        }
    }
    Check(nPos == nReply);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static CQueryResponder* pResponder = new CQueryResponder();
    static unsigned char aReply[Query::MAX_REPLY_SIZE];
    if (nSize == 0)
        return 0;
    // The first byte also sets the flag below: 0xE4 is 228, giving 26 players with the flag on.
    const int nPlayers = pData[0] % (MAX_PLAYERS + 1);
    const unsigned char* pRequest = pData + 1;
    const int nLength = static_cast<int>(nSize - 1);

    CQuerySnapshot& snapshot = pResponder->GetSnapshot();
    snapshot.SetServerInfo("04rel002-and-more", (pData[0] & 0x80) != 0, 100, "An Orvex server with a long name", "Mode",
                           "");
    PublishPlayers(snapshot, nPlayers);

    // Starting at -1, a callback that never ran cannot pass for a request without a reply.
    int nReply = -1;
    Check(snapshot.Read([&](const SQueryData& data) { nReply = BuildQueryReply(data, pRequest, nLength, aReply); }));
    CheckReply(pRequest, nLength, aReply, nReply, nPlayers);

    // The full path with the limiter; the reply to a closed socket goes nowhere.
    static uint64_t nNowNs = 1;
    // One simulated millisecond per input keeps runs repeatable; the limiter must admit requests
    // from one address at that pace, or the check below traps.
    nNowNs += 1000000;
    const int nHandled = pResponder->HandleDatagram(-1, 0x0100007F, 9, pRequest, nLength, nNowNs);
    Check(nHandled == (GetQueryOperation(pRequest, nLength) != 0 ? 1 : 0));
    return 0;
}
