// orvx-loadgen: puts a sync load on the server, or on the bare RakNet relay
// (orvx-barerelay), over loopback and prints what it costs: relayed messages
// and bytes per second, relay latency, the target's CPU time and peak
// memory, and for the server the stage timings of its performance report.
// With --target both (the default) it runs the same load against both and
// prints the server's CPU per relayed message against the bare relay's.
//
// Every phase has a time limit and the run ends by itself; nothing is sent
// anywhere but 127.0.0.1.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/loadgen/benchlog.h"
#include "bench/loadgen/loadrun.h"
#include "bench/loadgen/procstats.h"
#include "tests/e2e/harness/serverprocess.h"

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Passed to WaitForOutput: how long the server may take to print its start line before the run is
// given up with a note.
constexpr int SERVER_START_TIMEOUT_MS = 20000;
constexpr int RELAY_START_TIMEOUT_MS = 10000;
// Used three ways: the clients' own join limit, the base of the longer wait in RunTarget, and a
// part of the lifetime given to the bare relay. Raising it lengthens all three.
constexpr int JOIN_TIMEOUT_MS = 30000;
constexpr int EXIT_TIMEOUT_MS = 15000;
// The server reports its stage timings every 30 s; waiting for a report
// whose whole window is under load may take two of them.
constexpr double STAGE_WAIT_LIMIT_S = 65.0;
// Names the copied .so file and the plugins entry in server.cfg alike, so the two cannot drift
// apart.
constexpr const char* BENCH_PLUGIN_NAME = "benchmode";
constexpr const char* BENCH_LOG_FILE = "benchmode.txt";

// One run loads exactly one of these. The option value "both" has no entry here: main turns it
// into separate RunTarget calls.
enum ETarget
{
    TARGET_SERVER,
    TARGET_BARE
};

// The command line after parsing. The defaults hold for whatever is not given, and ParseOptions
// checks ranges and combinations, so RunTarget uses the values without checking again.
struct SOptions
{
    std::string target = "both";
    // Also becomes maxplayers in the server's configuration and --max-connections of the bare
    // relay, so a target started here has a slot for each client.
    int nClients = 100;
    int nRate = 30;
    int nThreads = 4;
    double fDuration = 20.0;
    // An upper limit in seconds, not a fixed pause: it is the time WaitAllSeeAll is given. Running
    // out adds a note and the measurement goes ahead.
    double fWarmup = 5.0;
    int nPollUs = 500;
    // The three default paths are macros that the build has to define; without them this does not
    // compile.
    std::string serverPath = ORVX_LOADGEN_SERVER;
    std::string barePath = ORVX_LOADGEN_BARE_RELAY;
    std::string pluginPath = ORVX_LOADGEN_BENCH_PLUGIN;
    // 0 means the tool starts its own target on a free port. Another value means a target is
    // already listening there, and the tool neither starts nor stops it.
    int nPort = 0;
    // Matters with nPort alone: for a target started here the process's own pid replaces it.
    int nPid = 0;
    std::string reportFile;
    // "next", "full" or "none". It decides how long the load stays on after the measurement, and
    // which report FindStageReport picks.
    std::string stageWait = "next";
    bool bBroadcast = false;
    bool bKeepDir = false;
    // True stands for immediate and false for high, the two words --send-priority accepts.
    // PrintResult names the priority beside the latency, because the figures depend on it.
    bool bImmediate = true;
    int nVehicles = 0;
    bool bDrive = false;
    int nObjects = 0;
    bool bMoveObjects = false; // set per run: the objects run is made twice
    int nPickups = 0;
};

// What one RunTarget call found out. It is filled in phase by phase, and bStarted and bLoaded tell
// how far the run got, so the printing code must look at them before it uses the later fields.
struct STargetResult
{
    std::string name;
    std::string variant;   // what sets this run apart from the other of its target
    bool bStarted = false; // the target was there to be loaded
    bool bLoaded = false;  // the load ran; the figures mean something
    // Problems are gathered here as text instead of ending the program. A result with notes can
    // still hold usable figures; bLoaded decides that.
    std::vector<std::string> notes;
    double fJoinSeconds = 0.0;
    double fWarmupSeconds = 0.0;
    bool bAllSeeAll = false;
    double fMeasureSeconds = 0.0;
    SLoadTotals totals;
    // CPU time is the difference between the two samples. The memory fields of procEnd are
    // replaced later in the run, after the wait for a stage report, while its CPU field is not.
    SProcSample procStart, procEnd;
    // The same samples for this tool's own process, printed as its own CPU line.
    SProcSample selfStart, selfEnd;
    bool bHaveLog = false;
    SBenchLog log;
    int nReport = -1; // index into log.reports
    // Taken from MonotonicMs and compared directly with the times in the plugin's reports, so both
    // sides must count milliseconds on the same clock.
    double fLoadStartMs = 0.0, fLoadEndMs = 0.0, fMeasureStartMs = 0.0, fMeasureEndMs = 0.0;
    // Stays -1 unless WaitExit stores a status, which is also the case for a target that was not
    // started here.
    int nExitStatus = -1;
    bool bOwnProcess = false;
    std::string stderrText;
};

