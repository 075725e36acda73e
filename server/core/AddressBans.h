// The server's address bans: the networking library's ban list and the ban list file kept in step.
#pragma once

/// Main thread only; owned by CCore. Reaches the library through g_pNetwork (nothing without one).
class CAddressBans
{
public:
    /// Fills the library's ban list from the file; a missing file means no bans.
    void Load();
    /// Bans the address in the library and appends it to the file. False, changing nothing, when
    /// the address is not 1 to 15 characters free of white space and control bytes.
    bool Ban(const char* szAddress);
    /// Lifts the library's ban and removes every copy of the address from the file; true when found.
    bool Unban(const char* szAddress);
    /// The library's ban test.
    bool IsBanned(const char* szAddress) const;
};
