/*
 * Checks how weapon IDs map to slots and base weapons, and how custom weapons are registered from
 * archive names in a file store. LoadFromStore writes files to a temporary directory, indexes them
 * with CServerFileList and hands the list to LoadCustomWeapons, which parses the names, fills the
 * registration table and logs what it refuses. The tests then compare that log and the table as
 * seen through GetWeaponSlot and GetBaseWeapon. The table outlives a single load, so the fixture
 * resets it around a test.
 */
#include "content/weapons.h"

#include <gtest/gtest.h>

#include "tests/unit/tempdir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "content/customweapons.h"
#include "content/serverfilelist.h"

namespace fs = std::filesystem;

namespace
{
// (ID, slot, base) of a registered custom weapon.
using Registered = std::tuple<int, int, int>;

// Scans the custom ID range in ascending order, so the result is sorted by ID whatever order the
// archives were loaded in. A slot of WEAPON_SLOT_NONE marks an ID that is not registered.
std::vector<Registered> RegisteredWeapons()
{
    std::vector<Registered> registered;
    for (int nID = CUSTOM_WEAPON_FIRST; nID <= CUSTOM_WEAPON_LAST; nID++)
    {
        if (GetWeaponSlot(nID) != WEAPON_SLOT_NONE)
            registered.emplace_back(nID, GetWeaponSlot(nID), GetBaseWeapon(nID));
    }
    return registered;
}

// Builds a store holding the given relative paths (each with distinct
// content), loads the custom weapons from it and returns what was logged.
std::string LoadFromStore(const std::vector<std::string>& paths)
{
    // Declared before the list, so the directory object outlives the list that was built from its
    // path.
    CTempDir root;
    EXPECT_FALSE(root.Path().empty());
    for (size_t i = 0; i < paths.size(); i++)
    {
        const fs::path path = fs::path(root.Path()) / paths[i];
        fs::create_directories(path.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the content is on
        // disk before the list reads the directory.
        std::ofstream(path, std::ios::binary) << "archive " << i;
    }

    // What the list prints while it is built is captured and dropped, so the returned text holds
    // the loader's lines alone. The first capture has to end before the second starts, because
    // GoogleTest allows one stdout capture at a time.
    testing::internal::CaptureStdout();
    CServerFileList list(root.Path().c_str());
    testing::internal::GetCapturedStdout();

    testing::internal::CaptureStdout();
    LoadCustomWeapons(&list);
    return testing::internal::GetCapturedStdout();
}

std::string BadNameLine(const std::string& strPath)
{
    return "[WEAPONS] Filename '" + strPath + "' not in valid format for a custom weapon file.\n";
}

const char* const NOTHING_TO_LOAD = "[WEAPONS] No custom weapons to load.\n";

class WeaponTest : public testing::Test
{
protected:
    void SetUp() override { ResetCustomWeapons(); }
    void TearDown() override { ResetCustomWeapons(); }
};
} // namespace

TEST_F(WeaponTest, BuiltInSlots)
{
    // Mostly the first and last ID of a run that shares a slot. The slots do not rise with the
    // IDs: 28 and 29 have slot 8, while 30 and 33 have slot 7. Weapon 34 has slot 9, and IDs
    // outside the built-in range, negative ones included, give 10.
    const std::vector<std::pair<int, int>> cases = {
        {0, 0},  {1, 0},   {2, 1},   {11, 1},  {12, 2},  {16, 2},   {17, 3},   {18, 3},       {19, 4},
        {21, 4}, {22, 5},  {25, 5},  {26, 6},  {27, 6},  {28, 8},   {29, 8},   {30, 7},       {33, 7},
        {34, 9}, {35, 10}, {-1, 10}, {80, 10}, {99, 10}, {180, 10}, {250, 10}, {1 << 30, 10},
    };
    for (const auto& [nID, nSlot] : cases)
        EXPECT_EQ(GetWeaponSlot(nID), nSlot) << "weapon " << nID;
}

TEST_F(WeaponTest, BaseWeaponOfBuiltInAndUnregistered)
{
    // An ID outside the custom range is its own base, even a negative one. Inside the range, 100
    // to 249, an unregistered ID gives -1, so 99 and 250 mark the two edges.
    EXPECT_EQ(GetBaseWeapon(22), 22);
    EXPECT_EQ(GetBaseWeapon(-5), -5);
    EXPECT_EQ(GetBaseWeapon(99), 99);
    EXPECT_EQ(GetBaseWeapon(250), 250);
    EXPECT_EQ(GetBaseWeapon(100), -1);
    EXPECT_EQ(GetBaseWeapon(180), -1);
    EXPECT_EQ(GetBaseWeapon(249), -1);
}

TEST_F(WeaponTest, ParseNames)
{
    struct Case
    {
        const char* szPath;
        bool bAccepted;
        int nID, nSlot, nBase;
    };
    // The name is what follows the last slash: w, ID, _s, slot, _l, base and a closing underscore,
    // in either case. The ID must be 100..249, the slot 0..9 and the base 0..33, 80 or 81. Without
    // the closing underscore a name is refused, as w100_s3_l22.7z shows. In the wrapping rows
    // below, 4294967396 would become ID 100, 4294967297 slot 1 and 4294967318 base 22 if cut to 32
    // bits.
    const Case cases[] = {
        {"weapons/w120_s5_l22_rifle.7z", true, 120, 5, 22},
        {"w120_s5_l22_rifle.7z", true, 120, 5, 22},
        {"weapons/W101_S2_L12_Knife.7Z", true, 101, 2, 12},
        {"weapons/a/b/w100_s0_l0_x", true, 100, 0, 0},
        {"weapons/w249_s9_l33_", true, 249, 9, 33},
        {"weapons/w130_s1_l80_x", true, 130, 1, 80},
        {"weapons/w130_s1_l81_x", true, 130, 1, 81},
        {"weapons/w+130_s1_l22_x", true, 130, 1, 22},
        {"weapons/w100_s3_l22.7z", false, 0, 0, 0},
        {"weapons/w99_s1_l22_x", false, 0, 0, 0},
        {"weapons/w250_s1_l22_x", false, 0, 0, 0},
        {"weapons/w-100_s1_l22_x", false, 0, 0, 0},
        {"weapons/w130_s10_l22_x", false, 0, 0, 0},
        {"weapons/w130_s-1_l22_x", false, 0, 0, 0},
        {"weapons/w130_s1_l34_x", false, 0, 0, 0},
        {"weapons/w130_s1_l79_x", false, 0, 0, 0},
        {"weapons/w130_s1_l82_x", false, 0, 0, 0},
        {"weapons/w130_s1_l-1_x", false, 0, 0, 0},
        // Numbers that would wrap into range in 32 bits.
        {"weapons/w4294967396_s1_l22_x", false, 0, 0, 0},
        {"weapons/w130_s4294967297_l22_x", false, 0, 0, 0},
        {"weapons/w130_s1_l4294967318_x", false, 0, 0, 0},
        // A missing number is not a 0.
        {"weapons/w_s1_l22_x", false, 0, 0, 0},
        {"weapons/w130_s_l22_x", false, 0, 0, 0},
        {"weapons/w130_s1_l_x", false, 0, 0, 0},
        {"weapons/x130_s1_l22_x", false, 0, 0, 0},
        {"weapons/w130_t1_l22_x", false, 0, 0, 0},
        {"weapons/w130_s1_m22_x", false, 0, 0, 0},
        {"weapons/w130_s1_l22-x", false, 0, 0, 0},
        {"weapons/w130_s1_l22_x/", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.szPath);
        // No accepted name can yield -7, so an output left unwritten on success shows up in the
        // comparison.
        int nID = -7, nSlot = -7, nBase = -7;
        ASSERT_EQ(ParseCustomWeaponName(test.szPath, &nID, &nSlot, &nBase), test.bAccepted);
        if (test.bAccepted)
        {
            EXPECT_EQ(std::make_tuple(nID, nSlot, nBase), std::make_tuple(test.nID, test.nSlot, test.nBase));
        }
    }
    EXPECT_FALSE(ParseCustomWeaponName(nullptr, nullptr, nullptr, nullptr));
}

TEST_F(WeaponTest, LoadSingleArchive)
{
    struct Case
    {
        const char* szFile;
        std::string strLog;
        std::vector<Registered> registered;
    };
    // A file under weapons/ that is not a .7z archive leaves the log empty, whereas
    // NOTHING_TO_LOAD appears when the store has no file under that folder at all. A bare ".7z"
    // still counts as an archive and is reported as a bad name.
    const Case cases[] = {
        {"weapons/w120_s5_l22_rifle.7z", "", {{120, 5, 22}}},
        {"weapons/W101_S2_L12_Knife.7Z", "", {{101, 2, 12}}},
        {"Weapons/Sub/W102_s3_l4_x.7z", "", {{102, 3, 4}}},
        {"weapons/a/b/c/w249_s9_l81_deep.7z", "", {{249, 9, 81}}},
        {"weapons/w100_s3_l22_.7z", "", {{100, 3, 22}}},
        {"weapons/w100_s3_l22.7z", BadNameLine("weapons/w100_s3_l22.7z"), {}},
        {"weapons/W99_s1_l22_x.7z", BadNameLine("weapons/w99_s1_l22_x.7z"), {}},
        {"weapons/w250_s1_l22_x.7z", BadNameLine("weapons/w250_s1_l22_x.7z"), {}},
        {"weapons/w130_s10_l22_x.7z", BadNameLine("weapons/w130_s10_l22_x.7z"), {}},
        {"weapons/w130_s1_l34_x.7z", BadNameLine("weapons/w130_s1_l34_x.7z"), {}},
        {"weapons/w130_s1_l79_x.7z", BadNameLine("weapons/w130_s1_l79_x.7z"), {}},
        {"weapons/w4294967396_s1_l22_x.7z", BadNameLine("weapons/w4294967396_s1_l22_x.7z"), {}},
        {"weapons/Rifle.7z", BadNameLine("weapons/rifle.7z"), {}},
        {"weapons/.7z", BadNameLine("weapons/.7z"), {}},
        // Not archives: skipped without a word.
        {"weapons/readme.txt", "", {}},
        {"weapons/w120_s5_l22_rifle.zip", "", {}},
        {"weapons/w120_s5_l22_rifle.7z.bak", "", {}},
        // Outside the weapons folder nothing is looked at.
        {"w120_s5_l22_rifle.7z", NOTHING_TO_LOAD, {}},
        {"weaponsx/w120_s5_l22_rifle.7z", NOTHING_TO_LOAD, {}},
        {"maps/weapons/w120_s5_l22_rifle.7z", NOTHING_TO_LOAD, {}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.szFile);
        EXPECT_EQ(LoadFromStore({test.szFile}), test.strLog);
        // The cases share one registration table without a reset between them, so this also fails
        // if a load keeps the weapon of the case before.
        EXPECT_EQ(RegisteredWeapons(), test.registered);
    }
}

TEST_F(WeaponTest, EmptyStoreLogsOnce)
{
    EXPECT_EQ(LoadFromStore({}), NOTHING_TO_LOAD);
    EXPECT_TRUE(RegisteredWeapons().empty());

    testing::internal::CaptureStdout();
    // A null list is handled like an empty store: the same line is logged and nothing is
    // dereferenced.
    LoadCustomWeapons(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), NOTHING_TO_LOAD);
}

