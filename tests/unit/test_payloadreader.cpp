#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "net/payloadreader.h"

// A field that does not fit fails, leaves its value alone and makes every
// later read fail too, even one that would fit in what is left.
TEST(PayloadReader, FailureSticksAndChangesNothing)
{
    const std::vector<unsigned char> payload = {0x12, 0x34, 0x56};
    CPayloadReader reader(payload.data(), static_cast<int>(payload.size()));
    uint16_t nFirst = 0;
    uint32_t nTooWide = 0xAAAAAAAA;
    uint8_t nFits = 0xBB;
    bool bBit = true;
    char szText[4] = "xyz";

    EXPECT_TRUE(reader.Read(nFirst));
    EXPECT_EQ(nFirst, 0x1234);
    EXPECT_FALSE(reader.Failed());

    EXPECT_FALSE(reader.Read(nTooWide));
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(nTooWide, 0xAAAAAAAAu);

    // One byte is left, yet nothing is read any more.
    EXPECT_FALSE(reader.Read(nFits));
    EXPECT_FALSE(reader.ReadBit(bBit));
    EXPECT_FALSE(reader.ReadBytes(szText, 0));
    EXPECT_FALSE(reader.Skip(0));
    EXPECT_FALSE(reader.ReadText(szText, 1, 1));
    EXPECT_EQ(nFits, 0xBB);
    EXPECT_TRUE(bBit);
    EXPECT_STREQ(szText, "xyz");
    EXPECT_TRUE(reader.Failed());
}

// Reading exactly to the end is no failure; a bit takes one bit and the
// fields after it are not realigned.
TEST(PayloadReader, ReadsToTheLastBitWithoutFailing)
{
    const std::vector<unsigned char> payload = {0x80, 0x01, 0x00};
    CPayloadReader reader(payload.data(), static_cast<int>(payload.size()));
    bool bBit = false;
    uint16_t nValue = 0;
    EXPECT_TRUE(reader.ReadBit(bBit));
    EXPECT_TRUE(bBit);
    EXPECT_TRUE(reader.Read(nValue));
    EXPECT_EQ(nValue, 0x0002);
    EXPECT_FALSE(reader.Failed());

    bool bLast = true;
    for (int i = 0; i < 7; i++)
        EXPECT_TRUE(reader.ReadBit(bLast));
    EXPECT_FALSE(bLast);
    EXPECT_FALSE(reader.Failed());
    EXPECT_FALSE(reader.ReadBit(bLast));
    EXPECT_TRUE(reader.Failed());
}

TEST(PayloadReader, TextKeepsItsLeadAndSkipsTheRest)
{
    const std::string strPayload = "abcdefZ";
    CPayloadReader reader(reinterpret_cast<const unsigned char*>(strPayload.data()),
                          static_cast<int>(strPayload.size()));
    char szText[4];
    uint8_t nAfter = 0;
    EXPECT_TRUE(reader.ReadText(szText, 6, 3));
    EXPECT_STREQ(szText, "abc");
    EXPECT_TRUE(reader.Read(nAfter));
    EXPECT_EQ(nAfter, 'Z');
    EXPECT_FALSE(reader.Failed());

    // A text longer than what is left fails before anything is copied.
    CPayloadReader shortReader(reinterpret_cast<const unsigned char*>(strPayload.data()), 2);
    char szUntouched[4] = "xyz";
    EXPECT_FALSE(shortReader.ReadText(szUntouched, 3, 3));
    EXPECT_STREQ(szUntouched, "xyz");
    EXPECT_TRUE(shortReader.Failed());
}
