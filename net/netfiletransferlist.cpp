/*
 * Keeps RakNet's file list and the entries used to check the files in step.
 */
#include "net/netfiletransferlist.h"

#include "FileList.h"

CNetFileTransferList::CNetFileTransferList() : m_pFileList(RakNet::FileList::GetInstance()) {}

CNetFileTransferList::~CNetFileTransferList()
{
    RakNet::FileList::DestroyInstance(m_pFileList);
}

void CNetFileTransferList::AddFile(const char* szFullPath, const char* szName, const SFileIdentity& identity)
{
    const unsigned int nLength = static_cast<unsigned int>(identity.nSize);
    // The list growing is the sign that the name was new; for a duplicate, m_Entries must not gain
    // an identity RakNet has no file for.
    const size_t nBefore = m_pFileList->fileList.Size();
    // No data, zero context, by reference: the reader fetches the bytes.
    m_pFileList->AddFile(szName, szFullPath, nullptr, nLength, nLength, FileListNodeContext(0, 0, 0, 0), true, false);
    if (m_pFileList->fileList.Size() > nBefore)
        m_Entries.emplace_back(szFullPath, identity);
}
