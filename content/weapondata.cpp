/*
 * Keeps a sparse map of changed weapon properties beside a constant table of defaults, and tells
 * the clients of changes as they are made. The setter checks the key, turns the value into a
 * 32-bit word, stores it and broadcasts it; the getter looks in the map first and falls back on
 * the table. Resets erase keys and broadcast a marker in place of a value. A joining player is
 * sent the whole map in batches, so he gets the same overrides that earlier players received one
 * by one. The map has no lock, so calls must not overlap across threads.
 */
#include "content/weapondata.h"

#include <cmath>

#include "BitStream.h"
#include "content/contentsend.h"
#include "core/tuningword.h"
#include "net/netserver.h"
#include "net/protocol.h"

CWeaponDataMap g_mapWeaponData;

namespace
{
// Bit n set: field n holds an integer (1, 3-6, 14, 22-25); the rest floats.
constexpr uint32_t INTEGER_FIELD_MASK = 0x3C0407A;
constexpr uint8_t EVERY_WEAPON = 255;
// Fields end at 25, so bit 7 of the field byte is free: resetting field 3 sends 0x83.
constexpr uint8_t FIELD_RESET_FLAG = 0x80;
constexpr uint8_t EVERY_FIELD = 0;
// An override of -1 in an integer field has this same word, so a reset is told by its field byte,
// not by the word.
constexpr uint32_t RESET_VALUE = 0xFFFFFFFF;

// The built-in defaults of fields 1..25 of weapons 0..33, as the nearest
// float32 of each value. Field 1 is the weapon's kind, 22 and 23 model
// numbers (22: the pickup model that gives the weapon), 24 a bit set and
// 25 the weapon's slot.
constexpr float DEFAULTS[WEAPON_DATA_WEAPONS][WEAPON_DATA_FIELDS] = {
    {0, 2.4f, 250, 100, 1000, 8, -1, 0.6f, -1, -1, 0.1f, 0.65f, 0.3f, 7, 0, 99, 6, 0, 99, 12, 99, -1, -1, 1056768, 0},
    {0, 1.6f, 250, 100, 1000, 10, -1, 0.6f, -1, -1, 0.1f, 0.65f, 0.3f, 7, 0, 99, 6, 0, 99, 12, 99, 259, -1, 1056768, 0},
    {0, 1.8f, 250, 100, 1000, 15, -1, 0.6f, -1, -1, 0.1f, 0.65f, 0.3f, 7, 0, 99, 6, 0, 99, 12, 99, 260, -1, 1056768, 1},
    {0, 1.8f, 250, 100, 1000, 12, -1, 0.6f, -1, -1, 0.1f, 0.65f, 0.3f, 7, 0, 99, 6, 0, 99, 12, 99, 261, -1, 1056768, 1},
    {0, 1.5f, 250, 100, 1000, 20, -1, 0.6f, -1, -1, 0.1f, 0.65f, 0.3f, 7, 0, 99, 6, 0, 99, 12, 99, 262, -1, 1056768, 1},
    {0, 1.8f, 250, 100, 1000, 12, -1, 0.6f, -1, -1, 0.1f, 0.65f, 0.3f, 7, 0, 99, 6, 0, 99, 12, 99, 263, -1, 1056768, 1},
    {0, 1.8f, 250, 100, 1000, 12, -1, 0.6f, -1, -1, 0.1f, 0.65f, 0.3f, 7, 0, 99, 6, 0, 99, 12, 99, 264, -1, 1056768, 1},
    {0, 1.8f, 250, 100, 1000, 12, -1, 0.6f, -1, -1, 0.1f, 0.65f, 0.3f, 7, 0, 99, 6, 0, 99, 12, 99, 265, -1, 1056768, 1},
    {0, 2.0f, 250, 100, 1000, 25, -1, 0.6f, -1, -1, 0.1f, 0.65f, 0.3f, 7, 0, 99, 6, 0, 99, 12, 99, 266, -1, 1056768, 1},
    {0, 2.2f, 250, 100, 1000, 30, -1, 0.6f, -1, -1, 0.1f, 0.65f, 0.3f, 7, 0, 99, 6, 0, 99, 12, 99, 267, -1, 1056768, 1},
    {0, 1.8f, 250, 100, 1000, 12, -1, 0.6f, -1, -1, 0.1f, 0.65f, 0.3f, 7, 0, 99, 6, 0, 99, 12, 99, 268, -1, 1056768, 1},
    {0, 1.6f, 250, 100, 1000, 5, -1, 0.6f, -1, -1, 0.1f, 0.65f, 0.3f, 7, 0, 99, 6, 0, 99, 12, 99, 269, -1, 1056768, 1},
    {2, 30, 100, 1, 1, 75, 0.25f, -1, 800, 1, 0, 0, 0, 22, 0, 99, 10, 0, 99, 6, 99, 270, -1, 9252, 2},
    {2, 30, 100, 1, 1, 0, 0.25f, -1, 800, 1, 0, 0, 0, 22, 0, 99, 10, 0, 99, 6, 99, 270, 291, 9252, 2},
    {2, 30, 100, 1, 1, 10, 0.25f, -1, 800, 1, 0, 0, 0, 22, 0, 99, 10, 0, 99, 6, 99, 271, -1, 9252, 2},
    {2, 30, 100, 1, 1, 75, 0.25f, -1, 800, 1, 0, 0, 0, 22, 0, 99, 10, 0, 99, 6, 99, 272, -1, 9252, 2},
    {2, 30, 100, 1, 1, 50, 0.25f, -1, 800, 1, 0, 0, 0, 22, 0, 99, 10, 0, 99, 6, 99, 273, -1, 9252, 2},
    {1, 35, 100, 17, 1, 25, -1, -1, -1, -1, 0, 0.66f, 0.05f, 7, 12, 15, 14, 0, 10, 3, 99, 274, -1, 8192, 3},
    {1, 35, 100, 7, 1, 40, -1, -1, -1, -1, 0, 0.66f, 0.05f, 7, 12, 15, 14, 0, 10, 3, 99, 275, -1, 8192, 3},
    {1, 40, 100, 1, 1, 40, -1, -1, -1, -1, 0, 0.66f, 0.05f, 7, 12, 15, 14, 0, 10, 3, 99, 277, -1, 8192, 4},
    {1, 40, 100, 2, 1, 40, -1, -1, -1, -1, 0, 0.66f, 0.05f, 7, 12, 15, 14, 0, 10, 3, 99, 278, -1, 8192, 4},
    {1, 40, 100, 7, 1, 40, -1, -1, -1, -1, 0, 0.66f, 0.05f, 7, 12, 15, 14, 0, 10, 3, 99, 279, -1, 8192, 4},
    {1, 45, 100, 50, 1, 20, -1, -1, -1, -1, 0, 0.66f, 0.05f, 7, 12, 15, 14, 0, 10, 3, 99, 281, -1, 8192, 5},
    {1, 45, 100, 50, 1, 20, -1, -1, -1, -1, 0, 0.66f, 0.05f, 7, 12, 15, 14, 0, 10, 3, 99, 282, -1, 8192, 5},
    {1, 45, 100, 30, 1, 25, -1, -1, -1, -1, 0, 0.66f, 0.05f, 7, 12, 15, 14, 0, 10, 3, 99, 283, -1, 8192, 5},
    {1, 45, 100, 30, 1, 25, -1, -1, -1, -1, 0, 0.66f, 0.05f, 7, 12, 15, 14, 0, 10, 3, 99, 284, -1, 8192, 5},
    {1, 50, 100, 1, 1, 50, -1, -1, -1, -1, 0, 0.66f, 0.05f, 7, 12, 15, 14, 0, 10, 3, 99, 280, -1, 8192, 6},
    {1, 50, 100, 1, 1, 40, -1, -1, -1, -1, 0, 0.66f, 0.05f, 7, 12, 15, 14, 0, 10, 3, 99, 276, -1, 8192, 6},
    {1, 100, 89, 1401, 1, 125, -1, -1, -1, -1, 0, 0.66f, 0.05f, 7, 12, 15, 14, 0, 10, 3, 99, 285, -1, 256, 8},
    {1, 100, 89, 1401, 1, 125, -1, -1, -1, -1, 0, 0.66f, 0.05f, 7, 12, 15, 14, 0, 10, 3, 99, 286, -1, 256, 8},
    {2, 5.1f, 100, 100, 500, 25, 0.65f, 0.075f, 1000, 3, 1.3f, 0, 0.56f, 23, 12, 13, 12, 6, 7, 7, 25, 287, -1, 30, 7},
    {3, 5.1f, 100, 100, 500, 25, 0.65f, 0.075f, 1000, 3, 1.3f, 0, 0.56f, 23, 12, 13, 12, 6, 7, 7, 25, 288, -1, 30, 7},
    {1, 60, 100, 500, 1, 30, -1, -1, -1, -1, 0, 0.66f, 0.05f, 7, 12, 15, 14, 0, 10, 3, 99, 289, -1, 8192, 7},
    {1, 60, 100, 100, 1, 30, -1, -1, -1, -1, 0, 0.66f, 0.05f, 7, 12, 15, 14, 0, 10, 3, 99, 290, 294, 8192, 7},
};

// Guards the index into DEFAULTS: fields count from 1 and columns from 0, so field 0 would land
// before the row.
bool IsValidKey(int nWeapon, int nField)
{
    return nWeapon >= 0 && nWeapon < WEAPON_DATA_WEAPONS && nField >= 1 && nField <= WEAPON_DATA_FIELDS;
}

// An entry is the weapon byte, the field byte and the word. The casts keep the low 8 bits, enough
// for weapons 0..33, the marker 255 and a flagged field.
void WriteEntry(RakNet::BitStream& stream, int nWeapon, int nField, uint32_t nWord)
{
    stream.Write(static_cast<uint8_t>(nWeapon));
    stream.Write(static_cast<uint8_t>(nField));
    stream.Write(nWord);
}

// A null player means every connection, so a caller that means one player must rule out null
// first.
void Send(CPlayer* pPlayer, RakNet::BitStream& stream)
{
    if (pPlayer)
        SendContentToPlayer(pPlayer, stream);
    else
        SendContentToAll(stream);
}
}

