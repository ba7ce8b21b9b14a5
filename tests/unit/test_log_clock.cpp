/*
 * Checks what the logging calls write to console and file, and the millisecond clock helpers. Log
 * output is caught by pointing the global log file at a temporary file and capturing stdout around
 * one call. The timer checks pass in their own times, so the wrap of the 32-bit clock is tested
 * without waiting, while the last test really sleeps.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "core/clock.h"
#include "core/log.h"

namespace
{
// Captures what one logging call writes to the console and to the log file.
template <typename TCall> std::pair<std::string, std::string> CaptureLog(TCall call)
{
    // mkstemp writes the final name into this buffer, so it must be a writable array and not a
    // pointer to a literal.
    char szPath[] = "/tmp/orvx-log-XXXXXX";
    const int fd = mkstemp(szPath);
    close(fd);
    g_pLogFile = fopen(szPath, "a");
    testing::internal::CaptureStdout();
    call();
    std::string strConsole = testing::internal::GetCapturedStdout();
    // Closing flushes the buffered text, so it must come before the file is read back. The pointer
    // is then cleared, because later logging would otherwise write to a closed stream.
    fclose(g_pLogFile);
    g_pLogFile = nullptr;

    std::string strFile;
    if (FILE* pFile = fopen(szPath, "r"))
    {
        char szBuffer[8192];
        const size_t nRead = fread(szBuffer, 1, sizeof(szBuffer), pFile);
        strFile.assign(szBuffer, nRead);
        fclose(pFile);
    }
    unlink(szPath);
    return {strConsole, strFile};
}
}

TEST(Log, LineGoesToConsoleAndFile)
{
    const auto [strConsole, strFile] = CaptureLog([] { LogPrint("value %d", 42); });
    EXPECT_EQ(strConsole, "value 42\n");
    EXPECT_EQ(strFile, "value 42\n");
}

TEST(Log, LongLinesAreCutTo511Characters)
{
    const std::string strLong(700, 'a');
    for (int nWhich = 0; nWhich < 2; nWhich++)
    {
        const auto [strConsole, strFile] = CaptureLog(
            [&]
            {
                // Both entry points must apply the same limit, so the two rounds differ only in
                // the function called.
                if (nWhich == 0)
                    LogPrint("%s", strLong.c_str());
                else
                    LogMessage("%s", strLong.c_str());
            });
        // The newline is added after the cut and is not lost: 511 characters plus one.
        EXPECT_EQ(strConsole, std::string(511, 'a') + "\n");
        EXPECT_EQ(strFile, std::string(511, 'a') + "\n");
    }
}

TEST(Log, MessageTextIsNotFormattedTwice)
{
    // The text arrives as an argument and contains format codes of its own. If the finished line
    // were used as a format again, %s and %n would look for arguments that do not exist.
    const auto [strConsole, strFile] = CaptureLog([] { LogMessage("%s", "100% %s %n done"); });
    EXPECT_EQ(strConsole, "100% %s %n done\n");
    EXPECT_EQ(strFile, "100% %s %n done\n");
    EXPECT_EQ(LogMessage(nullptr), 0);
}

TEST(Log, WithoutLogFileOnlyTheConsole)
{
    g_pLogFile = nullptr;
    testing::internal::CaptureStdout();
    LogPrint("console only");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "console only\n");
}

TEST(Clock, TimerTestsAreWrapSafe)
{
    const struct
    {
        uint32_t nStart, nInterval, nNow;
        bool bPassed;
    } cases[] = {
        {1000, 500, 1500, true},           {1000, 500, 1499, false},
        {0xFFFFFF00u, 0x200, 0x100, true}, // the clock wrapped in between
        {0xFFFFFF00u, 0x200, 0xFF, false}, {0xFFFFFF00u, 0x100, 0xFFFFFFFFu, false},
    };
    // The unsigned difference now - start is what survives a wrap: 0x100 - 0xFFFFFF00 is 0x200,
    // exactly the interval. Comparing now with start + interval would fail in the last row, where
    // that sum wraps to 0.
    for (const auto& c : cases)
        EXPECT_EQ(HasIntervalPassed(c.nStart, c.nInterval, c.nNow), c.bPassed) << c.nStart << "+" << c.nInterval;

    // "More than" for the performance report and the sweep: exactly the interval is not enough.
    EXPECT_FALSE(HasIntervalElapsed(1000, 30000, 31000));
    EXPECT_TRUE(HasIntervalElapsed(1000, 30000, 31001));
    // 0x60 - 0xFFFFFFF0 is 0x70, that is 112 ms, which is more than 100.
    EXPECT_TRUE(HasIntervalElapsed(0xFFFFFFF0u, 100, 0x60));

    // A deadline equal to now has not yet passed.
    EXPECT_FALSE(IsTimeBefore(2500, 2500));
    EXPECT_TRUE(IsTimeBefore(2499, 2500));
    // 1 lies two ticks after 0xFFFFFFFF, although it is the smaller number.
    EXPECT_TRUE(IsTimeBefore(0xFFFFFFFFu, 1));
}

TEST(Clock, MonotonicMillisecondsAndFrameDelta)
{
    const uint32_t nFirst = GetTimeMs();
    usleep(20000);
    const uint32_t nSecond = GetTimeMs();
    // Slept 20 ms; the lower bound leaves a little slack, and the wide upper one allows for a busy
    // machine.
    EXPECT_GE(nSecond - nFirst, 15u);
    EXPECT_LT(nSecond - nFirst, 5000u);

    // The function remembers the previous call, so 0.0 is returned only if nothing in this process
    // has called it before.
    EXPECT_EQ(GetFrameDeltaSeconds(), 0.0); // first call
    usleep(10000);
    const double fDelta = GetFrameDeltaSeconds();
    EXPECT_GT(fDelta, 0.005);
    EXPECT_LT(fDelta, 5.0);
}
