#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/fileidentity.h"

namespace RakNet
{
class FileList;
}

// The files of one push, each sent by reference: RakNet reads its parts from
// disk as the push goes on. Owns the RakNet file list.
class CNetFileTransferList
{
public:
    using Entry = std::pair<std::string, SFileIdentity>;

    CNetFileTransferList();
    ~CNetFileTransferList();
    CNetFileTransferList(const CNetFileTransferList&) = delete;
    CNetFileTransferList& operator=(const CNetFileTransferList&) = delete;

    // szFullPath is where the parts are read from, szName what the client is
    // told; the length announced is the identity's size (below 4 GiB). A name
    // already in the list is not added again.
    void AddFile(const char* szFullPath, const char* szName, const SFileIdentity& identity);

    RakNet::FileList* GetFileList() { return m_pFileList; }
    // Full path and identity of every file, for the reader to check against.
    const std::vector<Entry>& GetEntries() const { return m_Entries; }

private:
    RakNet::FileList* m_pFileList;
    std::vector<Entry> m_Entries;
};
