#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// Relay latencies in 10 us buckets up to 200 ms, one more for everything
// slower; exact maximum. One per worker thread, merged at the end.
class CLatencyHistogram
{
public:
    static constexpr int64_t BUCKET_NS = 10000;
    static constexpr size_t BUCKETS = 20000;

    CLatencyHistogram() : m_anCounts(BUCKETS + 1, 0) {}

    void Add(int64_t nNs)
    {
        if (nNs < 0)
            nNs = 0;
        const size_t nBucket = std::min(static_cast<size_t>(nNs / BUCKET_NS), BUCKETS);
        ++m_anCounts[nBucket];
        ++m_nSamples;
        m_nMaxNs = std::max(m_nMaxNs, nNs);
    }

    void Merge(const CLatencyHistogram& other)
    {
        for (size_t i = 0; i <= BUCKETS; ++i)
            m_anCounts[i] += other.m_anCounts[i];
        m_nSamples += other.m_nSamples;
        m_nMaxNs = std::max(m_nMaxNs, other.m_nMaxNs);
    }

    uint64_t Samples() const { return m_nSamples; }
    double MaxMs() const { return static_cast<double>(m_nMaxNs) / 1e6; }

    // Upper edge of the bucket holding the given fraction of the samples;
    // the maximum when that is the overflow bucket. 0 without samples.
    double PercentileMs(double fFraction) const
    {
        if (m_nSamples == 0)
            return 0.0;
        const uint64_t nRank =
            std::max<uint64_t>(1, static_cast<uint64_t>(fFraction * static_cast<double>(m_nSamples) + 0.5));
        uint64_t nSeen = 0;
        for (size_t i = 0; i < BUCKETS; ++i)
        {
            nSeen += m_anCounts[i];
            if (nSeen >= nRank)
                return std::min(static_cast<double>((i + 1) * BUCKET_NS) / 1e6, MaxMs());
        }
        return MaxMs();
    }

private:
    std::vector<uint64_t> m_anCounts;
    uint64_t m_nSamples = 0;
    int64_t m_nMaxNs = 0;
};
