#include "content/filedownloads.h"

#include <set>
#include <string>

#include <sys/stat.h>

#include "content/filepushtracker.h"
#include "content/serverfilelist.h"
#include "core/log.h"
#include "core/server.h"
#include "net/netfiletransferlist.h"
#include "net/netserver.h"
#include "players/player.h"
#include "players/playerpool.h"

namespace
{
// Main thread only, like everything that touches players.
CFilePushTracker g_FilePushTracker;
// Store files already reported as changed; each is reported once.
std::set<std::string> g_ChangedFiles;

// The index keeps what each file was when it was hashed; a file that is no
// longer that is not sent, since its digest would no longer hold.
bool IsUnchanged(const char* szFullPath, const SFileIdentity& identity)
{
    struct stat status;
    if (stat(szFullPath, &status) == 0 && identity.Matches(status))
        return true;
    if (g_ChangedFiles.insert(szFullPath).second)
        LogPrint("Store: not sending %s (changed since the server started)", szFullPath);
    return false;
}
}

void PushStoreFiles(int nPlayerId, uint16_t nSetId, const unsigned char* pDigests, int nCount)
{
    CPlayer* pPlayer = g_pServer->GetPlayerPool()->Get(nPlayerId);
    if (!pPlayer || g_FilePushTracker.IsRunning(nPlayerId, pPlayer->GetKey()))
        return;

    CNetFileTransferList list;
    for (int i = 0; i < nCount; i++)
    {
        char szPath[PATH_BUFFER_SIZE];
        const char* szName = nullptr;
        const SFileIdentity* pIdentity = nullptr;
        if (!g_pServerFileList->ResolveFile(pDigests + i * SHA1_DIGEST_SIZE, szPath, sizeof(szPath), &szName, nullptr,
                                            &pIdentity))
            continue;
        if (IsUnchanged(szPath, *pIdentity))
            list.AddFile(szPath, szName, *pIdentity);
    }

    // Recorded before the send: an empty push completes inside it.
    SFilePushKey key;
    if (!g_pNetServer->GetFilePushKey(nPlayerId, nSetId, &key))
        return;
    g_FilePushTracker.Begin(nPlayerId, pPlayer->GetKey(), key);
    g_pNetServer->SendFileList(nSetId, nPlayerId, list);
}

bool CompleteStoreFilePush(int nPlayerId, int32_t nPlayerKey, const SFilePushKey& push)
{
    return g_FilePushTracker.Complete(nPlayerId, nPlayerKey, push);
}
