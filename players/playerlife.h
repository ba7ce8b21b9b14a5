#pragma once

#include <cstdint>

#include "BitStream.h"
#include "PacketPriority.h"
#include "core/refcounter.h"
#include "net/protocol.h"

class CPlayer;

// The messages of a player's life: who receives each one and how it travels.
// Every one goes with high priority on the game channel; the fields follow
// the id in the order given to Send.
namespace PlayerLife
{
enum class EAudience : uint8_t
{
    PLAYER,              // the player handed to Send
    VIEWERS,             // everybody who has him streamed in
    VIEWERS_THEN_PLAYER, // those, then the player himself
    EVERYBODY            // one broadcast to every connection
};

struct SRoute
{
    int nId;
    EAudience eAudience;
    PacketReliability eReliability;
};

using enum EAudience;

// Class selection, spawning and death.
inline constexpr SRoute DEATH_NOTICE{Protocol::ID_PLAYER_DEATH, EVERYBODY, RELIABLE_ORDERED};
inline constexpr SRoute REQUEST_PROCESSED{Protocol::ID_REQUEST_PROCESSED, PLAYER, RELIABLE};
inline constexpr SRoute SPAWN{Protocol::ID_PLAYER_SPAWN, PLAYER, RELIABLE_ORDERED};
inline constexpr SRoute FORCE_CLASS_SELECTION{Protocol::ID_FORCE_CLASS_SELECTION, PLAYER, RELIABLE_ORDERED};

// Player state.
inline constexpr SRoute TEAM{Protocol::ID_PLAYER_TEAM, VIEWERS_THEN_PLAYER, RELIABLE};
inline constexpr SRoute SKIN{Protocol::ID_PLAYER_SKIN, VIEWERS_THEN_PLAYER, RELIABLE};
inline constexpr SRoute COLOUR{Protocol::ID_PLAYER_COLOUR, EVERYBODY, RELIABLE};
inline constexpr SRoute ALPHA{Protocol::ID_PLAYER_ALPHA, VIEWERS_THEN_PLAYER, RELIABLE};
inline constexpr SRoute HEALTH{Protocol::ID_PLAYER_HEALTH, PLAYER, RELIABLE_ORDERED};
inline constexpr SRoute ARMOUR{Protocol::ID_PLAYER_ARMOUR, PLAYER, RELIABLE_ORDERED};
inline constexpr SRoute MONEY{Protocol::ID_PLAYER_MONEY, PLAYER, RELIABLE};
inline constexpr SRoute POSITION{Protocol::ID_PLAYER_POSITION, PLAYER, RELIABLE};
inline constexpr SRoute SPEED{Protocol::ID_PLAYER_SPEED, PLAYER, RELIABLE};
inline constexpr SRoute SPEED_ADD{Protocol::ID_PLAYER_SPEED_ADD, PLAYER, RELIABLE};
inline constexpr SRoute HEADING{Protocol::ID_PLAYER_HEADING, PLAYER, RELIABLE};
inline constexpr SRoute SCRIPT_BYTE{Protocol::ID_PLAYER_SCRIPT_BYTE, PLAYER, RELIABLE};

// Weapons, shots and projectiles.
inline constexpr SRoute WEAPONS_CLEAR{Protocol::ID_PLAYER_WEAPONS_CLEAR, PLAYER, RELIABLE_ORDERED};
inline constexpr SRoute WEAPON_SLOT{Protocol::ID_PLAYER_WEAPON_SLOT, PLAYER, RELIABLE};
inline constexpr SRoute WEAPON_SET{Protocol::ID_PLAYER_WEAPON_SET, PLAYER, RELIABLE_ORDERED};
inline constexpr SRoute WEAPON_REMOVE{Protocol::ID_PLAYER_WEAPON_REMOVE, PLAYER, RELIABLE_ORDERED};
inline constexpr SRoute SHOT{Protocol::ID_PLAYER_SHOT, VIEWERS_THEN_PLAYER, RELIABLE_ORDERED};
inline constexpr SRoute PROJECTILE{Protocol::ID_PLAYER_PROJECTILE, VIEWERS_THEN_PLAYER, RELIABLE_ORDERED};

// Chat, camera, relayed events, explosions and sounds.
inline constexpr SRoute EVENT_167{Protocol::ID_PLAYER_BYTE_PAIR, VIEWERS_THEN_PLAYER, RELIABLE_ORDERED};
inline constexpr SRoute EVENT_168{Protocol::ID_PLAYER_BYTE_PAIR_RELAY, VIEWERS, RELIABLE_ORDERED};
inline constexpr SRoute EVENT_169{Protocol::ID_PLAYER_VALUE_RELAY, VIEWERS, RELIABLE_ORDERED};
inline constexpr SRoute CAMERA{Protocol::ID_PLAYER_CAMERA, PLAYER, RELIABLE_ORDERED};
inline constexpr SRoute CAMERA_RESTORE{Protocol::ID_PLAYER_CAMERA_RESTORE, PLAYER, RELIABLE_ORDERED};
inline constexpr SRoute EXPLOSION{Protocol::ID_EXPLOSION, PLAYER, RELIABLE};
inline constexpr SRoute SOUND{Protocol::ID_SOUND, PLAYER, RELIABLE};
inline constexpr SRoute CHAT{Protocol::ID_CHAT_MESSAGE, EVERYBODY, RELIABLE};
inline constexpr SRoute PRIVATE_MESSAGE{Protocol::ID_PRIVATE_MESSAGE, PLAYER, RELIABLE};

// Anti-cheat sequence kinds of the changes that carry one.
constexpr int SEQUENCE_HEALTH = 0;
constexpr int SEQUENCE_ARMOUR = 1;
constexpr int SEQUENCE_WEAPONS = 2;

constexpr int32_t MAX_AMMO = 50000;
constexpr int32_t MAX_ALPHA = 255;
constexpr int32_t MAX_FADE_TIME_MS = 50000;

// What the server stores as ammunition, whatever a plugin asks for; wide so
// that adding to a slot's count cannot overflow.
constexpr uint16_t ClampAmmo(int64_t nAmmo)
{
    return static_cast<uint16_t>(nAmmo < 0 ? 0 : nAmmo > MAX_AMMO ? MAX_AMMO : nAmmo);
}

constexpr int32_t ClampToRange(int32_t nValue, int32_t nMax)
{
    return nValue < 0 ? 0 : nValue > nMax ? nMax : nValue;
}

// Money plus an amount, wrapping around at 32 bits.
constexpr int32_t AddMoney(int32_t nMoney, int32_t nAmount)
{
    return static_cast<int32_t>(static_cast<uint32_t>(nMoney) + static_cast<uint32_t>(nAmount));
}

// A plugin's float health or armour: truncated toward zero, the low 8 bits of
// that integer kept (-1 gives 255, 256 gives 0). Values no integer holds
// (not-a-number, infinities) give 0.
uint8_t FloatToByte(float fValue);

// Raw bytes without a terminator (the length travels separately).
struct SBytes
{
    const char* pData;
    uint32_t nLength;
};

inline void WriteField(RakNet::BitStream& stream, const SBytes& bytes)
{
    stream.Write(bytes.pData, bytes.nLength);
}

// Everything else is written as one value: big-endian, a record reversed
// whole, a bool as a single bit that later fields do not realign after.
template <typename T> void WriteField(RakNet::BitStream& stream, const T& value)
{
    stream.Write(value);
}

void WriteMessageId(RakNet::BitStream& stream, int nId);

// The stream goes to the route's receivers; pPlayer is the player the route
// names (the one the message is about, or its single receiver).
void Deliver(CPlayer* pPlayer, const SRoute& route, RakNet::BitStream& stream);

template <typename... TFields> void Send(CPlayer* pPlayer, const SRoute& route, const TFields&... fields)
{
    RakNet::BitStream stream;
    WriteMessageId(stream, route.nId);
    (WriteField(stream, fields), ...);
    Deliver(pPlayer, route, stream);
}
}
