// Runs the real drux-server in a scratch working folder and reads its console as it comes.
#pragma once

#include "platform/Types.h"

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct ServerOptions
{
    std::string strServerCfg;   // contents of server.cfg; empty = no file
    std::string strServer32Cfg; // contents of server32.cfg; empty = no file
    std::vector<std::string> args;                           // extra command-line arguments
    std::vector<std::pair<std::string, std::string>> files;  // relative path -> contents
    std::vector<std::pair<std::string, std::string>> copies; // relative path -> absolute source file
    bool bPassPort = true; // pass "-port <free port>" first on the command line
    u16 wFirstPort = 0;    // with bPassPort: the port of the first start; 0 picks a free one
};

class CServerProcess
{
public:
    CServerProcess() = default;
    CServerProcess(const CServerProcess&) = delete;
    CServerProcess& operator=(const CServerProcess&) = delete;
    /// Kills a server that still runs and removes the working folder.
    ~CServerProcess();

    /// Makes the working folder and its files, picks a free UDP port and starts the server. It does
    /// not wait, so a port taken before the server binds it is not retried: the tests whose server
    /// should bind use StartAndWait, those whose server should exit StartAndWaitForExit.
    bool Start(const ServerOptions& opts);
    /// Start, then wait until the server says it has started. When the picked port was taken
    /// before the server could bind it, the server is started again on another one.
    bool StartAndWait(const ServerOptions& opts, int nTimeoutMs = 10000);
    /// Start, then wait for the exit. An exit because another process took the picked port is
    /// retried on another one, so the exit seen is the one the server's own start-up chose.
    bool StartAndWaitForExit(const ServerOptions& opts, int nTimeoutMs = 10000);
    /// Prepares the working folder only; Launch or LaunchAndWait then starts the server in it.
    bool Prepare(const ServerOptions& opts);
    bool Launch();
    /// Launch, then wait until the server says it has started, retrying on a taken port as
    /// StartAndWait does.
    bool LaunchAndWait(int nTimeoutMs = 10000);
    /// After an exit: starts the server again in the same folder, with a fresh console capture.
    bool Relaunch();
    /// Relaunch, then wait until the server says it has started, retrying on a taken port.
    bool RelaunchAndWait(int nTimeoutMs = 10000);
    /// A console line containing the text, seen already or arriving within the time-out.
    bool WaitForLine(const std::string& strSubstring, int nTimeoutMs);
    /// How many console lines so far contain the text.
    int CountLines(const std::string& strSubstring) const;
    /// True once the process has exited (within the time-out).
    bool WaitForExit(int nTimeoutMs);
    /// Sends the signal and waits for the exit; true when it exited in time.
    bool Stop(int nSignal = SIGINT, int nTimeoutMs = 10000);
    /// The exit code, or 128 + signal number; -1 while it runs.
    int ExitStatus() const;
    std::string Output() const;
    std::vector<std::string> Lines() const;
    u16 Port() const { return m_wPort; }
    int Pid() const { return m_nPid; }
    /// The running server's resident memory in KiB (VmRSS), or -1 when it cannot be read.
    long ResidentKib() const;
    const std::string& WorkDir() const { return m_strWorkDir; }
    std::string ReadFile(const std::string& strRelative) const;
    bool WriteFile(const std::string& strRelative, const std::string& strContents) const;

private:
    void ReadLoop();
    bool ReapLocked(int nTimeoutMs, std::unique_lock<std::mutex>& lock);
    /// Waits for the started line (bUntilExit false) or for the exit, relaunching on another port
    /// while the run ended because its port was taken.
    bool WaitRetryingPort(bool bUntilExit, int nTimeoutMs);
    /// True when the run has exited because the port the harness picked could not be bound; with
    /// bStillTaken, only when another process holds the port now (a bind host the system cannot
    /// use fails with the same line on a free port).
    bool LostItsPort(bool bStillTaken);
    /// Cuts the log file back to what it held before the launch, so a retried start leaves no line.
    void RestoreLogFile() const;

    bool m_bPickedPort = false;
    long m_nLogSizeAtLaunch = -1; // -1: there was no log file

    std::string m_strWorkDir;
    std::vector<std::string> m_args;
    u16 m_wPort = 0;
    int m_nPid = -1;
    int m_nReadFd = -1;
    int m_nExitStatus = -1;
    bool m_bEof = false;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::string m_strOutput;
};

/// The complete lines of a text (a last line without its end is left out).
std::vector<std::string> SplitCompleteLines(const std::string& strText);
/// The lines that contain the text, in order.
std::vector<std::string> LinesWith(const std::vector<std::string>& lines, const std::string& strText);
/// The first line that contains the text; -1 for none.
int IndexOfLine(const std::vector<std::string>& lines, const std::string& strText);

/// A UDP port that was free a moment ago, below the range the kernel hands out for port 0.
u16 FindFreeUdpPort();
/// The built server executable.
std::string ServerBinaryPath();
