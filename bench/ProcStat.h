// What a benchmark reads about another process from /proc: CPU time by both clocks, resident
// memory, and the work its main thread does in each frame of a sleep-paced loop.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

/// CPU time used so far: utime + stime in clock ticks, the scheduler's run time in ns and the
/// number of times it ran (for a main thread, about one per frame).
struct SCpu
{
    long long nTicks = 0;
    long long nRunNs = 0;
    long long nRuns = 0;
};

/// The whole process: its ticks, and the scheduler's figures summed over its threads.
SCpu ProcessCpu(int nPid);
/// The main thread alone.
SCpu MainThreadCpu(int nPid);
/// VmRSS in KiB, or -1 when it cannot be read.
long ResidentKib(int nPid);
/// The machine's one-minute load average, or -1 when it cannot be read.
double LoadAverage();

/// Samples a process's main thread while it sleeps between frames and keeps the run time of each
/// frame that lay between two sleeps it saw. Only the process's own frame sleep counts as a sleep
/// (nanosleep or clock_nanosleep), so a wait on a lock inside a frame stays inside the frame.
class CFrameSampler
{
public:
    /// nFrameSleepUs is the loop's sleep; it tells one frame from several between two samples.
    CFrameSampler(int nPid, long nFrameSleepUs);
    ~CFrameSampler() { Stop(); }
    CFrameSampler(const CFrameSampler&) = delete;
    CFrameSampler& operator=(const CFrameSampler&) = delete;

    void Start();
    /// Stops sampling; the frames seen so far stay readable.
    void Stop();
    /// Run time of each frame seen whole, in ns. Read after Stop.
    const std::vector<long long>& FrameNs() const { return m_FrameNs; }
    /// Stretches between two seen sleeps that held more than one frame (left out of FrameNs).
    long long Merged() const { return m_nMerged; }

private:
    void Loop();

    int m_nPid;
    long m_nFrameSleepUs;
    std::vector<long long> m_FrameNs;
    long long m_nMerged = 0;
    std::thread m_thread;
    std::atomic<bool> m_bRunning{false};
};

/// The value at the fraction (0 to 1) of the sorted values; 0 for none.
long long Percentile(std::vector<long long> values, double dFraction);