// main calls this whenever ParseOptions returns false, --help included, and exits with 2. The
// ranges and defaults in the text are typed by hand and have to follow ParseOptions and SOptions;
// the four %s are filled in order by the arguments at the end.
void Usage()
{
    std::printf("usage: orvx-loadgen [options]\n"
                "  --target server|bare|both  what to load (both: the server, then the bare relay; default both)\n"
                "  --clients N                RakNet clients, 1..100 (100)\n"
                "  --rate R                   on-foot syncs per second and client, 1..200 (30)\n"
                "  --duration S               measured seconds, 1..600 (20)\n"
                "  --warmup S                 at most this long for everybody to see everybody, 0..60 (5)\n"
                "  --threads T                worker threads driving the clients, 1..64 (4)\n"
                "  --poll-us U                worker sleep between rounds, 50..10000 (500)\n"
                "  --server PATH              server binary (%s)\n"
                "  --bare-relay PATH          bare relay binary (%s)\n"
                "  --plugin PATH              bench plugin (%s)\n"
                "  --broadcast                the bare relay sends with one broadcast call per record\n"
                "  --send-priority immediate|high  RakNet priority of the clients' sync (immediate); RakNet holds\n"
                "                             a high-priority send for the client's next update round, up to 10 ms\n"
                "  --stage-wait next|full|none  keep the load on until the server's next stage report (next),\n"
                "                             until one whose whole window was under load (full), or not (none)\n"
                "  --port P                   load a target already listening on 127.0.0.1:P (one target only)\n"
                "  --pid PID                  with --port: read CPU and memory of this process\n"
                "  --report-file PATH         with --port: the bench plugin's %s\n"
                "  --keep-dir                 keep the target's temporary folder\n"
                "  --vehicles N               the server's vehicle pool filled with N vehicles, 0..1000, one beside\n"
                "                             each client (0)\n"
                "  --drive                    with --vehicles: every client drives his vehicle, sending driver\n"
                "                             sync at --rate instead of on-foot sync\n"
                "  --objects N                the server's object pool filled with N objects, 0..3000, spread over\n"
                "                             the map; the server is loaded twice, objects static and each moving\n"
                "                             back and forth (0)\n"
                "  --pickups N                the server's pickup pool filled with N pickups, 0..2000, one beside\n"
                "                             each client, the rest across the map (0)\n",
                ORVX_LOADGEN_SERVER, ORVX_LOADGEN_BARE_RELAY, ORVX_LOADGEN_BENCH_PLUGIN, BENCH_LOG_FILE);
}

// Accepts the text if strtod consumed it to the end and the value lies within the limits, both
// included. On failure *pOut keeps its old value, so the default in SOptions survives.
bool ParseNumber(const char* szText, double fMin, double fMax, double* pOut)
{
    char* pEnd = nullptr;
    const double fValue = std::strtod(szText, &pEnd);
    // "12x" fails because pEnd stops at the x. The range test is written as a negated "inside"
    // test so that NaN, for which each comparison is false, is refused as well.
    if (!pEnd || *pEnd != '\0' || !(fValue >= fMin && fValue <= fMax))
        return false;
    *pOut = fValue;
    return true;
}

// Goes through ParseNumber, so any spelling of a whole number will do: "30", "30.0" and "3e1" give
// 30, while "30.5" is refused.
bool ParseInt(const char* szText, int nMin, int nMax, int* pOut)
{
    double fValue = 0.0;
    // The range check must come first: it guarantees that the value fits an int, and converting a
    // double outside that range would be undefined.
    if (!ParseNumber(szText, nMin, nMax, &fValue) || fValue != static_cast<double>(static_cast<int>(fValue)))
        return false;
    *pOut = static_cast<int>(fValue);
    return true;
}

// Walks the arguments once, then checks the combinations. It returns false for --help without a
// message and for errors after one on stderr. Options may come in any order, and when one is
// repeated the last value stands.
bool ParseOptions(int argc, char** argv, SOptions* pOptions)
{
    SOptions& o = *pOptions;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const char* szValue = i + 1 < argc ? argv[i + 1] : nullptr;
        bool bOk = true;
        // Flags clear this. It decides whether the next argument is skipped as a value and whether
        // the error message quotes it.
        bool bTakesValue = true;
        if (arg == "--help" || arg == "-h")
            return false;
        else if (arg == "--broadcast")
            o.bBroadcast = true, bTakesValue = false;
        else if (arg == "--keep-dir")
            o.bKeepDir = true, bTakesValue = false;
        else if (arg == "--drive")
            o.bDrive = true, bTakesValue = false;
        else if (arg == "--send-priority")
            o.bImmediate = std::string(szValue) == "immediate", bOk = o.bImmediate || std::string(szValue) == "high";
        else if (!szValue)
            bOk = false;
        else if (arg == "--target")
            o.target = szValue, bOk = o.target == "server" || o.target == "bare" || o.target == "both";
        else if (arg == "--vehicles")
            bOk = ParseInt(szValue, 0, 1000, &o.nVehicles);
        else if (arg == "--objects")
            bOk = ParseInt(szValue, 0, 3000, &o.nObjects);
        else if (arg == "--pickups")
            bOk = ParseInt(szValue, 0, 2000, &o.nPickups);
        else if (arg == "--clients")
            bOk = ParseInt(szValue, 1, 100, &o.nClients);
        else if (arg == "--rate")
            bOk = ParseInt(szValue, 1, 200, &o.nRate);
        else if (arg == "--duration")
            bOk = ParseNumber(szValue, 1.0, 600.0, &o.fDuration);
        else if (arg == "--warmup")
            bOk = ParseNumber(szValue, 0.0, 60.0, &o.fWarmup);
        else if (arg == "--threads")
            bOk = ParseInt(szValue, 1, 64, &o.nThreads);
        else if (arg == "--poll-us")
            bOk = ParseInt(szValue, 50, 10000, &o.nPollUs);
        else if (arg == "--server")
            o.serverPath = szValue;
        else if (arg == "--bare-relay")
            o.barePath = szValue;
        else if (arg == "--plugin")
            o.pluginPath = szValue;
        else if (arg == "--stage-wait")
            o.stageWait = szValue, bOk = o.stageWait == "next" || o.stageWait == "full" || o.stageWait == "none";
        else if (arg == "--port")
            bOk = ParseInt(szValue, 1, 65535, &o.nPort);
        else if (arg == "--pid")
            bOk = ParseInt(szValue, 1, 1 << 30, &o.nPid);
        else if (arg == "--report-file")
            o.reportFile = szValue;
        else
            bOk = false;
        if (!bOk)
        {
            std::fprintf(stderr, "orvx-loadgen: bad option %s%s%s\n", arg.c_str(), szValue && bTakesValue ? " " : "",
                         szValue && bTakesValue ? szValue : "");
            return false;
        }
        // Skips the value just used. With "--rate 30 --drive" this moves i from --rate to 30, and
        // the loop's own step then lands on --drive.
        if (bTakesValue)
            ++i;
    }
    // Checked after the loop because --drive, --vehicles and --clients may come in any order. Each
    // client needs a vehicle of his own, so 100 clients with 99 vehicles are refused.
    if (o.bDrive && o.nVehicles < o.nClients)
    {
        std::fprintf(stderr, "orvx-loadgen: --drive needs a vehicle for every client (--vehicles)\n");
        return false;
    }
    // A given port leads to one listening target, while "both" needs two. As "both" is the
    // default, --port requires an explicit --target.
    if (o.nPort != 0 && o.target == "both")
    {
        std::fprintf(stderr, "orvx-loadgen: --port needs --target server or --target bare\n");
        return false;
    }
    return true;
}

