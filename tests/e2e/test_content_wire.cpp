// Every content message, byte for byte, as two players in one world receive it.
#include "tests/e2e/test_content.h"

using namespace ContentTest;

namespace
{
class ContentWireTest : public CContentTest
{
protected:
    void SetUp() override
    {
        StartServer();
        for (const char* szName : {"First", "Second"})
            Join(szName);
    }
};

struct SWireCase
{
    std::vector<std::string> commands;
    std::vector<std::string> expected;
};

const std::string MARKER_AT_123 = "223: 05 " + BeVector(1, 2, 3) + " 2C FF FF FF FF FF";

// Each case builds on the ones before it.
const SWireCase WIRE_CASES[] = {
    // Key binds: the update at the end of the tick, the reset at once.
    {{"RegisterKeyBind 3 1 300 18 19"}, {"221: 01 03 01 2C 12 13"}},
    {{"RegisterKeyBind 9 0 1 0 0", "RegisterKeyBind 4 0 2 3 4"}, {"221: 02 04 00 02 03 04 09 00 01 00 00"}},
    {{"RemoveAllKeyBinds"}, {"221: FF"}},
    // Map markers: the position reversed, values 1 and 3 as bytes.
    {{"AddMapMarker 5 0 300 -1 -1 1 2 3"}, {MARKER_AT_123}},
    {{"RemoveMapMarker 5"}, {"224: 05"}},
    // Radio: the flag is the top bit of the last byte.
    {{"AddRadioStream 11 abc xyz 1"}, {"225: 0B 03 78 79 7A 03 61 62 63 80"}},
    {{"AddRadioStream 30 n t 0"}, {"225: 1E 01 74 01 6E 00"}},
    {{"RemoveRadioStream 11"}, {"225: 0B 00 00 00"}},
    // Screen images: created silently, then shown, hidden and changed.
    {{"AddScreenImage 0 abc -1 70000 0 1 1.0 300 1"}, {}},
    {{"ShowScreenImage 0 -1"}, {"226: 00 04 61 62 63 00 FF FF 11 70 00 00 00 01 3F 80 00 00 2C 01"}},
    {{"HideScreenImage 0 -1"}, {"227: 00"}},
    {{"UpdateScreenImagePairA 0 -1 -2 65537"}, {"228: 00 FF FE 00 01"}},
    {{"UpdateScreenImagePairB 0 -1 32767 -32768"}, {"229: 00 7F FF 80 00"}},
    {{"UpdateScreenImageFloat 0 -1 1.5"}, {"230: 00 3F C0 00 00"}},
    {{"UpdateScreenImageByteA 0 -1 300"}, {"231: 00 2C"}},
    {{"UpdateScreenImageByteB 0 -1 7"}, {"232: 00 01"}},
    // The stored values are what a later show sends.
    {{"ShowScreenImage 0 -1"}, {"226: 00 04 61 62 63 00 FF FE 00 01 7F FF 80 00 3F C0 00 00 2C 01"}},
    // Screen texts: the pair and value whole; the flag under the image's byte-B id.
    {{"AddScreenText 5 ab 1 -2 255 1"}, {}},
    {{"ShowScreenText 5 -1"}, {"233: 05 03 61 62 00 00 00 00 01 FF FF FF FE 00 00 00 FF 01"}},
    {{"HideScreenText 5 -1"}, {"234: 05"}},
    {{"UpdateScreenTextPair 5 -1 1 -2"}, {"235: 05 00 00 00 01 FF FF FF FE"}},
    {{"UpdateScreenTextValue 5 -1 -1"}, {"236: 05 FF FF FF FF"}},
    {{"UpdateScreenTextFlag 5 -1 1"}, {"232: 05 01"}},
    {{"AddScreenImage 5 x 0 0 0 0 0 0 0", "UpdateScreenImageByteB 5 -1 1"}, {"232: 05 01"}},
    // Weapon data: a set, and the three reset forms.
    {{"SetWeaponDataField 12 2 35.5"}, {"222: 01 0C 02 42 0E 00 00"}},
    {{"ResetWeaponDataField 12 2"}, {"222: 01 0C 82 FF FF FF FF"}},
    {{"SetWeaponDataField 12 3 150.9", "ResetWeaponDataFields 12"},
     {"222: 01 0C 03 00 00 00 96", "222: 01 0C 00 FF FF FF FF"}},
    {{"ResetAllWeaponDataFields"}, {"222: 01 FF 00 FF FF FF FF"}},
    {{"SetWeaponDataField 33 25 -1"}, {"222: 01 21 19 FF FF FF FF"}},
};
}

TEST_F(ContentWireTest, EachMessageCarriesItsBytesToEveryPlayer)
{
    for (const SWireCase& c : WIRE_CASES)
    {
        SCOPED_TRACE(c.commands.front());
        Run(c.commands);
        const std::vector<std::vector<std::string>> received = Received();
        for (int i = 0; i < 2; i++)
        {
            EXPECT_TRUE(Matches(c.expected, received[i]))
                << "player " << i << " expected " << JoinLines(c.expected) << " got " << JoinLines(received[i]);
        }
    }
}
