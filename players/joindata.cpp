/*
 * Writes a new player's join message and returns whether the file list has entries, on which
 * CPlayer's constructor marks him as downloading.
 */
#include <vector>

#include "BitStream.h"
#include "content/serverfilelist.h"
#include "core/server.h"

bool CServer::BuildJoinInfo(RakNet::BitStream& stream, int32_t nKey, const char* szPlayerName) const
{
    WriteJoinInfo(stream, static_cast<uint32_t>(nKey), szPlayerName, m_szServerName);
    if (!g_pServerFileList)
        return false;
    std::vector<CServerFileList::FileEntry> entries;
    g_pServerFileList->GetFileList(entries);
    return !entries.empty();
}
