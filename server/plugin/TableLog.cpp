/*
 * Formats a server log line once, then picks its destination.
 */
#include "plugin/TableLog.h"

#include "plugin/DruxPlugin.h"
#include "util/Log.h"

#include <cstdarg>

PluginFuncs* g_PluginFuncs = nullptr;

void TableLogMessage(const char* szFormat, ...)
{
    char szLine[512];
    va_list args;
    va_start(args, szFormat);
    SafeVsnprintf(szLine, sizeof(szLine), szFormat, args);
    va_end(args);
    // Passing the finished text through "%s" keeps its percent signs from being formatted again.
    if (g_PluginFuncs && g_PluginFuncs->LogMessage)
        g_PluginFuncs->LogMessage("%s", szLine);
    else
        LogPrintf("%s", szLine);
}
