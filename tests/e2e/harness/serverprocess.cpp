#include "tests/e2e/harness/serverprocess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace
{
constexpr int STOP_GRACE_MS = 3000;
constexpr int KILL_WAIT_MS = 5000;
constexpr auto POLL_SLEEP = std::chrono::milliseconds(10);

using Clock = std::chrono::steady_clock;

std::string ServerBinary()
{
    if (const char* szOverride = std::getenv("ORVX_SERVER_BINARY"); szOverride && *szOverride)
        return szOverride;
#ifdef ORVX_SERVER_BINARY
    return ORVX_SERVER_BINARY;
#else
    return {};
#endif
}

// Only async-signal-safe calls from here on: the test process has RakNet
// threads running, and the child of a threaded fork may not use malloc.
[[noreturn]] void ChildExec(const char* szDir, int nStdin, int nStdout, int nStderr, int nErrorPipe, pid_t parent,
                            long nMaxFd, const char* szPath, char* const* argv)
{
    // A test runner that dies must not leave servers behind holding ports.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(127);

    // Ignored signals survive exec; the server must see these as usual.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);

    int nError = 0;
    if (chdir(szDir) != 0 || dup2(nStdin, 0) < 0 || dup2(nStdout, 1) < 0 || dup2(nStderr, 2) < 0)
        nError = errno;

    if (nError == 0)
    {
        // Keep the test's sockets out of the server. The error pipe is
        // close-on-exec already, so marking everything is enough.
#ifdef SYS_close_range
        if (syscall(SYS_close_range, 3u, ~0u, 4u /* CLOSE_RANGE_CLOEXEC */) != 0)
#endif
        {
            for (long fd = 3; fd < nMaxFd; ++fd)
                fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
        }
        execv(szPath, argv);
        nError = errno;
    }
    ssize_t nIgnored = write(nErrorPipe, &nError, sizeof(nError));
    (void)nIgnored;
    _exit(127);
}
}

CServerProcess::CServerProcess()
{
    char szTemplate[] = "/tmp/orvx-e2e-XXXXXX";
    if (!mkdtemp(szTemplate))
    {
        std::fprintf(stderr, "CServerProcess: mkdtemp failed: %s\n", std::strerror(errno));
        return;
    }
    m_dir = szTemplate;
    std::error_code ec;
    fs::create_directories(fs::path(m_dir) / "plugins", ec);
    fs::create_directories(fs::path(m_dir) / "store", ec);
}

CServerProcess::~CServerProcess()
{
    Stop();
    if (m_dir.empty())
        return;
    if (const char* szKeep = std::getenv("ORVX_E2E_KEEP_DIRS"); szKeep && *szKeep && std::strcmp(szKeep, "0") != 0)
    {
        std::fprintf(stderr, "CServerProcess: kept %s\n", m_dir.c_str());
        return;
    }
    std::error_code ec;
    fs::remove_all(m_dir, ec);
}

bool CServerProcess::WriteFile(const std::string& relPath, const std::string& text)
{
    if (m_dir.empty())
        return false;
    const fs::path path = fs::path(m_dir) / relPath;
    std::error_code ec;
    if (path.has_parent_path())
        fs::create_directories(path.parent_path(), ec);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(file);
}

