// What one answered query costs on RakNet's receive thread: building the reply
// from the snapshot, and the whole path with the rate limit.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "net/queryresponder.h"

namespace
{
std::vector<unsigned char> Request(char cOperation)
{
    std::vector<unsigned char> request = {'O', 'R', 'V', 'X', 127, 0, 0, 1, 0x20, 0x00};
    request.push_back(static_cast<unsigned char>(cOperation));
    if (cOperation == 'p')
        request.insert(request.end(), {1, 2, 3, 4});
    return request;
}

void PublishFullServer(CQuerySnapshot& snapshot)
{
    snapshot.SetServerInfo("04rel002", false, 100, "A benchmark server", "Default", "Lumen Bay");
    std::vector<std::string> names;
    std::vector<const char*> pointers;
    for (int i = 0; i < 100; i++)
        names.push_back("Player_number_" + std::to_string(i));
    for (const std::string& strName : names)
        pointers.push_back(strName.c_str());
    snapshot.SetPlayers(pointers.data(), static_cast<int>(pointers.size()));
}

void BM_BuildQueryReply(benchmark::State& state)
{
    CQuerySnapshot snapshot;
    PublishFullServer(snapshot);
    const std::vector<unsigned char> request = Request(static_cast<char>(state.range(0)));
    static unsigned char aReply[Query::MAX_REPLY_SIZE];
    for (auto _ : state)
    {
        int nLength = 0;
        snapshot.Read([&](const SQueryData& data)
                      { nLength = BuildQueryReply(data, request.data(), static_cast<int>(request.size()), aReply); });
        benchmark::DoNotOptimize(nLength);
    }
}
BENCHMARK(BM_BuildQueryReply)->Arg('i')->Arg('c')->Arg('p');

// Spread over many sources, so the per-source limit never bites and the global
// budget soon does; what passes goes to sendto on a closed descriptor.
void BM_HandleQueryDatagram(benchmark::State& state)
{
    static CQueryResponder responder;
    PublishFullServer(responder.GetSnapshot());
    const std::vector<unsigned char> request = Request('c');
    uint32_t nSource = 0;
    uint64_t nNowNs = 1;
    for (auto _ : state)
    {
        nNowNs += 1000;
        benchmark::DoNotOptimize(
            responder.HandleDatagram(-1, ++nSource, 7777, request.data(), static_cast<int>(request.size()), nNowNs));
    }
}
BENCHMARK(BM_HandleQueryDatagram);
}
