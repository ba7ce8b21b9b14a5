// orvx-dlbench: store downloads under load, on the server and on the bare
// RakNet push (orvx-barepush), over loopback. It writes a store of one 64 MiB
// and ten 20 MiB files and makes two runs: one client downloading the 64 MiB
// file over and over, and ten clients at once, each its own 20 MiB file.
// Each run loads the server, then the bare push, with the same clients, and
// prints for both the MB/s (all clients and per client) and their ratio, the
// resident memory while pushing against idle, and for the server the time
// from a client's first request to his spawn order and the "Packet
// processing" stage per tick while pushing against the same clients idle
// (from the performance reports, every 30 s, which the bench plugin writes).
//
// Every phase has a time limit; nothing is sent anywhere but 127.0.0.1. The
// figures are printed, never checked.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "DR_SHA1.h"
#include "bench/dlbench/downloadload.h"
#include "bench/loadgen/benchlog.h"
#include "bench/loadgen/procstats.h"
#include "tests/e2e/harness/serverprocess.h"

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint64_t MIB = 1024 * 1024;
constexpr int START_TIMEOUT_MS = 60000;
constexpr int CONNECT_TIMEOUT_MS = 30000;
constexpr int EXIT_TIMEOUT_MS = 15000;
// Reports come every 30 s; a whole window of each kind may take two.
constexpr double REPORT_WAIT_LIMIT_S = 65.0;
// Names both the copied .so file and the entry on the plugins line of server.cfg, which have to
// agree.
constexpr const char* BENCH_PLUGIN_NAME = "benchmode";
constexpr const char* BENCH_LOG_FILE = "benchmode.txt";
// Compared letter for letter with the stage names in the reports; without a match the stage time
// comes out as -1.
constexpr const char* PACKET_STAGE = "Packet processing";
// How long the connected clients stay quiet before the push, which gives the bare push its idle
// memory and drain figures.
constexpr int BARE_IDLE_SECONDS = 10;

struct SOptions
{
    std::string serverPath = ORVX_DLBENCH_SERVER;
    std::string barePath = ORVX_DLBENCH_BARE_PUSH;
    std::string pluginPath = ORVX_DLBENCH_BENCH_PLUGIN;
    double fBareSeconds = 30.0; // pushing time against the bare push
    std::string run = "both";   // one, ten, both
    bool bKeepDir = false;
};

// strDigest is the raw 20-byte SHA-1, not hex: it goes into the request as it is and is compared
// with the digest of the received file.
struct SStoreFile
{
    std::string strName;
    std::string strDigest;
    uint64_t nSize;
};

// The outer list has one entry per client, so its size also sets the player and connection limits
// of the targets. {{0}} is one client that asks for store entry 0. szName is not owned and has to
// outlive the run; main passes string literals.
struct SRun
{
    const char* szName;
    std::vector<std::vector<int>> files; // per client, indexes into the store
};

// What one target gave in one run. A target that did not start keeps these defaults apart from a
// note, so its rates print as 0 and bLoaded stays false, which makes main return 1.
struct STargetFigures
{
    bool bLoaded = false;
    std::vector<std::string> notes;
    double fSeconds = 0.0;
    uint64_t nBytes = 0;
    std::vector<SClientFigures> clients;
    SProcSample idle, end;
    // The server's reports of an idle window and of a pushing window; for the
    // bare push, its drain time over the same two phases.
    bool bHaveReports = false;
    SStageReport idleReport, pushReport;
    // On the MonotonicMs clock, like the window times of the reports it is set against.
    double fPushStartMs = 0.0;
    double fIdleDrainUs = -1.0, fPushDrainUs = -1.0; // per loop, bare push only
};

