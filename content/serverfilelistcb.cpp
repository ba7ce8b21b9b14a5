#include "content/serverfilelistcb.h"

#include "RakPeerInterface.h"
#include "net/netserver.h"
#include "net/protocol.h"

CServerFileListCB g_ServerFileListCB;

CServerFileListCB::CServerFileListCB() : m_anQueue(), m_nHead(0), m_nCount(0) {}

void CServerFileListCB::SetMainThread()
{
    m_MainThread = std::this_thread::get_id();
}

bool CServerFileListCB::TakeCompletion(int* pPlayerId)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_nCount == 0)
        return false;
    *pPlayerId = m_anQueue[m_nHead];
    m_nHead = (m_nHead + 1) % QUEUE_SIZE;
    m_nCount--;
    return true;
}

void CServerFileListCB::OnFilePushesComplete(RakNet::SystemAddress systemAddress, unsigned short)
{
    if (!g_pNetServer || !g_pNetServer->GetPeer())
        return;
    const int nPlayerId = g_pNetServer->GetPeer()->GetIndexFromSystemAddress(systemAddress);
    if (std::this_thread::get_id() == m_MainThread)
    {
        g_pNetServer->CallHandler(Protocol::ID_FILE_PUSHES_COMPLETE, nPlayerId, Protocol::ID_FILE_PUSHES_COMPLETE,
                                  nullptr, 0);
        return;
    }
    std::lock_guard<std::mutex> lock(m_Mutex);
    // At most one entry per connection can matter; a full queue means the main
    // thread is far behind, and a lost completion only delays a spawn.
    if (m_nCount < QUEUE_SIZE)
    {
        m_anQueue[(m_nHead + m_nCount) % QUEUE_SIZE] = nPlayerId;
        m_nCount++;
    }
}
