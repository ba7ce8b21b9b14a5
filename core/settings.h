/*
 * Declares the settings store that the server object inherits, with text in fixed buffers and
 * limits kept next to the values they bound. The loading steps must run in the order they are
 * declared, because the file parser looks at what the command line left behind and the suffix goes
 * onto the final name.
 */
#pragma once

#include <cstdint>

// The server's settings: defaults, then the command line, then "server.cfg",
// then the name suffix from the command line; plugins change some later.
class CServerSettings
{
public:
    CServerSettings();

    void ParseCommandLine(int argc, char** argv);
    void ReadConfigFile(const char* szPath);
    // Accepts a line with or without its line end; null is ignored.
    void ParseConfigLine(const char* szLine);
    void AppendNameSuffix();

    int GetMaxPlayers() const { return m_nMaxPlayers; }
    void SetMaxPlayers(int nMaxPlayers);
    int GetMaxPlayersCap() const { return m_nMaxPlayersCap; }
    uint32_t GetPort() const { return m_nPort; }
    void GetServerName(char* szBuffer, int nSize) const;
    void SetServerName(const char* szName);
    void GetMapName(char* szBuffer, int nSize) const;
    void SetMapName(const char* szName);
    void GetGameMode(char* szBuffer, int nSize) const;
    void SetGameMode(const char* szGameMode);
    void GetPassword(char* szBuffer, int nSize) const;
    void SetPassword(const char* szPassword);
    bool HasPassword() const { return m_szPassword[0] != 0; }
    void GetAdminPassword(char* szBuffer, int nSize) const;
    void SetAdminPassword(const char* szPassword);
    void GetBindHost(char* szBuffer, int nSize) const;
    // Points into the object, so a later SetVersion changes the text the caller sees.
    const char* GetVersion() const { return m_szVersion; }
    void SetVersion(const char* szVersion);
    const char* GetPluginList() const { return m_szPlugins; }
    bool IsRootAllowed() const { return m_bAllowRoot; }
    bool IsAnticheatDisabled() const { return m_bAnticheatDisabled; }

protected:
    // Between 1 and m_nMaxPlayersCap once the command line is parsed.
    int32_t m_nMaxPlayers;
    uint32_t m_nPort;
    char m_szPassword[64];
    // Its length is sent as one byte, which limits how far this may grow.
    char m_szServerName[128];
    char m_szMapName[64];
    char m_szGameMode[64];
    char m_szAdminPassword[64];
    char m_szPlugins[256];
    char m_szBindHost[64];
    char m_szVersion[12];
    // Between 1 and MAX_PLAYERS; only "-maxplayers" changes it.
    int32_t m_nMaxPlayersCap;
    // 0 while no valid "-port" was given.
    int32_t m_nCommandLinePort;
    bool m_bBindIpGiven;
    bool m_bNameSuffixGiven;
    char m_szCommandLineBindIp[64];
    char m_szNameSuffix[64];
    bool m_bNoAnticheatGiven;
    bool m_bAllowRoot;
    bool m_bAnticheatDisabled;

private:
    enum EConfigValue
    {
        CONFIG_TEXT,
        CONFIG_BIND_HOST, // text, unless "-bindip" was given
        CONFIG_MAXPLAYERS,
        CONFIG_PORT,
        CONFIG_ANTICHEAT
    };
    struct SConfigKey
    {
        const char* szKey;
        EConfigValue eValue;
        char* (*pField)(CServerSettings& settings); // text keys only
        int nWidth;                                 // the field's size in bytes
    };
    // A member, so that its functions can reach the protected fields.
    static const SConfigKey CONFIG_KEYS[];

    static void WarnConfig(const char* szKey);
    void SendServerName();
};
