// The streamer's cost against the brute force that tests every entity
// against every player (bench/bruteforce.h), over full pools and 100 players:
// full passes over a world spread over the map and over one packed into a few
// cells, each static and moving; every player of a packed world re-evaluated
// at once in one frame; the per-tick step as the number of players grows,
// on a moving world. Every case prints its figures with the brute force
// beside them and the target, and a table of all of them closes the run.
// Also the pieces: grid queries, one evaluation, the player viewer walk.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bruteforce.h"
#include "streaming/spatialgrid.h"
#include "tests/unit/test_streamer_world.h"

namespace
{
using CClock = std::chrono::steady_clock;

double Seconds(CClock::time_point start, CClock::time_point end)
{
    return std::chrono::duration<double>(end - start).count();
}

// The world limits positions are clamped to.
constexpr float WORLD_MIN_X = -2350.0f, WORLD_MAX_X = 1550.0f;
constexpr float WORLD_MIN_Y = -1950.0f, WORLD_MAX_Y = 1950.0f;
constexpr float PACKED_SIZE = 159.0f; // 2 x 2 cells

enum ELayout
{
    SPREAD, // uniform over the whole map
    PACKED  // everybody and everything inside 2 x 2 cells
};

const char* LayoutName(ELayout eLayout)
{
    return eLayout == SPREAD ? "spread" : "packed";
}

CVector RandomPosition(std::mt19937& random, ELayout eLayout)
{
    if (eLayout == PACKED)
    {
        std::uniform_real_distribution<float> near(0.0f, PACKED_SIZE);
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

// Full pools: 1000 vehicles, 2000 pickups, 3000 objects, 2000 checkpoints and
// 2000 spheres, and the players, all in one world.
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

// Every player takes one step and runs at one unit per step, turning back
// every other time, so that his look-ahead point moves too.
void StepEveryone(CTestWorld& world, int nPlayers, float fStep)
{
    for (int i = 0; i < nPlayers; i++)
    {
        CTestPlayer* pPlayer = world.Player(i);
        pPlayer->m_vecAverageSpeed = CVector(fStep, 0.0f, 0.0f);
        world.Place(pPlayer, pPlayer->m_vecPosition + CVector(fStep, 0.0f, 0.0f));
    }
}

// --- The table printed at the end of the run ----------------------------------

struct SResult
{
    std::string szStreamer, szBrute, szRatio, szTarget;
    bool bMet;
};

// Filled by the cases as they run (each case's last run counts) and printed
// when the program ends, after every benchmark.
class CSummary
{
public:
    ~CSummary()
    {
        if (m_Results.empty())
            return;
        printf("\nStreamer against the brute force (full pools, 100 players unless said)\n");
        printf("%-44s %14s %14s %10s %12s  %s\n", "case", "streamer", "brute force", "ratio", "target", "");
        for (const auto& [szCase, result] : m_Results)
            printf("%-44s %14s %14s %10s %12s  %s\n", szCase.c_str() + 3, result.szStreamer.c_str(),
                   result.szBrute.c_str(), result.szRatio.c_str(), result.szTarget.c_str(),
                   result.bMet ? "meets target" : "BELOW TARGET");
    }

    void Set(int nOrder, const std::string& szCase, const SResult& result)
    {
        char szKey[8];
        snprintf(szKey, sizeof(szKey), "%02d ", nOrder);
        m_Results[szKey + szCase] = result;
    }

private:
    std::map<std::string, SResult> m_Results;
};

CSummary g_Summary;

std::string Format(const char* szFormat, double fValue)
{
    char szText[64];
    snprintf(szText, sizeof(szText), szFormat, fValue);
    return szText;
}

// --- Full passes against the brute force ---------------------------------------

// Both sides run the same rules in steady state. With "moving", every player
// takes a step between passes; without, nothing moves. Targets: at least 20
// times faster spread and static, 10 spread and moving, and no slower packed.
void BM_PassVersusBruteForce(benchmark::State& state)
{
    const ELayout eLayout = static_cast<ELayout>(state.range(0));
    const bool bMoving = state.range(1) != 0;
    auto pWorld = MakeWorld(eLayout);
    auto pReference = std::make_unique<CBruteForceStreamer>();
    pWorld->RunPlayerPass();
    pReference->Load(*pWorld);
    pReference->Pass();

    double fStreamerSeconds = 0.0, fBruteSeconds = 0.0;
    float fStep = 1.0f;
    for (auto _ : state)
    {
        if (bMoving)
        {
            fStep = -fStep;
            StepEveryone(*pWorld, 100, fStep);
            pReference->UpdatePositions(*pWorld);
        }
        const CClock::time_point start = CClock::now();
        pWorld->RunPlayerPass();
        const CClock::time_point middle = CClock::now();
        pReference->Pass();
        const CClock::time_point end = CClock::now();
        fStreamerSeconds += Seconds(start, middle);
        fBruteSeconds += Seconds(middle, end);
        state.SetIterationTime(Seconds(start, middle));
    }
    const double fIterations = static_cast<double>(state.iterations());
    const double fRatio = fBruteSeconds / fStreamerSeconds;
    const double fTarget = eLayout == SPREAD ? (bMoving ? 10.0 : 20.0) : 1.0;
    state.counters["streamer_ms"] = 1000.0 * fStreamerSeconds / fIterations;
    state.counters["brute_ms"] = 1000.0 * fBruteSeconds / fIterations;
    state.counters["ratio"] = fRatio;
    state.counters["target"] = fTarget;
    state.SetLabel(fRatio >= fTarget ? "meets target" : "BELOW TARGET");
    g_Summary.Set(eLayout * 2 + (bMoving ? 1 : 0),
                  std::string("pass, ") + LayoutName(eLayout) + (bMoving ? ", moving" : ", static"),
                  {Format("%.3f ms", 1000.0 * fStreamerSeconds / fIterations),
                   Format("%.3f ms", 1000.0 * fBruteSeconds / fIterations), Format("%.1fx", fRatio),
                   Format(">= %.0fx", fTarget), fRatio >= fTarget});
}
BENCHMARK(BM_PassVersusBruteForce)
    ->ArgNames({"packed", "moving"})
    ->ArgsProduct({{SPREAD, PACKED}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// --- Everybody re-evaluated at once --------------------------------------------------

// A plugin moves all 100 players of a packed world in one frame: each move
// re-evaluates the player at once. Target: below 2 ms for the frame. The
// brute force beside it is one pass over the moved world.
void BM_UpdatePlayerNowPackedFrame(benchmark::State& state)
{
    auto pWorld = MakeWorld(PACKED);
    auto pReference = std::make_unique<CBruteForceStreamer>();
    pWorld->RunPlayerPass();
    pReference->Load(*pWorld);
    pReference->Pass();
    std::mt19937 random(4242);
    double fStreamerSeconds = 0.0, fBruteSeconds = 0.0;
    for (auto _ : state)
    {
        for (int i = 0; i < 100; i++)
            pWorld->Place(pWorld->Player(i), RandomPosition(random, PACKED));
        pReference->UpdatePositions(*pWorld);
        const CClock::time_point start = CClock::now();
        for (int i = 0; i < 100; i++)
            pWorld->Streamer().UpdatePlayerNow(pWorld->Player(i));
        const CClock::time_point middle = CClock::now();
        pReference->Pass();
        const CClock::time_point end = CClock::now();
        fStreamerSeconds += Seconds(start, middle);
        fBruteSeconds += Seconds(middle, end);
        state.SetIterationTime(Seconds(start, middle));
    }
    const double fIterations = static_cast<double>(state.iterations());
    const double fFrameMs = 1000.0 * fStreamerSeconds / fIterations;
    state.counters["frame_ms"] = fFrameMs;
    state.counters["brute_ms"] = 1000.0 * fBruteSeconds / fIterations;
    state.counters["target_ms"] = 2.0;
    state.SetLabel(fFrameMs < 2.0 ? "meets target" : "BELOW TARGET");
    g_Summary.Set(4, "UpdatePlayerNow x 100 in one frame, packed",
                  {Format("%.3f ms", fFrameMs), Format("%.3f ms", 1000.0 * fBruteSeconds / fIterations),
                   Format("%.1fx", fBruteSeconds / fStreamerSeconds), "< 2 ms", fFrameMs < 2.0});
}
BENCHMARK(BM_UpdatePlayerNowPackedFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- The per-tick step ------------------------------------------------------------------

// The clock jumps a second per tick so that a pass is always under way: every
// tick evaluates one player, the most a tick ever does, and everybody takes a
// step before it. The cost must not grow with the number of players; the
// brute force beside it is its pass divided by the players, what one
// player's evaluation costs it.
double g_fTickAtTen = 0.0;

void BM_ProcessPerTickMoving(benchmark::State& state)
{
    const int nPlayers = static_cast<int>(state.range(0));
    auto pWorld = MakeWorld(SPREAD, nPlayers);
    auto pReference = std::make_unique<CBruteForceStreamer>();
    pWorld->RunPlayerPass();
    pReference->Load(*pWorld);
    float fStep = 1.0f;
    double fSeconds = 0.0;
    for (auto _ : state)
    {
        fStep = -fStep;
        StepEveryone(*pWorld, nPlayers, fStep);
        pWorld->m_nTime += 1000;
        const CClock::time_point start = CClock::now();
        pWorld->Streamer().Process();
        const CClock::time_point end = CClock::now();
        fSeconds += Seconds(start, end);
        state.SetIterationTime(Seconds(start, end));
    }
    pReference->UpdatePositions(*pWorld);
    const CClock::time_point start = CClock::now();
    pReference->Pass();
    const double fBrutePerPlayer = Seconds(start, CClock::now()) / nPlayers;
    const double fTickUs = 1e6 * fSeconds / static_cast<double>(state.iterations());
    if (nPlayers == 10)
        g_fTickAtTen = fTickUs;
    const double fGrowth = g_fTickAtTen > 0.0 ? fTickUs / g_fTickAtTen : 1.0;
    state.counters["tick_us"] = fTickUs;
    state.counters["brute_per_player_us"] = 1e6 * fBrutePerPlayer;
    state.counters["vs_10_players"] = fGrowth;
    g_Summary.Set(5 + nPlayers / 50, "Process per tick, moving, " + std::to_string(nPlayers) + " players",
                  {Format("%.2f us", fTickUs), Format("%.2f us", 1e6 * fBrutePerPlayer),
                   Format("%.2f", fGrowth) + " of 10", "flat", fGrowth < 1.5});
}
BENCHMARK(BM_ProcessPerTickMoving)
    ->ArgName("players")
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// --- The pieces --------------------------------------------------------------------------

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
BENCHMARK(BM_GridQuery)->ArgNames({"radius", "packed"})->ArgsProduct({{100, 150, 240, 280, 320}, {SPREAD, PACKED}});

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

// The viewer walk of every sync relay.
void BM_ForEachPlayerViewer(benchmark::State& state)
{
    auto pWorld = MakeWorld(PACKED, 100, false);
    pWorld->RunPlayerPass();
    CTestPlayer* pSeen = pWorld->Player(0);
    int64_t nCalls = 0;
    for (auto _ : state)
    {
        pWorld->Streamer().ForEachViewer<TPlayers>(pSeen,
                                                   [&nCalls](CTestPlayer* pViewer)
                                                   {
                                                       benchmark::DoNotOptimize(pViewer);
                                                       nCalls++;
                                                   });
    }
    state.counters["viewers"] = benchmark::Counter(static_cast<double>(nCalls), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ForEachPlayerViewer);
}
