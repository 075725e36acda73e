#include "ProcStat.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
constexpr long SAMPLE_INTERVAL_US = 100;

// utime and stime are fields 14 and 15; the name in field 2 may hold blanks, so count after ')'.
long long StatTicks(const std::string& strStatPath)
{
    std::ifstream file(strStatPath);
    std::string strLine;
    if (!std::getline(file, strLine))
        return -1;
    size_t nClose = strLine.rfind(')');
    if (nClose == std::string::npos)
        return -1;
    std::istringstream fields(strLine.substr(nClose + 2));
    std::string strField;
    long long nUser = 0, nSystem = 0;
    for (int nField = 3; nField <= 15 && fields >> strField; ++nField)
    {
        if (nField == 14)
            nUser = atoll(strField.c_str());
        if (nField == 15)
            nSystem = atoll(strField.c_str());
    }
    return nUser + nSystem;
}

// A small /proc file read whole with one call, so the sampler stays cheap; false when unreadable.
bool ReadSmallFile(const std::string& strPath, char* szBuffer, size_t nSize)
{
    const int nFd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (nFd < 0)
        return false;
    const ssize_t nRead = read(nFd, szBuffer, nSize - 1);
    close(nFd);
    if (nRead <= 0)
        return false;
    szBuffer[nRead] = '\0';
    return true;
}

// schedstat: run time in ns, time spent waiting to run, number of times run.
bool ReadSchedStat(const std::string& strTaskDir, long long& nRunNs, long long& nWaitNs, long long& nRuns)
{
    char szText[128];
    if (!ReadSmallFile(strTaskDir + "/schedstat", szText, sizeof(szText)))
        return false;
    char* pEnd = szText;
    nRunNs = strtoll(pEnd, &pEnd, 10);
    nWaitNs = strtoll(pEnd, &pEnd, 10);
    nRuns = strtoll(pEnd, &pEnd, 10);
    return true;
}

void AddSchedStat(const std::string& strTaskDir, SCpu& cpu)
{
    long long nRunNs = 0, nWaitNs = 0, nRuns = 0;
    if (ReadSchedStat(strTaskDir, nRunNs, nWaitNs, nRuns))
    {
        cpu.nRunNs += nRunNs;
        cpu.nRuns += nRuns;
    }
}

// The thread sits in the loop's sleep: the syscall file names the call it is blocked in.
bool InFrameSleep(const std::string& strTaskDir)
{
    char szText[256];
    if (!ReadSmallFile(strTaskDir + "/syscall", szText, sizeof(szText)))
        return false;
    if (szText[0] < '0' || szText[0] > '9')
        return false; // "running"
    const long nCall = strtol(szText, nullptr, 10);
    return nCall == SYS_nanosleep || nCall == SYS_clock_nanosleep;
}
} // namespace

SCpu ProcessCpu(int nPid)
{
    SCpu cpu;
    const std::string strProc = "/proc/" + std::to_string(nPid);
    cpu.nTicks = StatTicks(strProc + "/stat");
    // The process's run time is the sum over its threads.
    if (DIR* pDir = opendir((strProc + "/task").c_str()))
    {
        while (dirent* pEntry = readdir(pDir))
        {
            if (pEntry->d_name[0] != '.')
                AddSchedStat(strProc + "/task/" + pEntry->d_name, cpu);
        }
        closedir(pDir);
    }
    return cpu;
}

SCpu MainThreadCpu(int nPid)
{
    const std::string strTask = "/proc/" + std::to_string(nPid) + "/task/" + std::to_string(nPid);
    SCpu cpu;
    cpu.nTicks = StatTicks(strTask + "/stat");
    AddSchedStat(strTask, cpu);
    return cpu;
}

long ResidentKib(int nPid)
{
    std::ifstream status("/proc/" + std::to_string(nPid) + "/status");
    std::string strLine;
    while (std::getline(status, strLine))
        if (strLine.compare(0, 6, "VmRSS:") == 0)
            return strtol(strLine.c_str() + 6, nullptr, 10);
    return -1;
}

double LoadAverage()
{
    double dLoad = -1.0;
    if (FILE* pFile = fopen("/proc/loadavg", "r"))
    {
        if (fscanf(pFile, "%lf", &dLoad) != 1)
            dLoad = -1.0;
        fclose(pFile);
    }
    return dLoad;
}

CFrameSampler::CFrameSampler(int nPid, long nFrameSleepUs) : m_nPid(nPid), m_nFrameSleepUs(nFrameSleepUs) {}

void CFrameSampler::Start()
{
    if (m_bRunning.exchange(true))
        return;
    m_FrameNs.clear();
    m_nMerged = 0;
    m_thread = std::thread([this] { Loop(); });
}

void CFrameSampler::Stop()
{
    m_bRunning.store(false);
    if (m_thread.joinable())
        m_thread.join();
}

void CFrameSampler::Loop()
{
    using Clock = std::chrono::steady_clock;
    const std::string strTask = "/proc/" + std::to_string(m_nPid) + "/task/" + std::to_string(m_nPid);
    bool bHaveLast = false;
    long long nLastRun = 0, nLastWait = 0, nLastRuns = 0;
    Clock::time_point lastSeen;
    while (m_bRunning.load())
    {
        long long nRun = 0, nWait = 0, nRuns = 0;
        // The run time is settled only while the thread sleeps; the second look makes sure it
        // did not wake while the figures were read.
        if (InFrameSleep(strTask) && ReadSchedStat(strTask, nRun, nWait, nRuns) && InFrameSleep(strTask))
        {
            const Clock::time_point now = Clock::now();
            if (bHaveLast && nRun != nLastRun)
            {
                // One run is one wake from the sleep, one frame. Several runs may be one frame that
                // waited on a lock or was preempted: what is neither running nor waiting to run is
                // sleep, and a sleep often overshoots but never falls short.
                const long long nWallNs = std::chrono::duration_cast<std::chrono::nanoseconds>(now - lastSeen).count();
                const long long nIdleNs = nWallNs - (nRun - nLastRun) - (nWait - nLastWait);
                const long long nFrames = nRuns - nLastRuns == 1 ? 1 : nIdleNs / (m_nFrameSleepUs * 1000);
                if (nFrames <= 1)
                    m_FrameNs.push_back(nRun - nLastRun);
                else
                    ++m_nMerged;
            }
            if (!bHaveLast || nRun != nLastRun)
            {
                nLastRun = nRun;
                nLastWait = nWait;
                nLastRuns = nRuns;
                lastSeen = now;
                bHaveLast = true;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(SAMPLE_INTERVAL_US));
    }
}

long long Percentile(std::vector<long long> values, double dFraction)
{
    if (values.empty())
        return 0;
    size_t nIndex = (size_t)(dFraction * (double)(values.size() - 1) + 0.5);
    nIndex = std::min(nIndex, values.size() - 1);
    std::nth_element(values.begin(), values.begin() + (long)nIndex, values.end());
    return values[nIndex];
}
