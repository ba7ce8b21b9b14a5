/*
 * Holds a fixed table of stations and passes each change on to clients and plugins. Set and Remove
 * change the table first and then call SendEntry, which reads the record back from the table, so
 * storing has to come before sending. Plugins are notified last. SendAllTo replays the set
 * stations to one player through the same SendEntry.
 */
#include "content/radiostreamlist.h"

#include <cstring>
#include <new>

#include "BitStream.h"
#include "content/contentsend.h"
#include "core/pluginmanager.h"
#include "core/utils.h"
#include "net/netserver.h"
#include "net/protocol.h"
#include "orvx_plugin.h"

namespace
{
constexpr size_t MAX_SENT_TEXT = 255;

// A length byte and that many bytes, without a terminator.
void WriteCounted(RakNet::BitStream& stream, const char* szText, size_t nMax)
{
    size_t nLength = strlen(szText);
    // The count travels in one byte, so nMax must not exceed 255. A text of 300 characters sent
    // with nMax 255 goes out as the count 255 and its first 255 bytes.
    if (nLength > nMax)
        nLength = nMax;
    stream.Write(static_cast<uint8_t>(nLength));
    stream.Write(szText, static_cast<unsigned int>(nLength));
}
}

CRadioStream* CRadioStreamList::Find(int nStation)
{
    const int nIndex = nStation - FIRST_STATION;
    return nIndex >= 0 && nIndex < STATION_COUNT ? &m_aStreams[nIndex] : nullptr;
}

void CRadioStreamList::Set(int nStation, const char* szName, const char* szText, bool bFlag)
{
    CRadioStream* pStream = Find(nStation);
    if (!pStream)
        return;
    // Dropping the old text quietly would leave clients and plugins with a
    // station the server no longer has.
    char* szCopy = szName && szText ? new (std::nothrow) char[strlen(szText) + 1] : nullptr;
    if (!szCopy)
    {
        Remove(nStation);
        return;
    }
    strcpy(szCopy, szText);
    pStream->m_szText.reset(szCopy);
    SafeStrCpy(pStream->m_szName, szName, sizeof(pStream->m_szName));
    pStream->m_bFlag = bFlag ? 1 : 0;
    SendEntry(nullptr, nStation);
    // Plugins get a zero-based index: station 11 is reported as 0 and station 30 as 19.
    g_pPluginManager->NotifyPoolChange(ENTITY_POOL_RADIO_STREAM, nStation - FIRST_STATION, 0);
}

void CRadioStreamList::Remove(int nStation)
{
    CRadioStream* pStream = Find(nStation);
    // Removing a station that is not set sends no message and raises no event.
    if (!pStream || !pStream->m_szText)
        return;
    // The name and flag keep their old values; SendEntry tests the text alone, so they are not
    // sent while the station is unset.
    pStream->m_szText.reset();
    SendEntry(nullptr, nStation);
    g_pPluginManager->NotifyPoolChange(ENTITY_POOL_RADIO_STREAM, nStation - FIRST_STATION, 1);
}

void CRadioStreamList::SendEntry(CPlayer* pPlayer, int nStation)
{
    const CRadioStream* pStream = Find(nStation);
    if (!pStream)
        return;
    RakNet::BitStream stream;
    CNetServer::WriteMessageId(stream, Protocol::ID_RADIO_STREAM);
    stream.Write(static_cast<uint8_t>(nStation));
    // A station that is not set travels as empty texts and a clear flag.
    const bool bSet = pStream->m_szText != nullptr;
    WriteCounted(stream, bSet ? pStream->m_szText.get() : "", MAX_SENT_TEXT);
    WriteCounted(stream, bSet ? pStream->m_szName : "", sizeof(pStream->m_szName) - 1);
    stream.Write(bSet && pStream->m_bFlag != 0);
    if (pPlayer)
        SendContentToPlayer(pPlayer, stream);
    else
        SendContentToAll(stream);
}

void CRadioStreamList::SendAllTo(CPlayer* pPlayer)
{
    for (int i = 0; i < STATION_COUNT; i++)
        if (m_aStreams[i].m_szText)
            SendEntry(pPlayer, FIRST_STATION + i);
}
