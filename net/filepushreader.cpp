/*
 * Supplies file parts to RakNet from disk and reports the reads that went wrong. Expect records
 * what a file must look like, GetFilePart checks the opened file against that record and always
 * pads the part to its due length, and failures wait in a list because the read doesn't know its
 * recipient. OnFilePush then supplies the recipient and logs them. The mutex guards the expected
 * files and the list of those already logged, while the waiting failures stay on the read thread.
 */
#include "net/filepushreader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/log.h"

void CFilePushReader::Expect(const char* szFullPath, const SFileIdentity& identity)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Announcing a path again replaces its identity, and parts read from then on are held to the
    // new one.
    m_Expected[szFullPath] = identity;
}

unsigned int CFilePushReader::GetFilePart(const char* szFullPath, unsigned int nOffset, unsigned int nWanted,
                                          void* pDestination, FileListNodeContext)
{
    SFileIdentity expected;
    {
        // The lock covers just the lookup and the copy, so slow disk reads never keep Expect
        // waiting.
        std::lock_guard<std::mutex> lock(m_Mutex);
        const auto it = m_Expected.find(szFullPath ? szFullPath : "");
        if (it == m_Expected.end())
        {
            // Every push announces its files here first; a file nobody
            // announced has no length to end at.
            NoteFailure(szFullPath ? szFullPath : "", "it was never announced");
            return 0;
        }
        expected = it->second;
    }
    // This also keeps the subtraction below from wrapping around.
    if (nOffset >= expected.nSize)
        return 0;
    // For a file of 1000 bytes, offset 900 and 256 wanted, the part is min(256, 100) = 100. The
    // result never exceeds nWanted, so the cast loses nothing.
    const unsigned int nPart = static_cast<unsigned int>(std::min<uint64_t>(nWanted, expected.nSize - nOffset));
    unsigned char* pBytes = static_cast<unsigned char*>(pDestination);

    unsigned int nDone = 0;
    // O_NONBLOCK: whatever took the file's place must not stall the thread.
    const int fd = open(szFullPath, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // The status is taken from the open descriptor and not from the path, so the file that is
    // compared is the very one that is read.
    struct stat status;
    if (fd < 0)
        NoteFailure(szFullPath, std::string("cannot open it: ") + strerror(errno));
    else if (fstat(fd, &status) != 0 || !expected.Matches(status))
        NoteFailure(szFullPath, "it changed since the server started");
    else
    {
        // pread may return less than asked without being at the end, hence the loop. An
        // interrupted call is tried again; end of file or another error stops it.
        while (nDone < nPart)
        {
            const ssize_t nRead = pread(fd, pBytes + nDone, nPart - nDone, static_cast<off_t>(nOffset) + nDone);
            if (nRead < 0 && errno == EINTR)
                continue;
            if (nRead <= 0)
                break;
            nDone += static_cast<unsigned int>(nRead);
        }
        if (nDone < nPart)
            NoteFailure(szFullPath, "it came up short");
    }
    if (fd >= 0)
        close(fd);
    // If 60 of 100 bytes were read, the last 40 become zeros; if the file could not be opened, all
    // 100 do. The full length is returned either way.
    memset(pBytes + nDone, 0, nPart - nDone);
    return nPart;
}

void CFilePushReader::NoteFailure(const char* szFullPath, std::string strReason)
{
    m_Unreported.push_back({szFullPath, std::move(strReason)});
}

void CFilePushReader::OnFilePush(const char*, unsigned int, unsigned int, unsigned int, bool,
                                 RakNet::SystemAddress recipient, unsigned short nSetId)
{
    if (m_Unreported.empty())
        return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const SFailure& failure : m_Unreported)
    {
        const bool bReported = std::any_of(m_Reported.begin(), m_Reported.end(),
                                           [&](const SReported& entry) {
                                               return entry.recipient == recipient && entry.nSetId == nSetId &&
                                                      entry.strPath == failure.strPath;
                                           });
        if (bReported)
            continue;
        char szRecipient[64];
        recipient.ToString(true, szRecipient, ':');
        LogPrint("Download of %s to %s: %s; the rest of the file goes out as zeros", failure.strPath.c_str(),
                 szRecipient, failure.strReason.c_str());
        // Emptying the list keeps it bounded, at the price that a failure of a running push may be
        // logged a second time.
        if (m_Reported.size() >= MAX_REPORTED)
            m_Reported.clear();
        m_Reported.push_back({recipient, nSetId, failure.strPath});
    }
    m_Unreported.clear();
}

void CFilePushReader::OnFilePushesComplete(RakNet::SystemAddress recipient, unsigned short nSetId)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Once the push is over its entries go, so a later push with the same set id is logged afresh.
    std::erase_if(m_Reported,
                  [&](const SReported& entry) { return entry.recipient == recipient && entry.nSetId == nSetId; });
}

void CFilePushReader::OnSendAborted(RakNet::SystemAddress recipient)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // An abort names no set id, so the entries of all this recipient's pushes go.
    std::erase_if(m_Reported, [&](const SReported& entry) { return entry.recipient == recipient; });
}
