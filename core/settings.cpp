/*
 * Holds the server's settings and fills them from built-in defaults, command line words and the
 * lines of a config file. The command line is parsed first and leaves marks that make the file
 * parser skip the bind host, port or anticheat key, and a cap that limits the player count. File
 * lines are split into a key and a value, and a table maps the key to a field or a special case.
 * Later setters change the fields, and those for the player limit, password and server name also
 * inform the network server when there is one.
 */
#include "core/settings.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "BitStream.h"
#include "core/limits.h"
#include "core/log.h"
#include "core/utils.h"
#include "net/netserver.h"
#include "net/protocol.h"

namespace
{
constexpr int CONFIG_READ_SIZE = 512;
// Far longer than the longest known key, which has 10 characters, so a key cut to 63 characters
// cannot match one by accident.
constexpr int CONFIG_KEY_SIZE = 64;

bool IsBlank(char c)
{
    // The set isspace uses in the C locale, but negative char values, as in non-ASCII text, are
    // fine here while isspace does not allow them.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

const char* SkipBlanks(const char* p)
{
    while (*p && IsBlank(*p))
        p++;
    return p;
}

// An optional sign and decimal digits after blanks, as strtol reads them;
// saturated to 32 bits. False when no number follows.
bool ReadInteger(const char* p, int64_t* pValue)
{
    p = SkipBlanks(p);
    char* pEnd = nullptr;
    errno = 0;
    // strtoll itself stops at the 64-bit limits, so the clamp below also handles longer numbers:
    // "99999999999" gives 2147483647. Text after the digits is ignored: "12abc" gives 12.
    const long long nValue = strtoll(p, &pEnd, 10);
    // No digits, as in "abc" or an empty value: *pValue keeps what the caller put there.
    if (pEnd == p)
        return false;
    *pValue = nValue > INT32_MAX ? INT32_MAX : (nValue < INT32_MIN ? INT32_MIN : nValue);
    return true;
}

int32_t ReadCommandLineInteger(const char* szWord)
{
    // A word without a number counts as 0, which both callers treat as out of range. The cast
    // below loses nothing, since ReadInteger has already limited the value to 32 bits.
    int64_t nValue = 0;
    ReadInteger(szWord, &nValue);
    return static_cast<int32_t>(nValue);
}

bool IsValidPort(int64_t nPort)
{
    // Takes 64 bits so the check comes before any narrowing; 0 is refused too, as it would let the
    // system choose a port.
    return nPort >= 1 && nPort <= 65535;
}

void CopyOut(char* szBuffer, int nSize, const char* szField)
{
    // The size is tested while still signed: -1 turned into size_t would be a huge limit.
    if (!szBuffer || nSize <= 0)
        return;
    BoundedStrCopy(szBuffer, szField, static_cast<size_t>(nSize));
}
}

// One row for each key of the file. Text rows name their field and its size; the other rows have
// neither, so their kinds must never reach the text case in ParseConfigLine. A new text key needs
// only a row, a new kind also a case there.
const CServerSettings::SConfigKey CServerSettings::CONFIG_KEYS[] = {
    {"servername", CONFIG_TEXT, [](CServerSettings& s) { return s.m_szServerName; }, sizeof(m_szServerName)},
    {"mapname", CONFIG_TEXT, [](CServerSettings& s) { return s.m_szMapName; }, sizeof(m_szMapName)},
    {"gamemode", CONFIG_TEXT, [](CServerSettings& s) { return s.m_szGameMode; }, sizeof(m_szGameMode)},
    {"password", CONFIG_TEXT, [](CServerSettings& s) { return s.m_szPassword; }, sizeof(m_szPassword)},
    {"plugins", CONFIG_TEXT, [](CServerSettings& s) { return s.m_szPlugins; }, sizeof(m_szPlugins)},
    {"bindhost", CONFIG_BIND_HOST, [](CServerSettings& s) { return s.m_szBindHost; }, sizeof(m_szBindHost)},
    {"adminpass", CONFIG_TEXT, [](CServerSettings& s) { return s.m_szAdminPassword; }, sizeof(m_szAdminPassword)},
    {"version", CONFIG_TEXT, [](CServerSettings& s) { return s.m_szVersion; }, sizeof(m_szVersion)},
    {"maxplayers", CONFIG_MAXPLAYERS, nullptr, 0},
    {"port", CONFIG_PORT, nullptr, 0},
    {"anticheat", CONFIG_ANTICHEAT, nullptr, 0},
};

CServerSettings::CServerSettings()
    : m_nMaxPlayers(50), m_nPort(8192), m_szPassword(), m_szServerName(), m_szMapName(), m_szGameMode(),
      m_szAdminPassword(), m_szPlugins(), m_szBindHost(), m_szVersion(), m_nMaxPlayersCap(MAX_PLAYERS),
      m_nCommandLinePort(0), m_bBindIpGiven(false), m_bNameSuffixGiven(false), m_szCommandLineBindIp(),
      m_szNameSuffix(), m_bNoAnticheatGiven(false), m_bAllowRoot(false), m_bAnticheatDisabled(false)
{
    // The initialiser list has zeroed the text fields, so those not set here start empty; an empty
    // password means HasPassword() is false.
    BoundedStrCopy(m_szVersion, "04rel002", sizeof(m_szVersion));
    BoundedStrCopy(m_szServerName, "Orvex Server", sizeof(m_szServerName));
    BoundedStrCopy(m_szMapName, "Lumen Bay", sizeof(m_szMapName));
    BoundedStrCopy(m_szGameMode, "Default", sizeof(m_szGameMode));
}

void CServerSettings::WarnConfig(const char* szKey)
{
    LogPrint("Warning: parameters for '%s' in config were not as expected\n", szKey);
}

void CServerSettings::ParseCommandLine(int argc, char** argv)
{
    // Every word is examined in turn, including the value word of an option.
    for (int i = 1; i < argc; i++)
    {
        const char* szWord = argv[i];
        // An option that needs a value but is the last word ends the parsing, which loses nothing
        // because no word follows it.
        const bool bHasValue = i + 1 < argc;
        const char* szValue = bHasValue ? argv[i + 1] : nullptr;

        if (strcmp(szWord, "-maxplayers") == 0)
        {
            if (!bHasValue)
                return;
            // Sets the upper limit, not the player count. Zero, a negative number, plain text or a
            // value above MAX_PLAYERS all give MAX_PLAYERS. With "-maxplayers 20" the default
            // count of 50 drops to 20; a cap above 50 leaves it at 50.
            m_nMaxPlayersCap = ReadCommandLineInteger(szValue);
            if (m_nMaxPlayersCap <= 0 || m_nMaxPlayersCap > MAX_PLAYERS)
                m_nMaxPlayersCap = MAX_PLAYERS;
            if (m_nMaxPlayers > m_nMaxPlayersCap)
                m_nMaxPlayers = m_nMaxPlayersCap;
        }
        else if (strcmp(szWord, "-port") == 0)
        {
            if (!bHasValue)
                return;
            // A port that cannot be bound as given is refused rather than
            // silently becoming another port.
            const int32_t nPort = ReadCommandLineInteger(szValue);
            if (IsValidPort(nPort))
            {
                // A value above 0 makes the file's "port" line ignored. A refused port leaves it
                // unchanged, so the file can still set one.
                m_nCommandLinePort = nPort;
                m_nPort = static_cast<uint32_t>(nPort);
            }
            else
                LogPrint("Warning: parameters for '-port' on the command line were not as expected\n");
        }
        else if (strcmp(szWord, "-bindip") == 0)
        {
            if (!bHasValue)
                return;
            // The mark, not the text, makes the parser skip the file's "bindhost".
            m_bBindIpGiven = true;
            BoundedStrCopy(m_szCommandLineBindIp, szValue, sizeof(m_szCommandLineBindIp));
            BoundedStrCopy(m_szBindHost, m_szCommandLineBindIp, sizeof(m_szBindHost));
        }
        else if (strcmp(szWord, "-noanticheat") == 0)
        {
            m_bNoAnticheatGiven = true;
            m_bAnticheatDisabled = true;
        }
        else if (strcmp(szWord, "-allow-server-runas-root") == 0)
            m_bAllowRoot = true;
        else if (strcmp(szWord, "-appendname") == 0)
        {
            if (!bHasValue)
                return;
            // Only stored here; AppendNameSuffix joins it to the name once the file has been read.
            m_bNameSuffixGiven = true;
            BoundedStrCopy(m_szNameSuffix, szValue, sizeof(m_szNameSuffix));
        }
    }
}

void CServerSettings::ReadConfigFile(const char* szPath)
{
    // A missing file is not an error: the defaults and the command line stand.
    FILE* pFile = fopen(szPath, "r");
    if (!pFile)
        return;

    // A line of more than 511 characters (its line end, LF or CRLF, not
    // counted) is dropped whole, so its tail is never taken for a line of its
    // own. Lengths count the bytes read, so a NUL inside a line neither ends
    // the line nor hides what follows it; the line's text ends at the NUL.
    char szLine[CONFIG_READ_SIZE + 1]; // 511 characters, a carriage return and the NUL
    size_t nLength = 0;
    bool bTooLong = false;
    for (int c = fgetc(pFile);; c = fgetc(pFile))
    {
        if (c != EOF && c != '\n')
        {
            // The buffer takes 512 bytes so that 511 characters and a carriage return fit; whether
            // the last byte was a carriage return is known only at the line end.
            if (nLength < sizeof(szLine) - 1)
                szLine[nLength++] = static_cast<char>(c);
            else
                bTooLong = true;
            continue;
        }
        const bool bCarriageReturn = nLength > 0 && szLine[nLength - 1] == '\r';
        // 511 characters plus a carriage return make 512 - 1 = 511, and the line is kept. 512
        // characters without one make 512, and it is dropped.
        if (nLength - (bCarriageReturn ? 1 : 0) > CONFIG_READ_SIZE - 1)
            bTooLong = true;
        szLine[nLength] = 0;
        // End of file lands here as well, so a last line without a line end is still parsed.
        if (!bTooLong && nLength > 0)
            ParseConfigLine(szLine);
        if (c == EOF)
            break;
        nLength = 0;
        bTooLong = false;
    }
    fclose(pFile);
}

void CServerSettings::ParseConfigLine(const char* szLine)
{
    if (!szLine)
        return;

    // One line end is removed: files saved with CRLF must not leave a
    // carriage return at the end of passwords, hosts or plugin names.
    char szText[CONFIG_READ_SIZE];
    // Works on a copy of at most 511 characters. When the line is 511 characters and a carriage
    // return, this copy already cuts the carriage return off.
    BoundedStrCopy(szText, szLine, sizeof(szText));
    size_t nLength = strlen(szText);
    // Line feed first, then carriage return, the reverse of their order in the text. Other
    // trailing blanks stay and become part of a text value.
    if (nLength > 0 && szText[nLength - 1] == '\n')
        szText[--nLength] = 0;
    if (nLength > 0 && szText[nLength - 1] == '\r')
        szText[--nLength] = 0;

    const char* pKeyStart = SkipBlanks(szText);
    const char* pKeyEnd = pKeyStart;
    while (*pKeyEnd && !IsBlank(*pKeyEnd))
        pKeyEnd++;
    // A blank line is skipped without a warning.
    if (pKeyEnd == pKeyStart)
        return;
    char szKey[CONFIG_KEY_SIZE];
    const size_t nKeyLength = static_cast<size_t>(pKeyEnd - pKeyStart);
    const size_t nKeep = nKeyLength < sizeof(szKey) - 1 ? nKeyLength : sizeof(szKey) - 1;
    memcpy(szKey, pKeyStart, nKeep);
    szKey[nKeep] = 0;

    for (const SConfigKey& key : CONFIG_KEYS)
    {
        // Case does not matter. A key that matches no row is ignored silently, and since every
        // line overwrites the field, the last of several lines with the same key wins.
        if (strcasecmp(szKey, key.szKey) != 0)
            continue;

        // The value is the rest of the line, inner blanks included: "servername  My Server" gives
        // "My Server". A key alone gives an empty value.
        const char* pValue = SkipBlanks(pKeyEnd);
        int64_t nValue = 0;
        switch (key.eValue)
        {
        case CONFIG_BIND_HOST:
            if (m_bBindIpGiven)
                return;
            [[fallthrough]];
        case CONFIG_TEXT:
        {
            char* pField = key.pField(*this);
            // An empty value only warns and keeps the earlier text, so a line in the file cannot
            // clear a field.
            if (*pValue)
                BoundedStrCopy(pField, pValue, static_cast<size_t>(key.nWidth));
            else
                WarnConfig(key.szKey);
            pField[key.nWidth - 1] = 0;
            break;
        }
        case CONFIG_MAXPLAYERS:
            if (ReadInteger(pValue, &nValue))
                m_nMaxPlayers = static_cast<int32_t>(nValue);
            else
                WarnConfig(key.szKey);
            // Runs after a failed read too, which keeps the earlier count. The result lies between
            // 1 and the cap: with a cap of 20, 100 becomes 20 and 0 becomes 1.
            m_nMaxPlayers =
                m_nMaxPlayers > 0 ? (m_nMaxPlayers < m_nMaxPlayersCap ? m_nMaxPlayers : m_nMaxPlayersCap) : 1;
            break;
        case CONFIG_PORT:
            if (m_nCommandLinePort > 0)
                return;
            // A port that is no number or out of range keeps the current one, 8192 by default.
            if (ReadInteger(pValue, &nValue) && IsValidPort(nValue))
                m_nPort = static_cast<uint32_t>(nValue);
            else
                WarnConfig(key.szKey);
            break;
        case CONFIG_ANTICHEAT:
            if (m_bNoAnticheatGiven)
                return;
            if (!ReadInteger(pValue, &nValue))
                WarnConfig(key.szKey);
            // The key says "on" while the field says "off": "anticheat 0" sets the flag,
            // "anticheat 1" clears it.
            m_bAnticheatDisabled = nValue == 0;
            break;
        }
        return;
    }
}

void CServerSettings::AppendNameSuffix()
{
    if (!m_szNameSuffix[0])
        return;
    // The suffix is kept whole and the name gives way: a name of 100 and a suffix of 40 characters
    // keep 127 - 40 = 87 of the name. A suffix has at most 63 characters, so the subtraction
    // cannot go below zero. A second call would append it again, so the name must be set afresh
    // before each call.
    const size_t nName = strlen(m_szServerName);
    const size_t nSuffix = strlen(m_szNameSuffix);
    const size_t nMax = sizeof(m_szServerName) - 1;
    const size_t nKeep = nName + nSuffix <= nMax ? nName : nMax - nSuffix;
    memcpy(m_szServerName + nKeep, m_szNameSuffix, nSuffix);
    m_szServerName[nKeep + nSuffix] = 0;
}

void CServerSettings::SetMaxPlayers(int nMaxPlayers)
{
    // Same limits as in the config file: at least 1, at most the cap.
    m_nMaxPlayers = nMaxPlayers > 0 ? (nMaxPlayers < m_nMaxPlayersCap ? nMaxPlayers : m_nMaxPlayersCap) : 1;
    if (g_pNetServer)
        g_pNetServer->SetMaxConnections(m_nMaxPlayers);
}

void CServerSettings::GetServerName(char* szBuffer, int nSize) const
{
    CopyOut(szBuffer, nSize, m_szServerName);
}

void CServerSettings::SetServerName(const char* szName)
{
    if (!szName)
        return;
    // Replaces the whole name, old suffix included, so the suffix is appended exactly once before
    // the name is sent.
    BoundedStrCopy(m_szServerName, szName, sizeof(m_szServerName));
    AppendNameSuffix();
    SendServerName();
}

void CServerSettings::SendServerName()
{
    if (!g_pNetServer)
        return;
    // The name has at most 127 characters, so its length fits the single byte sent ahead of it;
    // the text follows without a NUL. A field of more than 256 bytes would break this.
    const uint8_t nLength = static_cast<uint8_t>(strlen(m_szServerName));
    RakNet::BitStream stream;
    CNetServer::WriteMessageId(stream, Protocol::ID_SERVER_NAME);
    stream.Write(nLength);
    stream.Write(m_szServerName, nLength);
    g_pNetServer->SendToAll(stream, HIGH_PRIORITY, RELIABLE, Protocol::CHANNEL_GAME);
}

void CServerSettings::GetMapName(char* szBuffer, int nSize) const
{
    CopyOut(szBuffer, nSize, m_szMapName);
}

void CServerSettings::SetMapName(const char* szName)
{
    // Nothing is sent to players here; the query snapshot picks the new name up at the next tick.
    if (szName)
        BoundedStrCopy(m_szMapName, szName, sizeof(m_szMapName));
}

void CServerSettings::GetGameMode(char* szBuffer, int nSize) const
{
    CopyOut(szBuffer, nSize, m_szGameMode);
}

void CServerSettings::SetGameMode(const char* szGameMode)
{
    if (szGameMode)
        BoundedStrCopy(m_szGameMode, szGameMode, sizeof(m_szGameMode));
}

void CServerSettings::GetPassword(char* szBuffer, int nSize) const
{
    CopyOut(szBuffer, nSize, m_szPassword);
}

void CServerSettings::SetPassword(const char* szPassword)
{
    if (!szPassword)
        return;
    BoundedStrCopy(m_szPassword, szPassword, sizeof(m_szPassword));
    // The network server received the password when it started, so a later change has to be passed
    // on. An empty text removes the requirement as HasPassword() reports it.
    if (g_pNetServer)
        g_pNetServer->SetPassword(m_szPassword);
}

void CServerSettings::GetAdminPassword(char* szBuffer, int nSize) const
{
    CopyOut(szBuffer, nSize, m_szAdminPassword);
}

void CServerSettings::SetAdminPassword(const char* szPassword)
{
    if (szPassword)
        BoundedStrCopy(m_szAdminPassword, szPassword, sizeof(m_szAdminPassword));
}

void CServerSettings::GetBindHost(char* szBuffer, int nSize) const
{
    CopyOut(szBuffer, nSize, m_szBindHost);
}

void CServerSettings::SetVersion(const char* szVersion)
{
    // Keeps at most 11 characters, the field being 12 bytes.
    if (szVersion)
        BoundedStrCopy(m_szVersion, szVersion, sizeof(m_szVersion));
}