// Mean drain time per loop from the bare push's "loop" lines in a window.
double DrainPerLoopUs(const std::string& strOutput, double fFromMs, double fToMs)
{
    std::istringstream lines(strOutput);
    std::string strLine;
    uint64_t nLoops = 0, nUs = 0;
    while (std::getline(lines, strLine))
    {
        std::istringstream words(strLine);
        std::string strWord;
        double fAtMs = 0.0;
        uint64_t nLineLoops = 0, nLineUs = 0;
        // Takes lines of the form "loop", time in ms, loops, microseconds, and passes over all
        // other output. With a window from 2000 to 12000, a line at 3000 counts, since its second
        // began at 2000, while one at 2900 does not.
        if (!(words >> strWord >> fAtMs >> nLineLoops >> nLineUs) || strWord != "loop")
            continue;
        // A line covers the second before its time.
        if (fAtMs - 1000.0 >= fFromMs && fAtMs <= fToMs)
            nLoops += nLineLoops, nUs += nLineUs;
    }
    // Weighted by loops, not a mean of the lines: 100 loops in 300 us and 300 loops in 500 us give
    // 800 / 400 = 2 us. -1 means that no loop fell into the window.
    return nLoops ? static_cast<double>(nUs) / static_cast<double>(nLoops) : -1.0;
}

void Usage()
{
    std::printf("usage: orvx-dlbench [options]\n"
                "  --run one|ten|both   one client and the 64 MiB file, ten clients and a 20 MiB file each (both)\n"
                "  --bare-seconds S     pushing time against the bare push, 5..600 (30)\n"
                "  --server PATH        server binary (%s)\n"
                "  --bare-push PATH     bare push binary (%s)\n"
                "  --plugin PATH        bench plugin (%s)\n"
                "  --keep-dir           keep the temporary folders\n",
                ORVX_DLBENCH_SERVER, ORVX_DLBENCH_BARE_PUSH, ORVX_DLBENCH_BENCH_PLUGIN);
}

// Returns false for an unknown option, a missing value or a value out of range, and main then
// prints the usage and exits with 2. --keep-dir is handled first because it is the one option
// without a value; the others use up two arguments.
bool ParseOptions(int argc, char** argv, SOptions* pOptions)
{
    for (int i = 1; i < argc; i++)
    {
        const std::string strArg = argv[i];
        const char* szValue = i + 1 < argc ? argv[i + 1] : nullptr;
        if (strArg == "--keep-dir")
        {
            pOptions->bKeepDir = true;
            continue;
        }
        if (!szValue)
            return false;
        if (strArg == "--run")
            pOptions->run = szValue;
        else if (strArg == "--bare-seconds")
            pOptions->fBareSeconds = std::atof(szValue);
        else if (strArg == "--server")
            pOptions->serverPath = szValue;
        else if (strArg == "--bare-push")
            pOptions->barePath = szValue;
        else if (strArg == "--plugin")
            pOptions->pluginPath = szValue;
        else
            return false;
        i++;
    }
    // This also catches a --bare-seconds that is no number, since atof turns such text into 0,
    // which is below 5.
    return (pOptions->run == "one" || pOptions->run == "ten" || pOptions->run == "both") &&
           pOptions->fBareSeconds >= 5.0 && pOptions->fBareSeconds <= 600.0;
}

// Writes the file with varied bytes and returns its raw SHA-1.
std::string WriteStoreFile(const std::string& strPath, uint64_t nSize, uint32_t nSeed)
{
    std::ofstream file(strPath, std::ios::binary | std::ios::trunc);
    CSHA1 sha1;
    // 262144 words of 4 bytes, so one block is 1 MiB, the step of the loop below.
    std::vector<uint32_t> block(MIB / 4);
    // The shifts and xors below would turn a state of 0 into 0 for ever; the + 1 makes seed 0
    // start at 1. The multiplier is odd, so different seeds start from different states and the
    // store files differ, each with a digest of its own.
    uint32_t nState = nSeed * 2654435761u + 1;
    for (uint64_t nDone = 0; nDone < nSize; nDone += MIB)
    {
        for (uint32_t& nWord : block)
        {
            nState ^= nState << 13;
            nState ^= nState >> 17;
            nState ^= nState << 5;
            nWord = nState;
        }
        // The last block may be short: a size of 1.5 MiB would write 1 MiB and then half of one.
        // The hash takes the same bytes as the file, so nothing has to be read back.
        const size_t nBytes = static_cast<size_t>(std::min<uint64_t>(MIB, nSize - nDone));
        file.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(nBytes));
        sha1.Update(reinterpret_cast<unsigned char*>(block.data()), static_cast<unsigned int>(nBytes));
    }
    sha1.Final();
    unsigned char abDigest[20];
    sha1.GetHash(abDigest);
    // The length is given because a raw digest may contain zero bytes, which would cut a plain C
    // string short.
    return std::string(reinterpret_cast<char*>(abDigest), sizeof(abDigest));
}

