// The store as a joining client sees it: the list inside the join info.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/e2e/harness/serverprocess.h"
#include "tests/e2e/harness/wirereader.h"
#include "tests/e2e/test_store.h"
#include "tools/testclient/gameclient.h"

namespace
{
// Starts a real server on a prepared store directory, joins it as a client and compares the list
// in the join info with digests from the system's sha1sum, so the server's hashing is checked by
// an independent tool. Each test writes its files and server.cfg before starting the server, waits
// for the start banner, reads the list and ends with a clean stop. The list carries raw digests,
// which are turned into lowercase hex to match what sha1sum prints.
std::string Sha1Hex(const std::string& strPath)
{
    std::string strCommand = "sha1sum '" + strPath + "'";
    FILE* pPipe = popen(strCommand.c_str(), "r");
    char szLine[128] = "";
    if (pPipe)
    {
        // With no output the line stays empty and so does the result, which cannot equal a
        // 40-digit digest.
        if (!fgets(szLine, sizeof(szLine), pPipe))
            szLine[0] = 0;
        pclose(pPipe);
    }
    return std::string(szLine).substr(0, 40);
}

std::string ToHex(const std::string& strBytes)
{
    static const char* const DIGITS = "0123456789abcdef";
    std::string strOut;
    // Unsigned, because a negative char would index outside DIGITS; byte 0xA7 gives "a" from the
    // shift and "7" from the mask.
    for (unsigned char c : strBytes)
    {
        strOut += DIGITS[c >> 4];
        strOut += DIGITS[c & 15];
    }
    return strOut;
}

// The store list of the join info: path -> digest (hex), in list order.
std::vector<std::pair<std::string, std::string>> JoinAndReadStoreList(uint16_t nPort)
{
    CGameClient client;
    SJoinRequest request;
    request.strName = "Downloader";
    EXPECT_TRUE(client.ConnectAndRequestJoin(nPort, request));
    SReceived joinInfo;
    EXPECT_TRUE(client.WaitFor(174, &joinInfo, 5000));
    bool bWellFormed = false;
    auto entries = StoreTest::StoreListOf(joinInfo, &bWellFormed);
    EXPECT_TRUE(bWellFormed);
    for (auto& entry : entries)
        entry.second = ToHex(entry.second);
    client.Disconnect(true);
    return entries;
}

void StopServer(CServerProcess& server)
{
    server.Signal(SIGINT);
    // Starts at -1 so that a status nobody filled in cannot pass for a clean exit.
    int nStatus = -1;
    EXPECT_TRUE(server.WaitExit(&nStatus, 20000));
    EXPECT_EQ(nStatus, 0);
}
}

TEST(Store, JoinInfoListsEveryOfferedFileWithItsDigest)
{
    CServerProcess server;
    server.WriteFile("store/readme.txt", "hello store\n");
    server.WriteFile("store/weapons/w100_s3_l22_pistol.7z", std::string(100000, 'w'));
    server.WriteFile("store/maps/deep/nested/area.dat", "area");
    // Equal content under two paths must give two entries with one digest, not a single merged
    // entry.
    server.WriteFile("store/copy/one.bin", "same content");
    server.WriteFile("store/copy/two.bin", "same content");
    server.WriteFile("store/Case.txt", "upper");
    server.WriteFile("store/case.txt", "lower");
    // Things that must neither hang nor break the scan.
    ASSERT_EQ(mkfifo((server.Dir() + "/store/pipe").c_str(), 0644), 0);
    // The target is relative to store/maps, so the link leads back to the store root and would
    // make a naive scan recurse.
    std::filesystem::create_directory_symlink("..", server.Dir() + "/store/maps/loop");
    // 150 letters plus ".txt" make 154 characters, over the limit of 127 named in the log.
    server.WriteFile("store/" + std::string(150, 'l') + ".txt", "long");

    const uint16_t nPort = CServerProcess::FreeUdpPort();
    server.WriteFile("server.cfg", "port " + std::to_string(nPort) + "\n");
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(server.WaitForOutput("** Started Orvex 0.4 Server **", 20000)) << server.Stdout();

    const auto entries = JoinAndReadStoreList(nPort);
    std::map<std::string, std::string> byPath(entries.begin(), entries.end());
    const std::string strStore = server.Dir() + "/store/";
    for (const char* szPath :
         {"readme.txt", "weapons/w100_s3_l22_pistol.7z", "maps/deep/nested/area.dat", "copy/one.bin", "copy/two.bin"})
    {
        ASSERT_TRUE(byPath.count(szPath)) << szPath;
        EXPECT_EQ(byPath[szPath], Sha1Hex(strStore + szPath)) << szPath;
    }
    EXPECT_EQ(byPath["copy/one.bin"], byPath["copy/two.bin"]);

    // Of two names that differ only in case, the one with the smaller digest stays.
    const std::string strUpper = Sha1Hex(strStore + "Case.txt");
    const std::string strLower = Sha1Hex(strStore + "case.txt");
    // Comparing lowercase hex of equal length orders the digests just as comparing their raw bytes
    // would.
    const std::string strKept = strUpper < strLower ? "Case.txt" : "case.txt";
    const std::string strDropped = strUpper < strLower ? "case.txt" : "Case.txt";
    EXPECT_TRUE(byPath.count(strKept));
    EXPECT_FALSE(byPath.count(strDropped));

    // Seven regular files with short paths, less the dropped case twin; the pipe, the link and the
    // long name add nothing. Counted on the list itself, since the map would hide a repeated path.
    EXPECT_EQ(entries.size(), 6u);
    // Not strictly ascending, because the two copies share a digest.
    for (size_t i = 1; i < entries.size(); i++)
        EXPECT_LE(entries[i - 1].second, entries[i].second); // ascending digest order

    const std::string strLog = server.Log();
    EXPECT_NE(strLog.find("(not a regular file)"), std::string::npos);
    EXPECT_NE(strLog.find("(path in the store longer than 127 characters)"), std::string::npos);
    EXPECT_NE(strLog.find("(directory already scanned)"), std::string::npos);
    StopServer(server);
}

// No store file is written here; the join info must still be well formed, with a count of zero as
// its last byte.
TEST(Store, EmptyStoreListsNothing)
{
    CServerProcess server;
    const uint16_t nPort = CServerProcess::FreeUdpPort();
    server.WriteFile("server.cfg", "port " + std::to_string(nPort) + "\n");
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(server.WaitForOutput("** Started Orvex 0.4 Server **", 20000));
    EXPECT_TRUE(JoinAndReadStoreList(nPort).empty());
    StopServer(server);
}
