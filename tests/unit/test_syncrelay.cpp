// What viewers receive when a player's sync is relayed, byte for byte, and
// the checks a client record must pass before any of it is used.
#include "players/syncrelay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "BitStream.h"

using namespace PlayerSync;

namespace
{
using Bytes = std::vector<unsigned char>;

// Copies what has been written so far, so the result stays valid after the stream is gone.
Bytes Written(const RakNet::BitStream& stream)
{
    return Bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// Shifting the integer value gives the same order on any host: 1.5f is 0x3FC00000 and becomes 3F
// C0 00 00.
Bytes BigEndianFloat(float fValue)
{
    uint32_t nBits;
    memcpy(&nBits, &fValue, sizeof(nBits));
    return {static_cast<unsigned char>(nBits >> 24), static_cast<unsigned char>(nBits >> 16),
            static_cast<unsigned char>(nBits >> 8), static_cast<unsigned char>(nBits)};
}

// There is no range check here: nOffset + nCount must not exceed the size. The tests assert the
// total length before they slice.
Bytes Slice(const Bytes& bytes, size_t nOffset, size_t nCount)
{
    return Bytes(bytes.begin() + static_cast<long>(nOffset), bytes.begin() + static_cast<long>(nOffset + nCount));
}

// A relay with distinct on-foot values and player ID 7. The aim, driver, vehicle and passenger
// records keep their defaults, which the tests override where they need to.
SSyncRelay OnFootRelay()
{
    SSyncRelay relay;
    relay.nKind = KIND_ONFOOT;
    relay.nPlayerID = 7;
    relay.onFoot.m_vecPosition = CVector(1550.0f, -12.5f, 30.0f);
    relay.onFoot.m_fHeading = 1.5f;
    relay.onFoot.m_nKeys = 0x0201;
    relay.onFoot.m_nSurfID = 0;
    relay.onFoot.m_nAmmo = 0x1234;
    relay.onFoot.m_nHealth = 77;
    relay.onFoot.m_nArmour = 12;
    relay.onFoot.m_nOnFootCode = 3;
    relay.onFoot.m_nByte37 = 4;
    relay.onFoot.m_nWeapon = 22;
    relay.onFoot.m_nOnFootFlags = 0x02;
    return relay;
}

// Offsets below count from the start of the payload: the ID byte, then the
// record travelling reversed.
TEST(SyncRelay, OnFootRelayCarriesTheStoredFieldsReversed)
{
    RakNet::BitStream stream;
    ASSERT_TRUE(WriteSyncRelay(stream, OnFootRelay()));
    const Bytes bytes = Written(stream);
    // One byte for the message ID, one for the player ID, then the 40-byte on-foot record. It has
    // to be an assertion, since the indexing below relies on the length.
    ASSERT_EQ(bytes.size(), 1u + 1u + 40u);
    EXPECT_EQ(bytes[0], 147);
    EXPECT_EQ(bytes[1], 7);
    // Dropping the two leading bytes makes the indices below equal to the record's own wire
    // offsets.
    const Bytes record = Slice(bytes, 2, 40);
    EXPECT_EQ(record[0], 0x02);                               // flags
    EXPECT_EQ(record[1], 22);                                 // weapon
    EXPECT_EQ(record[2], 4);                                  // byte 37
    EXPECT_EQ(record[3], 3);                                  // on-foot code
    EXPECT_EQ(record[4], 12);                                 // armour
    EXPECT_EQ(record[5], 77);                                 // health
    EXPECT_EQ(Slice(record, 6, 2), Bytes({0x12, 0x34}));      // ammo
    EXPECT_EQ(Slice(record, 8, 2), Bytes({0x00, 0x00}));      // surf ID
    EXPECT_EQ(Slice(record, 10, 2), Bytes({0x02, 0x01}));     // keys
    EXPECT_EQ(Slice(record, 24, 4), BigEndianFloat(1.5f));    // heading
    EXPECT_EQ(Slice(record, 28, 4), BigEndianFloat(30.0f));   // z
    EXPECT_EQ(Slice(record, 32, 4), BigEndianFloat(-12.5f));  // y
    EXPECT_EQ(Slice(record, 36, 4), BigEndianFloat(1550.0f)); // x
}

TEST(SyncRelay, EachKindCarriesItsRecords)
{
    struct SCase
    {
        uint8_t nKind;
        int nMessageId;
        // Counts the player ID byte and then the records in sending order. Aim carries the on-foot
        // record before its own 24 bytes, and driver puts 9 driver bytes before 59 vehicle bytes.
        size_t nPayload; // after the message ID
    } const cases[] = {
        {KIND_ONFOOT, 147, 1 + 40},
        {KIND_AIM, 148, 1 + 40 + 24},
        {KIND_DRIVER, 149, 1 + 9 + 59},
        {KIND_PASSENGER, 150, 1 + 5},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.nMessageId);
        // The cases start from the same relay and differ in nKind alone, so the size check also
        // proves that records belonging to other kinds stay out.
        SSyncRelay relay = OnFootRelay();
        relay.nKind = c.nKind;
        relay.aim.m_vecAimDirection = CVector(0.0f, 0.0f, 2.0f);
        relay.driver.m_nVehicleID = 0x0102;
        relay.passenger.m_nSeat = 3;
        RakNet::BitStream stream;
        ASSERT_TRUE(WriteSyncRelay(stream, relay));
        const Bytes bytes = Written(stream);
        ASSERT_EQ(bytes.size(), 1 + c.nPayload);
        EXPECT_EQ(bytes[0], c.nMessageId);
        EXPECT_EQ(bytes[1], 7);
        if (c.nKind == KIND_AIM)
        {
            // The aim record starts at 2 + 40 = 42, right behind the on-foot record.
            EXPECT_EQ(Slice(bytes, 42, 4), BigEndianFloat(2.0f)); // aim direction z leads the aim record
        }
        if (c.nKind == KIND_DRIVER)
        {
            // Two leading bytes, then offset 5 inside the reversed driver record.
            EXPECT_EQ(Slice(bytes, 2 + 5, 2), Bytes({0x01, 0x02}));    // vehicle ID
            // The vehicle record starts at 2 + 9 = 11, and w lies 19 bytes into it. The test does
            // not set the rotation, so the default identity is what arrives.
            EXPECT_EQ(Slice(bytes, 11 + 19, 4), BigEndianFloat(1.0f)); // identity rotation w
        }
        if (c.nKind == KIND_PASSENGER)
        {
            EXPECT_EQ(bytes[2], 3); // seat byte travels first
        }
    }
}

TEST(SyncRelay, NoRelayWithoutAKind)
{
    for (uint8_t nKind : {KIND_NONE, static_cast<uint8_t>(5)})
    {
        // The rest of the relay is filled in as usual, which leaves the kind as the sole reason to
        // refuse it.
        SSyncRelay relay = OnFootRelay();
        relay.nKind = nKind;
        RakNet::BitStream stream;
        EXPECT_FALSE(WriteSyncRelay(stream, relay));
        // A refusal must write nothing, not even the message ID, so the caller is not left with
        // half a message.
        EXPECT_EQ(stream.GetNumberOfBytesUsed(), 0u);
    }
}

// Coordinates are multiplied by ten and cut towards zero: 155.37 gives 1553, and -155.37 gives
// -1553 where rounding down would give -1554. The limits have to be applied before the conversion,
// because converting an out-of-range float to int16_t is undefined in C++. NaN compares false
// against both limits and so needs its own answer, 0.
TEST(SyncRelay, RadarCoordinatesSaturateAtTheInt16Limits)
{
    const struct
    {
        float fValue;
        int16_t nExpected;
    } cases[] = {
        {0.0f, 0},          {155.37f, 1553},
        {-155.37f, -1553},  {1550.0f, 15500},
        {3276.7f, 32767},   {4000.0f, 32767},
        {20000.0f, 32767},  {-3276.8f, -32768},
        {-5000.0f, -32768}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fValue);
        EXPECT_EQ(RadarCoordinate(c.fValue), c.nExpected);
    }
}

