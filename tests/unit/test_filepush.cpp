// Pushing store files: the reader that serves RakNet's parts from disk, and
// how a completed push finds its way back to the player it was for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "content/filepushtracker.h"
#include "core/log.h"
#include "net/filepushreader.h"
#include "net/serverfilelistcb.h"
#include "tests/unit/tempdir.h"

namespace fs = std::filesystem;

namespace
{
constexpr unsigned int PART = 1024;
constexpr size_t FILE_SIZE = 3000;

std::string Content(size_t nSize, char cFirst)
{
    std::string strBytes(nSize, '\0');
    for (size_t i = 0; i < nSize; i++)
        strBytes[i] = static_cast<char>(cFirst + i % 61);
    return strBytes;
}

void Write(const std::string& strPath, const std::string& strBytes)
{
    std::ofstream(strPath, std::ios::binary | std::ios::trunc) << strBytes;
}

SFileIdentity IdentityOf(const std::string& strPath)
{
    struct stat status;
    EXPECT_EQ(stat(strPath.c_str(), &status), 0);
    return SFileIdentity::FromStatus(status);
}

RakNet::SystemAddress Address(unsigned short nPort)
{
    return RakNet::SystemAddress("127.0.0.1", nPort);
}

// The log file, swapped in for the test and read back.
class CLogCapture
{
public:
    CLogCapture() : m_pFile(tmpfile()), m_pPrevious(g_pLogFile) { g_pLogFile = m_pFile; }
    ~CLogCapture()
    {
        g_pLogFile = m_pPrevious;
        fclose(m_pFile);
    }
    std::string Text() const
    {
        fflush(m_pFile);
        std::string strText;
        rewind(m_pFile);
        char szBuffer[512];
        while (fgets(szBuffer, sizeof(szBuffer), m_pFile))
            strText += szBuffer;
        fseek(m_pFile, 0, SEEK_END);
        return strText;
    }
    size_t Lines() const
    {
        const std::string strText = Text();
        return static_cast<size_t>(std::count(strText.begin(), strText.end(), '\n'));
    }

private:
    FILE* m_pFile;
    FILE* m_pPrevious;
};

// Every part of one push of the file, as RakNet asks for them; each part is
// followed by RakNet's report of the push it went to.
std::string ReadWholePush(CFilePushReader& reader, const std::string& strPath, unsigned short nSetId,
                          std::vector<unsigned int>* pSizes = nullptr)
{
    std::string strOut;
    unsigned int nOffset = 0;
    for (int nGuard = 0; nGuard < 100; nGuard++)
    {
        std::vector<char> part(PART, '\x5A');
        const unsigned int nGot =
            reader.GetFilePart(strPath.c_str(), nOffset, PART, part.data(), FileListNodeContext());
        if (pSizes)
            pSizes->push_back(nGot);
        strOut.append(part.data(), nGot);
        nOffset += nGot;
        const bool bDone = nOffset >= FILE_SIZE;
        reader.OnFilePush("name", FILE_SIZE, nOffset - nGot, nGot, bDone, Address(4000), nSetId);
        if (bDone || nGot == 0)
            break;
    }
    return strOut;
}

struct SReadCase
{
    const char* szName;
    std::function<void(const std::string& strPath, const std::string& strDir)> change;
    bool bIntact; // the file's own bytes, else zeros in their place
};
}

TEST(FilePushReader, AnswersExactlyTheAnnouncedLengthWhateverBecameOfTheFile)
{
    const SReadCase cases[] = {
        {"Unchanged", [](const std::string&, const std::string&) {}, true},
        {"Grown", [](const std::string& strPath, const std::string&) { Write(strPath, Content(FILE_SIZE * 3, 'a')); },
         false},
        {"Truncated", [](const std::string& strPath, const std::string&) { fs::resize_file(strPath, 10); }, false},
        {"Deleted", [](const std::string& strPath, const std::string&) { fs::remove(strPath); }, false},
        {"ReplacedByOneOfEqualSize",
         [](const std::string& strPath, const std::string& strDir)
         {
             Write(strDir + "/other", Content(FILE_SIZE, 'x'));
             fs::rename(strDir + "/other", strPath);
         },
         false},
        {"ReplacedByAPipe",
         [](const std::string& strPath, const std::string&)
         {
             fs::remove(strPath);
             ASSERT_EQ(mkfifo(strPath.c_str(), 0644), 0);
         },
         false},
    };
    for (const SReadCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        CTempDir dir;
        const std::string strPath = dir.Path() + "/file.bin";
        const std::string strContent = Content(FILE_SIZE, 'A');
        Write(strPath, strContent);
        CFilePushReader reader;
        reader.Expect(strPath.c_str(), IdentityOf(strPath));
        c.change(strPath, dir.Path());

        CLogCapture log;
        std::vector<unsigned int> sizes;
        const std::string strRead = ReadWholePush(reader, strPath, 1, &sizes);
        EXPECT_EQ(sizes, std::vector<unsigned int>({PART, PART, FILE_SIZE - 2 * PART}));
        EXPECT_EQ(strRead, c.bIntact ? strContent : std::string(FILE_SIZE, '\0'));
        // One line for the whole push, however many parts failed.
        EXPECT_EQ(log.Lines(), c.bIntact ? 0u : 1u) << log.Text();
        if (!c.bIntact)
        {
            EXPECT_NE(log.Text().find("Download of " + strPath + " to 127.0.0.1:4000: "), std::string::npos)
                << log.Text();
        }
        // Past the end there is nothing more.
        char cByte;
        EXPECT_EQ(reader.GetFilePart(strPath.c_str(), FILE_SIZE, PART, &cByte, FileListNodeContext()), 0u);
    }
}

