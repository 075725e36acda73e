// The store walk over a tree the input builds: odd names (any byte but '/' and zero), leading dots,
// backslashes, deep folders, empty and long-named files, unreadable files and folders, pipes,
// links to folders and link loops, links to files, and a file that reports one size and gives
// more bytes (a link to /proc/self/status, the same path as a file appended to while it is read).
// The tree is made below a scratch folder, indexed, checked and removed for every input.
//
// Checked: every listed name is under 128 characters; the index keys are exactly the lower-cased,
// cut names of the files the walk should reach; every listed digest is found again, the path it
// gives hashes to that digest, and a 260-byte buffer takes the path exactly when it fits.
#include "store/ServerFileList.h"
#include "util/DirectoryIterator.h"
#include "util/Sha1.h"
#include "util/StringUtil.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr u32 MAX_OPERATIONS = 48;
std::string g_strScratch;
bool g_bRoot = false;

/// Reads the input front to back; past its end every byte is zero.
class CInput
{
public:
    CInput(const u8* pData, size_t nSize) : m_pData(pData), m_nLeft(nSize) {}
    bool AtEnd() const { return m_nLeft == 0; }
    u8 Byte()
    {
        if (m_nLeft == 0)
            return 0;
        --m_nLeft;
        return *m_pData++;
    }
    std::string Bytes(size_t nCount)
    {
        std::string strOut;
        while (nCount-- > 0 && m_nLeft > 0)
            strOut += static_cast<char>(Byte());
        return strOut;
    }
    /// A name of 1 to 24 bytes of any value a file system takes in a name.
    std::string Name(size_t nLength)
    {
        std::string strName = Bytes(nLength);
        for (char& c : strName)
        {
            if (c == '/' || c == '\0')
                c = '_';
        }
        if (strName.empty() || strName == "." || strName == "..")
            strName += 'n';
        return strName;
    }
    std::string Name() { return Name(1 + Byte() % 24); }

private:
    const u8* m_pData;
    size_t m_nLeft;
};

/// The tree being made and what the walk should find in it.
class CTreeBuilder
{
public:
    explicit CTreeBuilder(const std::string& strBase) : m_strBase(strBase) { m_Folders.push_back(Folder{"", true}); }

    void Run(CInput& input)
    {
        for (u32 i = 0; i < MAX_OPERATIONS && !input.AtEnd(); ++i)
            Step(input);
    }
    const std::set<std::string>& ExpectedKeys() const { return m_Keys; }
    /// Gives back access to the folders closed while building, so the tree can be removed.
    void Reopen() const
    {
        for (const std::string& strPath : m_Closed)
            chmod(strPath.c_str(), 0700);
    }

private:
    struct Folder
    {
        std::string strRelative; // "" or "a/b/"
        bool bReachable;         // every folder above it can be entered
    };

    std::string Here() const { return m_strBase + "/" + m_Folders.back().strRelative; }
    std::string HerePath(const std::string& strName) const { return Here() + strName; }
    /// The walk enters a folder only when its path is within the walker's limit.
    bool HereIsWalked() const
    {
        const Folder& folder = m_Folders.back();
        std::string strPath = m_strBase;
        if (!folder.strRelative.empty())
            strPath += "/" + folder.strRelative.substr(0, folder.strRelative.size() - 1);
        return folder.bReachable && strPath.size() <= CDirectoryIterator::MAX_DIRECTORY_LENGTH;
    }
    /// Records a file the walk should index when its folder is walked.
    void Expect(const std::string& strName, bool bReadable)
    {
        if (!HereIsWalked() || !bReadable)
            return;
        char szKey[CNetFileSlotInstance::MAX_NAME_LENGTH + 1];
        StrCopyLower(szKey, (m_Folders.back().strRelative + strName).c_str(), sizeof(szKey));
        m_Keys.insert(szKey);
    }
    bool WriteFile(const std::string& strName, const std::string& strData)
    {
        FILE* pFile = fopen(HerePath(strName).c_str(), "wbx"); // never over an earlier entry
        if (!pFile)
            return false;
        bool bWritten = fwrite(strData.data(), 1, strData.size(), pFile) == strData.size();
        return fclose(pFile) == 0 && bWritten;
    }
    void AddFile(const std::string& strName, const std::string& strData)
    {
        if (!WriteFile(strName, strData))
            return;
        Expect(strName, true);
        if (m_Folders.back().bReachable)
            m_Targets.push_back(HerePath(strName));
    }
    bool EnterFolder(const std::string& strName)
    {
        if (mkdir(HerePath(strName).c_str(), 0700) != 0)
            return false;
        m_Folders.push_back(Folder{m_Folders.back().strRelative + strName + "/", m_Folders.back().bReachable});
        return true;
    }

