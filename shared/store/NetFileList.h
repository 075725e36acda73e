// The index of one folder tree: every file's content digest, files of equal content grouped in one
// slot, and a lower-cased name index over them.
#pragma once

#include "platform/FileStamp.h"
#include "platform/Types.h"
#include "util/Sha1.h"

#include <map>
#include <set>
#include <string>
#include <vector>

/// One name of a content. The name shown in lists is cut to 127 characters; the full relative
/// path is kept beside it so the file can still be opened.
class CNetFileSlotInstance
{
public:
    /// Longest name kept for lists and the index, in characters.
    static constexpr u32 MAX_NAME_LENGTH = 127;

    /// Created by CNetFileList::CreateSlotInstance; owned by the slot it is added to.
    explicit CNetFileSlotInstance(const char* szName);
    virtual ~CNetFileSlotInstance();

    CNetFileSlotInstance(const CNetFileSlotInstance&) = delete;
    CNetFileSlotInstance& operator=(const CNetFileSlotInstance&) = delete;

    /// Stores the relative name in full and cut to 127 characters.
    void SetName(const char* szName);
    /// The relative name cut to 127 characters, case kept; owned by the instance.
    const char* GetName() const { return m_szName; }
    /// The full relative name below the indexed folder; owned by the instance.
    const char* GetPath() const { return m_strPath.c_str(); }

    /// Stamp of the file as it was when its digest was taken; all zero when none was recorded.
    const PlatformFileStamp& GetStamp() const { return m_Stamp; }
    /// Called by CNetFileList::AddFile with the stamp of the file it hashed.
    void SetStamp(const PlatformFileStamp& stamp) { m_Stamp = stamp; }

private:
    char m_szName[MAX_NAME_LENGTH + 1];
    std::string m_strPath;
    PlatformFileStamp m_Stamp{};
};

/// One distinct content and the names it is stored under.
class CNetFileSlot
{
public:
    /// Created by CNetFileList::CreateSlot; owned by the list once added.
    explicit CNetFileSlot(const u8 digest[SHA1_DIGEST_SIZE]);
    /// Deletes every instance and releases the data.
    virtual ~CNetFileSlot();

    CNetFileSlot(const CNetFileSlot&) = delete;
    CNetFileSlot& operator=(const CNetFileSlot&) = delete;

    /// True for slots the list's destructor deletes after all others.
    virtual bool IsDeletedLast() const;

    /// The 20-byte digest, owned by the slot.
    const u8* GetHash() const { return m_Hash; }
    /// The file's bytes when the list keeps file data, else null; owned by the slot.
    void* GetData() const { return m_pData; }
    u32 GetSize() const { return m_nSize; }
    /// Takes over data allocated with malloc (or null) and records the size.
    void SetData(void* pData, u32 nSize);
    /// Releases the data; the size stays.
    void FreeData();

    /// The names of this content in the order they were added; the slot owns them.
    std::vector<CNetFileSlotInstance*>& GetInstances() { return m_Instances; }
    const std::vector<CNetFileSlotInstance*>& GetInstances() const { return m_Instances; }

private:
    std::vector<CNetFileSlotInstance*> m_Instances;
    u8 m_Hash[SHA1_DIGEST_SIZE];
    void* m_pData = nullptr;
    u32 m_nSize = 0;
};

/// Orders slots by digest, the 20 bytes compared as unsigned, first difference deciding. Also
/// compares a slot with a bare digest so a digest can be looked up without making a slot.
struct CNetFileSlotHashLess
{
    typedef void is_transparent;
    bool operator()(const CNetFileSlot* pA, const CNetFileSlot* pB) const;
    bool operator()(const CNetFileSlot* pA, const u8* pDigest) const;
    bool operator()(const u8* pDigest, const CNetFileSlot* pB) const;
};

/// The index of one folder. Built once (Scan, then BuildNameIndex) and then only read.
class CNetFileList
{
public:
    typedef std::set<CNetFileSlot*, CNetFileSlotHashLess> SlotSet;
    typedef std::map<std::string, CNetFileSlot*> NameIndex;

    /// Longest base path kept, in characters.
    static constexpr u32 MAX_BASE_PATH_LENGTH = 259;

    /// Keeps the folder (cut to 259 characters, trailing '/' and '\\' removed); scans nothing yet.
    explicit CNetFileList(const char* szFolder);
    /// Deletes the slots that are not deleted last, in digest order, then the others.
    ~CNetFileList();

    CNetFileList(const CNetFileList&) = delete;
    CNetFileList& operator=(const CNetFileList&) = delete;

    /// Walks the folder tree once and adds every readable regular file; later calls do nothing.
    void Scan();
    /// Adds one name of a content, creating its slot when the content is new; returns the slot.
    /// The slot takes over data (malloc'd, may be null) unless it already holds an equal content,
    /// in which case the data is released. The stamp, when given, is recorded for the name.
    CNetFileSlot* AddFile(const u8 digest[SHA1_DIGEST_SIZE], const char* szName, void* pData, u32 nSize,
                          const PlatformFileStamp* pStamp = nullptr);
    /// Fills the name index of lower-cased names cut to 127 characters; with bRemoveDuplicates a
    /// name whose key is already taken is dropped, and a slot left without names with it.
    void BuildNameIndex(bool bRemoveDuplicates);
    /// Appends the index keys that begin with the prefix (case ignored), in key order. The keys
    /// are owned by the list.
    void FindFilesByPrefix(std::vector<const char*>& out, const char* szPrefix) const;

    /// Whether slots keep the file bytes; set before Scan.
    void SetKeepFileData(bool bKeep) { m_bKeepFileData = bKeep ? 1 : 0; }
    /// The folder without trailing separators; owned by the list.
    const char* GetBasePath() const { return m_szBasePath; }
    bool IsScanned() const { return m_bScanned != 0; }
    /// The slots in digest order; owned by the list.
    const SlotSet& GetSlots() const { return m_Slots; }
    /// The name index; owned by the list.
    const NameIndex& GetNameIndex() const { return m_NameIndex; }
    /// The slot of a digest, or null; owned by the list.
    const CNetFileSlot* FindSlot(const u8 digest[SHA1_DIGEST_SIZE]) const;

protected:
    /// Makes the slot for a new content; derived lists may make their own kind.
    virtual CNetFileSlot* CreateSlot(const u8 digest[SHA1_DIGEST_SIZE]);
    /// Makes the instance for one name; derived lists may make their own kind.
    virtual CNetFileSlotInstance* CreateSlotInstance(const char* szName);
    /// Called for each name dropped as a duplicate, before it is deleted.
    virtual void OnDuplicateName(const char* szName);

private:
    void ScanFolder(const std::string& strPrefix, const std::string& strFolder);
    void AddFileFromDisk(const std::string& strName, const std::string& strPath);

    char m_szBasePath[MAX_BASE_PATH_LENGTH + 1];
    u8 m_bScanned = 0;
    u8 m_bKeepFileData = 0;
    SlotSet m_Slots;
    NameIndex m_NameIndex;
};