TEST(FilePushReader, AFailingFileIsLoggedOncePerPush)
{
    CTempDir dir;
    const std::string strPath = dir.Path() + "/file.bin";
    Write(strPath, Content(FILE_SIZE, 'A'));
    CFilePushReader reader;
    reader.Expect(strPath.c_str(), IdentityOf(strPath));
    fs::remove(strPath);

    CLogCapture log;
    ReadWholePush(reader, strPath, 1);
    ReadWholePush(reader, strPath, 2);
    EXPECT_EQ(log.Lines(), 2u) << log.Text();
    // Once a push is over, the same set id is a new push.
    reader.OnFilePushesComplete(Address(4000), 1);
    ReadWholePush(reader, strPath, 1);
    EXPECT_EQ(log.Lines(), 3u) << log.Text();
    // A recipient who went away takes his pushes with him.
    reader.OnSendAborted(Address(4000));
    ReadWholePush(reader, strPath, 2);
    EXPECT_EQ(log.Lines(), 4u) << log.Text();
}

TEST(FilePushCompletion, TheQueueKeepsEveryCompletionFromTheReadThread)
{
    CServerFileListCB callback;
    callback.SetMainThread();
    constexpr int COUNT = 2000;
    std::thread reader(
        [&]
        {
            for (int i = 0; i < COUNT; i++)
                callback.OnFilePushesComplete(Address(static_cast<unsigned short>(5000 + i % 100)),
                                              static_cast<unsigned short>(i));
        });
    reader.join();
    std::vector<SFilePushKey> completions;
    callback.TakeCompletions(completions);
    ASSERT_EQ(completions.size(), static_cast<size_t>(COUNT));
    for (int i = 0; i < COUNT; i++)
    {
        EXPECT_EQ(completions[i].nSetId, i);
        EXPECT_EQ(completions[i].address, Address(static_cast<unsigned short>(5000 + i % 100)));
    }
    callback.TakeCompletions(completions);
    EXPECT_TRUE(completions.empty());
    // On the main thread a completion is raised at once, never queued.
    callback.OnFilePushesComplete(Address(6000), 1);
    callback.TakeCompletions(completions);
    EXPECT_TRUE(completions.empty());
}

TEST(FilePushCompletion, OnlyThePlayersOwnRunningPushEndsHisDownload)
{
    // Queued on the read thread, resolved on this one.
    CServerFileListCB callback;
    callback.SetMainThread();
    auto complete = [&](const SFilePushKey& push)
    {
        std::thread([&] { callback.OnFilePushesComplete(push.address, push.nSetId); }).join();
        std::vector<SFilePushKey> completions;
        callback.TakeCompletions(completions);
        EXPECT_EQ(completions.size(), 1u);
        return completions.empty() ? SFilePushKey() : completions.front();
    };

    constexpr int SLOT = 3;
    constexpr int32_t LEAVER = SLOT | (7 << 8);
    constexpr int32_t NEWCOMER = SLOT | (8 << 8);
    const SFilePushKey leaverPush{Address(4100), 0};
    const SFilePushKey newcomerPush{Address(4200), 0};

    CFilePushTracker tracker;
    tracker.Begin(SLOT, LEAVER, leaverPush);
    EXPECT_TRUE(tracker.IsRunning(SLOT, LEAVER));
    // Matching no running push: another set id, another address, another slot.
    EXPECT_FALSE(tracker.Complete(SLOT, LEAVER, complete({Address(4100), 1})));
    EXPECT_FALSE(tracker.Complete(SLOT, LEAVER, complete({Address(4101), 0})));
    EXPECT_FALSE(tracker.Complete(SLOT + 1, LEAVER, complete(leaverPush)));
    EXPECT_TRUE(tracker.IsRunning(SLOT, LEAVER));

    // He leaves mid-push; the newcomer in his slot has nothing running...
    EXPECT_FALSE(tracker.IsRunning(SLOT, NEWCOMER));
    EXPECT_FALSE(tracker.Complete(SLOT, NEWCOMER, complete(leaverPush)));
    // ...and once his own push runs, the leaver's completion still is not his.
    tracker.Begin(SLOT, NEWCOMER, newcomerPush);
    EXPECT_FALSE(tracker.Complete(SLOT, NEWCOMER, complete(leaverPush)));
    EXPECT_TRUE(tracker.IsRunning(SLOT, NEWCOMER));
    EXPECT_TRUE(tracker.Complete(SLOT, NEWCOMER, complete(newcomerPush)));
    EXPECT_FALSE(tracker.IsRunning(SLOT, NEWCOMER));
    // A second completion of the same push changes nothing more.
    EXPECT_FALSE(tracker.Complete(SLOT, NEWCOMER, complete(newcomerPush)));
}