    void Step(CInput& input)
    {
        switch (input.Byte() % 13)
        {
        case 0:
            EnterFolder(input.Name());
            break;
        case 1:
            if (m_Folders.size() > 1)
                m_Folders.pop_back();
            break;
        case 2:
        {
            std::string strName = input.Name();
            AddFile(strName, input.Bytes(input.Byte()));
            break;
        }
        case 3:
            AddFile(input.Name(), "");
            break;
        case 4: // a file only root may read
        {
            std::string strName = input.Name();
            if (WriteFile(strName, input.Bytes(8)) && chmod(HerePath(strName).c_str(), 0) == 0)
                Expect(strName, g_bRoot);
            break;
        }
        case 5:
            mkfifo(HerePath(input.Name()).c_str(), 0600);
            break;
        case 6: // links to folders, loops among them
        {
            static const char* const aszTargets[] = {".", "..", "../..", "/proc/self/cwd"};
            std::string strName = input.Name();
            std::string strTarget = input.Byte() % 2 ? m_strBase : aszTargets[input.Byte() % 4];
            symlink(strTarget.c_str(), HerePath(strName).c_str());
            break;
        }
        case 7: // a link to itself
        {
            std::string strName = input.Name();
            symlink(strName.c_str(), HerePath(strName).c_str());
            break;
        }
        case 8: // a link to a file made earlier: another name of the same content
        {
            std::string strName = input.Name();
            u8 byPick = input.Byte();
            if (m_Targets.empty())
                break;
            if (symlink(m_Targets[byPick % m_Targets.size()].c_str(), HerePath(strName).c_str()) == 0)
                Expect(strName, true);
            break;
        }
        case 9: // a chain of long folder names, soon past the walker's limit
        {
            u32 nCount = 1 + input.Byte() % 8;
            std::string strStem = input.Name(40);
            for (u32 i = 0; i < nCount; ++i)
                EnterFolder(strStem + std::to_string(i));
            break;
        }
        case 10: // a name longer than the index keeps
        {
            std::string strName = input.Name(100 + input.Byte() % 150);
            AddFile(strName, input.Bytes(4));
            break;
        }
        case 11: // reports no size but gives bytes: never indexed
            symlink("/proc/self/status", HerePath(input.Name()).c_str());
            break;
        case 12: // a folder with a file that only root may enter
        {
            if (!EnterFolder(input.Name()))
                break;
            std::string strPath = Here();
            m_Folders.back().bReachable = m_Folders.back().bReachable && g_bRoot;
            AddFile("inside", input.Bytes(3));
            m_Folders.pop_back();
            if (chmod(strPath.c_str(), 0) == 0)
                m_Closed.push_back(strPath);
            break;
        }
        }
    }

    std::string m_strBase;
    std::vector<Folder> m_Folders;
    std::vector<std::string> m_Targets; // absolute paths of files a link may point at
    std::vector<std::string> m_Closed;
    std::set<std::string> m_Keys;
};

void Check(bool bHolds)
{
    if (!bHolds)
        __builtin_trap();
}

void CheckIndex(const CServerFileList& list, const std::set<std::string>& expectedKeys)
{
    std::vector<ContentFileRef> refs;
    list.ListFiles(refs);
    std::vector<const char*> keys;
    list.FindFilesByPrefix(keys, "");
    Check(std::set<std::string>(keys.begin(), keys.end()) == expectedKeys);
    Check(keys.size() == refs.size()); // names unique without regard to case

    for (size_t i = 0; i < refs.size(); ++i)
    {
        const ContentFileRef& ref = refs[i];
        Check(strlen(ref.szName) <= CNetFileSlotInstance::MAX_NAME_LENGTH);
        if (i > 0)
            Check(memcmp(refs[i - 1].pDigest, ref.pDigest, SHA1_DIGEST_SIZE) <= 0);
        bool bFirstOfSlot = i == 0 || memcmp(refs[i - 1].pDigest, ref.pDigest, SHA1_DIGEST_SIZE) != 0;

        char szPath[1024];
        const char* szName = nullptr;
        u32 nSize = 0;
        PlatformFileStamp stamp{};
        Check(list.FindFileByHash(ref.pDigest, szPath, sizeof(szPath), &szName, &nSize, &stamp));
        if (bFirstOfSlot)
            Check(szName == ref.szName);

        u8 digest[SHA1_DIGEST_SIZE];
        u32 nFileSize = 0;
        PlatformFileStamp now{};
        Check(ComputeFileSHA1(digest, szPath, &nFileSize, &now));
        Check(memcmp(digest, ref.pDigest, SHA1_DIGEST_SIZE) == 0 && nFileSize == nSize && now == stamp);

        char szShort[260];
        Check(list.FindFileByHash(ref.pDigest, szShort, sizeof(szShort), nullptr, nullptr) ==
              (strlen(szPath) < sizeof(szShort)));
    }
}

void RemoveScratch()
{
    std::error_code error;
    std::filesystem::remove_all(g_strScratch, error);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char szTemplate[] = "/tmp/drux-storefuzz-XXXXXX";
    if (!mkdtemp(szTemplate))
        __builtin_trap();
    g_strScratch = szTemplate;
    g_bRoot = geteuid() == 0;
    atexit(RemoveScratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    std::string strBase = g_strScratch + "/store";
    if (mkdir(strBase.c_str(), 0700) != 0)
        __builtin_trap();
    CInput input(pData, nSize);
    CTreeBuilder builder(strBase);
    builder.Run(input);
    {
        CServerFileList list((strBase + "//").c_str());
        CheckIndex(list, builder.ExpectedKeys());
    }
    builder.Reopen();
    std::error_code error;
    std::filesystem::remove_all(strBase, error);
    Check(!error);
    return 0;
}
