// CCore's command line and configuration files.
#include "Core.h"

#include "util/Log.h"
#include "util/StringUtil.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Fills the server's settings from command-line options and from key and value lines in two text
// files. A port above 0, a bind host or the anti-cheat switch given as an option is remembered in
// a member of its own, and the line parser skips the matching key while that member is set. The
// player cap is kept too, and player counts from the files are clamped to it. Numbers from both
// sources go through one saturating parser. The name suffix is only stored while parsing and is
// joined to the server name in a separate step.
static constexpr u32 CONFIG_LINE_SIZE = 512;
static constexpr u32 CONFIG_KEY_SIZE = 64;

// A decimal number read like strtol in base 10, saturated to 32 bits. Text that is no number reads as 0.
static i32 ParseDecimal(const char* szText, bool* pbHadDigits)
{
    char* pEnd = nullptr;
    errno = 0;
    // strtoll leaves pEnd at szText when it finds no digits, which tells "abc" from "0". Beyond
    // its own range it returns its limit, which the checks below still cut, so 99999999999 gives
    // 2147483647.
    long long llValue = strtoll(szText, &pEnd, 10);
    if (pbHadDigits)
        *pbHadDigits = pEnd != szText;
    if (llValue > INT_MAX)
        return INT_MAX;
    if (llValue < INT_MIN)
        return INT_MIN;
    return (i32)llValue;
}

void CCore::ParseCommandLine(int argc, char** argv)
{
    NoteQueryChange();
    for (int i = 1; i < argc; ++i)
    {
        const char* szArg = argv[i];
        // An option's value is the next argument, which is then examined in its own right too.
        const char* szValue = (i + 1 < argc) ? argv[i + 1] : nullptr;
        if (strcmp(szArg, "-noanticheat") == 0)
        {
            m_bCmdLineNoAntiCheat = 1;
            m_bAntiCheatDisabled = 1;
            continue;
        }
        if (strcmp(szArg, "-allow-server-runas-root") == 0)
        {
            m_bAllowRunAsRoot = 1;
            continue;
        }
        bool bTakesValue = strcmp(szArg, "-maxplayers") == 0 || strcmp(szArg, "-port") == 0 ||
                           strcmp(szArg, "-bindip") == 0 || strcmp(szArg, "-appendname") == 0;
        if (!bTakesValue)
            continue;
        // Only the last argument has no successor, so there is nothing left to parse.
        if (!szValue)
            return;

        if (strcmp(szArg, "-maxplayers") == 0)
        {
            i32 nCap = ParseDecimal(szValue, nullptr);
            // A cap outside 1 to MAX_CONNECTIONS, or text that reads as 0, falls back to
            // MAX_CONNECTIONS. The current player count is then lowered to the cap if it exceeds
            // it, but is not raised.
            m_nMaxPlayersCap = (nCap >= 1 && nCap <= MAX_CONNECTIONS) ? nCap : MAX_CONNECTIONS;
            if (m_nMaxPlayers > m_nMaxPlayersCap)
                m_nMaxPlayers = m_nMaxPlayersCap;
        }
        else if (strcmp(szArg, "-port") == 0)
        {
            // Kept apart from m_nPort so that ParseConfigLine can tell the port was given here. A
            // value of 0 or less does not block the config's port key.
            m_nCmdLinePort = ParseDecimal(szValue, nullptr);
            m_nPort = m_nCmdLinePort;
        }
        else if (strcmp(szArg, "-bindip") == 0)
        {
            m_bCmdLineBindIp = 1;
            SafeStrCopy(m_szCmdLineBindIp, szValue, sizeof(m_szCmdLineBindIp));
            SafeStrCopy(m_szBindHost, m_szCmdLineBindIp, sizeof(m_szBindHost));
        }
        else
        {
            m_bCmdLineAppendName = 1;
            SafeStrCopy(m_szAppendName, szValue, sizeof(m_szAppendName));
        }
    }
}

void CCore::ReadConfig()
{
    // The order matters: a key in both files ends with the value from the second one.
    ReadConfigFile("server.cfg");
    ReadConfigFile("server32.cfg");
}

void CCore::ReadConfigFile(const char* szFileName)
{
    // A file that cannot be opened is skipped without a message, so the settings keep what they
    // had.
    FILE* pFile = fopen(szFileName, "r");
    if (!pFile)
        return;
    char szLine[CONFIG_LINE_SIZE];
    while (fgets(szLine, sizeof(szLine), pFile))
        ParseConfigLine(szLine);
    fclose(pFile);
}

static void WarnConfigKey(const char* szKey)
{
    LogPrintf("Warning: parameters for '%s' in config were not as expected\n", szKey);
}