TEST(SyncRelay, RadarEntryTravelsZYXThenTheID)
{
    RakNet::BitStream stream;
    WriteRadarEntry(stream, 9, CVector(-1.5f, 100.0f, 4000.0f));
    // 4000 saturates to 0x7FFF, 100 becomes 1000 or 0x03E8, and -1.5 becomes -15 or 0xFFF1. Each
    // value goes out high byte first.
    EXPECT_EQ(Written(stream), Bytes({0x7F, 0xFF, 0x03, 0xE8, 0xFF, 0xF1, 9}));
}

// The input 0x0201 carries the bit under test plus bit 1, which has to survive in every row. On
// foot, 0x200 depends on option bit 0x40 alone. For a driver it also needs option bit 2 set and
// bWorldBit6 false.
TEST(SyncRelay, KeyBit0x200FollowsTheOptions)
{
    const struct
    {
        const char* szName;
        uint16_t nOptions;
        bool bWorldBit6;
        uint16_t nOnFoot;
        uint16_t nDriver;
    } cases[] = {
        {"Defaults", 0x1063, false, 0x0201, 0x0201},
        {"Option40Clear", 0x1023, false, 0x0001, 0x0001},
        {"Option2Clear", 0x1061, false, 0x0201, 0x0001},
        {"WorldBit6", 0x1063, true, 0x0201, 0x0001},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(MaskOnFootKeys(0x0201, c.nOptions), c.nOnFoot);
        EXPECT_EQ(MaskDriverKeys(0x0201, c.nOptions, c.bWorldBit6), c.nDriver);
    }
}

