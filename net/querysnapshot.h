#pragma once

#include <cstdint>
#include <mutex>

#include "core/limits.h"

// Everything a query reply is built from. Fixed size and zero past every text,
// so the publisher can tell a change with one memcmp.
struct SQueryData
{
    static constexpr int VERSION_SIZE = 12; // 11 characters and a zero
    static constexpr int TEXT_SIZE = 128;   // at most 127 bytes of each text go out
    static constexpr int MAX_NAME_LENGTH = 24;
    static constexpr int NAMES_SIZE = MAX_PLAYERS * (1 + MAX_NAME_LENGTH);

    enum EText
    {
        TEXT_SERVER_NAME,
        TEXT_GAME_MODE,
        TEXT_MAP_NAME,
        TEXT_COUNT
    };

    uint16_t nMaxPlayers;
    uint16_t nPlayerCount;
    uint16_t nNamesSize; // bytes of aNames in use
    uint8_t bPassword;
    char szVersion[VERSION_SIZE];
    char aszTexts[TEXT_COUNT][TEXT_SIZE];
    // Per player, in slot order: one length byte, then the name without a zero.
    uint8_t aNames[NAMES_SIZE];
};

// The server-browser view of the server. The main thread publishes; the query
// responder reads on RakNet's receive thread. The player count is always the
// number of names published, so the two replies that carry it cannot disagree.
class CQuerySnapshot
{
public:
    CQuerySnapshot();
    CQuerySnapshot(const CQuerySnapshot&) = delete;
    CQuerySnapshot& operator=(const CQuerySnapshot&) = delete;

    // Main thread only. Cheap when nothing changed: the lock is taken only to
    // publish a difference.
    void SetServerInfo(const char* szVersion, bool bPassword, int nMaxPlayers, const char* szServerName,
                       const char* szGameMode, const char* szMapName);
    // The names of the players in ascending slot order; more than 100 are ignored.
    void SetPlayers(const char* const* apszNames, int nCount);

    // Any thread. Calls fn(const SQueryData&) under the lock; false, without
    // calling it, while nothing has been published yet.
    template <typename TFunction> bool Read(TFunction fn) const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_bPublished)
            return false;
        fn(static_cast<const SQueryData&>(m_Published));
        return true;
    }

private:
    void PublishIfChanged();

    SQueryData m_Staging; // main thread only
    mutable std::mutex m_Mutex;
    SQueryData m_Published; // written under m_Mutex, by the main thread only
    bool m_bPublished;
};
