#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "BitStream.h"
#include "core/tuningword.h"

// Handling rules: numbered tuning values the clients apply to how vehicles
// drive. The server stores each override as one 32-bit word, answers
// queries with the override or a built-in default, and tells the clients
// in message 220, whose entries are {key, rule, word}: the key is a model
// number, a vehicle id + 10000, or 0 for every key; rule 0 means every rule
// of the key; the word -1 resets to the default.
namespace VehicleHandling
{
constexpr int FIRST_MODEL = 130;
constexpr int LAST_MODEL = 236;
constexpr int MODEL_COUNT = LAST_MODEL - FIRST_MODEL + 1;
constexpr int DEFAULT_RULE_COUNT = 30;
constexpr int LAST_MODEL_RULE = 33;
constexpr int LAST_VEHICLE_RULE = 34;
constexpr int RULE_OPTION_BIT7 = 31;
constexpr int RULE_OPTION_BIT8 = 32;
constexpr int RULE_OPTION_BIT3 = 33;
constexpr uint32_t INT_RULE_MASK = 0x70019000;
constexpr int VEHICLE_KEY_BASE = 10000;
constexpr int RULES_PER_MESSAGE = 20;
constexpr int32_t RESET_WORD = -1;
constexpr int ALL_KEYS = 0;
constexpr int ALL_RULES = 0;

// One row of 30 per model 130..236, one column per rule 1..30.
extern const double HANDLING_DEFAULTS[MODEL_COUNT * DEFAULT_RULE_COUNT];

// Rules 12, 15, 16, 28, 29 and 30 hold whole numbers; every other rule a float.
bool IsIntegerRule(int nRule);

// False for a value that is not finite. Otherwise an integer rule keeps the
// low 32 bits of the value truncated to a 64-bit integer, a float rule the
// bits of the nearest 32-bit float; values beyond either range are clamped
// to it first.
bool EncodeValue(int nRule, double dValue, int32_t& nWord);
// An integer rule reads its word unsigned, a float rule as a 32-bit float.
double DecodeValue(int nRule, int32_t nWord);

// The built-in value of a model's rule; rules 31, 32 and 33 follow the
// world option bits given. 0.0 outside models 130..236 and rules 1..33.
double GetDefault(int nModel, int nRule, bool bOptionBit7, bool bOptionBit8, bool bOptionBit3);

// Writes one message 220 whose count is nCount; the entries follow.
void BeginMessage(RakNet::BitStream& stream, int nCount);
void WriteEntry(RakNet::BitStream& stream, int32_t nKey, int32_t nRule, int32_t nWord);
}

// Overrides by (key, rule), in ascending key then rule: the order in which
// they go out.
class CHandlingRules
{
public:
    using TKey = std::pair<int32_t, int32_t>;

    void Set(int32_t nKey, int32_t nRule, int32_t nWord) { m_Rules[TKey(nKey, nRule)] = nWord; }
    bool Find(int32_t nKey, int32_t nRule, int32_t& nWord) const;
    bool Exists(int32_t nKey, int32_t nRule) const { return m_Rules.count(TKey(nKey, nRule)) != 0; }
    bool Erase(int32_t nKey, int32_t nRule) { return m_Rules.erase(TKey(nKey, nRule)) != 0; }
    // Every rule of the key; false when it had none.
    bool EraseKey(int32_t nKey);
    void Clear() { m_Rules.clear(); }
    bool IsEmpty() const { return m_Rules.empty(); }
    size_t GetCount() const { return m_Rules.size(); }

    // The whole map as messages of at most 20 entries, in map order; fn
    // receives each finished message.
    template <typename TFn> void ForEachMessage(TFn fn) const
    {
        RakNet::BitStream stream;
        TuningWord::ForEachBatch(
            m_Rules,
            [&](size_t nCount)
            {
                stream.Reset();
                VehicleHandling::BeginMessage(stream, static_cast<int>(nCount));
            },
            [&](const std::pair<const TKey, int32_t>& entry)
            { VehicleHandling::WriteEntry(stream, entry.first.first, entry.first.second, entry.second); },
            [&] { fn(stream); });
    }

private:
    std::map<TKey, int32_t> m_Rules;
};
