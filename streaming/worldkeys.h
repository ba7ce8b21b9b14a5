#pragma once

#include <cstdint>
#include <set>

#include "BitStream.h"
#include "net/protocol.h"

namespace Streaming
{
// Four values cut to 16 bits each: a in the low bits, d in the high bits.
inline uint64_t PackWorldKey(int32_t a, int32_t b, int32_t c, int32_t d)
{
    return static_cast<uint64_t>(static_cast<uint16_t>(a)) | (static_cast<uint64_t>(static_cast<uint16_t>(b)) << 16) |
           (static_cast<uint64_t>(static_cast<uint16_t>(c)) << 32) |
           (static_cast<uint64_t>(static_cast<uint16_t>(d)) << 48);
}
}

// The server-wide set of world keys that plugins add and remove and every
// client receives; the server gives the values no meaning. Changes go to
// every connection as they happen, the whole set to each joining player.
template <class TEnv> class TWorldKeys
{
public:
    using Player = typename TEnv::Player;

    static constexpr uint8_t ADDED = 0;
    static constexpr uint8_t REMOVED = 1;
    static constexpr int PER_MESSAGE = 10;

    explicit TWorldKeys(TEnv& env) : m_Env(env) {}
    ~TWorldKeys() { m_Keys.clear(); }

    TWorldKeys(const TWorldKeys&) = delete;
    TWorldKeys& operator=(const TWorldKeys&) = delete;

    void Add(int32_t a, int32_t b, int32_t c, int32_t d)
    {
        const uint64_t nKey = Streaming::PackWorldKey(a, b, c, d);
        if (m_Keys.insert(nKey).second)
            SendBatch(nullptr, ADDED, &nKey, 1);
    }

    void Remove(int32_t a, int32_t b, int32_t c, int32_t d)
    {
        const uint64_t nKey = Streaming::PackWorldKey(a, b, c, d);
        if (m_Keys.erase(nKey) != 0)
            SendBatch(nullptr, REMOVED, &nKey, 1);
    }

    void Clear()
    {
        SendAll(nullptr, REMOVED);
        m_Keys.clear();
    }

    // The whole set to one joining player.
    void SendTo(Player* pPlayer)
    {
        if (pPlayer)
            SendAll(pPlayer, ADDED);
    }

    size_t GetCount() const { return m_Keys.size(); }

private:
    void SendBatch(Player* pTo, uint8_t nMode, const uint64_t* pKeys, int nCount)
    {
        RakNet::BitStream stream;
        m_Env.WriteMessageId(stream, Protocol::ID_WORLD_KEY_SET);
        stream.Write(nMode);
        stream.Write(static_cast<uint8_t>(nCount));
        for (int i = 0; i < nCount; i++)
            stream.Write(pKeys[i]);
        if (pTo)
            m_Env.SendToPlayer(pTo, stream);
        else
            m_Env.SendToAll(stream);
    }

    // Ascending, in batches of at most ten; an empty set sends nothing.
    void SendAll(Player* pTo, uint8_t nMode)
    {
        uint64_t anBatch[PER_MESSAGE];
        int nCount = 0;
        for (uint64_t nKey : m_Keys)
        {
            anBatch[nCount++] = nKey;
            if (nCount == PER_MESSAGE)
            {
                SendBatch(pTo, nMode, anBatch, nCount);
                nCount = 0;
            }
        }
        if (nCount > 0)
            SendBatch(pTo, nMode, anBatch, nCount);
    }

    TEnv& m_Env;
    std::set<uint64_t> m_Keys;
};