TEST(SyncRelay, RecordsWithAnyNonFiniteFloatAreRefused)
{
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    // Default records must pass first; otherwise the refusals below could have another cause than
    // the one bad field.
    EXPECT_TRUE(IsFiniteRecord(OnFootSyncData()));
    EXPECT_TRUE(IsFiniteRecord(AimSyncData()));
    EXPECT_TRUE(IsFiniteRecord(VehicleSyncData()));

    // Each entry overwrites a single float. The lambdas capture nothing, which lets them convert
    // to plain function pointers.
    const std::vector<void (*)(OnFootSyncData&, float)> onFoot = {
        [](OnFootSyncData& r, float f) { r.m_vecPosition.x = f; },
        [](OnFootSyncData& r, float f) { r.m_vecPosition.z = f; },
        [](OnFootSyncData& r, float f) { r.m_fHeading = f; },
        [](OnFootSyncData& r, float f) { r.m_vecSpeed.y = f; },
    };
    const std::vector<void (*)(AimSyncData&, float)> aim = {
        [](AimSyncData& r, float f) { r.m_vecAimPosition.y = f; },
        [](AimSyncData& r, float f) { r.m_vecAimDirection.z = f; },
    };
    const std::vector<void (*)(VehicleSyncData&, float)> vehicle = {
        [](VehicleSyncData& r, float f) { r.m_vecPosition.y = f; },
        [](VehicleSyncData& r, float f) { r.m_vecSpeed.x = f; },
        [](VehicleSyncData& r, float f) { r.m_qRotation.w = f; },
        [](VehicleSyncData& r, float f) { r.m_qRotation.x = f; },
        [](VehicleSyncData& r, float f) { r.m_fHealth = f; },
        [](VehicleSyncData& r, float f) { r.m_vecFloats.y = f; },
    };
    for (float fBad : {fNaN, fInf, -fInf})
    {
        for (size_t i = 0; i < onFoot.size(); i++)
        {
            // A fresh record per setter keeps a bad value from an earlier round out of this one.
            OnFootSyncData record;
            onFoot[i](record, fBad);
            EXPECT_FALSE(IsFiniteRecord(record)) << "on-foot field " << i;
        }
        for (size_t i = 0; i < aim.size(); i++)
        {
            AimSyncData record;
            aim[i](record, fBad);
            EXPECT_FALSE(IsFiniteRecord(record)) << "aim field " << i;
        }
        for (size_t i = 0; i < vehicle.size(); i++)
        {
            VehicleSyncData record;
            vehicle[i](record, fBad);
            EXPECT_FALSE(IsFiniteRecord(record)) << "vehicle field " << i;
        }
    }
}

// Finite is not enough for an offset, since 1e30 passes that test. Each component is clamped on
// its own and keeps its sign. The z values 250, kept, and 250.5, cut, pin the limit to between
// those two numbers.
TEST(SyncRelay, SurfOffsetsAreBounded)
{
    const CVector vecInside = BoundSurfOffset(CVector(1.5f, -2.0f, 250.0f));
    EXPECT_EQ(vecInside.x, 1.5f);
    EXPECT_EQ(vecInside.y, -2.0f);
    EXPECT_EQ(vecInside.z, 250.0f);
    const CVector vecOutside = BoundSurfOffset(CVector(1e30f, -300.0f, 250.5f));
    EXPECT_EQ(vecOutside.x, SURF_OFFSET_LIMIT);
    EXPECT_EQ(vecOutside.y, -SURF_OFFSET_LIMIT);
    EXPECT_EQ(vecOutside.z, SURF_OFFSET_LIMIT);
}

// IDs 1 to 1000 name a vehicle directly. IDs 1001 to 4000 name an object counted from zero, the ID
// minus 1001, so 4000 gives 2999. Zero and anything above 4000 name neither, and -1 marks the
// lookup that does not apply. The rows sit on both sides of each boundary.
TEST(SyncRelay, SurfIDsNameVehiclesAndObjects)
{
    const struct
    {
        uint16_t nSurfID;
        int nVehicle;
        int nObject;
    } cases[] = {
        {0, -1, -1}, {1, 1, -1}, {1000, 1000, -1}, {1001, -1, 0}, {4000, -1, 2999}, {4001, -1, -1}, {65535, -1, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nSurfID);
        EXPECT_EQ(SurfVehicleID(c.nSurfID), c.nVehicle);
        EXPECT_EQ(SurfObjectID(c.nSurfID), c.nObject);
    }
}
}
