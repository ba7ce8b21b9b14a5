// Slots 0-11: version, plugin system, time, log, plugin commands, messages.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "GetTime.h"
#include "core/log.h"
#include "core/pluginmanager.h"
#include "core/server.h"
#include "pluginapi/functions.h"
#include "pluginapi/slotguard.h"

namespace
{
// Shared by slots 8 to 11 and not reentrant: a text handed on to plugin code
// that may format again has to be copied first.
char s_szFormatBuffer[ORVX_FORMAT_BUFFER_SIZE];

const char* FormatShared(const char* szFormat, va_list args)
{
    vsnprintf(s_szFormatBuffer, sizeof(s_szFormatBuffer), szFormat, args);
    return s_szFormatBuffer;
}

// Fills a caller's record that opens with its size word from a full one:
// the bytes after that word, as far as the caller's size reaches.
template <typename TRecord> void CopyAfterSizeWord(TRecord* pCaller, const TRecord* pFull, uint32_t nCallerSize)
{
    constexpr uint32_t SIZE_WORD = sizeof(pCaller->structSize);
    const uint32_t nEnd = nCallerSize < sizeof(TRecord) ? nCallerSize : static_cast<uint32_t>(sizeof(TRecord));
    if (nEnd > SIZE_WORD)
        memcpy(reinterpret_cast<char*>(pCaller) + SIZE_WORD, reinterpret_cast<const char*>(pFull) + SIZE_WORD,
               nEnd - SIZE_WORD);
}

constexpr int32_t EVERYBODY = -1;
constexpr int32_t EVERYBODY_BYTE = 255;

// -1 and 255 address every connection (*ppPlayer null); any other id must be
// a present player. False when nobody is addressed.
bool FindAddressee(int32_t nPlayerId, CPlayer** ppPlayer)
{
    *ppPlayer = nullptr;
    if (nPlayerId == EVERYBODY || nPlayerId == EVERYBODY_BYTE)
        return true;
    *ppPlayer = SlotGuard::FindPlayer(nPlayerId);
    return *ppPlayer != nullptr;
}

// Slots 10 and 11: format into the shared buffer, then one of the two text senders.
template <typename TValue> int32_t SendFormatted(int32_t nPlayerId,
                                                 void (CServer::*pSend)(CPlayer*, TValue, const char*), TValue value,
                                                 const char* szFormat, va_list args)
{
    return SlotGuard::OnServer(0,
                               [&](CServer& server)
                               {
                                   CPlayer* pPlayer = nullptr;
                                   if (!szFormat || !FindAddressee(nPlayerId, &pPlayer))
                                       return 0;
                                   (server.*pSend)(pPlayer, value, FormatShared(szFormat, args));
                                   return 1;
                               });
}
}

namespace PluginApi
{
uint32_t GetServerVersion()
{
    return ORVX_SERVER_VERSION;
}

// The caller's size word is the caller's and is never written; it says how
// many bytes of the record the caller has, so a shorter (older) record gets
// only that many.
int32_t GetServerSettings(ServerSettingsBlock* pSettings)
{
    return SlotGuard::OnServer(0,
                               [&](CServer& server)
                               {
                                   if (!pSettings)
                                       return;
                                   ServerSettingsBlock full;
                                   server.GetServerName(full.serverName, sizeof(full.serverName));
                                   full.maxPlayers = static_cast<uint32_t>(server.GetMaxPlayers());
                                   full.port = server.GetPort();
                                   full.flags = 0;
                                   CopyAfterSizeWord(pSettings, &full, pSettings->structSize);
                               });
}

int32_t SetPluginExports(int32_t nPluginId, void* pExports, uint32_t nSize)
{
    return g_pPluginManager ? g_pPluginManager->SetPluginExports(nPluginId, pExports, nSize) : 0;
}

uint32_t GetPluginCount()
{
    return g_pPluginManager ? g_pPluginManager->GetPluginCount() : 0;
}

// A caller record shorter than ours gets only its own length, and keeps its
// own size word: that word still describes the layout the caller has.
int32_t GetPluginInfo(int32_t nPluginId, PluginRecord* pRecord)
{
    if (!pRecord || !g_pPluginManager)
        return 0;
    const PluginRecord* pSource = g_pPluginManager->GetPluginRecord(nPluginId);
    if (!pSource)
        return 0;
    if (pRecord->structSize >= sizeof(PluginRecord))
        memcpy(pRecord, pSource, sizeof(PluginRecord));
    else
        CopyAfterSizeWord(pRecord, pSource, pRecord->structSize);
    return 1;
}

int32_t FindPlugin(const char* szName)
{
    return g_pPluginManager ? g_pPluginManager->FindPlugin(szName) : -1;
}

void* GetPluginExports(int32_t nPluginId, uint32_t* pSize)
{
    if (!g_pPluginManager)
    {
        if (pSize)
            *pSize = 0;
        return nullptr;
    }
    return g_pPluginManager->GetPluginExports(nPluginId, pSize);
}

int32_t GetCurrentTime(uint64_t* pnMilliseconds)
{
    if (pnMilliseconds)
        *pnMilliseconds = RakNet::GetTime();
    return 1;
}

// The formatted text goes to the log as it is: a '%' in it is not read again.
int32_t LogMessage(const char* szFormat, ...)
{
    if (!szFormat)
        return 0;
    va_list args;
    va_start(args, szFormat);
    const char* szText = FormatShared(szFormat, args);
    va_end(args);
    LogLine(szText);
    return 1;
}

// Plugins receive a private copy, so one that formats inside its handler
// does not change what the later ones read.
int32_t SendPluginCommand(uint32_t nCommand, const char* szFormat, ...)
{
    if (!szFormat || !g_pPluginManager)
        return 0;
    va_list args;
    va_start(args, szFormat);
    const char* szText = FormatShared(szFormat, args);
    va_end(args);

    const size_t nLength = strlen(szText);
    char* szCopy = static_cast<char*>(malloc(nLength + 1));
    if (!szCopy)
        return 0;
    memcpy(szCopy, szText, nLength + 1);
    g_pPluginManager->NotifyPluginCommand(nCommand, szCopy);
    free(szCopy);
    return 1;
}

int32_t SendColouredMessage(int32_t nPlayerId, uint32_t nColour, const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    const int32_t nResult = SendFormatted(nPlayerId, &CServer::SendColouredText, nColour, szFormat, args);
    va_end(args);
    return nResult;
}

int32_t SendStyledMessage(int32_t nPlayerId, int32_t nStyle, const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    const int32_t nResult = SendFormatted(nPlayerId, &CServer::SendStyledText, nStyle, szFormat, args);
    va_end(args);
    return nResult;
}
}