// Runs a binary through the test harness's process runner, which takes the
// path from the environment.
bool StartProcess(CServerProcess& process, const std::string& path, const std::vector<std::string>& args)
{
    // The variable is set just around Start, so server and relay can be started in turn with
    // different paths. This relies on Start having read it by the time it returns.
    setenv("ORVX_SERVER_BINARY", path.c_str(), 1);
    const bool bStarted = process.Start(args);
    unsetenv("ORVX_SERVER_BINARY");
    return bStarted;
}

// Keeps the end of the text, where the last messages of a failed process are. Longer text is cut
// to its last nMax bytes behind "...", so the result has at most nMax + 3 bytes.
std::string Tail(const std::string& text, size_t nMax = 600)
{
    return text.size() <= nMax ? text : "..." + text.substr(text.size() - nMax);
}

// Returns the index of the first report that fits the mode, or -1. "full" wants a window that
// began after the load did; any other mode wants a report written after measuring began, even if
// its window started earlier. With the load from 10000 ms, measuring from 15000 ms and windows 0
// to 20000 and 20000 to 50000, "next" picks the first and "full" the second.
int FindStageReport(const SBenchLog& log, const std::string& mode, double fLoadStartMs, double fMeasureStartMs)
{
    for (size_t i = 0; i < log.reports.size(); ++i)
    {
        const SStageReport& report = log.reports[i];
        if (mode == "full" ? report.fWindowStartMs >= fLoadStartMs : report.fTimeMs > fMeasureStartMs)
            return static_cast<int>(i);
    }
    return -1;
}

