#pragma once

#include <cstdint>

#if defined(__SSE2__)
#  include <emmintrin.h>
#endif

#include "core/vector.h"

// Tests of 32 consecutive ids at once over the flat arrays of a kind's mirror,
// each answering a bit mask (bit i for id base + i). They compute exactly what
// the one-at-a-time tests compute: squared distances summed as
// dz² + (dx² + dy²) in 32-bit floats, compared with <=.
namespace StreamSweep
{
// The points a player's view reaches from: his position and his look-ahead
// point, and the same two of the player he spectates.
struct SPoints
{
    int nCount = 0;
    float afX[4] = {};
    float afY[4] = {};
    float afZ[4] = {};

    // A point already held adds nothing: a player standing still looks
    // ahead to where he is.
    void Add(const CVector& vecPoint)
    {
        for (int i = 0; i < nCount; i++)
            if (afX[i] == vecPoint.x && afY[i] == vecPoint.y && afZ[i] == vecPoint.z)
                return;
        afX[nCount] = vecPoint.x;
        afY[nCount] = vecPoint.y;
        afZ[nCount] = vecPoint.z;
        nCount++;
    }

    bool Reaches(float fX, float fY, float fZ, float fRangeSquared) const
    {
        for (int i = 0; i < nCount; i++)
        {
            const float fDx = fX - afX[i];
            const float fDy = fY - afY[i];
            const float fDz = fZ - afZ[i];
            if (fDz * fDz + (fDx * fDx + fDy * fDy) <= fRangeSquared)
                return true;
        }
        return false;
    }
};

#if defined(__SSE2__)
inline uint32_t Bits(__m128 mask)
{
    return static_cast<uint32_t>(_mm_movemask_ps(mask));
}
inline uint32_t Bits(__m128i mask)
{
    return Bits(_mm_castsi128_ps(mask));
}

// Four squared distances from places (x, y, z) to a point (px, py, pz), place
// minus point and summed dz² + (dx² + dy²), as every range test computes them.
inline __m128 SquaredDistances(__m128 x, __m128 y, __m128 z, __m128 px, __m128 py, __m128 pz)
{
    const __m128 dx = _mm_sub_ps(x, px);
    const __m128 dy = _mm_sub_ps(y, py);
    const __m128 dz = _mm_sub_ps(z, pz);
    return _mm_add_ps(_mm_mul_ps(dz, dz), _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)));
}

// The lanes whose world is one of the four in aWorlds.
inline __m128i InWorlds(__m128i world, const __m128i* aWorlds)
{
    return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(world, aWorlds[0]), _mm_cmpeq_epi32(world, aWorlds[1])),
                        _mm_or_si128(_mm_cmpeq_epi32(world, aWorlds[2]), _mm_cmpeq_epi32(world, aWorlds[3])));
}
#endif

// Where one entity is, as every range test reads it.
struct alignas(16) SPlace
{
    float fX;
    float fY;
    float fZ;
    int32_t nWorld;
};

// The worlds of a kind that a viewer sees: at most four, each once.
struct SWorlds
{
    int nCount = 0;
    int32_t anWorlds[4] = {};

    void Add(int32_t nWorld)
    {
        if (!Has(nWorld))
            anWorlds[nCount++] = nWorld;
    }

    bool Has(int32_t nWorld) const
    {
        for (int i = 0; i < nCount; i++)
            if (anWorlds[i] == nWorld)
                return true;
        return false;
    }
};

// Where a run of consecutive ids is, one array per field, so that the sweeps
// load four ids' x (or y, z, world) at once without rearranging records.
struct SPlaceRun
{
    const float* pfX;
    const float* pfY;
    const float* pfZ;
    const int32_t* pnWorld;
};

