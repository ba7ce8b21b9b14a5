#include "core/log.h"

#include <cstdarg>

FILE* g_pLogFile = nullptr;

namespace
{
constexpr int LOG_LINE_SIZE = 512;
constexpr int LOG_FORMAT_SIZE = 4096;
}

void LogLine(const char* szText)
{
    if (!szText)
        return;
    char szLine[LOG_LINE_SIZE];
    snprintf(szLine, sizeof(szLine), "%s", szText);
    // Flushed per line: output redirected to a file or a pipe must show at
    // once, and lines must survive a crash.
    puts(szLine);
    fflush(stdout);
    if (g_pLogFile)
    {
        fprintf(g_pLogFile, "%s\n", szLine);
        fflush(g_pLogFile);
    }
}

void LogPrint(const char* szFormat, ...)
{
    if (!szFormat)
        return;
    char szLine[LOG_LINE_SIZE];
    va_list args;
    va_start(args, szFormat);
    vsnprintf(szLine, sizeof(szLine), szFormat, args);
    va_end(args);
    LogLine(szLine);
}

int LogMessage(const char* szFormat, ...)
{
    if (!szFormat)
        return 0;
    char szText[LOG_FORMAT_SIZE];
    va_list args;
    va_start(args, szFormat);
    vsnprintf(szText, sizeof(szText), szFormat, args);
    va_end(args);
    LogLine(szText);
    return 1;
}
