/*
 * Collects the server's details and player names in a staging copy and publishes it as a whole
 * when it differs from what readers see. Both setters fill only their own fields and then publish,
 * so the first call of either makes the snapshot readable, with the other's fields still zero.
 */
#include "net/querysnapshot.h"

#include <cstring>

#include "core/utils.h"

CQuerySnapshot::CQuerySnapshot() : m_bPublished(false)
{
    // Clears padding as well as fields, since the later memcmp covers the whole struct.
    memset(&m_Staging, 0, sizeof(m_Staging));
    memset(&m_Published, 0, sizeof(m_Published));
}

void CQuerySnapshot::SetServerInfo(const char* szVersion, bool bPassword, int nMaxPlayers, const char* szServerName,
                                   const char* szGameMode, const char* szMapName)
{
    BoundedStrCopy(m_Staging.szVersion, szVersion ? szVersion : "", sizeof(m_Staging.szVersion));
    m_Staging.bPassword = bPassword ? 1 : 0;
    m_Staging.nMaxPlayers = static_cast<uint16_t>(nMaxPlayers);
    const char* const apszTexts[SQueryData::TEXT_COUNT] = {szServerName, szGameMode, szMapName};
    for (int i = 0; i < SQueryData::TEXT_COUNT; i++)
        BoundedStrCopy(m_Staging.aszTexts[i], apszTexts[i] ? apszTexts[i] : "", sizeof(m_Staging.aszTexts[i]));
    PublishIfChanged();
}

void CQuerySnapshot::SetPlayers(const char* const* apszNames, int nCount)
{
    if (!apszNames || nCount < 0)
        nCount = 0;
    if (nCount > MAX_PLAYERS)
        nCount = MAX_PLAYERS;

    // Without this, bytes of a longer earlier list would remain past the new end and count as a
    // difference.
    memset(m_Staging.aNames, 0, sizeof(m_Staging.aNames));
    int nPos = 0;
    for (int i = 0; i < nCount; i++)
    {
        const char* szName = apszNames[i] ? apszNames[i] : "";
        const size_t nLength = strnlen(szName, SQueryData::MAX_NAME_LENGTH);
        // A length byte precedes each name: "Al" is stored as 2, A, l. A null name becomes a
        // single 0 and keeps its place in the count.
        m_Staging.aNames[nPos++] = static_cast<uint8_t>(nLength);
        memcpy(m_Staging.aNames + nPos, szName, nLength);
        nPos += static_cast<int>(nLength);
    }
    m_Staging.nPlayerCount = static_cast<uint16_t>(nCount);
    m_Staging.nNamesSize = static_cast<uint16_t>(nPos);
    PublishIfChanged();
}

void CQuerySnapshot::PublishIfChanged()
{
    // Only this thread writes m_Published, so reading it here needs no lock.
    if (m_bPublished && memcmp(&m_Staging, &m_Published, sizeof(m_Staging)) == 0)
        return;
    // Held for the copy and the flag together, so a reader never sees a half-written snapshot.
    std::lock_guard<std::mutex> lock(m_Mutex);
    memcpy(&m_Published, &m_Staging, sizeof(m_Published));
    m_bPublished = true;
}
