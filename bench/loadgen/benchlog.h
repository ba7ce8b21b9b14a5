#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// What the bench plugin (tools/plugins/benchmode.c) wrote to its file.
// Times are CLOCK_MONOTONIC milliseconds, the clock of MonotonicMs().
struct SStageReport
{
    double fTimeMs = 0.0;        // when the server handed the report over
    double fWindowStartMs = 0.0; // the previous report, or the plugin's start
    uint64_t nTicks = 0;
    uint64_t nSyncedTicks = 0; // ticks with at least one sync update
    uint64_t nUpdates = 0;
    double fLongestFrameMs = 0.0;
    std::vector<std::pair<std::string, uint64_t>> stages; // name, microseconds
};

struct SBenchLog
{
    bool bFound = false;
    double fStartMs = 0.0;
    int nJoined = 0;
    int nWorldSet = 0;    // SetPlayerWorld answered 1
    int nPositionSet = 0; // SetPlayerPosition answered 1 on join
    int nSpawnCalled = 0; // SpawnPlayer answered 1
    int nSpawned = 0;     // OnPlayerSpawned
    int nLeft = 0;
    int nObjects = 0;                  // objects the plugin created
    int nPickups = 0;                  // pickups the plugin created
    int nReseated = 0;                 // drivers seated again after their entry lapsed
    std::vector<SStageReport> reports; // complete ones only
};

SBenchLog ReadBenchLog(const std::string& path);

double MonotonicMs();
