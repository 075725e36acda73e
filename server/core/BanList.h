// The ban list file: one address per line, in the order banned. Reading splits on any white space,
// so the library's list can be refilled from it at every start.
#pragma once

#include "platform/Types.h"

#include <string>

/// Longest entry read from the file; a longer run of characters is read as several entries.
constexpr u32 BAN_ENTRY_MAX_LENGTH = 19;
/// Longest address the networking library accepts into its ban list.
constexpr u32 BAN_ADDRESS_MAX_LENGTH = 15;

/// Called once per entry read from the file, in file order.
typedef void (*BanEntrySinkFn)(const char* szEntry, void* pContext);

class CBanList
{
public:
    explicit CBanList(const char* szFileName = "drux-svr.banlist");

    /// Hands every entry of the file to the sink. False when the file cannot be opened (no bans).
    bool Load(BanEntrySinkFn pfnSink, void* pContext) const;

    /// 1 to 15 characters with no white space or control bytes: what may be banned and written.
    static bool IsValidAddress(const char* szAddress);

    /// Appends the address and a line feed, creating the file when needed. Refuses an invalid
    /// address without touching the file; false also when the file cannot be written.
    bool Append(const char* szAddress) const;

    /// Rewrites the file without every entry equal to the address, keeping the previous list
    /// under the ".old" name. True when the address was found and the new list was written.
    /// When anything fails after the list was moved aside, the list is moved back.
    bool Remove(const char* szAddress) const;

    const char* GetFileName() const { return m_strFileName.c_str(); }
    const char* GetOldFileName() const { return m_strOldFileName.c_str(); }

private:
    bool CopyWithout(const char* szAddress, bool* pbFound) const;

    std::string m_strFileName;
    std::string m_strOldFileName;
};
