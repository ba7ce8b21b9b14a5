/*
 * Pins the byte layout of the sync records by pushing each one through a RakNet bit stream and
 * comparing the bytes with literal expectations. ToWire and FromWire are the two directions;
 * ExpectFields checks values at wire offsets, and ExpectRoundTrip checks that reading restores the
 * memory exactly. A record travels as its packed memory image turned end to end, so the last field
 * leads and, on a little-endian host, multi-byte values arrive big-endian. The closing tests cover
 * default values, unaligned addresses and streams that are too short.
 */
#include "net/syncdata.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <new>
#include <numeric>
#include <vector>

#include "BitStream.h"

namespace
{
using Bytes = std::vector<unsigned char>;

// The bytes are copied out because the stream owns its buffer and frees it when this function
// returns.
template <class T> Bytes ToWire(const T& record)
{
    RakNet::BitStream stream;
    stream.Write(record);
    const unsigned char* pData = stream.GetData();
    return Bytes(pData, pData + stream.GetNumberOfBytesUsed());
}

template <class T> bool FromWire(const Bytes& wire, T& record)
{
    // The last argument tells the stream to borrow the bytes instead of copying them, so wire has
    // to outlive it. The constructor takes a non-const pointer, hence the cast; only reading
    // follows.
    RakNet::BitStream stream(const_cast<unsigned char*>(wire.data()), static_cast<unsigned int>(wire.size()), false);
    return stream.Read(record);
}

// Comparing bit patterns avoids any float tolerance: 1.0f becomes 0x3F800000, and the two signed
// zeros stay distinct.
uint32_t Bits(float fValue)
{
    return std::bit_cast<uint32_t>(fValue);
}

// One field as it should travel: big-endian at its wire offset.
struct WireField
{
    const char* szName;
    size_t nOffset;
    size_t nWidth;
    // Holds the unsigned pattern at the field's own width, which can be four bytes at most. A
    // negative short is therefore listed as its two bytes, -2 as 0xFFFE, without sign extension.
    uint32_t nValue;
};

// Checks every field and that the fields cover the whole record.
void ExpectFields(const Bytes& wire, const std::vector<WireField>& fields)
{
    // Summing the widths catches a field left out of the table or extra bytes in the record. It is
    // only a sum, so the tables have to list fields without overlap.
    size_t nCovered = 0;
    for (const WireField& field : fields)
    {
        SCOPED_TRACE(field.szName);
        // Must precede the indexing below. A failure leaves this helper only; the calling test
        // carries on.
        ASSERT_LE(field.nOffset + field.nWidth, wire.size());
        // Bytes are shifted in most significant first: 0x03 then 0xE9 gives 0x03E9, which is 1001.
        uint32_t nValue = 0;
        for (size_t i = 0; i < field.nWidth; i++)
            nValue = (nValue << 8) | wire[field.nOffset + i];
        EXPECT_EQ(nValue, field.nValue);
        nCovered += field.nWidth;
    }
    EXPECT_EQ(nCovered, wire.size());
}

template <class T> void ExpectRoundTrip(const T& record)
{
    T readBack;
    // The filler makes a byte that Read leaves untouched show up in the memcmp below, where stale
    // or zero memory might match by chance. Comparing raw memory works because the records are
    // packed and have no padding bytes.
    memset(static_cast<void*>(&readBack), 0xAA, sizeof(readBack));
    ASSERT_TRUE(FromWire(ToWire(record), readBack));
    EXPECT_EQ(memcmp(&readBack, &record, sizeof(T)), 0);
}
} // namespace

TEST(SyncDataTest, OnFootBytesTravelInReverseOrder)
{
    OnFootSyncData record;
    unsigned char aMemory[sizeof(record)];
    // Each memory byte holds its own offset, 0 to 39, so a wire byte's value tells where in the
    // record it came from.
    std::iota(aMemory, aMemory + sizeof(aMemory), 0);
    memcpy(static_cast<void*>(&record), aMemory, sizeof(record));

    const Bytes wire = ToWire(record);
    ASSERT_EQ(wire.size(), 40u);
    for (size_t i = 0; i < wire.size(); i++)
        EXPECT_EQ(wire[i], 39 - i) << "wire byte " << i;
    // The keys sit at memory offsets 28 and 29, read little-endian as 0x1D1C. On the wire they
    // land at 39 - 29 = 10 and 39 - 28 = 11, high byte first.
    EXPECT_EQ(record.m_nKeys, 0x1D1C);
    EXPECT_EQ(wire[10], 0x1D);
    EXPECT_EQ(wire[11], 0x1C);
    ExpectRoundTrip(record);
}

