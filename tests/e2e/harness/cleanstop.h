#pragma once

#include <gtest/gtest.h>

#include <csignal>

#include "tests/e2e/harness/serverprocess.h"

// The end of every test that leaves its server running: SIGINT, an exit
// within 20 s with status 0, and nothing on stderr, so the sanitizers found
// nothing. A server that is no longer running is left alone.
inline void ExpectCleanStop(CServerProcess& server)
{
    if (!server.IsRunning())
        return;
    server.Signal(SIGINT);
    int nStatus = -1;
    EXPECT_TRUE(server.WaitExit(&nStatus, 20000));
    EXPECT_EQ(nStatus, 0);
    EXPECT_EQ(server.Stderr(), "");
}