// Carries out one complete run: start the target or use the one given, connect the clients, warm
// up, measure, keep the load on for a stage report, stop. Failures end up in notes. A target that
// does not start returns early with bStarted false; if no client gets in, the measurement is
// skipped but the stopping steps still run.
STargetResult RunTarget(ETarget target, const SOptions& options)
{
    STargetResult result;
    result.name = target == TARGET_SERVER ? "Orvex server" : "bare relay";
    // Stays empty when the target was given by --port. Later code takes that as "not ours": it is
    // assumed to be alive and gets no signal at the end.
    std::unique_ptr<CServerProcess> pProcess;
    // The cast loses nothing, since ParseOptions limits the port to 65535.
    uint16_t nPort = static_cast<uint16_t>(options.nPort);
    pid_t pid = options.nPid;
    std::string logPath = options.reportFile;

    // Set before the process object is made, so the harness finds the variable whenever it looks.
    // It stays set for the later runs of this program too.
    if (options.bKeepDir)
        setenv("ORVX_E2E_KEEP_DIRS", "1", 1);
    if (nPort == 0)
    {
        pProcess = std::make_unique<CServerProcess>();
        result.bOwnProcess = true;
        nPort = CServerProcess::FreeUdpPort();
        if (pProcess->Dir().empty() || nPort == 0)
        {
            result.notes.push_back("no temporary folder or no free port");
            return result;
        }
        bool bReady = false;
        if (target == TARGET_SERVER)
        {
            std::error_code error;
            // With the error argument copy_file reports failure instead of throwing. It creates no
            // folders, so plugins must already exist in the target's folder.
            fs::copy_file(options.pluginPath, pProcess->Dir() + "/plugins/" + BENCH_PLUGIN_NAME + ".so", error);
            if (error)
            {
                result.notes.push_back("cannot copy the bench plugin " + options.pluginPath + ": " + error.message());
                return result;
            }
            // Both files must be there before the server starts. Just a server started here gets
            // these settings; one reached through --port has to be set up beforehand to match the
            // options.
            pProcess->WriteFile("server.cfg", "port " + std::to_string(nPort) + "\nmaxplayers " +
                                                  std::to_string(options.nClients) + "\nplugins " + BENCH_PLUGIN_NAME +
                                                  "\nservername Orvex load test\n");
            // The bench plugin fills the vehicle pool and seats the drivers.
            pProcess->WriteFile("benchmode.cfg", "vehicles " + std::to_string(options.nVehicles) + "\ndrive " +
                                                     (options.bDrive ? "1" : "0") + "\nobjects " +
                                                     std::to_string(options.nObjects) + "\nmove " +
                                                     (options.bMoveObjects ? "1" : "0") + "\npickups " +
                                                     std::to_string(options.nPickups) + "\n");
            // The wait is skipped if the process could not be started. The text must match what
            // the server prints, or each run ends after the timeout with "did not start".
            bReady = StartProcess(*pProcess, options.serverPath, {}) &&
                     pProcess->WaitForOutput("** Started Orvex 0.4 Server **", SERVER_START_TIMEOUT_MS);
            // The plugin's file is looked for in the target's own folder, which replaces a path
            // given with --report-file.
            logPath = pProcess->Dir() + "/" + BENCH_LOG_FILE;
        }
        else
        {
            // The harness would add the server's root option; the relay has none.
            pProcess->bAddRootOption = false;
            // The relay's lifetime in whole seconds: the join limit, warm-up and measurement plus
            // 60 s to spare. With the defaults that is 30 + 5 + 20 + 60 = 115. The wait for a
            // stage report needs no share, because the relay has none.
            const double fLimit = JOIN_TIMEOUT_MS / 1000.0 + options.fWarmup + options.fDuration + 60.0;
            std::vector<std::string> args = {"--port",
                                             std::to_string(nPort),
                                             "--max-connections",
                                             std::to_string(options.nClients),
                                             "--seconds",
                                             std::to_string(static_cast<int>(fLimit))};
            if (options.bBroadcast)
                args.push_back("--broadcast");
            bReady = StartProcess(*pProcess, options.barePath, args) &&
                     pProcess->WaitForOutput("listening", RELAY_START_TIMEOUT_MS);
        }
        // The end of the target's output goes into the note, since it often holds the reason for
        // the failure.
        if (!bReady)
        {
            std::string note = "the target did not start";
            if (!pProcess->Stdout().empty())
                note += "; stdout: " + Tail(pProcess->Stdout());
            if (!pProcess->Stderr().empty())
                note += "; stderr: " + Tail(pProcess->Stderr());
            result.notes.push_back(note);
            return result;
        }
        result.bStarted = true;
        pid = pProcess->Pid();
        std::printf("%s started: pid %d, 127.0.0.1:%u, folder %s\n", result.name.c_str(), static_cast<int>(pid), nPort,
                    pProcess->Dir().c_str());
    }
    else
    {
        // Nothing is checked here; whether something is really listening shows when the clients
        // connect.
        result.bStarted = true;
        std::printf("%s on 127.0.0.1:%u%s\n", result.name.c_str(), nPort,
                    pid > 0 ? (", pid " + std::to_string(pid)).c_str() : ", no pid: no CPU or memory figures");
    }
    std::fflush(stdout);

    // A target that is not ours counts as running, so its loss shows in the figures and not in a
    // note.
    auto processAlive = [&] { return !pProcess || pProcess->IsRunning(); };

    SLoadOptions loadOptions;
    loadOptions.nClients = options.nClients;
    loadOptions.nRate = options.nRate;
    loadOptions.nThreads = options.nThreads;
    loadOptions.nPort = nPort;
    // The server's clients have to join the game before they count, while for the bare relay a
    // connection is enough. Driver sync, set below, is likewise for the server alone.
    loadOptions.bJoin = target == TARGET_SERVER;
    loadOptions.nJoinTimeoutMs = JOIN_TIMEOUT_MS;
    loadOptions.nPollUs = options.nPollUs;
    loadOptions.bImmediateSends = options.bImmediate;
    loadOptions.bDrive = options.bDrive && target == TARGET_SERVER;
    CLoadRun run(loadOptions);

    const auto joinStart = Clock::now();
    run.Start();
    // Waits 10 s longer than the clients' own limit, 40 s in all, so that they can give up first.
    // Running out is not fatal: the run goes on with those who got in.
    if (!run.WaitConnected(JOIN_TIMEOUT_MS + 10000))
        result.notes.push_back("joining did not finish in time");
    result.fJoinSeconds = std::chrono::duration<double>(Clock::now() - joinStart).count();
    const int nJoined = run.JoinedClients();
    std::printf("  %d of %d clients %s in %.2f s\n", nJoined, options.nClients,
                target == TARGET_SERVER ? "joined" : "connected", result.fJoinSeconds);
    std::fflush(stdout);

    if (nJoined > 0)
    {
        // Taken before the first sync is sent, so a report window that begins after this time has
        // the load on from its first moment.
        result.fLoadStartMs = MonotonicMs();
        const auto warmupStart = Clock::now();
        run.StartSending();
        result.bAllSeeAll = run.WaitAllSeeAll(static_cast<int>(options.fWarmup * 1000.0));
        result.fWarmupSeconds = std::chrono::duration<double>(Clock::now() - warmupStart).count();
        if (!result.bAllSeeAll)
            result.notes.push_back("not every client received relays from every other one within the warm-up");

        std::printf("  measuring %.1f s at %d syncs/s per client...\n", options.fDuration, options.nRate);
        std::fflush(stdout);
        // The samples are taken just outside the measuring window, before it opens and after it
        // closes. The CPU time therefore covers all the messages counted, plus a sliver on either
        // side.
        result.procStart = ReadProcSample(pid);
        result.selfStart = ReadProcSample(getpid());
        result.fMeasureStartMs = MonotonicMs();
        const auto measureStart = Clock::now();
        run.SetMeasuring(true);
        const auto measureEnd = measureStart + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(options.fDuration));
        // Sleeps in slices of at most 100 ms so that a target that exits is noticed soon. With 250
        // ms left it sleeps 100, with 40 left 40; under 1 ms the count rounds to 0 and is raised
        // to 1, which keeps the loop from spinning.
        while (Clock::now() < measureEnd && processAlive())
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(
                100,
                std::max<long long>(
                    1, std::chrono::duration_cast<std::chrono::milliseconds>(measureEnd - Clock::now()).count()))));
        run.SetMeasuring(false);
        // The time that really passed, not the one asked for, so rates stay right when the loop
        // ended early or slept past the end.
        result.fMeasureSeconds = std::chrono::duration<double>(Clock::now() - measureStart).count();
        result.fMeasureEndMs = MonotonicMs();
        result.procEnd = ReadProcSample(pid);
        result.selfEnd = ReadProcSample(getpid());
        result.bLoaded = true;
        if (!processAlive())
            result.notes.push_back("the target exited during the load");

        // The clients go on sending during this wait, but measuring is already off and the CPU
        // samples are taken, so its length does not change the CPU figures.
        if (target == TARGET_SERVER && !logPath.empty() && options.stageWait != "none" && processAlive())
        {
            const auto waitEnd = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double>(STAGE_WAIT_LIMIT_S));
            bool bAnnounced = false;
            // Reads the whole file again each round, four times a second. If a fitting report came
            // in during the measurement, the loop body does not run at all.
            while (FindStageReport(ReadBenchLog(logPath), options.stageWait, result.fLoadStartMs,
                                   result.fMeasureStartMs) < 0)
            {
                if (Clock::now() >= waitEnd || !processAlive())
                {
                    result.notes.push_back("no stage report arrived while waiting");
                    break;
                }
                if (!bAnnounced)
                {
                    std::printf("  keeping the load on until the server's stage report (every 30 s)...\n");
                    std::fflush(stdout);
                    bAnnounced = true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
            }
        }
        // Later than fMeasureEndMs by the length of the wait. PrintResult uses it to work out how
        // much of the report's window was under load.
        result.fLoadEndMs = MonotonicMs();
        // VmHWM is the peak so far; read it while the load is still on.
        const SProcSample last = ReadProcSample(pid);
        // Replaces the memory figures alone. Taking the CPU time from this sample too would charge
        // the wait to the messages of the measurement. If the process can no longer be read, the
        // earlier figures stay.
        if (last.bValid)
            result.procEnd.nPeakRssKb = last.nPeakRssKb, result.procEnd.nRssKb = last.nRssKb;
    }
    else
        result.notes.push_back("no client could " + std::string(target == TARGET_SERVER ? "join" : "connect"));

    // The load must end before the totals are read, and before the plugin's file is read below, so
    // that the clients' leaving is already under way.
    run.Stop();
    result.totals = run.Totals();

    if (target == TARGET_SERVER && !logPath.empty())
    {
        // The plugin writes its lines as things happen; give the leaves a moment.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        result.log = ReadBenchLog(logPath);
        result.bHaveLog = result.log.bFound;
        // Without a wait the "next" rule still applies: a report that happened to arrive during
        // the measurement is used.
        result.nReport = FindStageReport(result.log, options.stageWait == "full" ? "full" : "next", result.fLoadStartMs,
                                         result.fMeasureStartMs);
    }
    if (pProcess)
    {
        // SIGINT asks for an orderly stop, with up to 15 s for it. Reading stderr after the wait
        // includes what the target printed while shutting down.
        pProcess->Signal(SIGINT);
        if (!pProcess->WaitExit(&result.nExitStatus, EXIT_TIMEOUT_MS))
            result.notes.push_back("the target did not stop on SIGINT");
        result.stderrText = pProcess->Stderr();
    }
    return result;
}

