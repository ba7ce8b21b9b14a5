/*
 * Builds the index of downloadable files at construction and answers from it afterwards.
 * GetFileList flattens the slots into digest and path pairs, WriteStoreList sends those pairs to a
 * client, and ResolveFile leads from a digest back to a file on disk.
 */
#include "content/serverfilelist.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "BitStream.h"

CServerFileList* g_pServerFileList = nullptr;

CServerFileList::CServerFileList(const char* szRoot) : CNetFileList(szRoot)
{
    // Set before Scan, which is when file bytes would be kept. Duplicates are dropped before the
    // limit is applied, so they take up none of the 255 places.
    m_bKeepData = false;
    Scan();
    BuildPathIndex(true);
    LimitEntries(MAX_OFFERED_FILES);
}

void CServerFileList::GetFileList(std::vector<FileEntry>& out) const
{
    for (const CNetFileSlot* pSlot : m_Slots)
    {
        for (const CNetFileSlotInstance* pInstance : pSlot->GetInstances())
            out.emplace_back(pSlot->GetDigest(), pInstance->GetPath());
    }
}

bool CServerFileList::ResolveFile(const unsigned char* pDigest, char* szPath, size_t nPathSize, const char** pszName,
                                  uint32_t* pnSize, const SFileIdentity** ppIdentity) const
{
    const CNetFileSlot* pSlot = FindSlot(pDigest);
    if (!pSlot || pSlot->GetInstances().empty())
        return false;
    // Paths in one slot hold the same content, so the first can stand for them all.
    const CNetFileSlotInstance* pFirst = pSlot->GetInstances().front();
    const char* szFirst = pFirst->GetPath();
    if (szPath && nPathSize > 0)
        snprintf(szPath, nPathSize, "%s/%s", m_szRootPath, szFirst);
    if (pszName)
        *pszName = szFirst;
    if (pnSize)
        *pnSize = pSlot->GetSize();
    // This pointer and the name point into the list's own instance, so they must not outlive it.
    if (ppIdentity)
        *ppIdentity = &pFirst->GetIdentity();
    return true;
}

void CServerFileList::WriteStoreList(RakNet::BitStream& stream) const
{
    std::vector<FileEntry> entries;
    GetFileList(entries);
    // The constructor already keeps the list within one byte's count; these
    // bounds only keep the count and the entries in agreement.
    const size_t nCount = std::min(entries.size(), MAX_OFFERED_FILES);
    stream.Write(static_cast<uint8_t>(nCount));
    for (size_t i = 0; i < nCount; i++)
    {
        const auto& [pDigest, szPath] = entries[i];
        const size_t nLength = std::min<size_t>(strlen(szPath), 255);
        // A path of 7 characters makes an entry of 20 + 1 + 7 = 28 bytes.
        stream.Write(reinterpret_cast<const char*>(pDigest), static_cast<unsigned int>(SHA1_DIGEST_SIZE));
        stream.Write(static_cast<uint8_t>(nLength));
        stream.Write(szPath, static_cast<unsigned int>(nLength));
    }
}
