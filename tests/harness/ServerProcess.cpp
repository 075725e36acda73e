/*
 * Runs a server as a child process in a temporary folder and captures its standard output for
 * tests to wait on. Prepare fills the folder and the argument list, and Launch then forks the
 * child and starts a reader thread that appends the console to m_strOutput. That text, the
 * end-of-file flag and the exit status are shared under m_mutex, and m_cv wakes waiters when
 * output arrives or ends. A run must be reaped, through WaitForExit or Stop, before Relaunch
 * accepts another. The waiting starts all end in WaitRetryingPort, which repeats a run on a new
 * port when the bind lost a race.
 */
#include "ServerProcess.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef DRUX_SERVER_BINARY
#error DRUX_SERVER_BINARY must name the server executable
#endif

std::string ServerBinaryPath()
{
    return DRUX_SERVER_BINARY;
}

namespace
{
constexpr u16 FIRST_TEST_PORT = 10000;
// Relaunches after the first run, so a start makes at most six attempts.
constexpr int PORT_RETRIES = 5;
const char* const STARTED_LINE = "** Started DRUX 0.4 Server **";

// The lowest port the kernel hands out for port 0. Test servers stay below it, so the clients and
// raw sockets of other tests, which bind port 0, can never take a server's port before it binds.
u16 FirstEphemeralPort()
{
    unsigned int nLow = 32768;
    if (FILE* pFile = fopen("/proc/sys/net/ipv4/ip_local_port_range", "r"))
    {
        if (fscanf(pFile, "%u", &nLow) != 1)
            nLow = 32768;
        fclose(pFile);
    }
    // At least 1001 ports must lie between the two bounds, otherwise the default is used. This
    // also keeps the span in FindFreeUdpPort above zero, as it is a divisor there.
    return nLow > FIRST_TEST_PORT + 1000u && nLow <= 65535u ? (u16)nLow : (u16)32768;
}

// Probes by binding the port on all local addresses and closing the socket at once, so nothing is
// reserved. A failure to make the socket counts as not free.
bool IsUdpPortFree(u16 wPort)
{
    int nFd = socket(AF_INET, SOCK_DGRAM, 0);
    if (nFd < 0)
        return false;
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(wPort);
    bool bFree = bind(nFd, (sockaddr*)&addr, sizeof(addr)) == 0;
    close(nFd);
    return bFree;
}
} // namespace

u16 FindFreeUdpPort()
{
    // Each test process walks the range from its own place, so parallel tests rarely meet.
    static unsigned int s_nNext = (unsigned int)getpid() * 97u;
    const unsigned int nSpan = FirstEphemeralPort() - FIRST_TEST_PORT;
    for (unsigned int nTry = 0; nTry < nSpan; ++nTry)
    {
        // The counter moves on even after a success, so the next call tries a different port
        // first. With process id 1000 and a span of 22768, it starts at 97000, which leaves 5928
        // and gives port 15928.
        u16 wPort = (u16)(FIRST_TEST_PORT + (s_nNext++ % nSpan));
        if (IsUdpPortFree(wPort))
            return wPort;
    }
    return 0;
}

