/* A test plugin: registers an export table during its init and records every plugin command it
 * receives. Its first command handler formats through the shared buffer, as a careless plugin would. */
#include "plugin/DruxPlugin.h"

#include "RecorderPlugin.h"

#include <string.h>

/* Kept from the init call, because the command handler logs through it later. */
static PluginFuncs* s_pFuncs;
static int s_nCommands;
/* Each row holds 8191 characters and a terminator. Only the first s_nCommands rows are current; a
   reset sets just the count to 0 and later commands overwrite the rows. */
static char s_szCommands[RECORDER_MAX_COMMANDS][8192];
static uint32_t s_dwCommandIds[RECORDER_MAX_COMMANDS];

static int GetCommandCount(void)
{
    return s_nCommands;
}

static const char* GetCommandText(int nIndex)
{
    return nIndex >= 0 && nIndex < s_nCommands ? s_szCommands[nIndex] : NULL;
}

static uint32_t GetCommandId(int nIndex)
{
    return nIndex >= 0 && nIndex < s_nCommands ? s_dwCommandIds[nIndex] : 0;
}

static void ResetCommands(void)
{
    s_nCommands = 0;
}

static const RecorderExports s_Exports = {GetCommandCount, GetCommandText, GetCommandId, ResetCommands};

static void OnPluginCommand(uint32_t commandId, const char* text)
{
    /* Once the table is full, further commands are dropped and the earliest eight stay. */
    if (s_nCommands >= RECORDER_MAX_COMMANDS)
        return;
    s_dwCommandIds[s_nCommands] = commandId;
    /* The text is copied before LogMessage runs, as that call may reuse the buffer text points to.
       strncpy adds no terminator when it cuts, hence the next line. */
    strncpy(s_szCommands[s_nCommands], text, sizeof(s_szCommands[0]) - 1);
    s_szCommands[s_nCommands][sizeof(s_szCommands[0]) - 1] = '\0';
    if (++s_nCommands == 1)
        s_pFuncs->LogMessage("recorder saw command %u", commandId);
}

DRUX_PLUGIN_EXPORT uint32_t DruxPluginInit(PluginFuncs* funcs, PluginCallbacks* callbacks, PluginInfo* info)
{
    s_pFuncs = funcs;
    callbacks->OnPluginCommand = OnPluginCommand;
    info->pluginVersion = RECORDER_PLUGIN_VERSION;
    info->apiMajorVersion = DRUX_PLUGIN_API_MAJOR;
    info->apiMinorVersion = DRUX_PLUGIN_API_MINOR;
    funcs->SetPluginExports(info->pluginId, &s_Exports, sizeof(s_Exports));
    return 1;
}
