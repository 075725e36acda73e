// Configuration lines on a defaults-only server object. The first byte chooses which command-line
// options were given (each bit one option, as they take precedence over the file); the rest is the
// file, split after each line feed, every line in a buffer of exactly its size so a read past it is
// caught. Then the name suffix is applied, as at start-up. The player limit must stay in range.
#include "FuzzServer.h"

#include <vector>

namespace
{
// One command-line option per bit of the first byte.
struct Option
{
    const char* szName;
    const char* szValue; // null: the option takes none
};
const Option OPTIONS[] = {
    {"-noanticheat", nullptr}, {"-allow-server-runas-root", nullptr}, {"-port", "7777"},
    {"-bindip", "127.0.0.1"},  {"-maxplayers", "20"},                 {"-appendname", " [fuzz]"},
};

void ApplyCommandLine(CCore& core, u8 byOptions)
{
    std::vector<char*> args{const_cast<char*>("drux-server")};
    for (u32 i = 0; i < sizeof(OPTIONS) / sizeof(OPTIONS[0]); ++i)
    {
        if (!(byOptions & (1u << i)))
            continue;
        args.push_back(const_cast<char*>(OPTIONS[i].szName));
        if (OPTIONS[i].szValue)
            args.push_back(const_cast<char*>(OPTIONS[i].szValue));
    }
    core.ParseCommandLine((int)args.size(), args.data());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SilenceServerConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 1)
        return 0;
    CCore core{CCore::DefaultsOnly{}};
    ApplyCommandLine(core, pData[0]);
    const uint8_t* pEnd = pData + nSize;
    for (const uint8_t* pLine = pData + 1; pLine < pEnd;)
    {
        const uint8_t* pNext = pLine;
        while (pNext < pEnd && *pNext++ != '\n')
        {
        }
        std::vector<char> line(pLine, pNext);
        line.push_back('\0');
        core.ParseConfigLine(line.data());
        pLine = pNext;
    }
    core.ApplyAppendName();
    if (core.GetMaxPlayers() < 1 || core.GetMaxPlayers() > core.GetMaxPlayersCap() ||
        core.GetMaxPlayersCap() > MAX_CONNECTIONS)
        __builtin_trap();
    return 0;
}
