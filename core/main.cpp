/*
 * Brings the server up, runs it until a stop signal arrives and takes it down again. The plugin
 * manager comes first, then the log file, the signal handler and the server; the loop starts once
 * the plugins have accepted initialisation. The handler and the loop share one atomic flag, tested
 * between ticks, so a stop takes effect after the current tick. On the way out the plugins are
 * told before the server is deleted, and the log file is closed last.
 */
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <unistd.h>

#include "core/log.h"
#include "core/pluginmanager.h"
#include "core/server.h"

namespace
{
const char* const ROOT_WARNING[] = {"**RUNNING THE SERVER AS ROOT IS HIGHLY UNRECOMMENDED.**",
                                    "",
                                    "Should an exploit be found in the server or any modules you may",
                                    "be running that allows remote code execution, an attacker would",
                                    "have full control over the system due to the server running as",
                                    "the root user.",
                                    "",
                                    "Consider running as an unprivileged user made specifically for",
                                    "this server (such as 'orvx') to prevent such a situation from",
                                    "occurring.",
                                    "",
                                    "If you are sure that you want to run the server as root, add",
                                    "-allow-server-runas-root to the end of your server run command",
                                    "(e.g. ./server -allow-server-runas-root).",
                                    "",
                                    "Exiting."};
}

void HandleStopSignal(int)
{
    // A signal handler may do little more than this: logging or freeing memory could deadlock on a
    // lock the interrupted code holds. Relaxed order is enough because no other data is handed
    // over with the flag.
    g_bStopRequested.store(1, std::memory_order_relaxed);
}

int main(int argc, char** argv)
{
#ifdef M_MXFAST
    // RakNet copies every message sent into a buffer it frees on its own
    // thread: kept in glibc's fast bins, those buffers are merged back on this
    // thread at its next larger allocation, inside the tick that relays sync.
    // Without fast bins the freeing thread merges them.
    mallopt(M_MXFAST, 0);
#endif
    g_pPluginManager = new CPluginManager();
    g_pServerFunctions = g_pPluginManager->GetServerFunctions();

    g_pLogFile = fopen("server_log.txt", "a");
    if (!g_pLogFile)
        LogPrint("Failed to open server_log.txt in append mode.");

    LogPrint("\n Lumen Bay Multiplayer Server");
    LogPrint(" -------------------------------");
    LogPrint(" v0.4\n");

    if (signal(SIGINT, HandleStopSignal) == SIG_ERR)
    {
        LogPrint("Failed to install a signal handler.");
        LogPrint("Attempting to close the server (e.g. with Ctrl+C) may cause unexpected issues.");
    }

    g_pServer = new CServer(argc, argv);

    // The server takes the command line, so it must exist before this question. The effective user
    // counts, which includes a setuid-root start.
    if (!g_pServer->IsRootAllowed() && geteuid() == 0)
    {
        for (const char* szLine : ROOT_WARNING)
            LogPrint("%s", szLine);
        exit(100);
    }

    if (!g_pPluginManager->NotifyInitialise())
    {
        LogPrint("One or more plugins failed to initialise, quitting.\n");
        // This exit skips the shutdown notice and the server's destructor; fcloseall flushes and
        // closes the open streams, the log included.
        fcloseall();
        exit(1);
    }

    while (g_bStopRequested.load(std::memory_order_relaxed) != 1)
    {
        g_pServer->Tick();
        // The 5 ms pause caps the loop at about 200 ticks a second.
        usleep(5000);
    }

    g_pPluginManager->NotifyShutdown();

    delete g_pServer;
    g_pServer = nullptr;

    if (g_pLogFile)
    {
        fclose(g_pLogFile);
        g_pLogFile = nullptr;
    }
    return 0;
}
