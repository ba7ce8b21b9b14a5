// The streamer against the brute-force reference: after one full pass over a
// random static world every streamed set equals the set the rules give when
// every entity is tested against every player; and it stays equal, with the
// hysteresis, pass after pass while players and entities move or keep still.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "tests/unit/test_streamer_reference.h"
#include "tests/unit/test_streamer_world.h"

namespace
{
constexpr float AREA = 700.0f; // dense enough for many pairs near every boundary

class CRandomWorld
{
public:
    explicit CRandomWorld(uint32_t nSeed) : m_Random(nSeed) {}

    float Coordinate() { return std::uniform_real_distribution<float>(-AREA, AREA)(m_Random); }
    CVector Position()
    {
        return CVector(Coordinate(), Coordinate(), std::uniform_real_distribution<float>(0.0f, 60.0f)(m_Random));
    }
    bool Chance(double fProbability) { return std::bernoulli_distribution(fProbability)(m_Random); }
    int Below(int nLimit) { return std::uniform_int_distribution<int>(0, nLimit - 1)(m_Random); }

    int EntityWorld()
    {
        const int nPick = Below(10);
        if (nPick < 2)
            return 0;
        if (nPick < 6)
            return 1;
        if (nPick < 8)
            return 2;
        return nPick == 8 ? 3 : 10000 + Below(100);
    }

    void Populate(CTestWorld& world)
    {
        for (int i = 0; i < 100; i++)
        {
            if (!Chance(0.9))
                continue;
            CTestPlayer* pPlayer = world.AddPlayer(i, Chance(0.8), Position(), Chance(0.7) ? 1 : 2);
            pPlayer->m_nSecondaryWorld = static_cast<uint16_t>(Below(4));
        }
        for (int i = 0; i < 100; i++)
        {
            CTestPlayer* pPlayer = world.Player(i);
            const int nTarget = Below(100);
            if (pPlayer && Chance(0.15) && nTarget != i && world.Player(nTarget) &&
                world.Player(nTarget)->m_nWorld == pPlayer->m_nWorld)
                pPlayer->m_nSpectateTarget = static_cast<uint8_t>(nTarget);
        }
        AddEntities<TVehicles>(world, 300, 1);
        AddEntities<TPickups>(world, 500, 0);
        AddEntities<TObjects>(world, 800, 0);
        AddEntities<TCheckpoints>(world, 300, 0);
        AddEntities<TSpheres>(world, 300, 0);
    }

    // Players, entities or both move a little, silently: the next pass has
    // to find out.
    void Shake(CTestWorld& world, bool bPlayers, bool bEntities)
    {
        if (bPlayers)
            for (int i = 0; i < 100; i++)
                if (CTestPlayer* pPlayer = world.Player(i))
                    world.Place(pPlayer, Nudge(pPlayer->m_vecPosition));
        if (!bEntities)
            return;
        ShakeKind<TVehicles>(world);
        ShakeKind<TPickups>(world);
        ShakeKind<TObjects>(world);
        ShakeKind<TCheckpoints>(world);
        ShakeKind<TSpheres>(world);
    }

private:
    CVector Nudge(const CVector& vecPosition)
    {
        std::uniform_real_distribution<float> step(-60.0f, 60.0f);
        return CVector(vecPosition.x + step(m_Random), vecPosition.y + step(m_Random), vecPosition.z);
    }

    template <class K> void AddEntities(CTestWorld& world, int nCount, int nFirst)
    {
        for (int nId = nFirst; nId < nFirst + nCount; nId++)
        {
            CTestEntity* pEntity = world.Add<K>(nId, Position(), EntityWorld(), false);
            if (K::HAS_OWNER && Chance(0.3))
                pEntity->m_nOwner = Below(100);
        }
    }

    template <class K> void ShakeKind(CTestWorld& world)
    {
        for (int nId = 0; nId < K::ID_COUNT; nId++)
            if (CTestEntity* pEntity = world.Get<K>(nId))
            {
                pEntity->m_vecPosition = Nudge(pEntity->m_vecPosition);
                world.Streamer().GetGrid<K>()->Move(pEntity, &pEntity->m_GridNode, pEntity->m_vecPosition.x,
                                                    pEntity->m_vecPosition.y);
            }
    }

    std::mt19937 m_Random;
};

// Every pair of every kind; returns how many pairs are streamed.
int ExpectSameSets(CTestWorld& world, const CBruteForceStreamer& reference)
{
    CTestStreamer& streamer = world.Streamer();
    int nStreamed = 0;
    int nMismatches = 0;
    for (int nViewer = 0; nViewer < 100; nViewer++)
        for (int nKind = 0; nKind < TK_COUNT; nKind++)
            for (int nId = 0; nId < reference.IdCount(nKind); nId++)
            {
                bool bStreamed = false;
                switch (nKind)
                {
                case TK_PLAYER: bStreamed = streamer.IsStreamedId<TPlayers>(nViewer, nId); break;
                case TK_VEHICLE: bStreamed = streamer.IsStreamedId<TVehicles>(nViewer, nId); break;
                case TK_PICKUP: bStreamed = streamer.IsStreamedId<TPickups>(nViewer, nId); break;
                case TK_OBJECT: bStreamed = streamer.IsStreamedId<TObjects>(nViewer, nId); break;
                case TK_CHECKPOINT: bStreamed = streamer.IsStreamedId<TCheckpoints>(nViewer, nId); break;
                default: bStreamed = streamer.IsStreamedId<TSpheres>(nViewer, nId); break;
                }
                nStreamed += bStreamed ? 1 : 0;
                if (bStreamed != reference.Sees(nKind, nViewer, nId) && ++nMismatches <= 10)
                    ADD_FAILURE() << "kind " << nKind << " viewer " << nViewer << " entity " << nId << ": streamer "
                                  << bStreamed << ", rules " << !bStreamed;
            }
    EXPECT_EQ(nMismatches, 0);
    return nStreamed;
}

class StreamerOracle : public testing::TestWithParam<uint32_t>
{
};

TEST_P(StreamerOracle, OnePassGivesExactlyTheInRangeSets)
{
    auto pWorld = std::make_unique<CTestWorld>();
    pWorld->m_bRecordSends = false;
    CRandomWorld random(GetParam());
    random.Populate(*pWorld);
    auto pReference = std::make_unique<CBruteForceStreamer>();

    pWorld->RunPlayerPass();
    pReference->Load(*pWorld);
    pReference->Pass();
    const int nStreamed = ExpectSameSets(*pWorld, *pReference);
    EXPECT_GT(nStreamed, 3000); // dense enough to mean something

    // Then rounds with and without movement; passes over an unchanged world
    // may leave out evaluations that would change nothing.
    const struct
    {
        const char* szName;
        bool bPlayers, bEntities;
    } rounds[] = {{"everything moves", true, true}, {"nothing moves", false, false}, {"nothing moves", false, false},
                  {"players move", true, false},    {"entities move", false, true}, {"nothing moves", false, false},
                  {"everything moves", true, true}};
    for (const auto& round : rounds)
    {
        SCOPED_TRACE(round.szName);
        random.Shake(*pWorld, round.bPlayers, round.bEntities);
        pWorld->RunPlayerPass();
        pReference->UpdatePositions(*pWorld);
        pReference->Pass();
        ExpectSameSets(*pWorld, *pReference);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, StreamerOracle, testing::Values(1u, 7u, 42u, 2024u, 99991u));
}