std::string CServerProcess::ReadFile(const std::string& relPath) const
{
    if (m_dir.empty())
        return {};
    std::ifstream file(fs::path(m_dir) / relPath, std::ios::binary);
    if (!file)
        return {};
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool CServerProcess::Start(std::vector<std::string> args)
{
    if (m_dir.empty() || IsRunning())
        return false;
    const std::string path = ServerBinary();
    if (path.empty())
    {
        std::fprintf(stderr, "CServerProcess: no server binary (build define or ORVX_SERVER_BINARY)\n");
        return false;
    }
    if (geteuid() == 0 && bAddRootOption)
        args.push_back("-allow-server-runas-root");

    // Everything the child needs is prepared here, before the fork.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    const std::string stdoutPath = m_dir + "/stdout.txt";
    const std::string stderrPath = m_dir + "/stderr.txt";
    const int nStdin = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int nStdout = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int nStderr = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int anPipe[2] = {-1, -1};
    const bool bReady = nStdin >= 0 && nStdout >= 0 && nStderr >= 0 && pipe2(anPipe, O_CLOEXEC) == 0;
    auto closeAll = [&]
    {
        for (int fd : {nStdin, nStdout, nStderr, anPipe[0], anPipe[1]})
            if (fd >= 0)
                close(fd);
    };
    if (!bReady)
    {
        std::fprintf(stderr, "CServerProcess: cannot prepare the child: %s\n", std::strerror(errno));
        closeAll();
        return false;
    }

    long nMaxFd = sysconf(_SC_OPEN_MAX);
    if (nMaxFd <= 0 || nMaxFd > 65536)
        nMaxFd = 65536;
    const pid_t parent = getpid();

    const pid_t pid = fork();
    if (pid < 0)
    {
        std::fprintf(stderr, "CServerProcess: fork failed: %s\n", std::strerror(errno));
        closeAll();
        return false;
    }
    if (pid == 0)
        ChildExec(m_dir.c_str(), nStdin, nStdout, nStderr, anPipe[1], parent, nMaxFd, path.c_str(), argv.data());

    close(anPipe[1]);
    anPipe[1] = -1;
    // The pipe closes on a successful exec; otherwise the child sends errno.
    int nChildError = 0;
    ssize_t nRead;
    do
        nRead = read(anPipe[0], &nChildError, sizeof(nChildError));
    while (nRead < 0 && errno == EINTR);
    closeAll();

    m_pid = pid;
    m_nExitStatus = -1;
    if (nRead > 0)
    {
        std::fprintf(stderr, "CServerProcess: cannot run %s: %s\n", path.c_str(), std::strerror(nChildError));
        WaitExit(nullptr, KILL_WAIT_MS);
        return false;
    }
    return true;
}

bool CServerProcess::WaitForOutput(const std::string& text, int nTimeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(nTimeoutMs, 0));
    for (;;)
    {
        // Checked before the exit test so output written just before an exit still counts.
        const bool bRunning = IsRunning();
        if (Stdout().find(text) != std::string::npos)
            return true;
        if (!bRunning || Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(POLL_SLEEP);
    }
}

void CServerProcess::Signal(int sig)
{
    if (IsRunning())
        kill(m_pid, sig);
}

bool CServerProcess::Reap()
{
    if (m_pid <= 0)
        return true;
    int nStatus = 0;
    pid_t result;
    do
        result = waitpid(m_pid, &nStatus, WNOHANG);
    while (result < 0 && errno == EINTR);
    if (result == 0)
        return false;
    if (result < 0)
        m_nExitStatus = -1; // not our child any more; nothing to learn
    else if (WIFEXITED(nStatus))
        m_nExitStatus = WEXITSTATUS(nStatus);
    else if (WIFSIGNALED(nStatus))
        m_nExitStatus = 128 + WTERMSIG(nStatus);
    m_pid = -1;
    return true;
}

bool CServerProcess::WaitExit(int* pStatus, int nTimeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(nTimeoutMs, 0));
    while (!Reap())
    {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(POLL_SLEEP);
    }
    if (pStatus)
        *pStatus = m_nExitStatus;
    return true;
}

bool CServerProcess::IsRunning()
{
    return !Reap();
}

void CServerProcess::Stop()
{
    if (!IsRunning())
        return;
    kill(m_pid, SIGINT);
    if (WaitExit(nullptr, STOP_GRACE_MS))
        return;
    std::fprintf(stderr, "CServerProcess: server %d ignored SIGINT for %d ms; killing it\n", static_cast<int>(m_pid),
                 STOP_GRACE_MS);
    kill(m_pid, SIGKILL);
    WaitExit(nullptr, KILL_WAIT_MS);
}

// Ports come from below the kernel's ephemeral range, which every socket
// bound to port 0 (each test client's, and every other program's) is given
// from: such a socket cannot take the port between this check and the
// server's bind. Test processes running at the same time (several suites may
// run on one machine) keep apart by a lock per port: an abstract local socket
// named after it, held until the process ends and gone with it.
namespace
{
constexpr int LOWEST_PORT = 10000;

// The ports [nFirst, nLast] that no port-0 bind is given.
void ReservablePorts(int* pFirst, int* pLast)
{
    int nEphemeralLow = 32768;
    int nEphemeralHigh = 60999;
    if (FILE* pFile = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "r"))
    {
        if (std::fscanf(pFile, "%d %d", &nEphemeralLow, &nEphemeralHigh) != 2)
            nEphemeralLow = 32768, nEphemeralHigh = 60999;
        std::fclose(pFile);
    }
    if (nEphemeralLow - 1 - LOWEST_PORT >= 1000)
        *pFirst = LOWEST_PORT, *pLast = nEphemeralLow - 1;
    else
        *pFirst = nEphemeralHigh + 1, *pLast = 65535;
}

bool IsUdpPortFree(uint16_t nPort)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(nPort);
    const bool bFree = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return bFree;
}

// Takes the lock of nPort for the life of this process; false when another
// process holds it or the port is taken.
bool ReservePort(uint16_t nPort)
{
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path[0] stays 0: the abstract namespace, which leaves no file.
    const int nNameLength =
        std::snprintf(address.sun_path + 1, sizeof(address.sun_path) - 1, "orvx-test-udp-port-%u", nPort);
    const socklen_t nLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + nNameLength);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), nLength) == 0 && IsUdpPortFree(nPort))
        return true; // fd stays open: the lock is held
    close(fd);
    return false;
}
}

uint16_t CServerProcess::FreeUdpPort()
{
    int nFirst = 0;
    int nLast = 0;
    ReservablePorts(&nFirst, &nLast);
    const int nCount = nLast - nFirst + 1;
    // A different starting point per process, so parallel tests rarely meet
    // on a lock at all.
    static int s_nNext = static_cast<int>((static_cast<unsigned>(getpid()) * 2654435761u ^
                                           static_cast<unsigned>(Clock::now().time_since_epoch().count())) %
                                          static_cast<unsigned>(nCount));
    for (int nTried = 0; nTried < nCount; nTried++)
    {
        const uint16_t nPort = static_cast<uint16_t>(nFirst + s_nNext);
        s_nNext = (s_nNext + 1) % nCount;
        if (ReservePort(nPort))
            return nPort;
    }
    return 0;
}
