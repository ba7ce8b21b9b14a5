#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

#include "core/fileidentity.h"
#include "core/utils.h"

constexpr size_t SHA1_DIGEST_SIZE = 20;
constexpr size_t NET_FILE_PATH_SIZE = 128;

// One relative path (with '/' separators, in the letter case found on disk).
class CNetFileSlotInstance
{
public:
    CNetFileSlotInstance() = default;
    explicit CNetFileSlotInstance(const char* szPath) { SetPath(szPath); }
    virtual ~CNetFileSlotInstance() = default;

    void SetPath(const char* szPath) { BoundedStrCopy(m_szPath, szPath, sizeof(m_szPath)); }
    const char* GetPath() const { return m_szPath; }

    // The file as it was when it was hashed; a download checks it still is.
    void SetIdentity(const SFileIdentity& identity) { m_Identity = identity; }
    const SFileIdentity& GetIdentity() const { return m_Identity; }

private:
    char m_szPath[NET_FILE_PATH_SIZE] = {};
    SFileIdentity m_Identity;
};

// One distinct content: its digest, its size and every path that holds it.
// Owns its instances and its kept data (allocated with new[]).
class CNetFileSlot
{
public:
    explicit CNetFileSlot(const unsigned char* pDigest);
    virtual ~CNetFileSlot();

    CNetFileSlot(const CNetFileSlot&) = delete;
    CNetFileSlot& operator=(const CNetFileSlot&) = delete;

    const unsigned char* GetDigest() const { return m_abDigest; }

    // Takes ownership of pData; any data held before is freed.
    void SetData(unsigned char* pData, uint32_t nSize);
    unsigned char* GetData() const { return m_pData; }
    uint32_t GetSize() const { return m_nSize; }
    // Frees the kept bytes; the size stays, it describes the file on disk.
    void FreeData();

    std::vector<CNetFileSlotInstance*>& GetInstances() { return m_Instances; }
    const std::vector<CNetFileSlotInstance*>& GetInstances() const { return m_Instances; }

private:
    std::vector<CNetFileSlotInstance*> m_Instances;
    unsigned char m_abDigest[SHA1_DIGEST_SIZE];
    unsigned char* m_pData = nullptr;
    uint32_t m_nSize = 0;
};

// Ascending memcmp order of the digests. Transparent, so a bare digest can be
// looked up without building a slot.
struct CNetFileSlotLess
{
    using is_transparent = void;

    bool operator()(const CNetFileSlot* pA, const CNetFileSlot* pB) const;
    bool operator()(const CNetFileSlot* pA, const unsigned char* pB) const;
    bool operator()(const unsigned char* pA, const CNetFileSlot* pB) const;
};

// A tree of files indexed by content and by lower-cased relative path.
class CNetFileList
{
public:
    using SlotSet = std::set<CNetFileSlot*, CNetFileSlotLess>;
    using PathIndex = std::map<std::string, CNetFileSlot*>;

    // Trailing '/' and '\' are dropped from the root.
    explicit CNetFileList(const char* szRootPath);
    ~CNetFileList();

    CNetFileList(const CNetFileList&) = delete;
    CNetFileList& operator=(const CNetFileList&) = delete;

    // Walks the root once; later calls do nothing.
    void Scan();
    // Adds every regular file below szDirectory, with szRelative (empty or
    // ending in '/') in front of its name. Skipped entries are logged.
    void ScanDirectory(const char* szDirectory, const char* szRelative);
    // Files the path under the slot of its digest, creating the slot when
    // the digest is new. The data (new[], or null) is owned from here on.
    CNetFileSlot* AddFile(const unsigned char* pDigest, const char* szPath, unsigned char* pData, uint32_t nSize);

    virtual CNetFileSlot* CreateSlot(const unsigned char* pDigest);
    // The path is cut to fit its field.
    virtual CNetFileSlotInstance* CreateInstance(const char* szPath);
    virtual void OnDuplicatePath(const char* szPath);

    // Indexes every path by its lower-cased form. With bDropDuplicates, a
    // path equal to an indexed one but for letter case is removed, and a slot
    // left without paths goes with it.
    void BuildPathIndex(bool bDropDuplicates);
    // Keeps the first nMax paths (slot order, then path order), logging every
    // other one, and re-indexes what stays. Returns how many were removed.
    size_t LimitEntries(size_t nMax);

    // Appends the index keys (lower-cased paths) starting with szPrefix, in
    // ascending order. The prefix must be lower case: the search starts at
    // the first key not below it and stops at the first key that does not
    // match. The texts live as long as the index.
    void ListByPrefix(std::vector<const char*>& out, const char* szPrefix) const;
    CNetFileSlot* FindSlot(const unsigned char* pDigest) const;
    const char* GetRootPath() const { return m_szRootPath; }

    bool IsScanned() const { return m_bScanned; }
    const SlotSet& GetSlots() const { return m_Slots; }
    const PathIndex& GetPathIndex() const { return m_PathIndex; }

protected:
    char m_szRootPath[PATH_BUFFER_SIZE] = {};
    bool m_bScanned = false;
    // Keep each file's bytes in its slot after hashing.
    bool m_bKeepData = false;
    SlotSet m_Slots;
    PathIndex m_PathIndex;

private:
    void AddRegularFile(const char* szFullPath, const std::string& strRelative);

    // Directories entered during the current scan, so links cannot loop.
    std::set<std::pair<dev_t, ino_t>> m_VisitedDirectories;
};
