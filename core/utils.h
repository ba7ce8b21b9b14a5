#pragma once

#include <cstddef>
#include <cstdint>

#include <dirent.h>
#include <sys/stat.h>

// Size of every fixed path buffer.
constexpr size_t PATH_BUFFER_SIZE = 260;

// Copies at most size - 1 characters, zero-fills the rest of those bytes and
// always terminates within size bytes; size 0 writes nothing.
char* BoundedStrCopy(char* szDest, const char* szSource, size_t nSize);
char* SafeStrCpy(char* szDest, const char* szSource, size_t nSize);

// Lower-cased bounded copy, always terminated; size 0 writes nothing.
void CopyLower(char* szDest, const char* szSource, size_t nSize);

// ASCII case is ignored. An empty suffix never matches; an empty prefix always does.
bool EndsWithNoCase(const char* szText, const char* szSuffix);
bool StartsWithNoCase(const char* szText, const char* szPrefix);
int CompareNoCase(const char* szA, const char* szB);

// The part after the last '/', or null when there is no '/'.
const char* GetBaseName(const char* szPath);

// SHA-1 digest of the bytes into pDigest (20 bytes).
void ComputeSHA1(unsigned char* pDigest, const void* pData, size_t nLength);

// Walks the entries of one directory, skipping "." and "..", entries whose
// status cannot be read, and entries whose full path does not fit the path
// buffer. Symbolic links are followed.
class CDirIterator
{
public:
    explicit CDirIterator(const char* szPath);
    ~CDirIterator();

    CDirIterator(const CDirIterator&) = delete;
    CDirIterator& operator=(const CDirIterator&) = delete;

    // Why Next passed over an entry other than "." and "..".
    enum class ESkip
    {
        PathTooLong,
        NoStatus,
    };
    // Told about every entry Next passes over, so a caller can report it;
    // nError is the errno of the failed status read (0 for PathTooLong).
    using SkipHandler = void (*)(void* pContext, const char* szDirectory, const char* szName, ESkip eReason,
                                 int nError);
    void SetSkipHandler(SkipHandler pfnHandler, void* pContext);

    // Whether the directory could be opened.
    bool IsOpen() const;

    // Moves to the next entry; false when there is none (or opening failed).
    bool Next();

    bool IsDirectory() const;
    uint64_t GetSize() const;
    const char* GetName() const;

private:
    bool m_bHasEntry = false;
    char m_szPath[PATH_BUFFER_SIZE] = {};
    DIR* m_pDir = nullptr;
    dirent* m_pEntry = nullptr;
    struct stat m_Stat = {};
    SkipHandler m_pfnSkipHandler = nullptr;
    void* m_pSkipContext = nullptr;
};
