#include "plugin/PluginText.h"

#include "messages/ServerMessages.h"
#include "util/Log.h"

char g_PluginFormatBuffer[PLUGIN_FORMAT_BUFFER_SIZE];
static_assert(PLUGIN_FORMAT_BUFFER_SIZE - 1 <= MAX_MESSAGE_TEXT_LENGTH, "a formatted text must go out whole");

static constexpr u32 FORMAT_FAILED = 0xFFFFFFFFu;

PluginError FormatPluginText(const char* szFormat, va_list args)
{
    u32 nResult = SafeVsnprintf(g_PluginFormatBuffer, PLUGIN_FORMAT_BUFFER_SIZE, szFormat, args);
    // A failed format may leave anything behind; hand on a terminated text in every case.
    g_PluginFormatBuffer[PLUGIN_FORMAT_BUFFER_SIZE - 1] = '\0';
    if (nResult == FORMAT_FAILED)
        return PluginError::None;
    return nResult >= PLUGIN_FORMAT_BUFFER_SIZE ? PluginError::InputTooLarge : PluginError::None;
}