// "key value" into a text field of nSize bytes: the rest of the line after the key and the
// blanks behind it, at most nSize - 1 characters. Gives the number of items scanned.
static int ScanTextValue(const char* szLine, char* szField, u32 nSize)
{
    char szFormat[32];
    // The widths are built at run time because scanf takes no width as an argument. For a 128-byte
    // field the format becomes "%63s %127[^\n]", leaving room for each terminator.
    snprintf(szFormat, sizeof(szFormat), "%%%us %%%u[^\n]", CONFIG_KEY_SIZE - 1, nSize - 1);
    char szKey[CONFIG_KEY_SIZE];
    // With a key but no value only 1 item is scanned, and the field keeps its earlier text.
    int nCount = sscanf(szLine, szFormat, szKey, szField);
    szField[nSize - 1] = '\0';
    return nCount;
}

// "key number": gives the number of items scanned; the value is written only when scanned.
static int ScanNumberValue(const char* szLine, i32* pnValue)
{
    const char* p = szLine;
    while (*p == ' ' || *p == '\t')
        ++p;
    if (!*p)
        return 0;
    // Steps over the key, so p stands on the blank before the value, which strtoll skips itself.
    // "port 7777" gives 2, "port" alone gives 1 and a blank line gives 0.
    while (*p && *p != ' ' && *p != '\t' && *p != '\n')
        ++p;
    bool bHadDigits = false;
    i32 nValue = ParseDecimal(p, &bHadDigits);
    if (!bHadDigits)
        return 1;
    *pnValue = nValue;
    return 2;
}

void CCore::ParseConfigLine(char* szLine)
{
    NoteQueryChange();
    // The line end, and a carriage return before it, are not part of the line.
    size_t nLength = strlen(szLine);
    if (nLength > 0 && szLine[nLength - 1] == '\n')
        szLine[--nLength] = '\0';
    if (nLength > 0 && szLine[nLength - 1] == '\r')
        szLine[--nLength] = '\0';

    char szKey[CONFIG_KEY_SIZE];
    // A blank line has no key and is ignored without a warning. The width of 63 matches
    // CONFIG_KEY_SIZE less the terminator and must change with it.
    if (sscanf(szLine, "%63s", szKey) != 1)
        return;

    struct TextKey
    {
        const char* szKey;
        char* szField;
        u32 nSize;
    };
    const TextKey textKeys[] = {
        {"servername", m_szServerName, sizeof(m_szServerName)},
        {"mapname", m_szMapName, sizeof(m_szMapName)},
        {"gamemode", m_szGameModeText, sizeof(m_szGameModeText)},
        {"password", m_szPassword, sizeof(m_szPassword)},
        {"plugins", m_szPlugins, sizeof(m_szPlugins)},
        {"bindhost", m_szBindHost, sizeof(m_szBindHost)},
        {"adminpass", m_szAdminPassword, sizeof(m_szAdminPassword)},
        {"version", m_szVersion, sizeof(m_szVersion)},
    };
    for (const TextKey& key : textKeys)
    {
        if (StrCompareNoCase(szKey, key.szKey) != 0)
            continue;
        // Comparing field pointers singles out the bindhost row, whose value must not replace the
        // one from -bindip.
        if (key.szField == m_szBindHost && m_bCmdLineBindIp)
            return;
        if (ScanTextValue(szLine, key.szField, key.nSize) != 2)
            WarnConfigKey(key.szKey);
        return;
    }

    if (StrCompareNoCase(szKey, "maxplayers") == 0)
    {
        if (ScanNumberValue(szLine, &m_nMaxPlayers) != 2)
            WarnConfigKey("maxplayers");
        // The clamp also runs after a failed scan, when the count still holds its former value.
        // With a cap of 50, "maxplayers 500" ends as 50 and "maxplayers 0" as 1.
        if (m_nMaxPlayers < 1)
            m_nMaxPlayers = 1;
        if (m_nMaxPlayers > m_nMaxPlayersCap)
            m_nMaxPlayers = m_nMaxPlayersCap;
    }
    else if (StrCompareNoCase(szKey, "port") == 0)
    {
        if (m_nCmdLinePort > 0)
            return;
        if (ScanNumberValue(szLine, &m_nPort) != 2)
            WarnConfigKey("port");
    }
    else if (StrCompareNoCase(szKey, "anticheat") == 0)
    {
        if (m_bCmdLineNoAntiCheat)
            return;
        i32 nValue = 0;
        if (ScanNumberValue(szLine, &nValue) != 2)
            WarnConfigKey("anticheat");
        // The key says enabled while the member says disabled, so the sense is turned: "anticheat
        // 0" stores 1 and "anticheat 1" stores 0.
        m_bAntiCheatDisabled = nValue == 0 ? 1 : 0;
    }
}

void CCore::ApplyAppendName()
{
    NoteQueryChange();
    size_t nSuffix = strlen(m_szAppendName);
    if (nSuffix == 0)
        return;
    size_t nName = strlen(m_szServerName);
    const size_t nField = sizeof(m_szServerName);
    size_t nAt = (nName + nSuffix < nField) ? nName : nField - nSuffix;
    // The suffix ends at the field's last byte, which stays the terminator.
    SafeStrCopy(m_szServerName + nAt, m_szAppendName, (u32)(nField - nAt));
}
