#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "content/netfilelist.h"

namespace RakNet
{
class BitStream;
}

// The index of everything below the store folder that clients may download.
// Built once at start-up and read-only afterwards.
class CServerFileList final : public CNetFileList
{
public:
    // (digest, relative path) as offered to clients.
    using FileEntry = std::pair<const unsigned char*, const char*>;

    // The store list counts its entries in one byte.
    static constexpr size_t MAX_OFFERED_FILES = 255;

    // Scans the root, drops paths that differ from another only in letter
    // case, and keeps at most MAX_OFFERED_FILES paths.
    explicit CServerFileList(const char* szRoot);

    // Appends every offered path with its digest: slots by ascending digest,
    // paths of one slot in the order they were found.
    void GetFileList(std::vector<FileEntry>& out) const;

    // For a known digest: the full path on disk of its first path (cut to
    // nPathSize), that relative path, the size and what the file was when it
    // was indexed; otherwise false, and the outputs are left alone. Null
    // outputs are not written.
    bool ResolveFile(const unsigned char* pDigest, char* szPath, size_t nPathSize, const char** pszName,
                     uint32_t* pnSize, const SFileIdentity** ppIdentity = nullptr) const;

    // The store part of the join message: uint8 count, then per entry the 20
    // digest bytes, a uint8 path length and the path without terminator.
    void WriteStoreList(RakNet::BitStream& stream) const;
};

extern CServerFileList* g_pServerFileList;
