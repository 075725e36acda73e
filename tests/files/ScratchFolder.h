// Files for tests: a scratch folder removed with its object, and digests written as hex.
#pragma once

#include "platform/Types.h"

#include <string>

/// A fresh folder below /tmp, made by the constructor and removed, whatever a test left in it
/// (unreadable folders included), by the destructor.
class CScratchFolder
{
public:
    /// The folder's name begins with the prefix; IsMade tells whether making it worked.
    explicit CScratchFolder(const char* szPrefix);
    ~CScratchFolder();
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    bool IsMade() const { return !m_strPath.empty(); }
    const std::string& Path() const { return m_strPath; }
    /// The path of a name below the folder.
    std::string Path(const std::string& strName) const { return m_strPath + "/" + strName; }
    /// Writes a file below the folder, making its folders; its path.
    std::string Write(const std::string& strName, const std::string& strData) const;

private:
    std::string m_strPath;
};

/// The 20 digest bytes as 40 lower-case hex digits.
std::string HexDigest(const u8* pDigest);
/// The SHA-1 digest of the bytes as 40 hex digits.
std::string HexDigestOf(const std::string& strData);