// The path of the binary travels in an environment variable that is set only around Start, so the
// server and the bare push can use the same process class in turn. Changing the environment is not
// thread safe; both callers do this before they create their client threads.
bool StartProcess(CServerProcess& process, const std::string& strPath, const std::vector<std::string>& args)
{
    setenv("ORVX_SERVER_BINARY", strPath.c_str(), 1);
    const bool bStarted = process.Start(args);
    unsetenv("ORVX_SERVER_BINARY");
    return bStarted;
}

// The first complete report whose window starts at or after fFromMs.
bool FindReport(const std::string& strLog, double fFromMs, SStageReport* pReport)
{
    // Reads the log anew on each call, since it grows while the callers poll. A window that began
    // before fFromMs is passed over, because part of it belongs to the phase before.
    for (const SStageReport& report : ReadBenchLog(strLog).reports)
        if (report.fWindowStartMs >= fFromMs)
        {
            *pReport = report;
            return true;
        }
    return false;
}

// Polls until a window that began at or after fFromMs has been reported, and gives up when the
// process ends or the limit passes. If fFromMs falls 1 s into a 30 s window, that window is
// skipped, the next begins 29 s later and its report comes after 59 s, inside the 65 s limit.
bool WaitForReport(const std::string& strLog, double fFromMs, SStageReport* pReport,
                   const std::function<bool()>& fnAlive)
{
    const auto end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(REPORT_WAIT_LIMIT_S));
    while (Clock::now() < end && fnAlive())
    {
        if (FindReport(strLog, fFromMs, pReport))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Divides by ticks so that windows with different tick counts can be compared: 45000 us over 15000
// ticks is 3 us. -1 means that the stage is not in the report or that it has no ticks.
double StagePerTickUs(const SStageReport& report)
{
    for (const auto& [strName, nMicroseconds] : report.stages)
        if (strName == PACKET_STAGE && report.nTicks > 0)
            return static_cast<double>(nMicroseconds) / static_cast<double>(report.nTicks);
    return -1.0;
}

// Turns store indexes into the lists the clients work from. Digests and sizes are filled in step,
// because a client checks file n of a set against entry n of both. In the run of ten, client 3 has
// the list {4}, which is part3.bin, as entry 0 is the big file.
SDownloadOptions LoadFor(const SRun& run, const std::vector<SStoreFile>& store, uint16_t nPort, bool bJoin)
{
    SDownloadOptions options;
    options.nPort = nPort;
    options.bJoin = bJoin;
    options.nConnectTimeoutMs = CONNECT_TIMEOUT_MS;
    for (const std::vector<int>& files : run.files)
    {
        options.digests.emplace_back();
        options.sizes.emplace_back();
        for (int nFile : files)
        {
            options.digests.back().push_back(store[static_cast<size_t>(nFile)].strDigest);
            options.sizes.back().push_back(store[static_cast<size_t>(nFile)].nSize);
        }
    }
    return options;
}

// Pushing from now on; the bytes received in the window go into figures.
void Push(CDownloadLoad& load, STargetFigures& figures, const std::function<bool()>& fnUntil)
{
    const auto start = Clock::now();
    load.SetPushing(true);
    while (!fnUntil())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The bytes are read before the clock and before pushing goes off, so the total and the time
    // belong together. The time is measured because the 50 ms polling can overrun the end. A
    // client may still raise its own count until it sees the switch, so the per-client figures can
    // add up to slightly more than this total.
    figures.nBytes = load.Bytes();
    figures.fSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    load.SetPushing(false);
}

// Loads a fresh server in one run: fill its folder, start it, join the clients, wait for a report
// window with them idle, push through a further window, then stop the clients and the server.
// Problems after the start become notes and the run goes on with what it has; only a failed start
// returns early.
STargetFigures RunServer(const SRun& run, const std::vector<SStoreFile>& store, const std::string& strStore,
                         const SOptions& options)
{
    STargetFigures figures;
    CServerProcess process;
    const uint16_t nPort = CServerProcess::FreeUdpPort();
    for (const SStoreFile& file : store)
    {
        std::error_code error;
        // A link avoids copying 264 MiB for each server. It cannot cross file systems, so a copy
        // takes its place when it fails.
        fs::create_hard_link(strStore + "/" + file.strName, process.Dir() + "/store/" + file.strName, error);
        if (error)
            fs::copy_file(strStore + "/" + file.strName, process.Dir() + "/store/" + file.strName, error);
    }
    std::error_code error;
    fs::copy_file(options.pluginPath, process.Dir() + "/plugins/" + BENCH_PLUGIN_NAME + ".so", error);
    // The player limit follows the run but is at least 2: one client gives 2, ten give 10.
    process.WriteFile("server.cfg", "port " + std::to_string(nPort) + "\nmaxplayers " +
                                        std::to_string(std::max<size_t>(run.files.size(), 2)) + "\nplugins " +
                                        BENCH_PLUGIN_NAME + "\n");
    // error still holds the result of the plugin copy. Without the plugin there would be no
    // reports, so the server is not even started then.
    if (error || !StartProcess(process, options.serverPath, {}) ||
        !process.WaitForOutput("** Started Orvex 0.4 Server **", START_TIMEOUT_MS))
    {
        figures.notes.push_back("the server did not start: " + process.Stdout() + process.Stderr());
        return figures;
    }
    const std::string strLog = process.Dir() + "/" + BENCH_LOG_FILE;
    auto alive = [&] { return process.IsRunning(); };

    CDownloadLoad load(LoadFor(run, store, nPort, true));
    if (!load.Connect(CONNECT_TIMEOUT_MS))
        figures.notes.push_back(std::to_string(load.Connected()) + " clients joined");
    std::printf("  server: %d clients joined; waiting for a report window with them idle...\n", load.Connected());
    std::fflush(stdout);
    // Taken after the joins, so the idle window has the clients on the server from its first
    // moment and the cost of joining stays out of it.
    const double fJoinedMs = MonotonicMs();
    if (!WaitForReport(strLog, fJoinedMs, &figures.idleReport, alive))
        figures.notes.push_back("no idle report");
    // Sampled at the end of the idle phase, right before the push, as the base for the memory
    // rise.
    figures.idle = ReadProcSample(process.Pid());
    figures.fPushStartMs = MonotonicMs();
    std::printf("  server: pushing until the next report...\n");
    std::fflush(stdout);
    // The next window starts with the idle report, moments before the push.
    Push(load, figures,
         [&]
         {
             return FindReport(strLog, figures.idleReport.fTimeMs, &figures.pushReport) || !alive() ||
                    MonotonicMs() - figures.fPushStartMs > REPORT_WAIT_LIMIT_S * 1000.0;
         });
    // Read while the process still runs, before the clients leave and the signal ends it.
    figures.end = ReadProcSample(process.Pid());
    // Both windows need ticks to divide by, and the pushing window must not overlap the idle one;
    // otherwise PrintRun shows n/a for the stage.
    figures.bHaveReports = figures.idleReport.nTicks > 0 && figures.pushReport.nTicks > 0 &&
                           figures.pushReport.fWindowStartMs >= figures.idleReport.fTimeMs;
    load.Stop();
    figures.clients = load.Figures();
    // Has to be asked before SIGINT: it tells whether the server lived through the load, and after
    // the signal it would say nothing about that.
    figures.bLoaded = alive();
    process.Signal(SIGINT);
    int nStatus = -1;
    if (!process.WaitExit(&nStatus, EXIT_TIMEOUT_MS) || nStatus != 0)
        figures.notes.push_back("server exit status " + std::to_string(nStatus));
    return figures;
}

// The counterpart of RunServer for the bare push, which serves the store folder directly. Its
// clients connect without joining, so there is no spawn time, and it pushes for a fixed time, as
// there are no report windows to wait for.
STargetFigures RunBare(const SRun& run, const std::vector<SStoreFile>& store, const std::string& strStore,
                       const SOptions& options)
{
    STargetFigures figures;
    CServerProcess process;
    process.bAddRootOption = false;
    const uint16_t nPort = CServerProcess::FreeUdpPort();
    // The process is given more time than the phases need: with 30 s of pushing it gets 150 s,
    // against at most 30 s to connect, 10 s idle and 30 s of pushing.
    const int nLimit = static_cast<int>(options.fBareSeconds) + 120;
    if (!StartProcess(process, options.barePath,
                      {"--port", std::to_string(nPort), "--folder", strStore, "--max-connections",
                       std::to_string(run.files.size() + 1), "--seconds", std::to_string(nLimit)}) ||
        !process.WaitForOutput("listening", START_TIMEOUT_MS))
    {
        figures.notes.push_back("the bare push did not start: " + process.Stdout() + process.Stderr());
        return figures;
    }
    CDownloadLoad load(LoadFor(run, store, nPort, false));
    if (!load.Connect(CONNECT_TIMEOUT_MS))
        figures.notes.push_back(std::to_string(load.Connected()) + " clients connected");
    // The idle window runs from here to fPushStartMs and the pushing window from there to
    // fPushEndMs. They share only that border, and a "loop" line whose second spans it counts for
    // neither.
    const double fIdleStartMs = MonotonicMs();
    std::this_thread::sleep_for(std::chrono::seconds(BARE_IDLE_SECONDS));
    figures.idle = ReadProcSample(process.Pid());
    figures.fPushStartMs = MonotonicMs();
    std::printf("  bare push: %d clients connected; pushing for %.0f s...\n", load.Connected(), options.fBareSeconds);
    std::fflush(stdout);
    const auto end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.fBareSeconds));
    // Ends early if the process dies, so the rate is not thinned out by time without a sender.
    Push(load, figures, [&] { return Clock::now() >= end || !process.IsRunning(); });
    figures.end = ReadProcSample(process.Pid());
    const double fPushEndMs = MonotonicMs();
    figures.fIdleDrainUs = DrainPerLoopUs(process.Stdout(), fIdleStartMs, figures.fPushStartMs);
    figures.fPushDrainUs = DrainPerLoopUs(process.Stdout(), figures.fPushStartMs, fPushEndMs);
    load.Stop();
    figures.clients = load.Figures();
    figures.bLoaded = process.IsRunning();
    process.Signal(SIGINT);
    int nStatus = -1;
    process.WaitExit(&nStatus, EXIT_TIMEOUT_MS);
    return figures;
}

