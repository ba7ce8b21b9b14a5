/*
 * Hands finished file pushes to the server, directly on the recorded main thread and through a
 * mutex-guarded queue from other threads.
 */
#include "net/serverfilelistcb.h"

#include "net/netserver.h"

CServerFileListCB g_ServerFileListCB;

void CServerFileListCB::SetMainThread()
{
    // Until this has run, the default id matches no running thread, so every completion would be
    // queued.
    m_MainThread = std::this_thread::get_id();
}

void CServerFileListCB::TakeCompletions(std::vector<SFilePushKey>& out)
{
    out.clear();
    std::lock_guard<std::mutex> lock(m_Mutex);
    out.swap(m_Queue);
}

void CServerFileListCB::OnFilePushesComplete(RakNet::SystemAddress systemAddress, unsigned short nSetId)
{
    SFilePushKey key;
    key.address = systemAddress;
    key.nSetId = nSetId;
    if (std::this_thread::get_id() == m_MainThread)
    {
        if (g_pNetServer)
            g_pNetServer->RaiseFilePushComplete(key);
        return;
    }
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Queue.push_back(key);
}
