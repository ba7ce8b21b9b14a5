/*
 * Checks how server settings come together from defaults, command-line options and a config file.
 * LoadSettings writes the config text to a temporary file, runs the loading steps on the caller's
 * object and captures what they print, so that values and warnings can both be compared. The order
 * of these steps matters: options are taken in first and must still win over the file read after
 * them. Number and anti-cheat cases run as parameterised tables, while text fields, long lines,
 * the name suffix and the setters have tests of their own.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/settings.h"

namespace
{
// Handed to LoadSettings by reference, because the fatal assertions used there only compile in a
// function that returns void.
struct SSettingsResult
{
    CServerSettings settings;
    std::string strOutput;
};

// Runs the start-up order: command line, then the file, then the name suffix.
void LoadSettings(SSettingsResult& result, const std::string& strConfig, std::vector<std::string> args)
{
    // Has to be a writable array, since mkstemp replaces the X characters in place with the name
    // it chose.
    char szPath[] = "/tmp/orvx-settings-XXXXXX";
    const int fd = mkstemp(szPath);
    // A failure here leaves only LoadSettings; the calling test carries on with default settings
    // and no output.
    ASSERT_GE(fd, 0);
    // Written by length and not as a C string, so config texts with a NUL byte inside reach the
    // file whole.
    ASSERT_EQ(write(fd, strConfig.data(), strConfig.size()), static_cast<ssize_t>(strConfig.size()));
    close(fd);

    // The pointers lead into strProgram and into args, which is a copy of its own. Both must stay
    // alive and unchanged until parsing is done.
    std::vector<char*> argv;
    std::string strProgram = "orvx-server";
    argv.push_back(strProgram.data());
    for (std::string& arg : args)
        argv.push_back(arg.data());

    // One capture spans all three steps, so an expected empty output means that none of them
    // printed anything.
    testing::internal::CaptureStdout();
    result.settings.ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    result.settings.ReadConfigFile(szPath);
    result.settings.AppendNameSuffix();
    result.strOutput = testing::internal::GetCapturedStdout();
    unlink(szPath);
}

// The buffer holds 127 characters and the terminator, just enough for the longest name the suffix
// test expects.
std::string Name(const CServerSettings& settings)
{
    char szBuffer[128];
    settings.GetServerName(szBuffer, sizeof(szBuffer));
    return szBuffer;
}

// Takes the getter as a member pointer, so one helper serves the text getters that share this
// signature.
std::string Text(void (CServerSettings::*pGetter)(char*, int) const, const CServerSettings& settings)
{
    char szBuffer[256];
    (settings.*pGetter)(szBuffer, sizeof(szBuffer));
    return szBuffer;
}

// Wording for keys in the file only. Warnings about command-line options read differently and are
// spelled out in the table.
std::string Warning(const char* szKey)
{
    return std::string("Warning: parameters for '") + szKey + "' in config were not as expected\n\n";
}
}

TEST(Settings, DefaultsWithoutFileOrOptions)
{
    SSettingsResult result;
    CServerSettings settings;
    EXPECT_EQ(settings.GetMaxPlayers(), 50);
    EXPECT_EQ(settings.GetMaxPlayersCap(), 100);
    EXPECT_EQ(settings.GetPort(), 8192u);
    EXPECT_EQ(Name(settings), "Orvex Server");
    EXPECT_EQ(Text(&CServerSettings::GetMapName, settings), "Lumen Bay");
    EXPECT_EQ(Text(&CServerSettings::GetGameMode, settings), "Default");
    EXPECT_EQ(Text(&CServerSettings::GetPassword, settings), "");
    EXPECT_EQ(Text(&CServerSettings::GetAdminPassword, settings), "");
    EXPECT_EQ(Text(&CServerSettings::GetBindHost, settings), "");
    EXPECT_STREQ(settings.GetVersion(), "04rel002");
    EXPECT_FALSE(settings.HasPassword());
    EXPECT_FALSE(settings.IsRootAllowed());
    EXPECT_FALSE(settings.IsAnticheatDisabled());

    // A file that cannot be opened must leave the port at its default.
    settings.ReadConfigFile("/nonexistent/server.cfg");
    EXPECT_EQ(settings.GetPort(), 8192u);
}

struct SNumberCase
{
    const char* szName;
    const char* szConfig;
    std::vector<std::string> args;
    int nMaxPlayers;
    int nCap;
    uint32_t nPort;
    // The complete expected output, so an extra warning fails the case as much as a missing one.
    std::string strOutput;
};
// GoogleTest finds this overload through the namespace of its argument and then prints the case
// name instead of the raw bytes of the struct. It has to stay in the same namespace as the type.
void PrintTo(const SNumberCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

class SettingsNumbers : public testing::TestWithParam<SNumberCase>
{
};

TEST_P(SettingsNumbers, ResultAndWarnings)
{
    const SNumberCase& c = GetParam();
    SSettingsResult result;
    LoadSettings(result, c.szConfig, c.args);
    EXPECT_EQ(result.settings.GetMaxPlayers(), c.nMaxPlayers);
    EXPECT_EQ(result.settings.GetMaxPlayersCap(), c.nCap);
    EXPECT_EQ(result.settings.GetPort(), c.nPort);
    EXPECT_EQ(result.strOutput, c.strOutput);
}

// The option sets the cap and the file's value is held between 1 and that cap: 50 in the file with
// option 20 gives 20, and 500 without an option gives 100. Option values 0 and 300 leave the cap
// at 100. A valid port option beats the file, while a refused one warns and lets the file decide.
// Case names become test names, so they must be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsNumbers,
    testing::Values(
        SNumberCase{"MaxPlayersZeroGivesOne", "maxplayers 0\n", {}, 1, 100, 8192, ""},
        SNumberCase{"MaxPlayersAboveCap", "maxplayers 500\n", {}, 100, 100, 8192, ""},
        SNumberCase{"OptionBoundsFile", "maxplayers 50\n", {"-maxplayers", "20"}, 20, 20, 8192, ""},
        SNumberCase{"OptionAloneLowersDefault", "", {"-maxplayers", "20"}, 20, 20, 8192, ""},
        SNumberCase{"OptionZeroMeansFullCap", "maxplayers 70\n", {"-maxplayers", "0"}, 70, 100, 8192, ""},
        SNumberCase{"OptionAboveLimitMeansFullCap", "", {"-maxplayers", "300"}, 50, 100, 8192, ""},
        SNumberCase{"MaxPlayersNoNumberKeepsAndWarns", "maxplayers lots\n", {}, 50, 100, 8192, Warning("maxplayers")},
        SNumberCase{"PortOptionWins", "port 9999\n", {"-port", "7777"}, 50, 100, 7777, ""},
        SNumberCase{"PortFromFile", "port 9999\n", {}, 50, 100, 9999, ""},
        SNumberCase{"PortOptionZeroLetsFileDecide",
                    "port 9999\n",
                    {"-port", "0"},
                    50,
                    100,
                    9999,
                    "Warning: parameters for '-port' on the command line were not as expected\n\n"},
        SNumberCase{"PortOutOfRangeInFileRefused", "port 70000\n", {}, 50, 100, 8192, Warning("port")},
        SNumberCase{"NegativePortInFileRefused", "port -1\n", {}, 50, 100, 8192, Warning("port")},
        SNumberCase{"PortOutOfRangeOnCommandLineRefused",
                    "",
                    {"-port", "65536"},
                    50,
                    100,
                    8192,
                    "Warning: parameters for '-port' on the command line were not as expected\n\n"},
        SNumberCase{"PortAsLastWordChangesNothing", "", {"-port"}, 50, 100, 8192, ""},
        SNumberCase{"KeysIgnoreCase", "PORT 9001\nMaxPlayers 12\n", {}, 12, 100, 9001, ""},
        SNumberCase{"EmptyLinesAndUnknownKeysAreSilent", "\n   \nfoo bar\nport 9002\n", {}, 50, 100, 9002, ""},
        SNumberCase{"CrlfLineEnds", "port 9003\r\nmaxplayers 7\r\n", {}, 7, 100, 9003, ""}),
    [](const testing::TestParamInfo<SNumberCase>& info) { return info.param.szName; });

// Blanks between key and value are dropped, but those inside and after the value belong to it: the
// name keeps its two inner and two trailing blanks.
TEST(Settings, TextValuesKeepInnerAndTrailingBlanks)
{
    SSettingsResult result;
    LoadSettings(result, "SERVERNAME   My  Server  \nmapname Bay\ngamemode Race\n", {});
    EXPECT_EQ(Name(result.settings), "My  Server  ");
    EXPECT_EQ(Text(&CServerSettings::GetMapName, result.settings), "Bay");
    EXPECT_EQ(Text(&CServerSettings::GetGameMode, result.settings), "Race");
    EXPECT_EQ(result.strOutput, "");
}

// If the CR of a CRLF line end stayed in the value, the password would be compared with an
// invisible extra character and bindhost would not be a valid address.
TEST(Settings, CarriageReturnNeverEndsAValue)
{
    SSettingsResult result;
    LoadSettings(result, "password secret\r\nplugins alpha beta\r\nbindhost 127.0.0.1\r\n", {});
    EXPECT_EQ(Text(&CServerSettings::GetPassword, result.settings), "secret");
    EXPECT_STREQ(result.settings.GetPluginList(), "alpha beta");
    EXPECT_EQ(Text(&CServerSettings::GetBindHost, result.settings), "127.0.0.1");
    EXPECT_TRUE(result.settings.HasPassword());
}

TEST(Settings, TextWithoutValueWarnsAndKeepsField)
{
    SSettingsResult result;
    // The second mapname line holds nothing but blanks after the key. It must count as missing and
    // not as an empty name, so the value from the first line survives.
    LoadSettings(result, "mapname Old\nmapname   \n", {});
    EXPECT_EQ(Text(&CServerSettings::GetMapName, result.settings), "Old");
    EXPECT_EQ(result.strOutput, Warning("mapname"));
}

// Overlong text is shortened without a word: the version keeps 11 of its 16 characters, the map
// name 63 of its 100.
TEST(Settings, TextValuesAreCutToTheirFields)
{
    SSettingsResult result;
    LoadSettings(result, "version 0123456789ABCDEF\nmapname " + std::string(100, 'm') + "\n", {});
    EXPECT_STREQ(result.settings.GetVersion(), "0123456789A");
    EXPECT_EQ(Text(&CServerSettings::GetMapName, result.settings), std::string(63, 'm'));
}

struct SLongLineCase
{
    const char* szName;
    // A std::string and not a C string, because some cases carry a NUL byte in the middle.
    std::string strConfig;
    std::string strGameMode; // after the file is read
    // Tells whether the lines around the long one were read properly: 1234 would mean that the
    // tail of a dropped line was taken for a line.
    uint32_t nPort;
};

// "gamemode" and a value that make a line of nLength characters.
std::string GameModeLine(size_t nLength, const char* szEnd)
{
    // The 9 is the length of the key and its blank, so 511 gives 502 letters. nLength must be at
    // least 9, or the unsigned subtraction wraps around.
    return "gamemode " + std::string(nLength - 9, 'g') + szEnd;
}

// A line longer than the read buffer is dropped whole: its tail is never taken
// for a line of its own, even when a NUL byte sits in it. Its line end, LF or
// CRLF, does not count towards its length.
TEST(Settings, LongLinesAreKeptOrDroppedWhole)
{
    // These are 11 characters with the NUL, which is added as a char because a literal would end
    // there. 500 fillers then bring the text to 511, so that "port 1234" starts exactly where a
    // second read of 511 characters would begin.
    const std::string strHiddenPort = std::string("gamemode A") + '\0';
    const SLongLineCase cases[] = {
        {"Overlong", "servername " + std::string(600, 'x') + " port 1234\ngamemode After\n", "After", 8192},
        {"OverlongWithNul",
         strHiddenPort + std::string(511 - strHiddenPort.size(), 'y') + "port 1234\ngamemode After\n", "After", 8192},
        {"NulEndsTheText", std::string("gamemode B") + '\0' + "tail\nport 4321\n", "B", 4321},
        {"FullLineWithLf", GameModeLine(511, "\n") + "port 4321\n", std::string(63, 'g'), 4321},
        {"FullLineWithCrLf", GameModeLine(511, "\r\n") + "port 4321\r\n", std::string(63, 'g'), 4321},
        {"FullLastLineWithoutEnd", "port 4321\n" + GameModeLine(511, ""), std::string(63, 'g'), 4321},
        {"OneMoreWithLf", GameModeLine(512, "\n") + "port 4321\n", "Default", 4321},
        {"OneMoreWithCrLf", GameModeLine(512, "\r\n") + "port 4321\r\n", "Default", 4321},
    };
    for (const SLongLineCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        SSettingsResult result;
        LoadSettings(result, c.strConfig, {});
        // Matters for the first case, the only one with a servername: its 600-character value must
        // leave no trace, not even a shortened name.
        EXPECT_EQ(Name(result.settings), "Orvex Server");
        EXPECT_EQ(Text(&CServerSettings::GetGameMode, result.settings), c.strGameMode);
        EXPECT_EQ(result.settings.GetPort(), c.nPort);
    }
}

// When both are given, the option replaces the file's bindhost without a warning. The second half
// shows that the file's value does count when there is no option.
TEST(Settings, BindIpOptionWinsSilently)
{
    SSettingsResult result;
    LoadSettings(result, "bindhost 10.0.0.1\n", {"-bindip", "127.0.0.1"});
    EXPECT_EQ(Text(&CServerSettings::GetBindHost, result.settings), "127.0.0.1");
    EXPECT_EQ(result.strOutput, "");

    SSettingsResult fromFile;
    LoadSettings(fromFile, "bindhost 127.0.0.2\n", {});
    EXPECT_EQ(Text(&CServerSettings::GetBindHost, fromFile.settings), "127.0.0.2");
}

struct SAnticheatCase
{
    const char* szName;
    const char* szConfig;
    std::vector<std::string> args;
    bool bDisabled;
    std::string strOutput;
};
void PrintTo(const SAnticheatCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

class SettingsAnticheat : public testing::TestWithParam<SAnticheatCase>
{
};

TEST_P(SettingsAnticheat, Switch)
{
    const SAnticheatCase& c = GetParam();
    SSettingsResult result;
    LoadSettings(result, c.szConfig, c.args);
    EXPECT_EQ(result.settings.IsAnticheatDisabled() != 0, c.bDisabled);
    EXPECT_EQ(result.strOutput, c.strOutput);
}

// Unlike the number keys above, which keep their old value, an anticheat line without a number
// switches the checks off and warns. The -noanticheat option holds even against a file that says
// 1.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsAnticheat,
    testing::Values(SAnticheatCase{"OneKeepsChecks", "anticheat 1\n", {}, false, ""},
                    SAnticheatCase{"ZeroDisables", "anticheat 0\n", {}, true, ""},
                    SAnticheatCase{"UnreadableDisablesAndWarns", "anticheat\n", {}, true, Warning("anticheat")},
                    SAnticheatCase{"OptionWinsOverFile", "anticheat 1\n", {"-noanticheat"}, true, ""}),
    [](const testing::TestParamInfo<SAnticheatCase>& info) { return info.param.szName; });

TEST(Settings, NameSuffix)
{
    SSettingsResult plain;
    // Without a servername line the suffix goes on the default name; the map name and game mode
    // must not pick it up.
    LoadSettings(plain, "", {"-appendname", " [EU]"});
    EXPECT_EQ(Name(plain.settings), "Orvex Server [EU]");
    EXPECT_EQ(Text(&CServerSettings::GetMapName, plain.settings), "Lumen Bay");
    EXPECT_EQ(Text(&CServerSettings::GetGameMode, plain.settings), "Default");

    SSettingsResult fromFile;
    // The suffix is added once, after the last servername line has won, so nothing of Alpha
    // remains.
    LoadSettings(fromFile, "servername Alpha\nservername Beta\n", {"-appendname", "X"});
    EXPECT_EQ(Name(fromFile.settings), "BetaX");

    SSettingsResult longName;
    // The name gives way to the suffix, not the other way round: of 127 characters the suffix
    // takes 10, which leaves 117 of the 120 given.
    LoadSettings(longName, "servername " + std::string(120, 'n') + "\n", {"-appendname", "0123456789"});
    EXPECT_EQ(Name(longName.settings), std::string(117, 'n') + "0123456789");

    // The scan does not skip an option's value: it is examined as a word too.
    SSettingsResult optionAsValue;
    LoadSettings(optionAsValue, "", {"-appendname", "-noanticheat"});
    EXPECT_EQ(Name(optionAsValue.settings), "Orvex Server-noanticheat");
    EXPECT_TRUE(optionAsValue.settings.IsAnticheatDisabled());

    // A later rename appends the suffix once more, to the new name only.
    optionAsValue.settings.SetServerName("Gamma");
    EXPECT_EQ(Name(optionAsValue.settings), "Gamma-noanticheat");
}

TEST(Settings, RootOptionAndSetters)
{
    SSettingsResult result;
    // The option's 30 stays in force as the cap after loading, so the setter below turns 80 into
    // 30 and -5 into 1.
    LoadSettings(result, "maxplayers 10\n", {"-allow-server-runas-root", "-maxplayers", "30"});
    EXPECT_TRUE(result.settings.IsRootAllowed());
    result.settings.SetMaxPlayers(80);
    EXPECT_EQ(result.settings.GetMaxPlayers(), 30);
    result.settings.SetMaxPlayers(-5);
    EXPECT_EQ(result.settings.GetMaxPlayers(), 1);
    result.settings.SetPassword("pw");
    EXPECT_TRUE(result.settings.HasPassword());

    // Filled without a terminator, so the comparison only works if the getter writes one itself:
    // size 4 means three characters and the NUL.
    char szSmall[4] = {'a', 'b', 'c', 'd'};
    result.settings.GetGameMode(szSmall, 4);
    EXPECT_STREQ(szSmall, "Def");
    char szUntouched[2] = {'q', 'q'};
    // With size 0 there is no room even for a terminator, so nothing may be written.
    result.settings.GetGameMode(szUntouched, 0);
    EXPECT_EQ(szUntouched[0], 'q');
    // Has no expectation: it passes if a null buffer is tolerated without a crash.
    result.settings.GetGameMode(nullptr, 10);
}
