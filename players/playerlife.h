#pragma once

#include <cstdint>

#include "BitStream.h"
#include "PacketPriority.h"
#include "core/refcounter.h"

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
inline constexpr SRoute DEATH_NOTICE{155, EVERYBODY, RELIABLE_ORDERED};
inline constexpr SRoute REQUEST_PROCESSED{177, PLAYER, RELIABLE};
inline constexpr SRoute SPAWN{181, PLAYER, RELIABLE_ORDERED};
inline constexpr SRoute FORCE_CLASS_SELECTION{182, PLAYER, RELIABLE_ORDERED};

// Player state.
inline constexpr SRoute TEAM{158, VIEWERS_THEN_PLAYER, RELIABLE};
inline constexpr SRoute SKIN{159, VIEWERS_THEN_PLAYER, RELIABLE};
inline constexpr SRoute COLOUR{160, EVERYBODY, RELIABLE};
inline constexpr SRoute ALPHA{161, VIEWERS_THEN_PLAYER, RELIABLE};
inline constexpr SRoute HEALTH{179, PLAYER, RELIABLE_ORDERED};
inline constexpr SRoute ARMOUR{180, PLAYER, RELIABLE_ORDERED};
inline constexpr SRoute MONEY{183, PLAYER, RELIABLE};
inline constexpr SRoute POSITION{184, PLAYER, RELIABLE};
inline constexpr SRoute SPEED{185, PLAYER, RELIABLE};
inline constexpr SRoute SPEED_ADD{186, PLAYER, RELIABLE};
inline constexpr SRoute HEADING{187, PLAYER, RELIABLE};
inline constexpr SRoute SCRIPT_BYTE{188, PLAYER, RELIABLE};

// Weapons, shots and projectiles.
inline constexpr SRoute WEAPONS_CLEAR{189, PLAYER, RELIABLE_ORDERED};
inline constexpr SRoute WEAPON_SLOT{190, PLAYER, RELIABLE};
inline constexpr SRoute WEAPON_SET{191, PLAYER, RELIABLE_ORDERED};
inline constexpr SRoute WEAPON_REMOVE{192, PLAYER, RELIABLE_ORDERED};
inline constexpr SRoute SHOT{198, VIEWERS_THEN_PLAYER, RELIABLE_ORDERED};
inline constexpr SRoute PROJECTILE{199, VIEWERS_THEN_PLAYER, RELIABLE_ORDERED};

// Chat, camera, relayed events, explosions and sounds.
inline constexpr SRoute EVENT_167{167, VIEWERS_THEN_PLAYER, RELIABLE_ORDERED};
inline constexpr SRoute EVENT_168{168, VIEWERS, RELIABLE_ORDERED};
inline constexpr SRoute EVENT_169{169, VIEWERS, RELIABLE_ORDERED};
inline constexpr SRoute CAMERA{194, PLAYER, RELIABLE_ORDERED};
inline constexpr SRoute CAMERA_RESTORE{195, PLAYER, RELIABLE_ORDERED};
inline constexpr SRoute EXPLOSION{200, PLAYER, RELIABLE};
inline constexpr SRoute SOUND{201, PLAYER, RELIABLE};
inline constexpr SRoute CHAT{204, EVERYBODY, RELIABLE};
inline constexpr SRoute PRIVATE_MESSAGE{205, PLAYER, RELIABLE};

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

using CHold = CEntityHold;
}