TEST(SyncDataTest, OnFootFieldsOnTheWire)
{
    OnFootSyncData record;
    record.m_vecPosition = CVector(1.0f, 2.0f, 3.0f);
    record.m_fHeading = 0.5f;
    record.m_vecSpeed = CVector(-1.0f, -2.0f, 4.0f);
    record.m_nKeys = 0x1234;
    record.m_nSurfID = 1001;
    record.m_nAmmo = 0xBEEF;
    record.m_nHealth = 100;
    record.m_nArmour = 50;
    record.m_nOnFootCode = 7;
    record.m_nByte37 = 0x37;
    record.m_nWeapon = 31;
    record.m_nOnFootFlags = 0x03;

    const Bytes wire = ToWire(record);
    ASSERT_EQ(wire.size(), 40u);
    // A field's wire offset is 40 minus its memory offset minus its width. For the keys that is 40
    // - 28 - 2 = 10.
    ExpectFields(wire, {
                           {"flags", 0, 1, 0x03},
                           {"weapon", 1, 1, 31},
                           {"byte37", 2, 1, 0x37},
                           {"code", 3, 1, 7},
                           {"armour", 4, 1, 50},
                           {"health", 5, 1, 100},
                           {"ammo", 6, 2, 0xBEEF},
                           {"surf", 8, 2, 1001},
                           {"keys", 10, 2, 0x1234},
                           {"speed.z", 12, 4, Bits(4.0f)},
                           {"speed.y", 16, 4, Bits(-2.0f)},
                           {"speed.x", 20, 4, Bits(-1.0f)},
                           {"heading", 24, 4, Bits(0.5f)},
                           {"position.z", 28, 4, Bits(3.0f)},
                           {"position.y", 32, 4, Bits(2.0f)},
                           {"position.x", 36, 4, Bits(1.0f)},
                       });
    ExpectRoundTrip(record);
}

TEST(SyncDataTest, AimFieldsOnTheWire)
{
    AimSyncData record;
    record.m_vecAimPosition = CVector(1.0f, 2.0f, 3.0f);
    record.m_vecAimDirection = CVector(0.25f, -0.5f, 8.0f);

    const Bytes wire = ToWire(record);
    ASSERT_EQ(wire.size(), 24u);
    // Both the vectors and the components inside them are reversed: direction precedes position,
    // and z precedes x.
    ExpectFields(wire, {
                           {"direction.z", 0, 4, Bits(8.0f)},
                           {"direction.y", 4, 4, Bits(-0.5f)},
                           {"direction.x", 8, 4, Bits(0.25f)},
                           {"position.z", 12, 4, Bits(3.0f)},
                           {"position.y", 16, 4, Bits(2.0f)},
                           {"position.x", 20, 4, Bits(1.0f)},
                       });
    ExpectRoundTrip(record);
}

TEST(SyncDataTest, DriverFieldsOnTheWire)
{
    DriverSyncData record;
    record.m_nKeys = 0x0102;
    record.m_nVehicleID = 999;
    record.m_nAmmo = 0x0A0B;
    record.m_nHealth = 75;
    record.m_nArmour = 25;
    record.m_nWeapon = 29;

    const Bytes wire = ToWire(record);
    // Three two-byte fields and three single bytes make 9. With natural alignment the struct would
    // be padded to 10, so this also guards the packing.
    ASSERT_EQ(wire.size(), 9u);
    ExpectFields(wire, {
                           {"weapon", 0, 1, 29},
                           {"armour", 1, 1, 25},
                           {"health", 2, 1, 75},
                           {"ammo", 3, 2, 0x0A0B},
                           {"vehicle", 5, 2, 999},
                           {"keys", 7, 2, 0x0102},
                       });
    ExpectRoundTrip(record);
}

TEST(SyncDataTest, VehicleFieldsOnTheWire)
{
    VehicleSyncData record;
    record.m_vecPosition = CVector(10.0f, 20.0f, 30.0f);
    record.m_vecSpeed = CVector(0.5f, 0.25f, -0.125f);
    record.m_qRotation = CQuaternion(0.0f, 0.5f, -0.5f, 2.0f);
    // Four different bytes make the order visible: memory holds 44 33 22 11 and the wire carries
    // 11 22 33 44.
    record.m_nDamage = 0x11223344;
    record.m_fHealth = 1000.0f;
    record.m_nFlag = 1;
    record.m_vecFloats = CVector2D(3.5f, -7.0f);
    record.m_nValue16 = -2;

    const Bytes wire = ToWire(record);
    // The parts add up to 12 + 12 + 16 + 4 + 4 + 1 + 8 + 2 = 59, an odd size that only a packed
    // record can have.
    ASSERT_EQ(wire.size(), 59u);
    ExpectFields(wire, {
                           {"value16", 0, 2, 0xFFFE},
                           {"floats.y", 2, 4, Bits(-7.0f)},
                           {"floats.x", 6, 4, Bits(3.5f)},
                           {"flag", 10, 1, 1},
                           {"health", 11, 4, Bits(1000.0f)},
                           {"damage", 15, 4, 0x11223344},
                           {"rotation.w", 19, 4, Bits(2.0f)},
                           {"rotation.z", 23, 4, Bits(-0.5f)},
                           {"rotation.y", 27, 4, Bits(0.5f)},
                           {"rotation.x", 31, 4, Bits(0.0f)},
                           {"speed.z", 35, 4, Bits(-0.125f)},
                           {"speed.y", 39, 4, Bits(0.25f)},
                           {"speed.x", 43, 4, Bits(0.5f)},
                           {"position.z", 47, 4, Bits(30.0f)},
                           {"position.y", 51, 4, Bits(20.0f)},
                           {"position.x", 55, 4, Bits(10.0f)},
                       });
    ExpectRoundTrip(record);
}

