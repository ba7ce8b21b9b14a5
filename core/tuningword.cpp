/*
 * Converts one tuning value between a double and its 32-bit word, testing for finite input first
 * so that both kinds can then be clamped and converted.
 */
#include "core/tuningword.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
// 2^63: the first double above the int64 range.
constexpr double INT64_LIMIT = 9223372036854775808.0;
}

namespace TuningWord
{
bool Encode(bool bInteger, double dValue, uint32_t& nWord)
{
    if (!std::isfinite(dValue))
        return false;
    if (bInteger)
    {
        int64_t nWhole;
        if (dValue >= INT64_LIMIT)
            nWhole = INT64_MAX;
        else if (dValue < -INT64_LIMIT)
            nWhole = INT64_MIN;
        else
            nWhole = static_cast<int64_t>(dValue);
        // Going through uint64_t keeps the low bits of a negative: -1 becomes 0xFFFFFFFF, which
        // Decode reads back as 4294967295.
        nWord = static_cast<uint32_t>(static_cast<uint64_t>(nWhole));
        return true;
    }
    const float fValue = static_cast<float>(std::fmax(-FLT_MAX, std::fmin(FLT_MAX, dValue)));
    memcpy(&nWord, &fValue, sizeof(nWord));
    return true;
}

double Decode(bool bInteger, uint32_t nWord)
{
    if (bInteger)
        return static_cast<double>(nWord);
    float fValue;
    memcpy(&fValue, &nWord, sizeof(fValue));
    return fValue;
}
}