// Gives 0 instead of dividing by zero when no time was measured.
double PerSecond(double fValue, double fSeconds)
{
    return fSeconds > 0.0 ? fValue / fSeconds : 0.0;
}

// Decimal megabytes of 1,000,000 bytes. The memory lines divide kilobytes by 1024 instead, so the
// two units differ slightly.
double MB(double fBytes)
{
    return fBytes / 1e6;
}

// CPU microseconds per relayed message, or a negative value when unknown.
double CpuPerRelayUs(const STargetResult& r)
{
    // Both figures come from the same measuring window. For example, 2.4 s of CPU over 600,000
    // relays gives 4 us. With no relays there is nothing to divide by, and -1 says so.
    if (!r.bLoaded || !r.procStart.bValid || !r.procEnd.bValid || r.totals.nRelays == 0)
        return -1.0;
    return (r.procEnd.fCpuSeconds - r.procStart.fCpuSeconds) * 1e6 / static_cast<double>(r.totals.nRelays);
}

// The pointer leads into r's own log, so it must not outlive r. Null means that no report fitted.
const SStageReport* ChosenReport(const STargetResult& r)
{
    return r.nReport >= 0 ? &r.log.reports[static_cast<size_t>(r.nReport)] : nullptr;
}

// Microseconds per tick spent in the named stage of the chosen report.
double StagePerTickUs(const STargetResult& r, const char* szName)
{
    const SStageReport* pReport = ChosenReport(r);
    // Three cases give -1: no report, a report without ticks, and a stage name that is not in it.
    // The name must match the report's text exactly.
    if (!pReport || pReport->nTicks == 0)
        return -1.0;
    for (const auto& stage : pReport->stages)
        if (stage.first == szName)
            return static_cast<double>(stage.second) / static_cast<double>(pReport->nTicks);
    return -1.0;
}