TEST_F(WeaponTest, FirstOfARepeatedIDWins)
{
    // Archives are taken in order of their lower-case paths, not in the order written here:
    // a/w150, b/w150, c/w150, w151. The one in folder a therefore registers 150 and the two after
    // it are refused.
    const std::string strLog = LoadFromStore({
        "weapons/b/w150_s6_l20_y.7z",
        "weapons/a/w150_s4_l19_x.7z",
        "weapons/C/W150_s1_l1_z.7z",
        "weapons/w151_s6_l20_y.7z",
    });
    EXPECT_EQ(strLog, "[WEAPONS] Error loading 'weapons/b/w150_s6_l20_y.7z' as weapon - slot already in use.\n"
                      "[WEAPONS] Error loading 'weapons/c/w150_s1_l1_z.7z' as weapon - slot already in use.\n");
    // The conflict is about the weapon ID, although the log line speaks of a slot. The refused
    // archives leave slot 4 and base 19 of the first one untouched.
    EXPECT_EQ(RegisteredWeapons(), (std::vector<Registered>{{150, 4, 19}, {151, 6, 20}}));
}

TEST_F(WeaponTest, LinesFollowSortedPaths)
{
    const std::string strLog = LoadFromStore({
        "weapons/z_bad.7z",
        "weapons/w110_s2_l3_a.7z",
        "weapons/B_bad.7z",
        "weapons/notes.txt",
        "weapons/w110_s4_l5_b.7z",
    });
    // Bad names and repeated IDs are reported in one pass over the sorted paths, so their lines
    // interleave: b_bad, the second w110, then z_bad. The text file between them adds no line.
    EXPECT_EQ(strLog, BadNameLine("weapons/b_bad.7z") +
                          "[WEAPONS] Error loading 'weapons/w110_s4_l5_b.7z' as weapon - slot already in use.\n" +
                          BadNameLine("weapons/z_bad.7z"));
    EXPECT_EQ(RegisteredWeapons(), (std::vector<Registered>{{110, 2, 3}}));
}

