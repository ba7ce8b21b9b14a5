#pragma once

#include <mutex>
#include <thread>
#include <vector>

#include "FileList.h"
#include "net/filepushkey.h"

// Progress callback of the file-push plugin. A push completes either on the
// main thread (an empty push, inside Send) or on the plugin's read thread.
// The main thread raises the completion message at once; the read thread
// only queues the push's key, which the main thread takes when it next
// processes network input. The key, not a connection index, crosses the
// threads: an index looked up on the read thread may already name a slot's
// next occupant.
class CServerFileListCB : public RakNet::FileListProgress
{
public:
    void SetMainThread();
    // Moves every queued completion into out (emptied first).
    void TakeCompletions(std::vector<SFilePushKey>& out);

    void OnFilePushesComplete(RakNet::SystemAddress systemAddress, unsigned short nSetId) override;

private:
    std::mutex m_Mutex;
    std::thread::id m_MainThread;
    // Never dropped from: a lost completion would keep a player from ever
    // spawning. It stays short, as each player has at most one push running.
    std::vector<SFilePushKey> m_Queue;
};

extern CServerFileListCB g_ServerFileListCB;
