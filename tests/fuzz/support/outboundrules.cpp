#include "tests/fuzz/support/outboundrules.h"

#include <cstdio>

namespace
{
enum EDelivery
{
    NEVER_SENT,
    BY_UNRELIABLE,
    BY_RELIABLE,
    BY_RELIABLE_ORDERED
};

struct SRule
{
    int nFirst;
    int nLast;
    EDelivery eDelivery;
    // Payload bytes after the id, at most.
    int nMaxPayload;
};

constexpr int NAME = 24;
constexpr int TEXT = 4096;      // plugin-formatted text
constexpr int CHAT_TEXT = 511;  // client text kept by the handlers
constexpr int SHORT_TEXT = 255; // one length byte
constexpr int VECTOR = 12;
constexpr int QUATERNION = 16;

// Rows in id order; an id without a row is never sent. Where a layout is
// fixed the bound is its size; variable ones are bounded by their counts.
const SRule RULES[] = {
    {147, 147, BY_UNRELIABLE, 1 + 40},
    {148, 148, BY_UNRELIABLE, 1 + 40 + 24},
    {149, 149, BY_UNRELIABLE, 1 + 9 + 59},
    {150, 150, BY_UNRELIABLE, 1 + 5},
    {151, 151, BY_UNRELIABLE, 2 + 59},
    {152, 152, BY_RELIABLE_ORDERED, 4 + 4 + 2 + 1 + NAME},
    {153, 153, BY_RELIABLE_ORDERED, 4 + 1},
    {154, 154, BY_RELIABLE, 4 + 1 + NAME},
    {155, 155, BY_RELIABLE_ORDERED, 4 + 3},
    {156, 156, BY_RELIABLE_ORDERED, 4 + 3 + VECTOR + 4 + 2 + 1 + 2},
    {157, 157, BY_RELIABLE_ORDERED, 4},
    {158, 161, BY_RELIABLE, 64},
    {162, 162, BY_RELIABLE, 4 + 2 + 3 + 2},
    {163, 163, BY_RELIABLE, 4 + 2 + 4},
    {164, 164, BY_RELIABLE, 4 + 3},
    {166, 166, BY_RELIABLE_ORDERED, 1 + 2},
    {167, 167, BY_RELIABLE_ORDERED, 4 + 2},
    {168, 168, BY_RELIABLE_ORDERED, 4 + 2},
    {169, 169, BY_RELIABLE_ORDERED, 4 + 4 + 2},
    {170, 170, BY_RELIABLE, 1 + 16 + 4},
    {171, 171, BY_RELIABLE, 2 + 3},
    {172, 172, BY_RELIABLE, 32},
    {173, 173, BY_RELIABLE, 1 + 127},
    // The store list: up to 255 entries of digest, size and path.
    {174, 174, BY_RELIABLE_ORDERED, 64 + 255 * (20 + 8 + 1 + 127)},
    {175, 175, BY_RELIABLE, 1},
    {176, 176, BY_RELIABLE, 4},
    {177, 177, BY_RELIABLE, 0},
    {178, 178, BY_RELIABLE_ORDERED, 1},
    {179, 180, BY_RELIABLE_ORDERED, 64},
    {181, 181, BY_RELIABLE_ORDERED, 0},
    {182, 182, BY_RELIABLE_ORDERED, 0},
    {183, 188, BY_RELIABLE, 64},
    {189, 189, BY_RELIABLE_ORDERED, 4},
    {190, 190, BY_RELIABLE, 1},
    {191, 191, BY_RELIABLE_ORDERED, 4 + 1 + 2 + 1},
    {192, 192, BY_RELIABLE_ORDERED, 4 + 1},
    {193, 193, BY_RELIABLE_ORDERED, 2 + 1},
    {194, 194, BY_RELIABLE_ORDERED, 2 * VECTOR},
    {195, 195, BY_RELIABLE_ORDERED, 0},
    // The scoreboard: a count and per player id, name, score and ping.
    {196, 196, BY_RELIABLE, 4 + 100 * (1 + 1 + NAME + 4 + 4 + 4)},
    {197, 197, BY_UNRELIABLE, 1 + 100 * 7},
    {198, 198, BY_RELIABLE_ORDERED, 4 + 1 + 2 * VECTOR},
    {199, 199, BY_RELIABLE_ORDERED, 4 + 1 + 2 + 2 * VECTOR + QUATERNION},
    {200, 200, BY_RELIABLE, 1 + VECTOR + 4 + 1 + 2},
    {201, 201, BY_RELIABLE, 2 + VECTOR},
    {202, 203, BY_RELIABLE, 4 + 4 + TEXT},
    {204, 205, BY_RELIABLE, 4 + 1 + 2 + CHAT_TEXT},
    // An object's stream-in with both of its motions running.
    {206, 206, BY_RELIABLE_ORDERED, 2 + 2 + 1 + VECTOR + QUATERNION + 1 + 1 + 4 + VECTOR + 4 + QUATERNION},
    {207, 218, BY_RELIABLE_ORDERED, 64},
    // Ten 64-bit keys per batch behind a mode and a count.
    {219, 219, BY_RELIABLE, 2 + 10 * 8},
    // Batches of twenty rules; ordered, so that a vehicle's rules follow its
    // stream-in and a set and a reset of one rule keep their order.
    {220, 220, BY_RELIABLE_ORDERED, 4 + 20 * 16},
    {221, 221, BY_RELIABLE_ORDERED, 4 + 50 * 16},
    {222, 222, BY_RELIABLE, 4 + 20 * 16},
    {223, 223, BY_RELIABLE_ORDERED, 2 + 4 + 12 + VECTOR},
    {224, 224, BY_RELIABLE_ORDERED, 2},
    {225, 225, BY_RELIABLE, 2 + 3 * (1 + SHORT_TEXT)},
    {226, 226, BY_RELIABLE_ORDERED, 1 + 1 + SHORT_TEXT + 8 + 4 + 2},
    {227, 232, BY_RELIABLE_ORDERED, 1 + 4},
    {233, 233, BY_RELIABLE_ORDERED, 1 + 1 + SHORT_TEXT + 8 + 4 + 1},
    {234, 234, BY_RELIABLE_ORDERED, 1},
    {235, 235, BY_RELIABLE_ORDERED, 1 + 8},
    {236, 236, BY_RELIABLE_ORDERED, 1 + 4},
    {238, 254, BY_RELIABLE_ORDERED, 64},
    {255, 255, BY_RELIABLE, 2 + 1 + 1},
    {256, 256, BY_RELIABLE_ORDERED, 2 + 4 * (1 + SHORT_TEXT)},
    {260, 263, BY_RELIABLE_ORDERED, 32},
    {265, 268, BY_RELIABLE_ORDERED, 32},
};

constexpr int FIRST_TWO_BYTE_LEAD = 134;
constexpr int LAST_TWO_BYTE_LEAD = 144;
constexpr int REDIRECT_ID = 256;

const SRule* FindRule(int nId)
{
    for (const SRule& rule : RULES)
        if (nId >= rule.nFirst && nId <= rule.nLast)
            return &rule;
    return nullptr;
}

EDelivery DeliveryOf(PacketReliability reliability)
{
    switch (reliability)
    {
    case UNRELIABLE:
        return BY_UNRELIABLE;
    case RELIABLE:
        return BY_RELIABLE;
    case RELIABLE_ORDERED:
        return BY_RELIABLE_ORDERED;
    default:
        return NEVER_SENT;
    }
}

char s_szWhy[160];

template <typename... TArgs> const char* Why(const char* szFormat, TArgs... args)
{
    snprintf(s_szWhy, sizeof(s_szWhy), szFormat, args...);
    return s_szWhy;
}
}

