#pragma once

#include <cstdint>

// A per-player allowance for client requests that the server answers with a
// message to every connection (chat lines, class requests): on average
// RATE_PER_SECOND of them, BURST at once, and anything beyond is dropped
// unread. Normal play stays far below it; without it one client could make
// the server send a hundred messages for each one it sends.
class CMessageRate
{
public:
    static constexpr uint32_t RATE_PER_SECOND = 20;
    static constexpr uint32_t BURST = 20;

    // True when one more request may be taken at nNow (tick milliseconds,
    // compared wrap-safely); it is then counted.
    bool Allow(uint32_t nNow)
    {
        // Credit in thousandths of a request: each millisecond adds RATE_PER_SECOND.
        constexpr uint32_t ONE = 1000;
        constexpr uint32_t FULL = BURST * ONE;
        const uint32_t nElapsed = nNow - m_nLast;
        m_nLast = nNow;
        const uint64_t nCredit = m_nCredit + static_cast<uint64_t>(nElapsed) * RATE_PER_SECOND;
        m_nCredit = nCredit < FULL ? static_cast<uint32_t>(nCredit) : FULL;
        if (m_nCredit < ONE)
            return false;
        m_nCredit -= ONE;
        return true;
    }

private:
    uint32_t m_nLast = 0;
    uint32_t m_nCredit = BURST * 1000;
};
