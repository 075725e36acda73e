/* The configuration file of a test plugin: "key value" lines, read once during its init. */
#ifndef DRUX_TEST_PLUGIN_CONFIG_H
#define DRUX_TEST_PLUGIN_CONFIG_H

#include <stdio.h>
#include <string.h>

/* szValue is the rest of the line after the key and one blank, line end removed. */
typedef void (*TestPluginConfigLineFn)(const char* szKey, const char* szValue);

static void ReadTestPluginConfig(const char* szPath, TestPluginConfigLineFn pfnLine)
{
    FILE* pFile = fopen(szPath, "r");
    if (!pFile)
        return;
    char szLine[256];
    while (fgets(szLine, sizeof(szLine), pFile))
    {
        char szKey[32];
        if (sscanf(szLine, "%31s", szKey) != 1)
            continue;
        char* szValue = strstr(szLine, szKey) + strlen(szKey);
        if (*szValue == ' ')
            ++szValue;
        szValue[strcspn(szValue, "\r\n")] = '\0';
        pfnLine(szKey, szValue);
    }
    fclose(pFile);
}

#endif
