/*
 * Gives a test its own folder under /tmp, fills it with files and deletes it along with the
 * object; two helpers turn SHA-1 digests into hex. An empty m_strPath means the folder could not
 * be made, and the destructor then touches nothing.
 */
#include "files/ScratchFolder.h"

#include "util/Sha1.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

CScratchFolder::CScratchFolder(const char* szPrefix)
{
    std::string strTemplate = std::string("/tmp/") + szPrefix + "-XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer.
    if (mkdtemp(&strTemplate[0]))
        m_strPath = strTemplate;
}

CScratchFolder::~CScratchFolder()
{
    if (m_strPath.empty())
        return;
    // Unreadable folders left by a test would stop the removal.
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(m_strPath, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
    {
        // Access is granted before increment tries to enter the folder. Links are skipped because
        // permissions would follow them and change their target.
        if (it->is_directory(error) && !it->is_symlink(error))
            fs::permissions(it->path(), fs::perms::owner_all, error);
    }
    fs::remove_all(m_strPath, error);
}

std::string CScratchFolder::Write(const std::string& strName, const std::string& strData) const
{
    fs::path path(Path(strName));
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    // The temporary stream closes at the end of this statement, so the data is written out before
    // the path is returned.
    std::ofstream(path, std::ios::binary) << strData;
    return path.string();
}

std::string HexDigest(const u8* pDigest)
{
    static const char szDigits[] = "0123456789abcdef";
    std::string strOut;
    for (u32 i = 0; i < SHA1_DIGEST_SIZE; ++i)
    {
        // High half first: 0xA7 becomes 'a' and then '7'.
        strOut += szDigits[pDigest[i] >> 4];
        strOut += szDigits[pDigest[i] & 15];
    }
    return strOut;
}

std::string HexDigestOf(const std::string& strData)
{
    u8 digest[SHA1_DIGEST_SIZE];
    ComputeSHA1(digest, reinterpret_cast<const u8*>(strData.data()), static_cast<u32>(strData.size()));
    return HexDigest(digest);
}
