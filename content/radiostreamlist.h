#pragma once

#include <cstdint>
#include <memory>

class CPlayer;

// One station: set while it holds a text.
struct CRadioStream
{
    char m_szName[24] = {};
    std::unique_ptr<char[]> m_szText;
    uint8_t m_bFlag = 0;
};

// The stations 11..30 that plugins define (a vehicle's radio value can name
// them too). Every change goes to every connection at once; a newcomer
// receives each set station.
class CRadioStreamList
{
public:
    static constexpr int FIRST_STATION = 11;
    static constexpr int STATION_COUNT = 20;

    CRadioStreamList() = default;
    ~CRadioStreamList() = default;

    // Ids outside 11..30 are ignored. Setting a set station replaces it in
    // place (a create event without a delete event). A null name or text
    // removes the station, as Remove does.
    void Set(int nStation, const char* szName, const char* szText, bool bFlag);
    void Remove(int nStation);
    // To the player, or to every connection for null.
    void SendEntry(CPlayer* pPlayer, int nStation);
    void SendAllTo(CPlayer* pPlayer);

private:
    // Null for an id outside 11..30.
    CRadioStream* Find(int nStation);

    CRadioStream m_aStreams[STATION_COUNT];
};
