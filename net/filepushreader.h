#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "FileList.h"
#include "IncrementalReadInterface.h"
#include "core/fileidentity.h"

// Reads the parts of pushed files from disk. RakNet asks for a full part
// whatever is left and ends a file only once the bytes returned add up to
// exactly the length it announced, so every answer here is exactly the
// announced length minus the offset, capped at the part: a file that shrank
// or vanished still ends, one that grew never sends more than announced.
// Each part is read only from the file that was announced (same device,
// inode, size and modification time); anything else — no such file, a
// changed one, a short read — fills the rest of the part with zeros and is
// logged once per file and push.
//
// It also listens to the push's progress: a part's failures are logged when
// RakNet reports which push the part went to, which it does on the same
// thread right after the read.
class CFilePushReader : public RakNet::IncrementalReadInterface, public RakNet::FileListProgress
{
public:
    // The file a full path must still be when its parts are read; main thread,
    // before the push starts. The announced length is its size.
    void Expect(const char* szFullPath, const SFileIdentity& identity);

    unsigned int GetFilePart(const char* szFullPath, unsigned int nOffset, unsigned int nWanted, void* pDestination,
                             FileListNodeContext context) override;

    void OnFilePush(const char* szName, unsigned int nFileLength, unsigned int nOffset, unsigned int nBytes, bool bDone,
                    RakNet::SystemAddress recipient, unsigned short nSetId) override;
    void OnFilePushesComplete(RakNet::SystemAddress recipient, unsigned short nSetId) override;
    void OnSendAborted(RakNet::SystemAddress recipient) override;

private:
    struct SFailure
    {
        std::string strPath;
        std::string strReason;
    };
    struct SReported
    {
        RakNet::SystemAddress recipient;
        unsigned short nSetId;
        std::string strPath;
    };

    // A failure of some read of this push, waiting for the push to be named.
    void NoteFailure(const char* szFullPath, std::string strReason);

    std::mutex m_Mutex;
    std::map<std::string, SFileIdentity> m_Expected;
    // Read thread only.
    std::vector<SFailure> m_Unreported;
    // Files already logged, per running push; the late part of a push that
    // was just aborted can add an entry nobody removes, hence the cap.
    std::vector<SReported> m_Reported;
    static constexpr size_t MAX_REPORTED = 1024;
};
