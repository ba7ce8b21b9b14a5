#pragma once

#include <cstdio>

// The one log: every line goes to standard output and to "server_log.txt".
extern FILE* g_pLogFile;

// Formats one line (at most 511 characters) and writes it to both sinks.
void LogPrint(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));

// The plugin-facing log function; formats into a buffer of its own, so text
// that already sits in a shared format buffer can be passed safely. Returns 1.
int LogMessage(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));

// Writes a ready-made line through the same path as LogPrint, unformatted.
void LogLine(const char* szText);