// Creates each folder above the last slash and leaves the final name alone: "/tmp/x/a/b.txt" makes
// "/tmp", "/tmp/x" and "/tmp/x/a". The search starts at 1 to skip the root slash, and folders that
// exist are accepted.
static bool MakeParents(const std::string& strPath)
{
    for (size_t nPos = strPath.find('/', 1); nPos != std::string::npos; nPos = strPath.find('/', nPos + 1))
    {
        std::string strDir = strPath.substr(0, nPos);
        if (mkdir(strDir.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

static bool WriteWholeFile(const std::string& strPath, const std::string& strContents)
{
    if (!MakeParents(strPath))
        return false;
    std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
    out << strContents;
    return (bool)out;
}

static bool CopyWholeFile(const std::string& strFrom, const std::string& strTo)
{
    std::ifstream in(strFrom, std::ios::binary);
    if (!in)
        return false;
    std::stringstream ss;
    ss << in.rdbuf();
    if (!WriteWholeFile(strTo, ss.str()))
        return false;
    // Copying through streams does not carry over the mode, so the copy is made executable here.
    chmod(strTo.c_str(), 0755);
    return true;
}

CServerProcess::~CServerProcess()
{
    if (m_nPid > 0)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_nExitStatus < 0)
        {
            // The process has not been reaped yet, so its id cannot have passed to another
            // process.
            kill(m_nPid, SIGKILL);
            ReapLocked(5000, lock);
        }
    }
    // The join comes after the lock is released, because the reader needs the mutex to record the
    // end of output. The descriptor is closed only afterwards, as the reader uses it until it
    // returns.
    if (m_reader.joinable())
        m_reader.join();
    if (m_nReadFd >= 0)
        close(m_nReadFd);
    // Setting the variable to any value, even an empty one, keeps the folder.
    if (!m_strWorkDir.empty() && getenv("DRUX_KEEP_TEST_DIRS") == nullptr)
    {
        std::string strCmd = "rm -rf '" + m_strWorkDir + "'";
        if (system(strCmd.c_str()) != 0)
        {
            // A folder left behind is harmless.
        }
    }
}

bool CServerProcess::Prepare(const ServerOptions& opts)
{
    char szTemplate[] = "/tmp/drux-test-XXXXXX";
    if (!mkdtemp(szTemplate))
        return false;
    m_strWorkDir = szTemplate;

    if (!opts.strServerCfg.empty() && !WriteFile("server.cfg", opts.strServerCfg))
        return false;
    if (!opts.strServer32Cfg.empty() && !WriteFile("server32.cfg", opts.strServer32Cfg))
        return false;
    for (const auto& file : opts.files)
        if (!WriteFile(file.first, file.second))
            return false;
    for (const auto& copy : opts.copies)
        if (!CopyWholeFile(copy.second, m_strWorkDir + "/" + copy.first))
            return false;

    m_args.clear();
    // A port given in wFirstPort counts as picked too, so a start that finds it taken also moves
    // to another.
    m_bPickedPort = opts.bPassPort;
    if (opts.bPassPort)
    {
        m_wPort = opts.wFirstPort != 0 ? opts.wFirstPort : FindFreeUdpPort();
        if (m_wPort == 0)
            return false;
        m_args.push_back("-port");
        m_args.push_back(std::to_string(m_wPort));
    }
    m_args.insert(m_args.end(), opts.args.begin(), opts.args.end());
    return true;
}

// The size of the server's log file in the folder, -1 when there is no such regular file.
static long LogFileSize(const std::string& strWorkDir)
{
    struct stat info;
    std::string strLog = strWorkDir + "/server_log.txt";
    return stat(strLog.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? (long)info.st_size : -1;
}

bool CServerProcess::Launch()
{
    // Measured before the fork, so RestoreLogFile can tell this run's lines from earlier ones.
    m_nLogSizeAtLaunch = LogFileSize(m_strWorkDir);
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    std::string strBinary = ServerBinaryPath();
    pid_t nPid = fork();
    if (nPid < 0)
        return false;
    if (nPid == 0)
    {
        // Only standard output goes into the pipe; standard error stays where the test's own goes.
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        int nNull = open("/dev/null", O_RDONLY);
        if (nNull >= 0)
            dup2(nNull, STDIN_FILENO);
        // The server must start inside its folder to find its files. A relative binary path would
        // therefore be resolved from there too.
        if (chdir(m_strWorkDir.c_str()) != 0)
            _exit(126);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(strBinary.c_str()));
        for (std::string& strArg : m_args)
            argv.push_back(const_cast<char*>(strArg.c_str()));
        argv.push_back(nullptr);
        execv(strBinary.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output
        // inherited from the test process.
        _exit(127);
    }
    // While the parent held a write end, the reader would never see the end of output.
    close(fds[1]);
    m_nPid = nPid;
    // Set before the thread starts, since ReadLoop uses the descriptor without the lock.
    m_nReadFd = fds[0];
    m_reader = std::thread(&CServerProcess::ReadLoop, this);
    return true;
}

bool CServerProcess::Relaunch()
{
    // A dead server still reads as running until something reaps it, so wait for the exit first.
    if (ExitStatus() < 0)
        return false;
    // Launch assigns a new thread to m_reader, which would terminate the program if the old one
    // were still joinable. After the join, the fields below can be reset without the lock.
    if (m_reader.joinable())
        m_reader.join();
    if (m_nReadFd >= 0)
        close(m_nReadFd);
    m_nReadFd = -1;
    m_nPid = -1;
    m_nExitStatus = -1;
    m_bEof = false;
    m_strOutput.clear();
    return Launch();
}

bool CServerProcess::Start(const ServerOptions& opts)
{
    return Prepare(opts) && Launch();
}

long CServerProcess::ResidentKib() const
{
    std::ifstream status("/proc/" + std::to_string(m_nPid) + "/status");
    std::string strLine;
    // A line such as "VmRSS:   5120 kB" gives 5120: strtol skips the blanks and stops at the unit.
    while (std::getline(status, strLine))
        if (strLine.compare(0, 6, "VmRSS:") == 0)
            return std::strtol(strLine.c_str() + 6, nullptr, 10);
    return -1;
}

bool CServerProcess::StartAndWait(const ServerOptions& opts, int nTimeoutMs)
{
    return Start(opts) && WaitRetryingPort(false, nTimeoutMs);
}

bool CServerProcess::StartAndWaitForExit(const ServerOptions& opts, int nTimeoutMs)
{
    return Start(opts) && WaitRetryingPort(true, nTimeoutMs);
}

bool CServerProcess::LaunchAndWait(int nTimeoutMs)
{
    return Launch() && WaitRetryingPort(false, nTimeoutMs);
}

bool CServerProcess::RelaunchAndWait(int nTimeoutMs)
{
    return Relaunch() && WaitRetryingPort(false, nTimeoutMs);
}

bool CServerProcess::LostItsPort(bool bStillTaken)
{
    // WaitForExit goes first because it also lets the reader collect the final lines that
    // CountLines searches. A server still running after a second has not lost its port.
    if (!m_bPickedPort || !WaitForExit(1000) || CountLines("Port in use?") == 0)
        return false;
    return !bStillTaken || !IsUdpPortFree(m_wPort);
}

void CServerProcess::RestoreLogFile() const
{
    std::string strLog = m_strWorkDir + "/server_log.txt";
    if (LogFileSize(m_strWorkDir) < 0)
        return;
    // A log that grew from 1200 to 1500 bytes is cut back to 1200; one that did not exist before
    // is deleted.
    if (m_nLogSizeAtLaunch < 0)
        unlink(strLog.c_str());
    else if (truncate(strLog.c_str(), (off_t)m_nLogSizeAtLaunch) != 0)
    {
        // The test that reads the log will see the extra lines and say so.
    }
}

// Each attempt gets the full time-out. Relaunch can succeed here because LostItsPort returns true
// only after the run was reaped.
bool CServerProcess::WaitRetryingPort(bool bUntilExit, int nTimeoutMs)
{
    // Another process may still take the port between the pick and the server's bind: pick again.
    for (int nTry = 0;; ++nTry)
    {
        // WaitForLine also returns when the output ends, so a server that failed to bind does not
        // use up the time-out.
        bool bDone = bUntilExit ? WaitForExit(nTimeoutMs) : WaitForLine(STARTED_LINE, nTimeoutMs);
        if (bDone && !(bUntilExit && LostItsPort(true)))
            return true;
        if (nTry == PORT_RETRIES || !LostItsPort(bUntilExit))
            return bUntilExit && bDone;
        RestoreLogFile();
        m_wPort = FindFreeUdpPort();
        if (m_wPort == 0)
            return false;
        m_args[1] = std::to_string(m_wPort); // Prepare put "-port N" first
        if (!Relaunch())
            return false;
    }
}

void CServerProcess::ReadLoop()
{
    char buffer[4096];
    for (;;)
    {
        // Reads without the lock, so others can use the output while this blocks. A chunk may end
        // in the middle of a line.
        ssize_t nRead = read(m_nReadFd, buffer, sizeof(buffer));
        if (nRead < 0 && errno == EINTR)
            continue;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (nRead <= 0)
        {
            m_bEof = true;
            m_cv.notify_all();
            return;
        }
        m_strOutput.append(buffer, (size_t)nRead);
        m_cv.notify_all();
    }
}

// For "a\nb" this gives "a" and "b", or only "a" when bOnlyComplete is set. A final newline adds
// no empty line.
static std::vector<std::string> SplitLines(const std::string& strText, bool bOnlyComplete)
{
    std::vector<std::string> lines;
    size_t nStart = 0;
    for (size_t nPos; (nPos = strText.find('\n', nStart)) != std::string::npos; nStart = nPos + 1)
        lines.push_back(strText.substr(nStart, nPos - nStart));
    if (!bOnlyComplete && nStart < strText.size())
        lines.push_back(strText.substr(nStart));
    return lines;
}

std::vector<std::string> SplitCompleteLines(const std::string& strText)
{
    return SplitLines(strText, true);
}

std::vector<std::string> LinesWith(const std::vector<std::string>& lines, const std::string& strText)
{
    std::vector<std::string> found;
    for (const std::string& strLine : lines)
        if (strLine.find(strText) != std::string::npos)
            found.push_back(strLine);
    return found;
}

int IndexOfLine(const std::vector<std::string>& lines, const std::string& strText)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(strText) != std::string::npos)
            return (int)i;
    return -1;
}

bool CServerProcess::WaitForLine(const std::string& strSubstring, int nTimeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Splits m_strOutput directly because the mutex is already held; Lines would lock it a second
    // time. An unfinished last line can match as well.
    auto found = [&] {
        for (const std::string& strLine : SplitLines(m_strOutput, false))
            if (strLine.find(strSubstring) != std::string::npos)
                return true;
        return false;
    };
    // The end of output also ends the wait, so the text is searched once more to decide the
    // result.
    return m_cv.wait_for(lock, std::chrono::milliseconds(nTimeoutMs), [&] { return found() || m_bEof; }) && found();
}

// Works on a snapshot of the output and takes the mutex itself, so call it without holding the
// lock. A line with the text twice counts once.
int CServerProcess::CountLines(const std::string& strSubstring) const
{
    int nCount = 0;
    for (const std::string& strLine : Lines())
        if (strLine.find(strSubstring) != std::string::npos)
            ++nCount;
    return nCount;
}

// Polls, as waitpid has no time-out of its own, and checks at least once even with a time-out of
// zero. The caller's lock is held again on return, but is released during each sleep so the reader
// can store output.
bool CServerProcess::ReapLocked(int nTimeoutMs, std::unique_lock<std::mutex>& lock)
{
    if (m_nExitStatus >= 0)
        return true;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    for (;;)
    {
        int nStatus = 0;
        pid_t nDone = waitpid(m_nPid, &nStatus, WNOHANG);
        if (nDone == m_nPid)
        {
            // An exit with code 3 gives 3, and death by SIGKILL gives 128 + 9 = 137. Storing it
            // keeps later calls from waiting on an id that is already reaped.
            m_nExitStatus = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 128 + WTERMSIG(nStatus);
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        lock.lock();
    }
}

bool CServerProcess::WaitForExit(int nTimeoutMs)
{
    if (m_nPid <= 0)
        return false;
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!ReapLocked(nTimeoutMs, lock))
        return false;
    // Let the reader take the last output.
    m_cv.wait_for(lock, std::chrono::milliseconds(2000), [&] { return m_bEof; });
    return true;
}

// A server already reaped gets no signal, and the call still succeeds. The inner block releases
// the mutex before WaitForExit locks it again.
bool CServerProcess::Stop(int nSignal, int nTimeoutMs)
{
    if (m_nPid <= 0)
        return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_nExitStatus < 0)
            kill(m_nPid, nSignal);
    }
    return WaitForExit(nTimeoutMs);
}

int CServerProcess::ExitStatus() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nExitStatus;
}

std::string CServerProcess::Output() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strOutput;
}

std::vector<std::string> CServerProcess::Lines() const
{
    return SplitLines(Output(), false);
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string CServerProcess::ReadFile(const std::string& strRelative) const
{
    std::ifstream in(m_strWorkDir + "/" + strRelative, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool CServerProcess::WriteFile(const std::string& strRelative, const std::string& strContents) const
{
    return WriteWholeFile(m_strWorkDir + "/" + strRelative, strContents);
}
