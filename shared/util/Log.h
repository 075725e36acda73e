// The one log sink and the bounded text functions behind every fixed-size text field.
#pragma once

#include "platform/Types.h"

#include <cstdarg>
#include <cstdio>

/// server_log.txt in append mode, opened by main; null when it could not be opened (and in tests).
extern FILE* g_hLogFile;

/// Formats at most 511 characters, prints the line to the console and appends it to
/// server_log.txt when that is open. Text from elsewhere goes as data: LogPrintf("%s", text).
void LogPrintf(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));

/// Bounded formatted print; true when the whole output fitted.
bool SafeSnprintf(char* szBuffer, u32 nSize, const char* szFormat, ...) __attribute__((format(printf, 3, 4)));

/// Copies at most nSize bytes, zero-filling, then terminates at nSize - 1; true when the source fitted whole.
/// A size of 0 writes nothing and gives false.
bool SafeStrCopyFits(char* szDestination, const char* szSource, u32 nSize);

/// Bounded formatted print into a cleared buffer: the count written when it fitted, nSize + 1 when it was
/// cut, 0xFFFFFFFF when formatting failed.
u32 SafeVsnprintf(char* szBuffer, u32 nSize, const char* szFormat, va_list args);