bool IsWeaponDataIntegerField(int nField)
{
    // The range test comes before the shift because shifting by a negative count, or by 32 and
    // more, is undefined. Field 14 gives 0x3C0407A >> 14 = 0xF01, whose lowest bit is 1: an
    // integer.
    return nField >= 1 && nField <= WEAPON_DATA_FIELDS && (INTEGER_FIELD_MASK >> nField & 1) != 0;
}

uint32_t EncodeWeaponDataValue(int nField, double dValue)
{
    uint32_t nWord = 0;
    TuningWord::Encode(IsWeaponDataIntegerField(nField), dValue, nWord);
    return nWord;
}

double DecodeWeaponDataValue(int nField, uint32_t nWord)
{
    return TuningWord::Decode(IsWeaponDataIntegerField(nField), nWord);
}

bool SetWeaponDataValue(int nWeapon, int nField, double dValue)
{
    // Infinity and NaN are stopped here because they would encode to 0 and be stored as a real
    // override.
    if (!IsValidKey(nWeapon, nField) || !std::isfinite(dValue))
        return false;
    const uint32_t nWord = EncodeWeaponDataValue(nField, dValue);
    // A repeated set replaces the old word. A value equal to the default is stored too, so
    // IsWeaponDataValueModified then answers true.
    g_mapWeaponData[{nWeapon, nField}] = nWord;
    SendWeaponDataValue(nullptr, nWeapon, nField, nWord);
    return true;
}