TEST_F(WeaponTest, LoadingAgainStartsOver)
{
    LoadFromStore({"weapons/w180_s5_l22_x.7z"});
    ASSERT_EQ(RegisteredWeapons(), (std::vector<Registered>{{180, 5, 22}}));

    // The second load has to drop weapon 180 before it registers 181; otherwise both would be
    // listed.
    EXPECT_EQ(LoadFromStore({"weapons/w181_s5_l22_x.7z"}), "");
    EXPECT_EQ(RegisteredWeapons(), (std::vector<Registered>{{181, 5, 22}}));

    ResetCustomWeapons();
    EXPECT_EQ(GetWeaponSlot(181), WEAPON_SLOT_NONE);
    EXPECT_EQ(GetBaseWeapon(181), -1);
}

TEST_F(WeaponTest, ShotReportsFollowTheBaseWeapon)
{
    // Bases 28 and 29 are the two whose shots are reported, and a custom weapon inherits that
    // through its base. All but the last use slot 8, which shows that weapons may share a slot
    // number and that the slot does not decide the answer: 202 and 203 have slot 8 but bases 80
    // and 81.
    LoadFromStore({
        "weapons/w200_s8_l28_a.7z",
        "weapons/w201_s8_l29_b.7z",
        "weapons/w202_s8_l80_c.7z",
        "weapons/w203_s8_l81_d.7z",
        "weapons/w204_s5_l22_e.7z",
    });
    const std::vector<std::pair<int, bool>> cases = {
        {28, true},  {29, true},  {27, false},  {30, false},  {80, false},  {-1, false},
        {200, true}, {201, true}, {202, false}, {203, false}, {204, false}, {205, false}, // unregistered
    };
    for (const auto& [nID, bRelayed] : cases)
        EXPECT_EQ(IsShotReportWeapon(nID), bRelayed) << "weapon " << nID;
}
