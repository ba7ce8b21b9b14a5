/*
 * Provides bounded string copies, comparisons that ignore case, a SHA-1 wrapper and a directory
 * walker. The copy sizes count the terminator. CDirIterator opens its directory in the
 * constructor, and each Next loads the entry and status that IsDirectory, GetSize and GetName then
 * answer from, so a caller tests Next before asking them.
 */
#include "core/utils.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>

// The network library ships its SHA-1 under either header name.
#if __has_include("SHA1.h")
#  include "SHA1.h"
#else
#  include "DR_SHA1.h"
#endif

char* BoundedStrCopy(char* szDest, const char* szSource, size_t nSize)
{
    if (nSize == 0)
        return szDest;
    // strncpy writes no terminator when the source fills the whole count, so the last byte is set
    // separately.
    strncpy(szDest, szSource, nSize - 1);
    szDest[nSize - 1] = '\0';
    return szDest;
}

char* SafeStrCpy(char* szDest, const char* szSource, size_t nSize)
{
    return BoundedStrCopy(szDest, szSource, nSize);
}

void CopyLower(char* szDest, const char* szSource, size_t nSize)
{
    if (nSize == 0)
        return;
    size_t i = 0;
    // The bound is tested before the source is read: with nSize 4, "ABCD" becomes "abc". The cast
    // matters because tolower is undefined for negative char values other than EOF.
    for (; i < nSize - 1 && szSource[i] != '\0'; ++i)
        szDest[i] = static_cast<char>(tolower(static_cast<unsigned char>(szSource[i])));
    szDest[i] = '\0';
}

bool EndsWithNoCase(const char* szText, const char* szSuffix)
{
    const size_t nText = strlen(szText);
    const size_t nSuffix = strlen(szSuffix);
    // The length test also keeps the subtraction below from wrapping around.
    if (nSuffix == 0 || nSuffix > nText)
        return false;
    return CompareNoCase(szText + (nText - nSuffix), szSuffix) == 0;
}

bool StartsWithNoCase(const char* szText, const char* szPrefix)
{
    for (size_t i = 0; szPrefix[i] != '\0'; ++i)
    {
        // A shorter text fails here on its terminator.
        if (tolower(static_cast<unsigned char>(szText[i])) != tolower(static_cast<unsigned char>(szPrefix[i])))
            return false;
    }
    return true;
}

int CompareNoCase(const char* szA, const char* szB)
{
    return strcasecmp(szA, szB);
}

const char* GetBaseName(const char* szPath)
{
    const char* pSlash = strrchr(szPath, '/');
    // "a/b.txt" gives "b.txt", while a path ending in '/' gives an empty string, not null.
    return pSlash ? pSlash + 1 : nullptr;
}

void ComputeSHA1(unsigned char* pDigest, const void* pData, size_t nLength)
{
    CSHA1 sha1;
    const unsigned char* pBytes = static_cast<const unsigned char*>(pData);
    // Update takes a 32-bit length; feed larger inputs in pieces.
    while (nLength > 0)
    {
        // Pieces are at most 1 GiB, so 2.5 GiB is hashed as 1, 1 and 0.5; the digest is the same
        // as for one pass.
        const size_t nChunk = nLength < 0x40000000u ? nLength : 0x40000000u;
        sha1.Update(pBytes, static_cast<unsigned int>(nChunk));
        pBytes += nChunk;
        nLength -= nChunk;
    }
    sha1.Final();
    sha1.GetHash(pDigest);
}

CDirIterator::CDirIterator(const char* szPath)
{
    // A path cut short to fit would name a different directory: treat it
    // like a failed open instead.
    if (szPath == nullptr || strlen(szPath) >= sizeof(m_szPath))
        return;
    SafeStrCpy(m_szPath, szPath, sizeof(m_szPath));
    // On failure m_pDir stays null, as after the early return above; IsOpen, Next and the
    // destructor all test it.
    m_pDir = opendir(m_szPath);
}

CDirIterator::~CDirIterator()
{
    if (m_pDir)
        closedir(m_pDir);
}

void CDirIterator::SetSkipHandler(SkipHandler pfnHandler, void* pContext)
{
    m_pfnSkipHandler = pfnHandler;
    m_pSkipContext = pContext;
}

bool CDirIterator::IsOpen() const
{
    return m_pDir != nullptr;
}

bool CDirIterator::Next()
{
    if (!m_pDir)
        return false;

    m_bHasEntry = true;
    char szFullPath[PATH_BUFFER_SIZE];
    while ((m_pEntry = readdir(m_pDir)) != nullptr)
    {
        const char* szName = m_pEntry->d_name;
        if (strcmp(szName, ".") == 0 || strcmp(szName, "..") == 0)
            continue;
        // An entry whose path does not fit is skipped: a truncated path
        // would stat some other file.
        const int nLength = snprintf(szFullPath, sizeof(szFullPath), "%s/%s", m_szPath, szName);
        // snprintf returns the full length without the terminator, so 259 characters still fit and
        // 260 do not.
        if (nLength < 0 || static_cast<size_t>(nLength) >= sizeof(szFullPath))
        {
            if (m_pfnSkipHandler)
                m_pfnSkipHandler(m_pSkipContext, m_szPath, szName, ESkip::PathTooLong, 0);
            continue;
        }
        if (stat(szFullPath, &m_Stat) != 0)
        {
            if (m_pfnSkipHandler)
                m_pfnSkipHandler(m_pSkipContext, m_szPath, szName, ESkip::NoStatus, errno);
            continue;
        }
        return true;
    }

    // Past the last entry the accessors fall back to false, 0 and null.
    m_bHasEntry = false;
    return false;
}

bool CDirIterator::IsDirectory() const
{
    return m_bHasEntry && S_ISDIR(m_Stat.st_mode);
}

uint64_t CDirIterator::GetSize() const
{
    return m_bHasEntry ? static_cast<uint64_t>(m_Stat.st_size) : 0;
}

const char* CDirIterator::GetName() const
{
    // The name lies in readdir's own storage; copy it if it must outlive the following Next or the
    // iterator.
    return m_bHasEntry ? m_pEntry->d_name : nullptr;
}