#if defined(__SSE2__)
// ReachMask for a fixed number of points, so that every loop unrolls and the
// points and worlds stay in registers. Without worlds every world counts;
// unused world lanes repeat the first world.
template <int N_POINTS, bool B_WORLDS>
inline uint32_t ReachMaskOf(const SPlaceRun& run, const SPoints& points, float fRangeSquared, const SWorlds* pWorlds)
{
    const __m128 range = _mm_set1_ps(fRangeSquared);
    __m128 aX[N_POINTS], aY[N_POINTS], aZ[N_POINTS];
    for (int p = 0; p < N_POINTS; p++)
    {
        aX[p] = _mm_set1_ps(points.afX[p]);
        aY[p] = _mm_set1_ps(points.afY[p]);
        aZ[p] = _mm_set1_ps(points.afZ[p]);
    }
    __m128i aWorlds[4];
    for (int k = 0; k < 4; k++)
        aWorlds[k] = _mm_set1_epi32(B_WORLDS ? pWorlds->anWorlds[k < pWorlds->nCount ? k : 0] : 0);
    uint32_t nMask = 0;
    for (int i = 0; i < 32; i += 4)
    {
        const __m128 x = _mm_load_ps(run.pfX + i), y = _mm_load_ps(run.pfY + i), z = _mm_load_ps(run.pfZ + i);
        __m128 hit = _mm_setzero_ps();
        for (int p = 0; p < N_POINTS; p++)
            hit = _mm_or_ps(hit, _mm_cmple_ps(SquaredDistances(x, y, z, aX[p], aY[p], aZ[p]), range));
        if (B_WORLDS)
        {
            const __m128i world = _mm_load_si128(reinterpret_cast<const __m128i*>(run.pnWorld + i));
            hit = _mm_and_ps(hit, _mm_castsi128_ps(InWorlds(world, aWorlds)));
        }
        nMask |= Bits(hit) << i;
    }
    return nMask;
}

template <int N_POINTS>
inline uint32_t ReachMaskOf(const SPlaceRun& run, const SPoints& points, float fRangeSquared, const SWorlds* pWorlds)
{
    if (!pWorlds)
        return ReachMaskOf<N_POINTS, false>(run, points, fRangeSquared, nullptr);
    // No world: nothing is in one.
    if (pWorlds->nCount == 0)
        return 0;
    return ReachMaskOf<N_POINTS, true>(run, points, fRangeSquared, pWorlds);
}
#endif

// The box around the places of 32 consecutive ids, and their world when they
// share one. Float subtraction, squaring and addition never decrease when an
// operand grows, so the corner of the box farthest from a point bounds from
// above what any place inside computes for it, and the nearest corner or face
// from below. That settles a whole word when the box lies within range of a
// point or beyond the range of every point. A box larger than its places
// still bounds them, so a place that moves only widens it, and an exact box
// is taken now and then. A word with a NaN in it has no box.
struct SWordBox
{
    bool bValid = true;
    bool bOneWorld = true;
    int32_t nWorld = 0;
    float fMinX = 0.0f, fMaxX = 0.0f, fMinY = 0.0f, fMaxY = 0.0f, fMinZ = 0.0f, fMaxZ = 0.0f;

    // Exactly around the 32 places of the run.
    void Set(const SPlaceRun& run)
    {
        *this = SWordBox();
        fMinX = fMaxX = run.pfX[0];
        fMinY = fMaxY = run.pfY[0];
        fMinZ = fMaxZ = run.pfZ[0];
        nWorld = run.pnWorld[0];
        for (int i = 0; i < 32; i++)
            Add(run.pfX[i], run.pfY[i], run.pfZ[i], run.pnWorld[i]);
    }

    // Widened to take in one more place.
    void Add(float fX, float fY, float fZ, int32_t nPlaceWorld)
    {
        bValid = bValid && fX == fX && fY == fY && fZ == fZ;
        fMinX = fX < fMinX ? fX : fMinX;
        fMaxX = fX > fMaxX ? fX : fMaxX;
        fMinY = fY < fMinY ? fY : fMinY;
        fMaxY = fY > fMaxY ? fY : fMaxY;
        fMinZ = fZ < fMinZ ? fZ : fMinZ;
        fMaxZ = fZ > fMaxZ ? fZ : fMaxZ;
        bOneWorld = bOneWorld && nPlaceWorld == nWorld;
    }