const char* OutboundRules::Check(const unsigned char* pData, int nLength, PacketPriority priority,
                                 PacketReliability reliability, char nChannel)
{
    if (!pData || nLength < 1)
        return "an empty message";
    int nId = pData[0];
    int nIdBytes = 1;
    if (nId >= FIRST_TWO_BYTE_LEAD && nId <= LAST_TWO_BYTE_LEAD)
    {
        if (nLength < 2)
            return "a two-byte id cut after its lead byte";
        nId = ((nId - 133) << 8) + pData[1];
        nIdBytes = 2;
    }
    const SRule* pRule = FindRule(nId);
    if (!pRule || pRule->eDelivery == NEVER_SENT)
        return Why("message %d, which the server never sends", nId);
    if (DeliveryOf(reliability) != pRule->eDelivery)
        return Why("message %d sent with reliability %d", nId, static_cast<int>(reliability));
    const PacketPriority expected = nId == REDIRECT_ID ? LOW_PRIORITY : HIGH_PRIORITY;
    if (priority != expected)
        return Why("message %d sent with priority %d", nId, static_cast<int>(priority));
    if (nChannel != 0)
        return Why("message %d sent on channel %d", nId, static_cast<int>(nChannel));
    if (nLength - nIdBytes > pRule->nMaxPayload)
        return Why("message %d with %d payload bytes, more than its %d", nId, nLength - nIdBytes, pRule->nMaxPayload);
    return "";
}
