// The server process as an operator sees it: banner, log file, signals, exit
// statuses, and RakNet connections on the configured port.
#include <gtest/gtest.h>

#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/e2e/harness/serverprocess.h"
#include "tools/testclient/testclient.h"

namespace
{
constexpr int START_TIMEOUT_MS = 20000;
constexpr int EXIT_TIMEOUT_MS = 20000;
const char* const STARTED_LINE = "** Started Orvex 0.4 Server **";

uint16_t StartServer(CServerProcess& server, const std::string& strExtraConfig = "", std::vector<std::string> args = {})
{
    const uint16_t nPort = CServerProcess::FreeUdpPort();
    server.WriteFile("server.cfg", "port " + std::to_string(nPort) + "\n" + strExtraConfig);
    EXPECT_TRUE(server.Start(std::move(args)));
    EXPECT_TRUE(server.WaitForOutput(STARTED_LINE, START_TIMEOUT_MS)) << server.Stdout() << server.Stderr();
    return nPort;
}

int StopServer(CServerProcess& server)
{
    server.Signal(SIGINT);
    int nStatus = -1;
    EXPECT_TRUE(server.WaitExit(&nStatus, EXIT_TIMEOUT_MS));
    EXPECT_EQ(server.Stderr(), "");
    return nStatus;
}
}

TEST(ServerProcess, BannerStartLineAndCleanStopOnSigint)
{
    CServerProcess server;
    const uint16_t nPort = StartServer(server, "maxplayers 12\n");
    EXPECT_TRUE(server.WaitForOutput(" Max players: 12", 2000));
    EXPECT_EQ(StopServer(server), 0);

    const std::string strOut = server.Stdout();
    EXPECT_NE(strOut.find("\n Lumen Bay Multiplayer Server\n -------------------------------\n"), std::string::npos)
        << strOut;
    EXPECT_NE(strOut.find(" Port: " + std::to_string(nPort) + "\n Max players: 12\n"), std::string::npos);
    EXPECT_NE(strOut.find("** Shutting down server **"), std::string::npos);

    // The start and stop lines are for the console only.
    const std::string strLog = server.Log();
    EXPECT_NE(strLog.find("Lumen Bay Multiplayer Server"), std::string::npos);
    EXPECT_EQ(strLog.find("Started Orvex"), std::string::npos);
    EXPECT_EQ(strLog.find("Shutting down"), std::string::npos);
    EXPECT_EQ(strLog.find("Port:"), std::string::npos);
}

TEST(ServerProcess, SecondRunAppendsToTheLog)
{
    CServerProcess server;
    server.WriteFile("server_log.txt", "earlier line\n");
    StartServer(server);
    EXPECT_EQ(StopServer(server), 0);
    StartServer(server);
    EXPECT_EQ(StopServer(server), 0);

    const std::string strLog = server.Log();
    EXPECT_EQ(strLog.rfind("earlier line\n", 0), 0u);
    size_t nBanners = 0;
    for (size_t nPos = strLog.find("Lumen Bay Multiplayer Server"); nPos != std::string::npos;
         nPos = strLog.find("Lumen Bay Multiplayer Server", nPos + 1))
        nBanners++;
    EXPECT_EQ(nBanners, 2u);
}

TEST(ServerProcess, ConfigWarningsReachConsoleAndLogAtOnce)
{
    CServerProcess server;
    StartServer(server, "maxplayers many\r\n");
    // Flushed per line: visible while the server still runs.
    EXPECT_TRUE(server.WaitForOutput("Warning: parameters for 'maxplayers' in config were not as expected", 2000));
    EXPECT_NE(server.Log().find("Warning: parameters for 'maxplayers' in config were not as expected\n"),
              std::string::npos);
    EXPECT_EQ(StopServer(server), 0);
}

