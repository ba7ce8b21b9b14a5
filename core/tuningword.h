#pragma once

#include <cstddef>
#include <cstdint>

// Tuning overrides that the clients apply (weapon data, vehicle handling
// rules) travel as one 32-bit word per value, an integer or the bits of a
// float32 by the kind of the value, and reach a newcomer in messages of at
// most 20 entries.
namespace TuningWord
{
constexpr size_t ENTRIES_PER_MESSAGE = 20;

// False for a value that is not finite. An integer keeps the low 32 bits of
// the value truncated toward zero to 64 bits, a float the bits of the
// nearest float32; a value beyond either range is clamped to it first, so
// no conversion is undefined.
bool Encode(bool bInteger, double dValue, uint32_t& nWord);
// An integer reads its word unsigned, a float as a float32.
double Decode(bool bInteger, uint32_t nWord);

// Splits the entries, in their order, into messages of at most 20:
// fnBegin(entries in this message) opens one, fnWrite(entry) adds each
// entry, fnEnd() closes it.
template <typename TEntries, typename TBegin, typename TWrite, typename TEnd>
void ForEachBatch(const TEntries& entries, TBegin fnBegin, TWrite fnWrite, TEnd fnEnd)
{
    size_t nRemaining = entries.size();
    size_t nInMessage = 0;
    for (const auto& entry : entries)
    {
        if (nInMessage == 0)
            fnBegin(nRemaining < ENTRIES_PER_MESSAGE ? nRemaining : ENTRIES_PER_MESSAGE);
        fnWrite(entry);
        nRemaining--;
        if (++nInMessage == ENTRIES_PER_MESSAGE || nRemaining == 0)
        {
            fnEnd();
            nInMessage = 0;
        }
    }
}
}
