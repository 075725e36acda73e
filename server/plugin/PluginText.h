// The shared output buffer of the four formatting table functions (SendPluginCommand, LogMessage,
// SendClientMessage, SendGameMessage). Not re-entrant: a nested formatting call overwrites it.
#pragma once

#include "platform/Types.h"
#include "plugin/DruxPlugin.h"

#include <cstdarg>

constexpr u32 PLUGIN_FORMAT_BUFFER_SIZE = 8192;

extern char g_PluginFormatBuffer[PLUGIN_FORMAT_BUFFER_SIZE];

/// Formats a plugin's format and arguments into g_PluginFormatBuffer, cut to 8191 characters and always
/// terminated. InputTooLarge when the whole output did not fit, else None (a formatting failure included).
/// The caller hands the buffer on as data and reports the code after using the text.
PluginError FormatPluginText(const char* szFormat, va_list args);