    // Place minus point, as the sweeps compute it, at the farthest and at
    // the nearest coordinate of [fMin, fMax].
    static float Farthest(float fMin, float fMax, float fAt)
    {
        const float fLow = fMin - fAt, fHigh = fMax - fAt;
        return fLow < 0.0f ? (-fLow > fHigh ? -fLow : fHigh) : fHigh;
    }
    static float Nearest(float fMin, float fMax, float fAt)
    {
        if (fAt < fMin)
            return fMin - fAt;
        if (fAt > fMax)
            return -(fMax - fAt);
        return 0.0f;
    }
};

enum EBoxAnswer
{
    BOX_NONE, // no place of the word is in reach
    BOX_ALL,  // every place is
    BOX_OPEN  // each place must be tested
};

// What the box settles of ReachMask for its word.
inline EBoxAnswer AnswerFromBox(const SWordBox& box, const SPoints& points, float fRangeSquared, const SWorlds* pWorlds)
{
    if (!box.bValid)
        return BOX_OPEN;
    bool bMaybe = false;
    for (int p = 0; p < points.nCount; p++)
    {
        const float fDx = SWordBox::Farthest(box.fMinX, box.fMaxX, points.afX[p]);
        const float fDy = SWordBox::Farthest(box.fMinY, box.fMaxY, points.afY[p]);
        const float fDz = SWordBox::Farthest(box.fMinZ, box.fMaxZ, points.afZ[p]);
        if (fDz * fDz + (fDx * fDx + fDy * fDy) <= fRangeSquared)
        {
            if (!pWorlds)
                return BOX_ALL;
            if (box.bOneWorld)
                return pWorlds->Has(box.nWorld) ? BOX_ALL : BOX_NONE;
            return BOX_OPEN;
        }
        const float fNx = SWordBox::Nearest(box.fMinX, box.fMaxX, points.afX[p]);
        const float fNy = SWordBox::Nearest(box.fMinY, box.fMaxY, points.afY[p]);
        const float fNz = SWordBox::Nearest(box.fMinZ, box.fMaxZ, points.afZ[p]);
        bMaybe = bMaybe || !(fNz * fNz + (fNx * fNx + fNy * fNy) > fRangeSquared);
    }
    return bMaybe ? BOX_OPEN : BOX_NONE;
}

// Of 32 places from the 16-byte aligned start of a run, those within the
// range of any of the points and, unless pWorlds is null, in one of its
// worlds.
inline uint32_t ReachMask(const SPlaceRun& run, const SPoints& points, float fRangeSquared, const SWorlds* pWorlds)
{
#if defined(__SSE2__)
    switch (points.nCount)
    {
    case 1:
        return ReachMaskOf<1>(run, points, fRangeSquared, pWorlds);
    case 2:
        return ReachMaskOf<2>(run, points, fRangeSquared, pWorlds);
    case 3:
        return ReachMaskOf<3>(run, points, fRangeSquared, pWorlds);
    case 4:
        return ReachMaskOf<4>(run, points, fRangeSquared, pWorlds);
    default:
        return 0;
    }
#else
    uint32_t nMask = 0;
    for (int i = 0; i < 32; i++)
    {
        const bool bHit = (!pWorlds || pWorlds->Has(run.pnWorld[i])) &&
                          points.Reaches(run.pfX[i], run.pfY[i], run.pfZ[i], fRangeSquared);
        nMask |= (bHit ? 1u : 0u) << i;
    }
    return nMask;
#endif
}

// Ids filed in a cell of columns nColumn0..nColumn1 and rows nRow0..nRow1.
inline uint32_t CellMask(const int32_t* pColumn, const int32_t* pRow, int nColumn0, int nColumn1, int nRow0, int nRow1)
{
    uint32_t nMask = 0;
#if defined(__SSE2__)
    const __m128i c0 = _mm_set1_epi32(nColumn0 - 1), c1 = _mm_set1_epi32(nColumn1 + 1);
    const __m128i r0 = _mm_set1_epi32(nRow0 - 1), r1 = _mm_set1_epi32(nRow1 + 1);
    for (int i = 0; i < 32; i += 4)
    {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pColumn + i));
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pRow + i));
        const __m128i hit = _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi32(c, c0), _mm_cmplt_epi32(c, c1)),
                                          _mm_and_si128(_mm_cmpgt_epi32(r, r0), _mm_cmplt_epi32(r, r1)));
        nMask |= Bits(hit) << i;
    }