double GetWeaponDataValue(int nWeapon, int nField)
{
    // The answer comes from the stored word, so a float field returns the float32 nearest to what
    // was set: 0.1 reads back as about 0.100000001.
    const auto it = g_mapWeaponData.find({nWeapon, nField});
    if (it != g_mapWeaponData.end())
        return DecodeWeaponDataValue(nField, it->second);
    return GetDefaultWeaponDataValue(nWeapon, nField);
}

double GetDefaultWeaponDataValue(int nWeapon, int nField)
{
    // Field 22 of weapon 24 is DEFAULTS[24][21], which is 283. The table bypasses the word
    // encoding, so field 23 of that weapon reads -1, not 4294967295.
    return IsValidKey(nWeapon, nField) ? DEFAULTS[nWeapon][nField - 1] : 0.0;
}

bool IsWeaponDataValueModified(int nWeapon, int nField)
{
    return g_mapWeaponData.count({nWeapon, nField}) != 0;
}

int ResetWeaponDataValue(int nWeapon, int nField)
{
    const auto it = g_mapWeaponData.find({nWeapon, nField});
    if (it == g_mapWeaponData.end())
        return 1;
    SendWeaponDataValue(nullptr, nWeapon, nField | FIELD_RESET_FLAG, RESET_VALUE);
    g_mapWeaponData.erase(it);
    return 1;
}

