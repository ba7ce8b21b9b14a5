#pragma once

#include <mutex>
#include <thread>

#include "FileList.h"

// Progress callback of the file-push plugin. A push completes either on the
// main thread (an empty push, inside Send) or on the plugin's read thread; the
// latter only queues the connection index, and the main thread raises the
// completion message when it next processes network input.
class CServerFileListCB : public RakNet::FileListProgress
{
public:
    CServerFileListCB();

    void SetMainThread();
    bool TakeCompletion(int* pPlayerId);

    void OnFilePush(const char*, unsigned int, unsigned int, unsigned int, bool, RakNet::SystemAddress,
                    unsigned short) override
    {
    }
    void OnFilePushesComplete(RakNet::SystemAddress systemAddress, unsigned short nSetId) override;
    void OnSendAborted(RakNet::SystemAddress) override {}

private:
    static constexpr int QUEUE_SIZE = 256;

    std::mutex m_Mutex;
    std::thread::id m_MainThread;
    int m_anQueue[QUEUE_SIZE];
    int m_nHead;
    int m_nCount;
};

extern CServerFileListCB g_ServerFileListCB;
