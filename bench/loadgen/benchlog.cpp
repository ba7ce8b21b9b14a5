/*
 * Turns the line-based log of a bench run into an SBenchLog and supplies the clock its times are
 * compared with. The first word of a line decides its meaning; outside a report it selects a
 * counter or value to fill. A report line opens a state in which stage lines gather until an end
 * line adds the whole report to the list. A file that cannot be opened gives the default log with
 * bFound false.
 */
#include "bench/loadgen/benchlog.h"

#include <time.h>

#include <fstream>
#include <sstream>

// 2 s and 500000000 ns give 2500.0.
double MonotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

SBenchLog ReadBenchLog(const std::string& path)
{
    SBenchLog log;
    std::ifstream file(path);
    if (!file)
        return log;
    log.bFound = true;

    double fPreviousReportMs = 0.0;
    bool bInReport = false;
    SStageReport report;
    std::string line;
    while (std::getline(file, line))
    {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (bInReport)
        {
            if (word == "stage")
            {
                uint64_t nMicroseconds = 0;
                words >> nMicroseconds;
                std::string name;
                std::getline(words >> std::ws, name);
                // The name takes the rest of the line, so it may contain spaces.
                report.stages.emplace_back(name, nMicroseconds);
                continue;
            }
            if (word == "end")
            {
                // Among reports, only a complete one moves the start of the next window.
                fPreviousReportMs = report.fTimeMs;
                log.reports.push_back(report);
            }
            // Anything else means the report was cut short; drop it.
            bInReport = false;
            if (word == "end")
                continue;
        }

        std::string key;
        if (word == "start")
        {
            words >> log.fStartMs;
            fPreviousReportMs = log.fStartMs;
        }
        else if (word == "joined")
        {
            int nId = -1;
            int nWorld = 0;
            int nPosition = 0;
            int nSpawn = 0;
            words >> nId >> key >> nWorld >> key >> nPosition >> key >> nSpawn;
            ++log.nJoined;
            log.nWorldSet += nWorld == 1;
            log.nPositionSet += nPosition == 1;
            log.nSpawnCalled += nSpawn == 1;
        }
        else if (word == "spawned")
            ++log.nSpawned;
        else if (word == "left")
            ++log.nLeft;
        else if (word == "objects")
            words >> log.nObjects;
        else if (word == "pickups")
            words >> log.nPickups;
        else if (word == "reseated")
            ++log.nReseated;
        else if (word == "report")
        {
            report = SStageReport();
            report.fWindowStartMs = fPreviousReportMs;
            words >> report.fTimeMs >> key >> report.nTicks >> key >> report.nSyncedTicks >> key >> report.nUpdates >>
                key >> report.fLongestFrameMs;
            // One missing or malformed number fails the stream, so the report is not opened and
            // its stage lines are skipped as unknown words.
            bInReport = static_cast<bool>(words);
        }
    }
    return log;
}