int ResetWeaponData(int nWeapon)
{
    // Only stored weapons can have keys; this also keeps nWeapon + 1 from overflowing.
    if (nWeapon < 0 || nWeapon >= WEAPON_DATA_WEAPONS)
        return 1;
    // The map sorts by weapon, then field, so one weapon's keys lie side by side. For weapon 24
    // the bounds enclose everything from (24, 0) up to but not including (25, 0).
    const auto itFirst = g_mapWeaponData.lower_bound({nWeapon, 0});
    const auto itEnd = g_mapWeaponData.lower_bound({nWeapon + 1, 0});
    if (itFirst == itEnd)
        return 1;
    g_mapWeaponData.erase(itFirst, itEnd);
    // One entry with field 0 stands for up to 25 single resets.
    SendWeaponDataValue(nullptr, nWeapon, EVERY_FIELD, RESET_VALUE);
    return 1;
}

void ResetAllWeaponData()
{
    g_mapWeaponData.clear();
    SendWeaponDataValue(nullptr, EVERY_WEAPON, EVERY_FIELD, RESET_VALUE);
}

void SendWeaponDataValue(CPlayer* pPlayer, int nWeapon, int nField, uint32_t nWord)
{
    RakNet::BitStream stream;
    CNetServer::WriteMessageId(stream, Protocol::ID_WEAPON_DATA);
    stream.Write(static_cast<uint8_t>(1));
    WriteEntry(stream, nWeapon, nField, nWord);
    Send(pPlayer, stream);
}

void SendWeaponDataValues(CPlayer* pPlayer, const CWeaponDataMap& map)
{
    RakNet::BitStream stream;
    // The first callback opens a message with its entry count, the second adds one entry and the
    // last sends the finished message.
    TuningWord::ForEachBatch(
        map,
        [&](size_t nCount)
        {
            // The batches share one stream; without the reset a second message would still carry
            // the first one's entries.
            stream.Reset();
            CNetServer::WriteMessageId(stream, Protocol::ID_WEAPON_DATA);
            stream.Write(static_cast<uint8_t>(nCount));
        },
        [&](const CWeaponDataMap::value_type& entry)
        { WriteEntry(stream, entry.first.first, entry.first.second, entry.second); },
        [&] { Send(pPlayer, stream); });
}

void SendWeaponDataTo(CPlayer* pPlayer)
{
    // Without the null test, Send would turn a missing player into a broadcast of the whole map.
    if (pPlayer && !g_mapWeaponData.empty())
        SendWeaponDataValues(pPlayer, g_mapWeaponData);
}
