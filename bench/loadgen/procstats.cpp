/*
 * Takes one reading of a process: CPU time from its stat file, then memory from its status file.
 * Early returns leave bValid false, so callers must test it before using the figures. CPU time is
 * a running total, so usage over a period is the difference between two samples.
 */
#include "bench/loadgen/procstats.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

SProcSample ReadProcSample(pid_t pid)
{
    SProcSample sample;
    if (pid <= 0)
        return sample;
    const std::string base = "/proc/" + std::to_string(pid);

    std::ifstream statFile(base + "/stat");
    std::string stat;
    if (!std::getline(statFile, stat))
        return sample;
    // The command name may hold spaces and parentheses; the fields that
    // matter follow the last ')'. From there: state (field 3), ...,
    // utime (14), stime (15).
    const size_t nClose = stat.rfind(')');
    if (nClose == std::string::npos)
        return sample;
    std::istringstream fields(stat.substr(nClose + 1));
    std::string field;
    unsigned long long nUser = 0;
    unsigned long long nSystem = 0;
    // Counting starts at 3 because that is the first field after the parenthesis.
    for (int nField = 3; nField <= 15 && fields >> field; ++nField)
    {
        if (nField == 14)
            nUser = std::strtoull(field.c_str(), nullptr, 10);
        else if (nField == 15)
            nSystem = std::strtoull(field.c_str(), nullptr, 10);
    }
    const long nTicksPerSecond = sysconf(_SC_CLK_TCK);
    if (nTicksPerSecond <= 0)
        return sample;
    // At 100 ticks per second, 250 user and 50 system ticks give 3.0 seconds.
    sample.fCpuSeconds = static_cast<double>(nUser + nSystem) / static_cast<double>(nTicksPerSecond);

    std::ifstream statusFile(base + "/status");
    std::string line;
    while (std::getline(statusFile, line))
    {
        // Searching back from position 0 matches only at the line's start; + 6 skips the label.
        if (line.rfind("VmRSS:", 0) == 0)
            sample.nRssKb = std::strtol(line.c_str() + 6, nullptr, 10);
        else if (line.rfind("VmHWM:", 0) == 0)
            sample.nPeakRssKb = std::strtol(line.c_str() + 6, nullptr, 10);
    }
    sample.bValid = true;
    return sample;
}