#else
    for (int i = 0; i < 32; i++)
    {
        const bool bHit = pColumn[i] >= nColumn0 && pColumn[i] <= nColumn1 && pRow[i] >= nRow0 && pRow[i] <= nRow1;
        nMask |= (bHit ? 1u : 0u) << i;
    }
#endif
    return nMask;
}

// The points and worlds of a view in the lanes of one register, for testing
// one place at a time without branching on how many there are: an unused
// point lies so far away that nothing is within range of it, an unused world
// repeats one that is there.
struct SLanes
{
    static constexpr float FAR = 1.0e30f;
    float afX[4] = {FAR, FAR, FAR, FAR};
    float afY[4] = {FAR, FAR, FAR, FAR};
    float afZ[4] = {FAR, FAR, FAR, FAR};
    int32_t anWorlds[4] = {};
    bool bAnyWorld = true;

    // Without worlds every world counts.
    void Set(const SPoints& points, const SWorlds* pWorlds)
    {
        for (int i = 0; i < points.nCount; i++)
        {
            afX[i] = points.afX[i];
            afY[i] = points.afY[i];
            afZ[i] = points.afZ[i];
        }
        bAnyWorld = !pWorlds || pWorlds->nCount == 0;
        for (int i = 0; i < 4 && !bAnyWorld; i++)
            anWorlds[i] = pWorlds->anWorlds[i < pWorlds->nCount ? i : 0];
    }

    bool Reaches(const SPlace& place, float fRangeSquared) const
    {
#if defined(__SSE2__)
        const __m128 d = SquaredDistances(_mm_set1_ps(place.fX), _mm_set1_ps(place.fY), _mm_set1_ps(place.fZ),
                                          _mm_loadu_ps(afX), _mm_loadu_ps(afY), _mm_loadu_ps(afZ));
        const __m128i world =
            _mm_cmpeq_epi32(_mm_set1_epi32(place.nWorld), _mm_loadu_si128(reinterpret_cast<const __m128i*>(anWorlds)));
        return Bits(_mm_cmple_ps(d, _mm_set1_ps(fRangeSquared))) != 0 && (bAnyWorld || Bits(world) != 0);
#else
        bool bWorld = bAnyWorld;
        bool bReach = false;
        for (int i = 0; i < 4; i++)
        {
            bWorld = bWorld || place.nWorld == anWorlds[i];
            const float fDx = place.fX - afX[i], fDy = place.fY - afY[i], fDz = place.fZ - afZ[i];
            bReach = bReach || fDz * fDz + (fDx * fDx + fDy * fDy) <= fRangeSquared;
        }
        return bWorld && bReach;
#endif
    }
};