TEST(ServerProcess, RootWithoutOptionIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs to run as root";
    CServerProcess server;
    server.bAddRootOption = false;
    server.WriteFile("server.cfg", "port " + std::to_string(CServerProcess::FreeUdpPort()) + "\n");
    ASSERT_TRUE(server.Start());
    int nStatus = -1;
    ASSERT_TRUE(server.WaitExit(&nStatus, EXIT_TIMEOUT_MS));
    EXPECT_EQ(nStatus, 100);

    const std::string strExpected = "**RUNNING THE SERVER AS ROOT IS HIGHLY UNRECOMMENDED.**\n\n"
                                    "Should an exploit be found in the server or any modules you may\n"
                                    "be running that allows remote code execution, an attacker would\n"
                                    "have full control over the system due to the server running as\n"
                                    "the root user.\n\n"
                                    "Consider running as an unprivileged user made specifically for\n"
                                    "this server (such as 'orvx') to prevent such a situation from\n"
                                    "occurring.\n\n"
                                    "If you are sure that you want to run the server as root, add\n"
                                    "-allow-server-runas-root to the end of your server run command\n"
                                    "(e.g. ./server -allow-server-runas-root).\n\n"
                                    "Exiting.\n";
    const std::string strLog = server.Log();
    ASSERT_GE(strLog.size(), strExpected.size());
    EXPECT_EQ(strLog.substr(strLog.size() - strExpected.size()), strExpected);
}

TEST(ServerProcess, PortInUseExitsWithOne)
{
    const uint16_t nPort = CServerProcess::FreeUdpPort();
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(nPort);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    CServerProcess server;
    server.WriteFile("server.cfg", "port " + std::to_string(nPort) + "\n");
    ASSERT_TRUE(server.Start());
    int nStatus = -1;
    ASSERT_TRUE(server.WaitExit(&nStatus, EXIT_TIMEOUT_MS));
    close(fd);
    EXPECT_EQ(nStatus, 1);
    EXPECT_NE(server.Log().find("Unable to start server on host:  port: " + std::to_string(nPort) + ". Port in use?"),
              std::string::npos)
        << server.Log();
    EXPECT_EQ(server.Stdout().find("Started Orvex"), std::string::npos);
}

TEST(ServerProcess, CommandLineBeatsConfigForPort)
{
    CServerProcess server;
    const uint16_t nPort = CServerProcess::FreeUdpPort();
    server.WriteFile("server.cfg", "port 1\n");
    ASSERT_TRUE(server.Start({"-port", std::to_string(nPort), "-bindip", "127.0.0.1"}));
    ASSERT_TRUE(server.WaitForOutput(" Port: " + std::to_string(nPort), START_TIMEOUT_MS)) << server.Stdout();

    CTestClient client;
    EXPECT_TRUE(client.Connect(nPort, "", 1, 5000));
    EXPECT_EQ(StopServer(server), 0);
}

struct SPasswordCase
{
    const char* szName;
    std::string strConfig;
    std::string strPresented; // bytes the client presents, zero bytes included
    bool bAccepted;
};

class ServerPassword : public testing::TestWithParam<SPasswordCase>
{
};

void PrintTo(const SPasswordCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

TEST_P(ServerPassword, RakNetPasswordIncludesTheZeroByte)
{
    const SPasswordCase& c = GetParam();
    CServerProcess server;
    const uint16_t nPort = StartServer(server, c.strConfig);

    CTestClient client;
    const bool bConnected = client.Connect(nPort, c.strPresented.data(), static_cast<int>(c.strPresented.size()), 5000);
    EXPECT_EQ(bConnected, c.bAccepted) << "result " << client.GetLastConnectResult();
    if (!c.bAccepted)
    {
        EXPECT_EQ(client.GetLastConnectResult(), 24); // ID_INVALID_PASSWORD
    }
    EXPECT_EQ(StopServer(server), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ServerPassword,
    testing::Values(SPasswordCase{"EmptyPasswordIsOneZeroByte", "", std::string(1, '\0'), true},
                    SPasswordCase{"EmptyPasswordRefusesNothingPresented", "", std::string(), false},
                    SPasswordCase{"RightPasswordWithZero", "password abc\n", std::string("abc\0", 4), true},
                    SPasswordCase{"RightPasswordWithoutZero", "password abc\n", "abc", false},
                    SPasswordCase{"WrongPassword", "password abc\n", std::string("abd\0", 4), false},
                    SPasswordCase{"CrlfConfigPassword", "password abc\r\n", std::string("abc\0", 4), true}),
    [](const testing::TestParamInfo<SPasswordCase>& info) { return info.param.szName; });