// szTarget is a finished piece of text, with its leading space, printed after the figure; pass ""
// where no target is set. The stage time comes in microseconds and is shown in milliseconds.
void PrintStagePerTick(const STargetResult& r, const char* szStage, const char* szTarget)
{
    const double fUs = StagePerTickUs(r, szStage);
    if (fUs < 0)
        std::printf("%-24s n/a (no stage report)\n", szStage);
    else
        std::printf("%-24s %.4f ms per tick%s\n", szStage, fUs / 1000.0, szTarget);
}

// Prints as much as the run allows: notes in any case, the setup once the target was there, the
// figures once the load ran. The options must be those of this very run, since the object section
// takes "moving" or "static" from them.
void PrintResult(const STargetResult& r, const SOptions& options)
{
    const SLoadTotals& t = r.totals;
    const double fSeconds = r.fMeasureSeconds;
    std::printf("\n== %s%s: %d clients x %d syncs/s, %.1f s measured ==\n", r.name.c_str(), r.variant.c_str(),
                options.nClients, options.nRate, fSeconds);
    for (const std::string& note : r.notes)
        std::printf("note           %s\n", note.c_str());
    if (!r.bStarted)
        return;
    // Tells the targets apart by the name RunTarget gave them, so this text and the one there must
    // stay the same.
    const bool bServer = r.name == "Orvex server";
    std::printf("setup          %d/%d %s in %.2f s", t.nJoined, options.nClients, bServer ? "joined" : "connected",
                r.fJoinSeconds);
    if (bServer)
        std::printf("; spawn orders %d, own spawn requests %d", t.nSpawnMessages, t.nSpawnFallbacks);
    std::printf("; everybody saw everybody: %s after %.2f s\n", r.bAllSeeAll ? "yes" : "no", r.fWarmupSeconds);
    if (bServer)
        std::printf(
            "visibility     streamed in per client min/avg/max %d/%.1f/%d; relays came from %d/%.1f/%d others\n",
            t.nStreamedMin, t.fStreamedAvg, t.nStreamedMax, t.nSendersMin, t.fSendersAvg, t.nSendersMax);
    else
        std::printf("visibility     relays came from min/avg/max %d/%.1f/%d others\n", t.nSendersMin, t.fSendersAvg,
                    t.nSendersMax);
    if (r.bHaveLog)
        std::printf("bench plugin   %d joins: SetPlayerWorld done %d, SetPlayerPosition done %d, SpawnPlayer done "
                    "%d; %d spawned\n",
                    r.log.nJoined, r.log.nWorldSet, r.log.nPositionSet, r.log.nSpawnCalled, r.log.nSpawned);
    if (!r.bLoaded)
        return;

    // Each sync should reach everyone but its sender. 100 clients at 30 per second for 20 s send
    // 60,000, so 60,000 x 99 = 5,940,000 relays would be 100%. The lower limit of 0 covers a run
    // in which nobody joined.
    const double fExpected = static_cast<double>(t.nSyncSent) * std::max(0, t.nJoined - 1);
    std::printf("sync sent      %llu (%.0f/s)%s\n", static_cast<unsigned long long>(t.nSyncSent),
                PerSecond(static_cast<double>(t.nSyncSent), fSeconds),
                t.nLateSends ? (", " + std::to_string(t.nLateSends) + " skipped: the load tool fell behind").c_str()
                             : "");
    std::printf("relayed        %llu messages (%.0f/s), %.1f%% of sent x %d viewers; %.2f MB (%.2f MB/s)\n",
                static_cast<unsigned long long>(t.nRelays), PerSecond(static_cast<double>(t.nRelays), fSeconds),
                fExpected > 0 ? 100.0 * static_cast<double>(t.nRelays) / fExpected : 0.0, std::max(0, t.nJoined - 1),
                MB(static_cast<double>(t.nRelayBytes)), MB(PerSecond(static_cast<double>(t.nRelayBytes), fSeconds)));
    std::printf("wire           in %.2f MB/s, out %.2f MB/s (RakNet datagram payload, all clients)\n",
                MB(PerSecond(static_cast<double>(t.nWireBytesIn), fSeconds)),
                MB(PerSecond(static_cast<double>(t.nWireBytesOut), fSeconds)));
    std::printf(
        "oddities       own record back %llu, wrong id byte %llu, unmatched %llu; other messages %llu (%llu B)\n",
        static_cast<unsigned long long>(t.nSelfRelays), static_cast<unsigned long long>(t.nWrongSender),
        static_cast<unsigned long long>(t.nUnmatched), static_cast<unsigned long long>(t.nOtherMessages),
        static_cast<unsigned long long>(t.nOtherBytes));
    // Percentiles are asked for as fractions, 0.99 for p99, and just when there are samples to
    // take them from.
    if (t.latency.Samples() > 0)
        std::printf("latency        p50 %.2f ms, p99 %.2f ms, max %.2f ms (%llu samples, send to receipt, clients "
                    "sending %s)\n",
                    t.latency.PercentileMs(0.50), t.latency.PercentileMs(0.99), t.latency.MaxMs(),
                    static_cast<unsigned long long>(t.latency.Samples()),
                    options.bImmediate ? "IMMEDIATE_PRIORITY" : "HIGH_PRIORITY");
    else
        std::printf("latency        no samples: nothing was relayed\n");

    if (r.procStart.bValid && r.procEnd.bValid)
    {
        // Set against one core: 5 s of CPU in 20 s is 25%, and a target with several busy threads
        // can go above 100%.
        const double fCpu = r.procEnd.fCpuSeconds - r.procStart.fCpuSeconds;
        const double fPerRelay = CpuPerRelayUs(r);
        std::printf("%-14s %.2f s in %.1f s (%.0f%% of one core)", bServer ? "server CPU" : "relay CPU", fCpu, fSeconds,
                    100.0 * PerSecond(fCpu, fSeconds));
        if (fPerRelay >= 0)
            std::printf("; %.3f us per relayed message\n", fPerRelay);
        else
            std::printf("; per relayed message: n/a (no relays)\n");
        std::printf("%-14s peak %.1f MB (VmHWM), %.1f MB at the end of the load (VmRSS)\n",
                    bServer ? "server memory" : "relay memory", r.procEnd.nPeakRssKb / 1024.0,
                    r.procEnd.nRssKb / 1024.0);
    }
    else
        std::printf("CPU, memory    n/a (no process to read)\n");
    if (r.selfStart.bValid && r.selfEnd.bValid)
        std::printf("load tool CPU  %.2f s in %.1f s\n", r.selfEnd.fCpuSeconds - r.selfStart.fCpuSeconds, fSeconds);

    if (bServer)
    {
        const SStageReport* pReport = ChosenReport(r);
        if (!pReport)
            std::printf("stage report   %s\n", r.bHaveLog ? "none covering the load" : "n/a (no bench plugin file)");
        else
        {
            const double fWindowS = (pReport->fTimeMs - pReport->fWindowStartMs) / 1000.0;
            // The overlap of the report's window with the load: the earlier end minus the later
            // start. A window from 10000 to 40000 ms and a load from 25000 to 50000 ms share 15 s.
            // Where they do not meet the difference is negative and becomes 0.
            const double fUnderLoadS = std::max(0.0, std::min(pReport->fTimeMs, r.fLoadEndMs) -
                                                         std::max(pReport->fWindowStartMs, r.fLoadStartMs)) /
                                       1000.0;
            std::printf("stage report   window %.1f s, %.1f s of it under load; %llu ticks (%.0f/s), %llu with sync, "
                        "%llu sync updates, longest tick gap %.1f ms\n",
                        fWindowS, fUnderLoadS, static_cast<unsigned long long>(pReport->nTicks),
                        PerSecond(static_cast<double>(pReport->nTicks), fWindowS),
                        static_cast<unsigned long long>(pReport->nSyncedTicks),
                        static_cast<unsigned long long>(pReport->nUpdates), pReport->fLongestFrameMs);
            std::printf("               %-26s %14s %12s %16s\n", "stage", "total us", "us per tick",
                        "us per sync tick");
            // Each total is divided twice, by all ticks and by those that had sync. 6000 us over
            // 3000 ticks, 1500 of them with sync, prints 2.00 and 4.00. A count of zero prints 0.
            for (const auto& stage : pReport->stages)
                std::printf("               %-26s %14llu %12.2f %16.2f\n", stage.first.c_str(),
                            static_cast<unsigned long long>(stage.second),
                            pReport->nTicks ? static_cast<double>(stage.second) / static_cast<double>(pReport->nTicks)
                                            : 0.0,
                            pReport->nSyncedTicks
                                ? static_cast<double>(stage.second) / static_cast<double>(pReport->nSyncedTicks)
                                : 0.0);
        }
    }
    if (bServer && options.nVehicles > 0)
    {
        // What a full pool costs per tick, against the targets set for 1000 vehicles.
        const std::string strUse = options.bDrive ? std::to_string(options.nClients) +
                                                        " driving; seated again after a lapsed entry " +
                                                        std::to_string(r.log.nReseated)
                                                  : "idle";
        std::printf("vehicles       %d, %s\n", options.nVehicles, strUse.c_str());
        // The limit depends on the use: driven vehicles are allowed twice the time of idle ones.
        PrintStagePerTick(r, "Processing vehicles",
                          options.bDrive ? " (target below 0.2 ms with 100 drivers at 30 Hz)"
                                         : " (target below 0.1 ms idle)");
        PrintStagePerTick(r, "Vehicle proximity checks", "");
        PrintStagePerTick(r, "Processing players", options.bDrive ? " (target below 1 ms while they drive)" : "");
    }
    if (bServer && options.nPickups > 0)
    {
        // The count comes from the plugin's file, not from the option, so it can be held against
        // the number asked for.
        std::printf("pickups        %d created\n", r.log.nPickups);
        PrintStagePerTick(r, "Processing pickups", " (target below 0.1 ms with 2000)");
        PrintStagePerTick(r, "Streaming", "");
    }
    if (bServer && options.nObjects > 0)
    {
        std::printf("objects        %d created, %s\n", r.log.nObjects, options.bMoveObjects ? "moving" : "static");
        PrintStagePerTick(r, "Processing objects", " (target below 0.1 ms)");
        PrintStagePerTick(r, "Streaming", "");
    }
    if (r.bOwnProcess)
        std::printf("exit           status %d%s%s\n", r.nExitStatus,
                    r.stderrText.empty() ? "" : "; stderr: ", Tail(r.stderrText, 300).c_str());
}