// MB here is 10^6 bytes while the file sizes are in MiB: 64 MiB in one second prints as 67.1. No
// time, as after a failed start, gives 0.
double MBps(uint64_t nBytes, double fSeconds)
{
    return fSeconds > 0.0 ? static_cast<double>(nBytes) / 1e6 / fSeconds : 0.0;
}

// The peak at the end against the resident size while idle, so a short spike during the push
// counts in full: 51200 KB idle and a peak of 61440 KB give 10 MiB.
double RiseMiB(const STargetFigures& f)
{
    return static_cast<double>(f.end.nPeakRssKb - f.idle.nRssKb) / 1024.0;
}

void PrintRun(const SRun& run, const STargetFigures& server, const STargetFigures& bare)
{
    std::printf("\n== %s ==\n", run.szName);
    for (const std::string& note : server.notes)
        std::printf("note (server)     %s\n", note.c_str());
    for (const std::string& note : bare.notes)
        std::printf("note (bare push)  %s\n", note.c_str());
    auto line = [](const char* szWhat, const STargetFigures& f)
    {
        // The huge start value gives way to the first client's rate, and an empty list prints 0 in
        // its place. Clients that never got in are in the list too, with 0 bytes, so they pull
        // down both the minimum and the average.
        double fMin = 1e30, fMax = 0.0;
        int nCompletions = 0, nBad = 0;
        for (const SClientFigures& c : f.clients)
        {
            const double fRate = MBps(c.nBytes, f.fSeconds);
            fMin = std::min(fMin, fRate);
            fMax = std::max(fMax, fRate);
            nCompletions += c.nCompletions;
            nBad += c.nBadFiles;
        }
        const double fTotal = MBps(f.nBytes, f.fSeconds);
        std::printf("%-10s %8.1f MB/s total, per client %.1f (min %.1f, max %.1f) over %.1f s; %d pushes "
                    "completed, %d bad files\n",
                    szWhat, fTotal, f.clients.empty() ? 0.0 : fTotal / static_cast<double>(f.clients.size()),
                    f.clients.empty() ? 0.0 : fMin, fMax, f.fSeconds, nCompletions, nBad);
        std::printf("%-10s memory idle %.1f MiB, peak %.1f MiB while pushing: rise %.1f MiB\n", "",
                    static_cast<double>(f.idle.nRssKb) / 1024.0, static_cast<double>(f.end.nPeakRssKb) / 1024.0,
                    RiseMiB(f));
    };
    line("server", server);
    line("bare push", bare);
    const double fServer = MBps(server.nBytes, server.fSeconds);
    const double fBare = MBps(bare.nBytes, bare.fSeconds);
    if (fBare > 0.0)
        std::printf("throughput ratio   %.2f (server / bare push; target at least 0.9)\n", fServer / fBare);
    std::printf("memory rise        server %.1f MiB, bare push %.1f MiB (target: server at most bare + 8 MiB)\n",
                RiseMiB(server), RiseMiB(bare));
    // Server only, since the bare push knows no spawn. Clients still at -1 got no spawn order and
    // stay out of the average; the printed count shows how many are in it.
    double fSpawnMin = 1e30, fSpawnMax = 0.0, fSpawnSum = 0.0;
    int nSpawns = 0;
    for (const SClientFigures& c : server.clients)
        if (c.fSpawnMs >= 0.0)
        {
            fSpawnMin = std::min(fSpawnMin, c.fSpawnMs);
            fSpawnMax = std::max(fSpawnMax, c.fSpawnMs);
            fSpawnSum += c.fSpawnMs;
            nSpawns++;
        }
    if (nSpawns > 0)
        std::printf("request to spawn   %.0f ms on average (min %.0f, max %.0f; %d of %zu clients)\n",
                    fSpawnSum / nSpawns, fSpawnMin, fSpawnMax, nSpawns, server.clients.size());
    else
        std::printf("request to spawn   n/a (no spawn order came)\n");
    if (server.bHaveReports)
    {
        const double fIdle = StagePerTickUs(server.idleReport);
        const double fPush = StagePerTickUs(server.pushReport);
        // The share of the window after the push began. With a window from 1000 to 31000 ms and a
        // push from 1600 it is 29400 / 30000, or 98%; the rest is idle time that slightly lowers
        // the pushing figure.
        const double fUnderLoad = (server.pushReport.fTimeMs - server.fPushStartMs) /
                                  (server.pushReport.fTimeMs - server.pushReport.fWindowStartMs);
        std::printf("%-18s %.2f us per tick pushing, %.2f us idle: ratio %.2f (target at most 1.1); %llu and %llu "
                    "ticks, %.1f%% of the pushing window under load\n",
                    PACKET_STAGE, fPush, fIdle, fIdle > 0.0 ? fPush / fIdle : 0.0,
                    static_cast<unsigned long long>(server.pushReport.nTicks),
                    static_cast<unsigned long long>(server.idleReport.nTicks), 100.0 * fUnderLoad);
    }
    else
        std::printf("%-18s n/a (no report windows of both kinds)\n", PACKET_STAGE);
    // The idle value is the divisor and must be above 0; both tests also drop the -1 of a window
    // without loops.
    if (bare.fIdleDrainUs > 0.0 && bare.fPushDrainUs >= 0.0)
        std::printf("%-18s bare push draining RakNet: %.2f us per loop pushing, %.2f us idle: ratio %.2f\n", "",
                    bare.fPushDrainUs, bare.fIdleDrainUs, bare.fPushDrainUs / bare.fIdleDrainUs);
}
}

