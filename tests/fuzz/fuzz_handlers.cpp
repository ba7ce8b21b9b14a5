// Every inbound message through the real handler table of a live server:
// players joined and spawned in several worlds, content and entities as
// fuzzworld.cpp builds them, no socket. Each input is a script of records
// (support/fuzzserver.h) from a few connections; after every record the
// server's state must still hold together, and every message it sends must
// be well formed.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/support/fuzzserver.h"

namespace
{
// Building a server costs a few milliseconds; between rebuilds each input
// starts from the baseline restored, which keeps runs fast.
constexpr int REBUILD_EVERY = 1024;
constexpr int FULL_SWEEP_EVERY = 4096;
int s_nInputs = 0;
}

extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
    AnchorFuzzerPaths(pArgc, pArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    CFuzzServer& server = CFuzzServer::Get();
    server.RunInput(pData, nSize, REBUILD_EVERY);
    if (++s_nInputs % FULL_SWEEP_EVERY == 0)
        server.CheckInvariants(true);
    return 0;
}