// Expects the server first and the bare relay second. Each line stands by itself, so one missing
// figure does not hide the others.
void PrintComparison(const STargetResult& server, const STargetResult& bare)
{
    std::printf("\n== Orvex server against the bare relay ==\n");
    const double fServer = CpuPerRelayUs(server);
    const double fBare = CpuPerRelayUs(bare);
    // The relay's figure is the divisor and must be above zero, while the server's may be zero.
    if (fServer >= 0 && fBare > 0)
        std::printf("CPU per relayed message  server %.3f us, bare relay %.3f us: ratio %.2f (target at most 1.3)\n",
                    fServer, fBare, fServer / fBare);
    else
    {
        // Used when there is no ratio, so that the side that does have a figure still shows it.
        auto figure = [](double fUs)
        {
            if (fUs < 0)
                return std::string("n/a (nothing relayed)");
            char szText[32];
            std::snprintf(szText, sizeof(szText), "%.3f us", fUs);
            return std::string(szText);
        };
        std::printf("CPU per relayed message  server %s, bare relay %s: no ratio\n", figure(fServer).c_str(),
                    figure(fBare).c_str());
    }
    const double fStage = StagePerTickUs(server, "Processing players");
    if (fStage >= 0)
        std::printf("Processing players       %.3f ms per tick (target below 1 ms)\n", fStage / 1000.0);
    else
        std::printf("Processing players       n/a (no stage report)\n");
    // Checks for samples first, so a run that relayed nothing prints n/a instead of a latency.
    auto p99 = [](const STargetResult& r)
    {
        if (!r.totals.latency.Samples())
            return std::string("n/a");
        char szText[32];
        std::snprintf(szText, sizeof(szText), "%.2f ms", r.totals.latency.PercentileMs(0.99));
        return std::string(szText);
    };
    std::printf("p99 relay latency        server %s, bare relay %s (target below 20 ms)\n", p99(server).c_str(),
                p99(bare).c_str());
}
}

