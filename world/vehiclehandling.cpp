/*
 * Turns handling values into 32-bit words and back, supplies built-in values, and finds or erases
 * stored overrides. Encoding and decoding both ask IsIntegerRule, so a word must be decoded under
 * the rule that encoded it. After BeginMessage, WriteEntry must run exactly nCount times.
 */
#include "world/vehiclehandling.h"

#include <cstdint>

#include "core/tuningword.h"
#include "net/netserver.h"
#include "net/protocol.h"

namespace VehicleHandling
{
bool IsIntegerRule(int nRule)
{
    // A negative rule becomes a huge unsigned number, so one comparison rejects both ends and
    // keeps the shift in range. For rule 12 the mask shifts to 0x70019, whose low bit is set.
    const uint32_t nUnsigned = static_cast<uint32_t>(nRule);
    return nUnsigned <= 30 && ((INT_RULE_MASK >> nUnsigned) & 1u) != 0;
}

bool EncodeValue(int nRule, double dValue, int32_t& nWord)
{
    uint32_t nBits = 0;
    if (!TuningWord::Encode(IsIntegerRule(nRule), dValue, nBits))
        return false;
    nWord = static_cast<int32_t>(nBits);
    return true;
}

double DecodeValue(int nRule, int32_t nWord)
{
    return TuningWord::Decode(IsIntegerRule(nRule), static_cast<uint32_t>(nWord));
}

double GetDefault(int nModel, int nRule, bool bOptionBit7, bool bOptionBit8, bool bOptionBit3)
{
    if (nModel < FIRST_MODEL || nModel > LAST_MODEL || nRule < 1 || nRule > LAST_MODEL_RULE)
        return 0.0;
    switch (nRule)
    {
    case RULE_OPTION_BIT7:
        return bOptionBit7 ? 1.0 : 0.0;
    case RULE_OPTION_BIT8:
        return bOptionBit8 ? 1.0 : 0.0;
    case RULE_OPTION_BIT3:
        return bOptionBit3 ? 1.0 : 0.0;
    default:
        // Model 131, rule 2 reads index 1 * 30 + 1 = 31.
        return HANDLING_DEFAULTS[(nModel - FIRST_MODEL) * DEFAULT_RULE_COUNT + (nRule - 1)];
    }
}

void BeginMessage(RakNet::BitStream& stream, int nCount)
{
    CNetServer::WriteMessageId(stream, Protocol::ID_HANDLING_RULES);
    stream.Write(static_cast<uint8_t>(nCount));
}

void WriteEntry(RakNet::BitStream& stream, int32_t nKey, int32_t nRule, int32_t nWord)
{
    stream.Write(static_cast<uint16_t>(nKey));
    stream.Write(static_cast<uint8_t>(nRule));
    stream.Write(nWord);
}
}

bool CHandlingRules::Find(int32_t nKey, int32_t nRule, int32_t& nWord) const
{
    const auto it = m_Rules.find(TKey(nKey, nRule));
    if (it == m_Rules.end())
        return false;
    nWord = it->second;
    return true;
}

bool CHandlingRules::EraseKey(int32_t nKey)
{
    // INT32_MIN sorts before every other rule, so the two bounds enclose exactly this key's
    // entries.
    const auto first = m_Rules.lower_bound(TKey(nKey, INT32_MIN));
    const auto last = m_Rules.lower_bound(TKey(nKey + 1, INT32_MIN));
    if (first == last)
        return false;
    m_Rules.erase(first, last);
    return true;
}
