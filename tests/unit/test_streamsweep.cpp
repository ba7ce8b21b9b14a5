// A word of the mirror answered from its box must give exactly what testing
// each place gives: the same float formula, <= at the edge, worlds, NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "streaming/entitymirror.h"

namespace
{
using CMirror = TEntityMirror<64, 50, 50, 4>;
using StreamSweep::SPoints;
using StreamSweep::SWorlds;

// Place by place, as a viewer's range test reads them.
uint32_t EachPlace(const CMirror& mirror, int nWord, const SPoints& points, float fRangeSquared, const SWorlds* pWorlds)
{
    uint32_t nMask = 0;
    for (int i = 0; i < 32; i++)
    {
        const int nId = nWord * 32 + i;
        const CVector vecAt = mirror.GetPosition(nId);
        const bool bWorld = !pWorlds || pWorlds->Has(mirror.GetWorld(nId));
        if (bWorld && points.Reaches(vecAt.x, vecAt.y, vecAt.z, fRangeSquared))
            nMask |= 1u << i;
    }
    return nMask;
}

struct SCase
{
    const char* szName;
    float fSpread;   // how far the places of a word lie from its centre
    float fDistance; // how far the points lie from that centre
    int nWorlds;     // worlds the places are drawn from
    int nPoints;
};

class BoxedWords : public testing::TestWithParam<SCase>
{
};

// Random words and views; every answer is compared with the place by place
// one, and the box must settle some words both ways.
TEST_P(BoxedWords, AnswerAsEachPlaceWould)
{
    const SCase& c = GetParam();
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    int anAnswers[3] = {};
    for (int nRound = 0; nRound < 200; nRound++)
    {
        auto pMirror = std::make_unique<CMirror>();
        const CVector vecCentre(unit(random) * 1000.0f, unit(random) * 1000.0f, unit(random) * 50.0f);
        for (int nId = 0; nId < 64; nId++)
        {
            const CVector vecAt = vecCentre + CVector(unit(random), unit(random), unit(random)) * c.fSpread;
            pMirror->Set(nId, vecAt, 1 + static_cast<int>(random() % c.nWorlds), -1, 0);
            pMirror->File(nId, 0, 0);
        }
        // Moves after filing only widen the box.
        for (int nMove = 0; nMove < 4; nMove++)
        {
            const int nId = static_cast<int>(random() % 64);
            pMirror->Set(nId, vecCentre + CVector(unit(random), unit(random), 0.0f) * c.fSpread * 0.5f, 1, -1, 0);
        }
        SPoints points;
        for (int p = 0; p < c.nPoints; p++)
            points.Add(vecCentre + CVector(unit(random), unit(random), unit(random) * 0.1f) * c.fDistance);
        SWorlds worlds;
        worlds.Add(1);
        const float fRange = 50.0f + 400.0f * (unit(random) + 1.0f) * 0.5f;
        for (const SWorlds* pWorlds : {static_cast<const SWorlds*>(nullptr), static_cast<const SWorlds*>(&worlds)})
            for (int w = 0; w < 2; w++)
            {
                const float fSquared = fRange * fRange;
                EXPECT_EQ(pMirror->ReachMask(w, points, fSquared, pWorlds),
                          EachPlace(*pMirror, w, points, fSquared, pWorlds))
                    << "round " << nRound << " word " << w;
                anAnswers[StreamSweep::AnswerFromBox(pMirror->Box(w), points, fSquared, pWorlds)]++;
            }
    }
    EXPECT_GT(anAnswers[StreamSweep::BOX_ALL], 0);
    EXPECT_GT(anAnswers[StreamSweep::BOX_NONE], 0);
    EXPECT_GT(anAnswers[StreamSweep::BOX_OPEN], 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BoxedWords,
                         testing::Values(SCase{"Tight", 20.0f, 400.0f, 1, 1}, SCase{"Wide", 150.0f, 300.0f, 1, 2},
                                         SCase{"TwoWorlds", 30.0f, 400.0f, 2, 1},
                                         SCase{"FourPoints", 40.0f, 500.0f, 1, 4}),
                         [](const testing::TestParamInfo<SCase>& info) { return info.param.szName; });

// A place exactly at the range is in it; the box's far corner is that place.
TEST(BoxedWordsEdge, PlaceAtTheRangeIsIn)
{
    auto pMirror = std::make_unique<CMirror>();
    for (int nId = 0; nId < 32; nId++)
    {
        pMirror->Set(nId, CVector(0.0f, 0.0f, 0.0f), 1, -1, 0);
        pMirror->File(nId, 0, 0);
    }
    pMirror->Set(5, CVector(3.0f, 4.0f, 0.0f), 1, -1, 0);
    SPoints points;
    points.Add(CVector(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(pMirror->ReachMask(0, points, 25.0f, nullptr), ~0u);
    EXPECT_EQ(pMirror->ReachMask(0, points, 24.99f, nullptr), ~(1u << 5));
}

// A point outside the box on either side, with the nearest place exactly at
// the range: the word is not settled as out of reach.
TEST(BoxedWordsEdge, NearestPlaceAtTheRangeFromOutside)
{
    auto pMirror = std::make_unique<CMirror>();
    for (int nId = 0; nId < 32; nId++)
    {
        pMirror->Set(nId, CVector(nId < 16 ? 0.0f : 10.0f, 0.0f, 0.0f), 1, -1, 0);
        pMirror->File(nId, 0, 0);
    }
    for (float fAt : {-5.0f, 15.0f})
    {
        SPoints points;
        points.Add(CVector(fAt, 0.0f, 0.0f));
        const uint32_t nNear = fAt < 0.0f ? 0x0000FFFFu : 0xFFFF0000u;
        EXPECT_EQ(pMirror->ReachMask(0, points, 25.0f, nullptr), nNear) << fAt;
        EXPECT_EQ(pMirror->ReachMask(0, points, 24.99f, nullptr), 0u) << fAt;
    }
}

// A NaN place reaches nothing, and its word is tested place by place.
TEST(BoxedWordsEdge, NaNPlaceReachesNothing)
{
    auto pMirror = std::make_unique<CMirror>();
    for (int nId = 0; nId < 32; nId++)
    {
        pMirror->Set(nId, CVector(1.0f, 1.0f, 0.0f), 1, -1, 0);
        pMirror->File(nId, 0, 0);
    }
    pMirror->Set(7, CVector(std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.0f), 1, -1, 0);
    SPoints points;
    points.Add(CVector(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(pMirror->ReachMask(0, points, 100.0f, nullptr), ~(1u << 7));
    pMirror->File(7, 0, 0);
    EXPECT_EQ(pMirror->ReachMask(0, points, 100.0f, nullptr), ~(1u << 7));
}
} // namespace