// The same pool of objects static and moving: what motion costs per tick.
// Moving objects change the grid, so streaming cannot skip its passes.
void PrintObjectComparison(const STargetResult& still, const STargetResult& moving, int nObjects)
{
    std::printf("\n== %d objects, static against moving ==\n", nObjects);
    for (const char* szStage : {"Processing objects", "Streaming"})
    {
        const double fStill = StagePerTickUs(still, szStage);
        const double fMoving = StagePerTickUs(moving, szStage);
        // The two runs are compared stage by stage; if either lacks the figure, the other is not
        // shown alone.
        if (fStill < 0 || fMoving < 0)
        {
            std::printf("%-24s n/a (no stage report)\n", szStage);
            continue;
        }
        std::printf("%-24s static %.4f ms, moving %.4f ms per tick", szStage, fStill / 1000.0, fMoving / 1000.0);
        // A static time of exactly zero leaves the ratio out, since it would be the divisor.
        if (fStill > 0)
            std::printf(": moving/static %.2f", fMoving / fStill);
        std::printf("\n");
    }
}

// Makes the runs one after the other, so the targets do not compete for the processor, and prints
// everything at the end. Exit status: 2 when the options were not accepted or help was asked for,
// 1 when a run could not be loaded, 0 otherwise.
int main(int argc, char** argv)
{
    SOptions options;
    if (!ParseOptions(argc, argv, &options))
    {
        Usage();
        return 2;
    }
    // A client whose peer went away must not end the run.
    signal(SIGPIPE, SIG_IGN);

    std::vector<STargetResult> results;
    std::vector<STargetResult> staticObjects;
    // Differs from options in bMoveObjects at most. Without objects it stays an exact copy, and
    // the server run below is then an ordinary one.
    SOptions moving = options;
    // Objects add a server run of their own: "--target both --objects 500" makes three runs,
    // static, moving and bare relay. The static one is kept in its own list so that results still
    // holds one entry per target.
    if ((options.target == "server" || options.target == "both") && options.nObjects > 0)
    {
        staticObjects.push_back(RunTarget(TARGET_SERVER, options));
        staticObjects.back().variant = ", objects static";
        moving.bMoveObjects = true;
    }
    if (options.target == "server" || options.target == "both")
    {
        results.push_back(RunTarget(TARGET_SERVER, moving));
        if (options.nObjects > 0)
            results.back().variant = ", objects moving";
    }
    if (options.target == "bare" || options.target == "both")
        results.push_back(RunTarget(TARGET_BARE, options));

    for (const STargetResult& result : staticObjects)
        PrintResult(result, options);
    // The bare relay was run with options, not moving, but the one field that may differ is read
    // for the server alone.
    for (const STargetResult& result : results)
        PrintResult(result, moving);
    // Two results occur with "both" alone, and the server was added first, which is the order
    // PrintComparison needs.
    if (results.size() == 2)
        PrintComparison(results[0], results[1]);
    // A static run implies that the server was loaded again with moving objects, so results[0] is
    // that run and not the relay.
    if (!staticObjects.empty() && !results.empty())
        PrintObjectComparison(staticObjects[0], results[0], options.nObjects);
    std::fflush(stdout);

    // Checked after all output, so a failed run still prints its notes before the status tells a
    // calling script about it.
    for (const STargetResult& result : results)
        if (!result.bLoaded)
            return 1;
    for (const STargetResult& result : staticObjects)
        if (!result.bLoaded)
            return 1;
    return 0;
}
