// The streamer's cost: grid queries, one player's evaluation, the per-tick
// step, the player viewer walk, and a full pass against the brute-force
// reference that tests every entity against every player.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "bench/bruteforce.h"
#include "streaming/spatialgrid.h"
#include "tests/unit/test_streamer_world.h"

namespace
{
// The world limits positions are clamped to.
constexpr float WORLD_MIN_X = -2350.0f, WORLD_MAX_X = 1550.0f;
constexpr float WORLD_MIN_Y = -1950.0f, WORLD_MAX_Y = 1950.0f;

enum ELayout
{
    SPREAD,  // uniform over the whole map
    PACKED   // everybody and everything inside 2 x 2 cells
};

CVector RandomPosition(std::mt19937& random, ELayout eLayout)
{
    if (eLayout == PACKED)
    {
        std::uniform_real_distribution<float> near(0.0f, 159.0f);
        return CVector(near(random), near(random), 10.0f);
    }
    std::uniform_real_distribution<float> x(WORLD_MIN_X, WORLD_MAX_X), y(WORLD_MIN_Y, WORLD_MAX_Y);
    return CVector(x(random), y(random), 10.0f);
}

template <class K> void Fill(CTestWorld& world, std::mt19937& random, ELayout eLayout, int nFirst, int nCount)
{
    for (int nId = nFirst; nId < nFirst + nCount; nId++)
        world.Add<K>(nId, RandomPosition(random, eLayout), 1, false);
}

// Full pools: 100 players, 1000 vehicles, 2000 pickups, 3000 objects, 2000
// checkpoints and 2000 spheres, one world, nobody moving.
std::unique_ptr<CTestWorld> MakeWorld(ELayout eLayout, int nPlayers = 100, bool bEntities = true)
{
    auto pWorld = std::make_unique<CTestWorld>();
    pWorld->m_bRecordSends = false;
    std::mt19937 random(12345);
    for (int i = 0; i < nPlayers; i++)
        pWorld->AddPlayer(i, true, RandomPosition(random, eLayout));
    if (bEntities)
    {
        Fill<TVehicles>(*pWorld, random, eLayout, 1, 1000);
        Fill<TPickups>(*pWorld, random, eLayout, 0, 2000);
        Fill<TObjects>(*pWorld, random, eLayout, 0, 3000);
        Fill<TCheckpoints>(*pWorld, random, eLayout, 0, 2000);
        Fill<TSpheres>(*pWorld, random, eLayout, 0, 2000);
    }
    return pWorld;
}

// --- Grid queries for the five radii ------------------------------------------

struct SGridEntity
{
    CGridNode node;
};

void BM_GridQuery(benchmark::State& state)
{
    const float fRadius = static_cast<float>(state.range(0));
    const ELayout eLayout = static_cast<ELayout>(state.range(1));
    CSpatialGrid grid;
    grid.Init(50, 50, -2400.0f, -2000.0f, 1600.0f, 2000.0f);
    std::mt19937 random(7);
    std::vector<SGridEntity> entities(3000);
    for (SGridEntity& entity : entities)
    {
        const CVector vecAt = RandomPosition(random, eLayout);
        grid.Insert(&entity, &entity.node, vecAt.x, vecAt.y);
    }
    std::vector<CVector> centres(256);
    for (CVector& vecCentre : centres)
        vecCentre = RandomPosition(random, eLayout);
    size_t nQuery = 0;
    int64_t nVisited = 0;
    for (auto _ : state)
    {
        const CVector& vecAt = centres[nQuery++ & 255];
        int nCount = 0;
        grid.ForEachInRange(vecAt.x, vecAt.y, fRadius, [&nCount](void*) { nCount++; });
        benchmark::DoNotOptimize(nCount);
        nVisited += nCount;
    }
    state.counters["visited"] = benchmark::Counter(static_cast<double>(nVisited), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GridQuery)
    ->ArgNames({"radius", "packed"})
    ->ArgsProduct({{100, 150, 240, 280, 320}, {SPREAD, PACKED}});

// --- One player's evaluation ---------------------------------------------------------

void BM_UpdatePlayerSteady(benchmark::State& state)
{
    auto pWorld = MakeWorld(static_cast<ELayout>(state.range(0)));
    pWorld->RunPlayerPass();
    int nPlayer = 0;
    for (auto _ : state)
    {
        pWorld->Streamer().UpdatePlayer(pWorld->Player(nPlayer));
        nPlayer = (nPlayer + 1) % 100;
    }
}
BENCHMARK(BM_UpdatePlayerSteady)->ArgName("packed")->Arg(SPREAD)->Arg(PACKED);

// A newcomer's first evaluation: everything near him streams in.
void BM_UpdatePlayerFirst(benchmark::State& state)
{
    const ELayout eLayout = static_cast<ELayout>(state.range(0));
    auto pWorld = MakeWorld(eLayout);
    pWorld->RunPlayerPass();
    std::mt19937 random(99);
    for (auto _ : state)
    {
        state.PauseTiming();
        pWorld->RemovePlayer(50);
        CTestPlayer* pNewcomer = pWorld->AddPlayer(50, true, RandomPosition(random, eLayout));
        state.ResumeTiming();
        pWorld->Streamer().UpdatePlayer(pNewcomer);
    }
}
BENCHMARK(BM_UpdatePlayerFirst)->ArgName("packed")->Arg(SPREAD)->Arg(PACKED);

// --- The per-tick step ------------------------------------------------------------------

// The clock jumps a second per tick so that a pass is always under way: every
// tick evaluates one player, the most a tick ever does. The cost must not
// grow with the number of players.
void BM_ProcessPerTick(benchmark::State& state)
{
    auto pWorld = MakeWorld(SPREAD, static_cast<int>(state.range(0)));
    pWorld->RunPlayerPass();
    for (auto _ : state)
    {
        pWorld->m_nTime += 1000;
        pWorld->Streamer().Process();
    }
}
BENCHMARK(BM_ProcessPerTick)->ArgName("players")->Arg(10)->Arg(50)->Arg(100);

// --- The viewer walk of every sync relay ---------------------------------------------------

void BM_ForEachPlayerViewer(benchmark::State& state)
{
    auto pWorld = MakeWorld(PACKED, 100, false);
    pWorld->RunPlayerPass();
    CTestPlayer* pSeen = pWorld->Player(0);
    int64_t nCalls = 0;
    for (auto _ : state)
    {
        pWorld->Streamer().ForEachViewer<TPlayers>(pSeen, [&nCalls](CTestPlayer* pViewer) {
            benchmark::DoNotOptimize(pViewer);
            nCalls++;
        });
    }
    state.counters["viewers"] = benchmark::Counter(static_cast<double>(nCalls), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ForEachPlayerViewer);

// --- A full pass against the brute force ------------------------------------------------------

// Both sides run the same rules in steady state over full pools. Reported:
// the time of each and the speed-up of the streamer over the brute force,
// against the target (at least 10 when spread, at least 1 / 1.5 when packed).
// With "moving", every player takes a step between passes, so no player's
// evaluation of any kind can be left out; without, nothing moves.
void BM_PassVersusBruteForce(benchmark::State& state)
{
    const ELayout eLayout = static_cast<ELayout>(state.range(0));
    const bool bMoving = state.range(1) != 0;
    auto pWorld = MakeWorld(eLayout);
    auto pReference = std::make_unique<CBruteForceStreamer>();
    pWorld->RunPlayerPass();
    pReference->Load(*pWorld);
    pReference->Pass();

    using CClock = std::chrono::steady_clock;
    double fStreamerSeconds = 0.0, fBruteSeconds = 0.0;
    float fStep = 1.0f;
    for (auto _ : state)
    {
        if (bMoving)
        {
            fStep = -fStep;
            for (int i = 0; i < 100; i++)
            {
                CTestPlayer* pPlayer = pWorld->Player(i);
                pWorld->Place(pPlayer, pPlayer->m_vecPosition + CVector(fStep, 0.0f, 0.0f));
            }
            pReference->UpdatePositions(*pWorld);
        }
        const CClock::time_point start = CClock::now();
        pWorld->RunPlayerPass();
        const CClock::time_point middle = CClock::now();
        pReference->Pass();
        const CClock::time_point end = CClock::now();
        const double fStreamer = std::chrono::duration<double>(middle - start).count();
        fStreamerSeconds += fStreamer;
        fBruteSeconds += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(fStreamer);
    }
    const double fIterations = static_cast<double>(state.iterations());
    const double fSpeedup = fBruteSeconds / fStreamerSeconds;
    const double fTarget = eLayout == SPREAD ? 10.0 : 1.0 / 1.5;
    state.counters["streamer_ms"] = 1000.0 * fStreamerSeconds / fIterations;
    state.counters["brute_ms"] = 1000.0 * fBruteSeconds / fIterations;
    state.counters["speedup"] = fSpeedup;
    state.counters["target"] = fTarget;
    state.SetLabel(fSpeedup >= fTarget ? "meets target" : "BELOW TARGET");
}
BENCHMARK(BM_PassVersusBruteForce)
    ->ArgNames({"packed", "moving"})
    ->ArgsProduct({{SPREAD, PACKED}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
}
