#include "content/netfilelist.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DR_SHA1.h"
#include "core/log.h"

namespace
{
// Files are hashed a block at a time so a large file never sits in memory.
constexpr size_t HASH_BLOCK_SIZE = 64 * 1024;
// Sizes travel as 32 bits.
constexpr uint64_t MAX_FILE_SIZE = 0xFFFFFFFFu;

class CIncrementalSHA1
{
public:
    void Update(const unsigned char* pBytes, size_t nLength)
    {
        // Callers pass at most one block, well inside Update's 32-bit length.
        m_Sha1.Update(pBytes, static_cast<unsigned int>(nLength));
    }
    void Final(unsigned char* pDigest)
    {
        m_Sha1.Final();
        m_Sha1.GetHash(pDigest);
    }

private:
    CSHA1 m_Sha1;
};

// Reads exactly nSize bytes from fd, hashing them as they come. With pKeep,
// the bytes are read into it (nSize bytes) instead of a scratch block.
bool ReadAndHash(int fd, uint32_t nSize, unsigned char* pKeep, unsigned char* pDigest)
{
    std::unique_ptr<unsigned char[]> pScratch;
    if (!pKeep)
        pScratch.reset(new unsigned char[HASH_BLOCK_SIZE]);

    CIncrementalSHA1 sha1;
    uint64_t nDone = 0;
    while (nDone < nSize)
    {
        unsigned char* pBlock = pKeep ? pKeep + nDone : pScratch.get();
        const size_t nWant = static_cast<size_t>(std::min<uint64_t>(HASH_BLOCK_SIZE, nSize - nDone));
        const ssize_t nRead = read(fd, pBlock, nWant);
        if (nRead < 0 && errno == EINTR)
            continue;
        // A file that shrank since its size was taken has no single digest.
        if (nRead <= 0)
            return false;
        sha1.Update(pBlock, static_cast<size_t>(nRead));
        nDone += static_cast<uint64_t>(nRead);
    }
    sha1.Final(pDigest);
    return true;
}

void OnSkippedEntry(void*, const char* szDirectory, const char* szName, CDirIterator::ESkip eReason, int nError)
{
    if (eReason == CDirIterator::ESkip::PathTooLong)
        LogPrint("Store: skipping %s/%s (full path longer than %zu characters)", szDirectory, szName,
                 PATH_BUFFER_SIZE - 1);
    else
        LogPrint("Store: skipping %s/%s (cannot read its status: %s)", szDirectory, szName, strerror(nError));
}
}

CNetFileSlot::CNetFileSlot(const unsigned char* pDigest)
{
    memcpy(m_abDigest, pDigest, sizeof(m_abDigest));
}

CNetFileSlot::~CNetFileSlot()
{
    for (CNetFileSlotInstance* pInstance : m_Instances)
        delete pInstance;
    FreeData();
}

void CNetFileSlot::SetData(unsigned char* pData, uint32_t nSize)
{
    if (pData != m_pData)
        FreeData();
    m_pData = pData;
    m_nSize = nSize;
}

void CNetFileSlot::FreeData()
{
    delete[] m_pData;
    m_pData = nullptr;
}

bool CNetFileSlotLess::operator()(const CNetFileSlot* pA, const CNetFileSlot* pB) const
{
    return memcmp(pA->GetDigest(), pB->GetDigest(), SHA1_DIGEST_SIZE) < 0;
}

bool CNetFileSlotLess::operator()(const CNetFileSlot* pA, const unsigned char* pB) const
{
    return memcmp(pA->GetDigest(), pB, SHA1_DIGEST_SIZE) < 0;
}

bool CNetFileSlotLess::operator()(const unsigned char* pA, const CNetFileSlot* pB) const
{
    return memcmp(pA, pB->GetDigest(), SHA1_DIGEST_SIZE) < 0;
}

CNetFileList::CNetFileList(const char* szRootPath)
{
    BoundedStrCopy(m_szRootPath, szRootPath, sizeof(m_szRootPath));
    size_t nLength = strlen(m_szRootPath);
    while (nLength > 0 && (m_szRootPath[nLength - 1] == '/' || m_szRootPath[nLength - 1] == '\\'))
        m_szRootPath[--nLength] = '\0';
}