TEST(SyncDataTest, PassengerFieldsOnTheWire)
{
    PassengerSyncData record;
    record.m_nVehicleID = 0x0203;
    record.m_nHealth = 90;
    record.m_nArmour = 40;
    record.m_nSeat = 1;

    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into separate macro arguments.
    EXPECT_EQ(ToWire(record), (Bytes{1, 40, 90, 0x02, 0x03}));
    ExpectRoundTrip(record);
}

TEST(SyncDataTest, DefaultRecords)
{
    EXPECT_EQ(ToWire(OnFootSyncData()), Bytes(40, 0));
    EXPECT_EQ(ToWire(AimSyncData()), Bytes(24, 0));

    // Only the identity rotation's w = 1.0 is non-zero.
    Bytes expectedVehicle(59, 0);
    // 1.0f is 0x3F800000 and w starts at wire offset 19, so just the first two of its four bytes
    // differ from zero.
    expectedVehicle[19] = 0x3F;
    expectedVehicle[20] = 0x80;
    EXPECT_EQ(ToWire(VehicleSyncData()), expectedVehicle);
}

// Records have alignment 1 and may live anywhere, e.g. inside other packed data.
TEST(SyncDataTest, RecordsBuildAndCopyAtAnyAddress)
{
    Bytes expectedVehicle(59, 0);
    expectedVehicle[19] = 0x3F;
    expectedVehicle[20] = 0x80;
    // Offsets 0 to 3 cover every remainder a four-byte float can have against its natural
    // alignment.
    for (size_t nOffset = 0; nOffset < 4; nOffset++)
    {
        SCOPED_TRACE(nOffset);
        // The fixed base alignment makes nOffset alone decide the misalignment; the 8 spare bytes
        // leave room for the largest shift.
        alignas(8) unsigned char aBuffer[8 + sizeof(VehicleSyncData)];
        // Any byte the constructor fails to set would keep this filler and appear in the wire
        // comparison.
        memset(aBuffer, 0xCC, sizeof(aBuffer));
        VehicleSyncData* pRecord = new (aBuffer + nOffset) VehicleSyncData();
        EXPECT_EQ(ToWire(*pRecord), expectedVehicle);

        pRecord->m_vecFloats = CVector2D(3.5f, -7.0f);
        pRecord->m_vecPosition.x = 2.0f;
        const VehicleSyncData copy = *pRecord;
        const CVector2D vecFloats = copy.m_vecFloats;
        EXPECT_EQ(vecFloats.x, 3.5f);
        EXPECT_EQ(vecFloats.y, -7.0f);
        EXPECT_EQ(copy.m_vecPosition.x, 2.0f);
        // The rotation was not assigned above, so this value comes from the constructor and has
        // survived the copy.
        EXPECT_EQ(copy.m_qRotation.w, 1.0f);
    }
}

TEST(SyncDataTest, ShortStreamFailsToRead)
{
    // The record is taken by value because the reads write into it. Its full wire form is captured
    // first, so a failed read cannot disturb the final one.
    auto expectShortFails = [](auto record, const char* szName)
    {
        SCOPED_TRACE(szName);
        const Bytes full = ToWire(record);
        // One missing byte is the smallest shortage, so a read that accepts a nearly complete
        // record is caught.
        const Bytes shortWire(full.begin(), full.end() - 1);
        EXPECT_FALSE(FromWire(shortWire, record));
        EXPECT_FALSE(FromWire(Bytes(), record));
        // Shows that the two refusals above come from the length and not from the content.
        EXPECT_TRUE(FromWire(full, record));
    };
    expectShortFails(OnFootSyncData(), "on foot");
    expectShortFails(AimSyncData(), "aim");
    expectShortFails(DriverSyncData(), "driver");
    expectShortFails(VehicleSyncData(), "vehicle");
    expectShortFails(PassengerSyncData(), "passenger");
}
