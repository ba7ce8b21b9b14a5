#pragma once

#include "orvx_plugin.h"

// The built functions of the ServerFunctionTable, by family. Every slot not
// listed here still holds a function of its exact type that answers with the
// slot's failure value (functiontable.cpp).
namespace PluginApi
{
// Version, plugin system, time, log, plugin commands, messages (slots 0-11).
uint32_t GetServerVersion();
int32_t GetServerSettings(ServerSettingsBlock* pSettings);
int32_t SetPluginExports(int32_t nPluginId, void* pExports, uint32_t nSize);
uint32_t GetPluginCount();
int32_t GetPluginInfo(int32_t nPluginId, PluginRecord* pRecord);
int32_t FindPlugin(const char* szName);
void* GetPluginExports(int32_t nPluginId, uint32_t* pSize);
int32_t GetCurrentTime(uint64_t* pnMilliseconds);
int32_t LogMessage(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
int32_t SendPluginCommand(uint32_t nCommand, const char* szFormat, ...) __attribute__((format(printf, 2, 3)));
int32_t SendColouredMessage(int32_t nPlayerId, uint32_t nColour, const char* szFormat, ...)
    __attribute__((format(printf, 3, 4)));
int32_t SendStyledMessage(int32_t nPlayerId, int32_t nStyle, const char* szFormat, ...)
    __attribute__((format(printf, 3, 4)));

// Server settings and control.
int32_t ShutdownServer();

// Players: administration, address, kick and ban, lookup, presence.
int32_t IsPlayerAdmin(int32_t nPlayerId);
int32_t SetPlayerAdmin(int32_t nPlayerId, int32_t bAdmin);
int32_t GetPlayerIP(int32_t nPlayerId, char* szBuffer, int32_t nSize);
int32_t KickPlayer(int32_t nPlayerId);
int32_t BanPlayer(int32_t nPlayerId);
int32_t BanIP(const char* szAddress);
int32_t UnbanIP(const char* szAddress);
int32_t IsIPBanned(const char* szAddress);
int32_t GetPlayerIdFromName(const char* szName);
int32_t IsPlayerConnected(int32_t nPlayerId);
}
