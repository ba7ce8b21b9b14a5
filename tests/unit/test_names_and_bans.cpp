/*
 * Checks two text rules by table: which player names are accepted and how they are rewritten, and
 * which strings may serve as ban addresses.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/server.h"
#include "players/playerpool.h"

TEST(PlayerNames, LengthRulesAndRewriting)
{
    // Names of 2 to 23 characters pass; 1 and 24 do not. Other characters become underscores byte
    // by byte. The UTF-8 literal is split because "b" and "e" are hex digits and would be taken
    // into the \x9C escape.
    const struct
    {
        std::string strIn;
        bool bValid;
        std::string strOut;
    } cases[] = {
        {"A", false, "A"},
        {"", false, ""},
        {"Ab", true, "Ab"},
        {std::string(23, 'x'), true, std::string(23, 'x')},
        {std::string(24, 'x'), false, std::string(24, 'x')},
        {"Tom Smith", true, "Tom_Smith"},
        {"a,b_c", true, "a_b_c"},
        {"!()*+-.=[]^09AZaz", true, "!()*+-.=[]^09AZaz"},
        {"\xC3\x9C"
         "ber",
         true, "__ber"}, // a two-byte UTF-8 letter becomes two underscores
        {"tab\there~", true, "tab_here_"},
    };
    for (const auto& c : cases)
    {
        // IsValidName rewrites its argument in place, so it gets a writable copy.
        char szName[64];
        snprintf(szName, sizeof(szName), "%s", c.strIn.c_str());
        EXPECT_EQ(CPlayerPool::IsValidName(szName), c.bValid) << c.strIn;
        EXPECT_EQ(std::string(szName), c.strOut) << c.strIn;
    }
}

TEST(BanAddresses, OnlyDottedAddressesAndStarPatterns)
{
    // Four parts are required, each a number up to 255 or a star. A part with four digits is
    // refused even if its value is small.
    const struct
    {
        const char* szAddress;
        bool bAccepted;
    } cases[] = {
        {"127.0.0.1", true},
        {"255.255.255.255", true},
        {"10.*.*.*", true},
        {"192.168.1.*", true},
        {"*.*.*.*", true},
        {"256.0.0.1", false},
        {"1.2.3", false},
        {"1.2.3.4.5", false},
        {"1.2.3.4\n5.6.7.8", false}, // would write a second line into the file
        {"1.2.3.4 ", false},
        {"a.b.c.d", false},
        {"1..2.3", false},
        {"0001.2.3.4", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsBanAddress(c.szAddress), c.bAccepted) << (c.szAddress ? c.szAddress : "(null)");
}
