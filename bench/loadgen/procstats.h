#pragma once

#include <sys/types.h>

// CPU time and memory of a process, from /proc/PID/stat and /proc/PID/status.
struct SProcSample
{
    bool bValid = false;
    double fCpuSeconds = 0.0; // user + system, all threads
    long nRssKb = 0;          // VmRSS
    long nPeakRssKb = 0;      // VmHWM
};

SProcSample ReadProcSample(pid_t pid);
