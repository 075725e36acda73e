// The cost of indexing the content store at start-up, beside its two parts on their own: reading
// the same files and hashing the same number of bytes held in memory.
#include "store/ServerFileList.h"
#include "util/Sha1.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib> // mkdtemp
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Four files of 32 MiB and 2400 of less than 64 KiB each come to at most about 292 million bytes,
// which still fits the u32 length that BM_HashInMemory passes on. Keep that bound when raising any
// of these.
constexpr u32 LARGE_FILES = 4;
constexpr u32 LARGE_SIZE = 32u << 20;
constexpr u32 SMALL_FILES = 2400;
constexpr u32 SMALL_MAX = 64u << 10;

// A scratch store of a few large and many small files, made once and removed at exit.
class CScratchStore
{
public:
    CScratchStore()
    {
        // mkdtemp writes the final name over the X's, so this must be a writable array. If it
        // fails, m_strDir stays empty and IsMade() reports it.
        char szTemplate[] = "/tmp/drux-storebench-XXXXXX";
        if (!mkdtemp(szTemplate))
            return;
        m_strDir = szTemplate;
        u32 nSeed = 12345;
        std::vector<char> bytes(LARGE_SIZE);
        // The fixed seed gives the same bytes and sizes on every run. The shift takes bits 16 to
        // 23, because the low bits of such a generator repeat after short periods.
        for (char& c : bytes)
            c = static_cast<char>((nSeed = nSeed * 1103515245u + 12345u) >> 16);
        for (u32 i = 0; i < LARGE_FILES; ++i)
        {
            bytes[0] = static_cast<char>(i); // distinct contents
            Write("models/large" + std::to_string(i) + ".7z", bytes.data(), LARGE_SIZE);
        }
        for (u32 i = 0; i < SMALL_FILES; ++i)
        {
            nSeed = nSeed * 1103515245u + 12345u;
            // Gives 0 to 65535, so an empty file is possible.
            u32 nSize = (nSeed >> 8) % SMALL_MAX;
            // Two bytes are needed to tell 2400 files apart: 2399 is 0x095F, stored as 0x5F, 0x09.
            bytes[0] = static_cast<char>(i);
            bytes[1] = static_cast<char>(i >> 8);
            Write("small/" + std::to_string(i % 40) + "/f" + std::to_string(i) + ".bin", bytes.data(), nSize);
        }
    }
    ~CScratchStore()
    {
        std::error_code error;
        if (!m_strDir.empty())
            std::filesystem::remove_all(m_strDir, error);
    }

    bool IsMade() const { return !m_strDir.empty() && m_nTotal > 0; }
    const char* Folder() const { return m_strDir.c_str(); }
    const std::vector<std::string>& Paths() const { return m_Paths; }
    u64 TotalBytes() const { return m_nTotal; }

private:
    // A file is listed and counted only once it is written in full and closed, so Paths() and
    // TotalBytes() agree. The result of fclose matters because buffered data may first reach the
    // disk there.
    void Write(const std::string& strName, const char* pData, u32 nSize)
    {
        std::filesystem::path path(m_strDir + "/" + strName);
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        FILE* pFile = fopen(path.c_str(), "wb");
        if (!pFile)
            return;
        bool bWritten = fwrite(pData, 1, nSize, pFile) == nSize;
        if (fclose(pFile) == 0 && bWritten)
        {
            m_Paths.push_back(path.string());
            m_nTotal += nSize;
        }
    }

    std::string m_strDir;
    std::vector<std::string> m_Paths;
    u64 m_nTotal = 0;
};

const CScratchStore& Store()
{
    // Built on the first call, which Ready() makes before any timed loop, so creating the files is
    // never measured.
    static CScratchStore store;
    return store;
}

bool Ready(benchmark::State& state)
{
    if (Store().IsMade())
        return true;
    state.SkipWithError("no scratch store");
    return false;
}

void Report(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Store().TotalBytes()));
    state.counters["MB"] = static_cast<double>(Store().TotalBytes()) / 1e6;
}

void BM_IndexStore(benchmark::State& state)
{
    if (!Ready(state))
        return;
    for (auto _ : state)
    {
        // The list is built and destroyed inside the loop, so both count towards the time.
        CServerFileList list(Store().Folder());
        benchmark::DoNotOptimize(list.GetSlots().size());
    }
    Report(state);
}

void BM_ReadFiles(benchmark::State& state)
{
    if (!Ready(state))
        return;
    std::vector<char> buffer(1u << 20);
    for (auto _ : state)
    {
        u64 nRead = 0;
        for (const std::string& strPath : Store().Paths())
        {
            FILE* pFile = fopen(strPath.c_str(), "rb");
            if (!pFile)
                continue;
            size_t nChunk;
            while ((nChunk = fread(buffer.data(), 1, buffer.size(), pFile)) > 0)
                nRead += nChunk;
            fclose(pFile);
        }
        benchmark::DoNotOptimize(nRead);
    }
    Report(state);
}

void BM_HashInMemory(benchmark::State& state)
{
    if (!Ready(state))
        return;
    // One block as long as the whole store. The fill value is irrelevant, since SHA-1 does the
    // same work for any content.
    std::vector<u8> bytes(Store().TotalBytes(), 0x5A);
    u8 digest[SHA1_DIGEST_SIZE];
    for (auto _ : state)
    {
        ComputeSHA1(digest, bytes.data(), static_cast<u32>(bytes.size()));
        benchmark::DoNotOptimize(digest);
    }
    Report(state);
}

BENCHMARK(BM_IndexStore)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadFiles)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HashInMemory)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

BENCHMARK_MAIN();
