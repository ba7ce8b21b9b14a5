#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// The real server executable, run in a fresh folder of its own under /tmp
// (with plugins/ and store/ ready), with stdout and stderr captured to
// stdout.txt and stderr.txt there. The folder and any process still running
// go away with the object; set ORVX_E2E_KEEP_DIRS=1 to keep the folders.
// The server is killed when the thread that started it ends, so start it
// from a thread that lives as long as the test.
class CServerProcess
{
public:
    CServerProcess();
    ~CServerProcess();
    CServerProcess(const CServerProcess&) = delete;
    CServerProcess& operator=(const CServerProcess&) = delete;

    const std::string& Dir() const { return m_dir; }
    // Paths are relative to Dir(); parent folders are created.
    bool WriteFile(const std::string& relPath, const std::string& text);
    std::string ReadFile(const std::string& relPath) const;

    // The binary is $ORVX_SERVER_BINARY if set, else the one the build names.
    // False if it could not be executed. May be called again after an exit;
    // the captured output then starts afresh.
    bool Start(std::vector<std::string> args = {});

    // Polls stdout.txt; the server must flush its output for this to see it.
    bool WaitForOutput(const std::string& text, int nTimeoutMs);
    std::string Stdout() const { return ReadFile("stdout.txt"); }
    std::string Stderr() const { return ReadFile("stderr.txt"); }
    std::string Log() const { return ReadFile("server_log.txt"); }

    void Signal(int sig);
    // *pStatus is the exit code, or 128 + signal number when killed by one.
    bool WaitExit(int* pStatus, int nTimeoutMs);
    bool IsRunning();
    pid_t Pid() const { return m_pid; }

    // A free UDP port that is this process's until it ends: no other call,
    // here or in a test process running beside this one, is given it, and no
    // socket bound to port 0 can take it (0 on failure).
    static uint16_t FreeUdpPort();

    // As root the server refuses to start without its explicit option.
    bool bAddRootOption = true;

private:
    // Reaps the child if it has exited; true if it had.
    bool Reap();
    void Stop();

    std::string m_dir;
    pid_t m_pid = -1;
    int m_nExitStatus = -1;
};
