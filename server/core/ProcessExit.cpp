/*
 * Flushes and closes output by hand, because _Exit runs no destructors or exit handlers.
 */
#include "ProcessExit.h"

#include "core/Globals.h"

#include <cstdio>
#include <cstdlib>

void ExitClosingFiles(int nStatus)
{
    fflush(stdout);
    if (g_hLogFile)
    {
        fclose(g_hLogFile);
        g_hLogFile = nullptr;
    }
    std::_Exit(nStatus);
}