// A view's points and worlds set up once for a walk over records in memory
// order, four at a time: for each record whether it lies within the out
// range of any of the N_POINTS points, and whether it lies within the in
// range of one of the first nOwn points (his own), both only in one of the
// worlds (at least one). The records after the last may be read, never
// counted: the caller keeps three more in the array.
template <int N_POINTS> struct TFourTest
{
#if defined(__SSE2__)
    __m128 aX[N_POINTS], aY[N_POINTS], aZ[N_POINTS];
    __m128 out, in;
    __m128i aWorlds[4]; // unused lanes repeat the first world
    int nOwn;

    TFourTest(const SPoints& points, int nOwnPoints, const SWorlds& worlds, float fOutSquared, float fInSquared)
        : out(_mm_set1_ps(fOutSquared)), in(_mm_set1_ps(fInSquared)), nOwn(nOwnPoints)
    {
        for (int p = 0; p < N_POINTS; p++)
        {
            aX[p] = _mm_set1_ps(points.afX[p]);
            aY[p] = _mm_set1_ps(points.afY[p]);
            aZ[p] = _mm_set1_ps(points.afZ[p]);
        }
        for (int k = 0; k < 4; k++)
            aWorlds[k] = _mm_set1_epi32(worlds.anWorlds[k < worlds.nCount ? k : 0]);
    }

    // Bits 0-3: record i within the out range; bits 4-7: within the in range.
    uint32_t Test(const SPlace* pPlaces) const
    {
        __m128 x = _mm_load_ps(&pPlaces[0].fX), y = _mm_load_ps(&pPlaces[1].fX);
        __m128 z = _mm_load_ps(&pPlaces[2].fX), w = _mm_load_ps(&pPlaces[3].fX);
        _MM_TRANSPOSE4_PS(x, y, z, w);
        __m128 keep = _mm_setzero_ps(), near = _mm_setzero_ps();
        for (int p = 0; p < N_POINTS; p++)
        {
            const __m128 d = SquaredDistances(x, y, z, aX[p], aY[p], aZ[p]);
            keep = _mm_or_ps(keep, _mm_cmple_ps(d, out));
            if (p < nOwn)
                near = _mm_or_ps(near, _mm_cmple_ps(d, in));
        }
        const __m128 inWorld = _mm_castsi128_ps(InWorlds(_mm_castps_si128(w), aWorlds));
        return Bits(_mm_and_ps(keep, inWorld)) | Bits(_mm_and_ps(near, inWorld)) << 4;
    }
#else
    SPoints points;
    SWorlds worlds;
    int nOwn;
    float fOutSquared, fInSquared;

    TFourTest(const SPoints& all, int nOwnPoints, const SWorlds& seen, float fOut, float fIn)
        : points(all), worlds(seen), nOwn(nOwnPoints), fOutSquared(fOut), fInSquared(fIn)
    {
    }

    uint32_t Test(const SPlace* pPlaces) const
    {
        uint32_t nBits = 0;
        for (int i = 0; i < 4; i++)
        {
            const SPlace& place = pPlaces[i];
            if (!worlds.Has(place.nWorld))
                continue;
            for (int p = 0; p < N_POINTS; p++)
            {
                const float fDx = place.fX - points.afX[p];
                const float fDy = place.fY - points.afY[p];
                const float fDz = place.fZ - points.afZ[p];
                const float fD = fDz * fDz + (fDx * fDx + fDy * fDy);
                if (fD <= fOutSquared)
                    nBits |= 1u << i;
                if (p < nOwn && fD <= fInSquared)
                    nBits |= 16u << i;
            }
        }
        return nBits;
    }
#endif
};

// Asks for the first N_LINES cache lines from p on, to be read soon: a fixed
// count, so that no branch depends on how long the run is. Lines past the
// run are only fetched, never read.
template <int N_LINES> inline void PrefetchLines(const void* p)
{
    const uintptr_t nAt = reinterpret_cast<uintptr_t>(p);
    for (int i = 0; i < N_LINES; i++)
        __builtin_prefetch(reinterpret_cast<const void*>(nAt + static_cast<uintptr_t>(i) * 64));
}

// Bits nAt to nAt + 3 of a bit row, which has a word more after the last
// that may be asked for.
inline uint32_t FourBitsAt(const uint32_t* pBits, int nAt)
{
    const int w = nAt >> 5;
    const uint64_t nTwo = pBits[w] | static_cast<uint64_t>(pBits[w + 1]) << 32;
    return static_cast<uint32_t>(nTwo >> (nAt & 31)) & 15u;
}

inline int LowestBit(uint32_t nBits)
{
    return __builtin_ctz(nBits);
}

// The bits of a four-bit value, from a table of sixteen held in one word.
inline int CountFourBits(uint32_t nBits)
{
    return static_cast<int>((0x4332322132212110ull >> ((nBits & 15u) * 4)) & 15u);
}

// Without a popcount instruction in the target, the builtin is a call.
inline int CountBits(uint32_t nBits)
{
    nBits = nBits - ((nBits >> 1) & 0x55555555u);
    nBits = (nBits & 0x33333333u) + ((nBits >> 2) & 0x33333333u);
    return static_cast<int>((((nBits + (nBits >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}
}