int main(int argc, char** argv)
{
    SOptions options;
    if (!ParseOptions(argc, argv, &options))
    {
        Usage();
        return 2;
    }
    // A write to a pipe whose reader is gone then fails with an error instead of ending the bench.
    signal(SIGPIPE, SIG_IGN);
    // Goes into the environment before the first CServerProcess is made.
    if (options.bKeepDir)
        setenv("ORVX_E2E_KEEP_DIRS", "1", 1);

    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char szTemplate[] = "/tmp/orvx-dlbench-XXXXXX";
    if (!mkdtemp(szTemplate))
    {
        std::fprintf(stderr, "orvx-dlbench: no temporary folder\n");
        return 1;
    }
    const std::string strStore = szTemplate;
    std::printf("writing the store (one 64 MiB and ten 20 MiB files) to %s...\n", strStore.c_str());
    std::fflush(stdout);
    std::vector<SStoreFile> store;
    // The order fixes the indexes the runs use: 0 is the big file, 1 to 10 are the parts. Seed 64
    // lies outside the 0 to 9 of the parts, so the big file does not begin with the bytes of one
    // of them.
    store.push_back({"big.bin", WriteStoreFile(strStore + "/big.bin", 64 * MIB, 64), 64 * MIB});
    for (int i = 0; i < 10; i++)
    {
        const std::string strName = "part" + std::to_string(i) + ".bin";
        store.push_back(
            {strName, WriteStoreFile(strStore + "/" + strName, 20 * MIB, static_cast<uint32_t>(i)), 20 * MIB});
    }

    std::vector<SRun> runs;
    // Each test leaves out the other run's name, so "both" passes the two of them.
    if (options.run != "ten")
        runs.push_back({"one client, the 64 MiB file", {{0}}});
    if (options.run != "one")
    {
        SRun ten{"ten clients at once, each its own 20 MiB file", {}};
        for (int i = 0; i < 10; i++)
            ten.files.push_back({1 + i});
        runs.push_back(ten);
    }

    std::vector<std::pair<STargetFigures, STargetFigures>> results;
    for (const SRun& run : runs)
    {
        std::printf("run: %s\n", run.szName);
        std::fflush(stdout);
        // One target after the other, so that the two loads do not compete for the processor and
        // the loopback.
        STargetFigures server = RunServer(run, store, strStore, options);
        STargetFigures bare = RunBare(run, store, strStore, options);
        results.emplace_back(server, bare);
    }
    for (size_t i = 0; i < runs.size(); i++)
        PrintRun(runs[i], results[i].first, results[i].second);
    // Two results exist only with "both", and then the 64 MiB run is the first.
    if (results.size() == 2)
        std::printf("\nserver memory rise  %.1f MiB with the 64 MiB file, %.1f MiB with ten 20 MiB files (it should "
                    "not grow with the file size)\n",
                    RiseMiB(results[0].first), RiseMiB(results[1].first));
    std::fflush(stdout);

    if (!options.bKeepDir)
    {
        std::error_code error;
        fs::remove_all(strStore, error);
    }
    // Only a target that did not start or did not survive its load makes the exit code 1. Bad
    // files, missed ratios and clients that stayed out are printed but leave it at 0.
    for (const auto& [server, bare] : results)
        if (!server.bLoaded || !bare.bLoaded)
            return 1;
    return 0;
}