CNetFileList::~CNetFileList()
{
    for (CNetFileSlot* pSlot : m_Slots)
        delete pSlot;
}

void CNetFileList::Scan()
{
    if (m_bScanned)
        return;
    ScanDirectory(m_szRootPath, "");
    m_VisitedDirectories.clear();
    m_bScanned = true;
}

void CNetFileList::ScanDirectory(const char* szDirectory, const char* szRelative)
{
    struct stat status;
    if (stat(szDirectory, &status) != 0)
    {
        // No store at all is a normal set-up: nothing to offer, nothing to say.
        if (szRelative[0] != '\0' || errno != ENOENT)
            LogPrint("Store: cannot open %s (%s)", szDirectory, strerror(errno));
        return;
    }
    if (!S_ISDIR(status.st_mode))
    {
        LogPrint("Store: skipping %s (not a directory)", szDirectory);
        return;
    }
    // Links are followed; a directory reached a second time (a link back up
    // the tree, or a second link to it) is not walked again.
    if (!m_VisitedDirectories.emplace(status.st_dev, status.st_ino).second)
    {
        LogPrint("Store: skipping %s (directory already scanned)", szDirectory);
        return;
    }

    CDirIterator iterator(szDirectory);
    if (!iterator.IsOpen())
    {
        LogPrint("Store: cannot open %s (%s)", szDirectory, strerror(errno));
        return;
    }
    iterator.SetSkipHandler(&OnSkippedEntry, nullptr);

    while (iterator.Next())
    {
        const char* szName = iterator.GetName();
        const std::string strFullPath = std::string(szDirectory) + "/" + szName;
        if (iterator.IsDirectory())
            ScanDirectory(strFullPath.c_str(), (std::string(szRelative) + szName + "/").c_str());
        else
            AddRegularFile(strFullPath.c_str(), std::string(szRelative) + szName);
    }
}

void CNetFileList::AddRegularFile(const char* szFullPath, const std::string& strRelative)
{
    // The type is checked before opening: opening a FIFO would block, and
    // opening a device can have effects of its own.
    struct stat status;
    if (stat(szFullPath, &status) != 0)
    {
        LogPrint("Store: skipping %s (cannot read its status: %s)", szFullPath, strerror(errno));
        return;
    }
    if (!S_ISREG(status.st_mode))
    {
        LogPrint("Store: skipping %s (not a regular file)", szFullPath);
        return;
    }
    // A cut path would name some other file, so paths that do not fit are
    // left out whole.
    if (strRelative.size() >= NET_FILE_PATH_SIZE)
    {
        LogPrint("Store: skipping %s (path in the store longer than %zu characters)", szFullPath,
                 NET_FILE_PATH_SIZE - 1);
        return;
    }
    // Downloads open root + "/" + path, which must fit the path buffer too.
    if (strlen(m_szRootPath) + 1 + strRelative.size() >= PATH_BUFFER_SIZE)
    {
        LogPrint("Store: skipping %s (full path longer than %zu characters)", szFullPath, PATH_BUFFER_SIZE - 1);
        return;
    }
    if (static_cast<uint64_t>(status.st_size) > MAX_FILE_SIZE)
    {
        LogPrint("Store: skipping %s (4 GiB or larger)", szFullPath);
        return;
    }

    // O_NONBLOCK in case the entry was swapped for a FIFO since the stat.
    const int fd = open(szFullPath, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
    {
        LogPrint("Store: skipping %s (cannot open: %s)", szFullPath, strerror(errno));
        return;
    }
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
    {
        LogPrint("Store: skipping %s (not a regular file)", szFullPath);
        close(fd);
        return;
    }
    if (static_cast<uint64_t>(status.st_size) > MAX_FILE_SIZE)
    {
        LogPrint("Store: skipping %s (4 GiB or larger)", szFullPath);
        close(fd);
        return;
    }

    const uint32_t nSize = static_cast<uint32_t>(status.st_size);
    unsigned char* pData = (m_bKeepData && nSize > 0) ? new unsigned char[nSize] : nullptr;
    unsigned char abDigest[SHA1_DIGEST_SIZE];
    const bool bRead = ReadAndHash(fd, nSize, pData, abDigest);
    close(fd);
    if (!bRead)
    {
        delete[] pData;
        LogPrint("Store: skipping %s (could not read the whole file)", szFullPath);
        return;
    }
    CNetFileSlot* pSlot = AddFile(abDigest, strRelative.c_str(), pData, nSize);
    pSlot->GetInstances().back()->SetIdentity(SFileIdentity::FromStatus(status));
}

CNetFileSlot* CNetFileList::AddFile(const unsigned char* pDigest, const char* szPath, unsigned char* pData,
                                    uint32_t nSize)
{
    CNetFileSlot* pNewSlot = CreateSlot(pDigest);
    CNetFileSlot* pSlot;
    const auto it = m_Slots.find(pDigest);
    if (it == m_Slots.end())
    {
        pNewSlot->SetData(pData, nSize);
        m_Slots.insert(pNewSlot);
        pSlot = pNewSlot;
    }
    else
    {
        // Equal content: the first file's size and data stand for all of them.
        pSlot = *it;
        if (pData && pData != pSlot->GetData())
            delete[] pData;
        delete pNewSlot;
    }
    pSlot->GetInstances().push_back(CreateInstance(szPath));
    return pSlot;
}

CNetFileSlot* CNetFileList::CreateSlot(const unsigned char* pDigest)
{
    return new CNetFileSlot(pDigest);
}

CNetFileSlotInstance* CNetFileList::CreateInstance(const char* szPath)
{
    return new CNetFileSlotInstance(szPath);
}

void CNetFileList::OnDuplicatePath(const char*) {}

void CNetFileList::BuildPathIndex(bool bDropDuplicates)
{
    // Built from scratch, so a second call cannot mistake the paths indexed
    // by the first for duplicates.
    m_PathIndex.clear();
    char szKey[NET_FILE_PATH_SIZE];
    for (auto itSlot = m_Slots.begin(); itSlot != m_Slots.end();)
    {
        CNetFileSlot* pSlot = *itSlot;
        std::vector<CNetFileSlotInstance*>& instances = pSlot->GetInstances();
        for (auto itInstance = instances.begin(); itInstance != instances.end();)
        {
            CopyLower(szKey, (*itInstance)->GetPath(), sizeof(szKey));
            if (m_PathIndex.emplace(szKey, pSlot).second || !bDropDuplicates)
            {
                ++itInstance;
                continue;
            }
            OnDuplicatePath((*itInstance)->GetPath());
            delete *itInstance;
            itInstance = instances.erase(itInstance);
        }
        if (bDropDuplicates && instances.empty())
        {
            delete pSlot;
            itSlot = m_Slots.erase(itSlot);
        }
        else
            ++itSlot;
    }
}

size_t CNetFileList::LimitEntries(size_t nMax)
{
    size_t nKept = 0;
    size_t nDropped = 0;
    for (auto itSlot = m_Slots.begin(); itSlot != m_Slots.end();)
    {
        std::vector<CNetFileSlotInstance*>& instances = (*itSlot)->GetInstances();
        for (auto itInstance = instances.begin(); itInstance != instances.end();)
        {
            if (nKept < nMax)
            {
                nKept++;
                ++itInstance;
                continue;
            }
            LogPrint("Store: not offering %s/%s (at most %zu files are offered)", m_szRootPath,
                     (*itInstance)->GetPath(), nMax);
            delete *itInstance;
            itInstance = instances.erase(itInstance);
            nDropped++;
        }
        if (instances.empty())
        {
            delete *itSlot;
            itSlot = m_Slots.erase(itSlot);
        }
        else
            ++itSlot;
    }
    if (nDropped > 0)
    {
        LogPrint("Store: %zu files left out, at most %zu are offered", nDropped, nMax);
        // Case duplicates, if they were to go, went with the first build.
        BuildPathIndex(false);
    }
    return nDropped;
}

void CNetFileList::ListByPrefix(std::vector<const char*>& out, const char* szPrefix) const
{
    for (auto it = m_PathIndex.lower_bound(szPrefix); it != m_PathIndex.end(); ++it)
    {
        if (!StartsWithNoCase(it->first.c_str(), szPrefix))
            break;
        out.push_back(it->first.c_str());
    }
}

CNetFileSlot* CNetFileList::FindSlot(const unsigned char* pDigest) const
{
    const auto it = m_Slots.find(pDigest);
    return it == m_Slots.end() ? nullptr : *it;
}
