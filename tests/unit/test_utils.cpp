/*
 * Checks string copying, case-insensitive matching, base name lookup, SHA-1 hashing and directory
 * listing against fixed expectations. Most tests walk a table of cases and attach the inputs to
 * each failure, so a broken row can be found from the log. The copy tests prefill their buffer
 * with a marker byte, which makes stray writes visible. The directory tests work on a real
 * temporary directory that the fixture creates before each test and removes afterwards. They
 * mostly read it through one helper, which drains the iterator into a sorted map so that listing
 * order plays no part.
 */
#include "core/utils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Must not occur in the source strings of the copy tests, otherwise a stray write could look like
// an untouched byte.
constexpr char SENTINEL = '#';

// Gives two lowercase digits per byte, so a 20-byte digest becomes 40 characters that compare
// directly with the expected text.
std::string ToHex(const unsigned char* pBytes, size_t nLength)
{
    std::string strHex;
    // Two digits plus the terminator that snprintf adds.
    char szByte[3];
    for (size_t i = 0; i < nLength; ++i)
    {
        // The zero padding matters: byte 0x0a has to give "0a", or the digits after it would
        // shift.
        snprintf(szByte, sizeof(szByte), "%02x", pBytes[i]);
        strHex += szByte;
    }
    return strHex;
}
}

// Both copy functions run through one table and so are held to the same contract: cut to fit,
// terminate, zero-fill the rest of the window, return the destination.
TEST(Utils, BoundedCopy)
{
    struct SCase
    {
        const char* szSource;
        size_t nSize;
        const char* szExpected; // null: nothing may be written
    };
    // The size counts the terminator. Size 8 holds seven characters, so "abcdefg" fits exactly
    // while "abcdefgh" loses its last one. Size 1 leaves room for the terminator alone, and size 0
    // for nothing.
    const SCase aCases[] = {
        {"abcdefghijklmnopqrst", 8, "abcdefg"},
        {"abcdefghijklmnopqrst", 0, nullptr},
        {"abc", 8, "abc"},
        {"abcdefg", 8, "abcdefg"},
        {"abcdefgh", 8, "abcdefg"},
        {"abc", 1, ""},
        {"", 4, ""},
    };
    using FnCopy = char* (*)(char*, const char*, size_t);
    const std::pair<const char*, FnCopy> aFunctions[] = {
        {"BoundedStrCopy", BoundedStrCopy},
        {"SafeStrCpy", SafeStrCpy},
    };
    for (const auto& [szFunction, fnCopy] : aFunctions)
    {
        for (const SCase& c : aCases)
        {
            SCOPED_TRACE(testing::Message() << szFunction << "(\"" << c.szSource << "\", " << c.nSize << ")");
            char szBuffer[32];
            // Refilled for every case, so bytes from the previous copy cannot satisfy the checks.
            memset(szBuffer, SENTINEL, sizeof(szBuffer));
            // The destination comes back even when the size is 0 and nothing was written.
            EXPECT_EQ(fnCopy(szBuffer, c.szSource, c.nSize), szBuffer);

            if (!c.szExpected)
            {
                // With size 0 even a lone terminator would be a write outside the window.
                for (char ch : szBuffer)
                    ASSERT_EQ(ch, SENTINEL);
                continue;
            }
            EXPECT_STREQ(szBuffer, c.szExpected);
            // The whole window is zero-filled after the text, and nothing past it is touched.
            for (size_t i = strlen(c.szExpected); i < c.nSize; ++i)
                EXPECT_EQ(szBuffer[i], '\0') << "byte " << i;
            // For "abc" with size 8, bytes 3 to 7 must be zero and bytes 8 to 31 must still hold
            // the marker.
            for (size_t i = c.nSize; i < sizeof(szBuffer); ++i)
                ASSERT_EQ(szBuffer[i], SENTINEL) << "byte " << i;
        }
    }
}

// Same size rule as the bounded copies, but without the zero-fill: the text and its terminator are
// written and the rest of the window is left alone.
TEST(Utils, CopyLower)
{
    struct SCase
    {
        const char* szSource;
        size_t nSize;
        const char* szExpected; // null: nothing may be written
    };
    const SCase aCases[] = {
        {"ABCDEF", 4, "abc"},     {"ABCDEF", 0, nullptr},
        {"ABCDEF", 32, "abcdef"}, {"Weapons/W100_S2.7Z", 32, "weapons/w100_s2.7z"},
        {"ABC", 1, ""},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << "\"" << c.szSource << "\", " << c.nSize);
        char szBuffer[32];
        memset(szBuffer, SENTINEL, sizeof(szBuffer));
        CopyLower(szBuffer, c.szSource, c.nSize);
        if (!c.szExpected)
        {
            EXPECT_EQ(szBuffer[0], SENTINEL);
            continue;
        }
        EXPECT_STREQ(szBuffer, c.szExpected);
        // This is the first byte after the terminator. For "ABCDEF" with size 32 it is index 7,
        // well inside the window, so padding would be caught here.
        EXPECT_EQ(szBuffer[strlen(c.szExpected) + 1], SENTINEL);
    }
}

TEST(Utils, EndsWithNoCase)
{
    struct SCase
    {
        const char* szText;
        const char* szSuffix;
        bool bExpected;
    };
    // An empty suffix does not match, not even an empty text. A suffix longer than the text, as in
    // "7z" against ".7z", is a plain mismatch.
    const SCase aCases[] = {
        {"w100_s2_l24_gun.7Z", ".7z", true},
        {"W100.7Z", ".7z", true},
        {"a.7z", "A.7Z", true},
        {"file.txt", ".7z", false},
        {"file.7z.bak", ".7z", false},
        {"abc", "", false},
        {"", "", false},
        {"7z", ".7z", false},
    };
    for (const SCase& c : aCases)
        EXPECT_EQ(EndsWithNoCase(c.szText, c.szSuffix), c.bExpected)
            << "\"" << c.szText << "\", \"" << c.szSuffix << "\"";
}

TEST(Utils, StartsWithNoCase)
{
    struct SCase
    {
        const char* szText;
        const char* szPrefix;
        bool bExpected;
    };
    // Here the empty prefix does match, the opposite of the empty suffix in EndsWithNoCase.
    const SCase aCases[] = {
        {"Weapons/W100.7z", "weapons/", true},
        {"abc", "ABC", true},
        {"abc", "", true},
        {"", "", true},
        {"ab", "abc", false},
        {"abd", "abc", false},
        {"xabc", "abc", false},
    };
    for (const SCase& c : aCases)
        EXPECT_EQ(StartsWithNoCase(c.szText, c.szPrefix), c.bExpected)
            << "\"" << c.szText << "\", \"" << c.szPrefix << "\"";
}

TEST(Utils, CompareNoCase)
{
    EXPECT_EQ(CompareNoCase("Store/File.TXT", "store/file.txt"), 0);
    // A case-sensitive comparison would put 'a' (97) after 'A' (65) and come out positive, so the
    // negative sign proves that case is folded. Only the sign is checked, not the size of the
    // result.
    EXPECT_LT(CompareNoCase("abc", "ABD"), 0);
    EXPECT_GT(CompareNoCase("b", "A"), 0);
    EXPECT_LT(CompareNoCase("ab", "abc"), 0);
}

TEST(Utils, GetBaseName)
{
    const char* szPath = "weapons/w100_s2_l24_gun.7z";
    // The result points into the given path and is not a copy: "weapons/" is eight characters
    // long, hence the offset.
    EXPECT_EQ(GetBaseName(szPath), szPath + 8);

    struct SCase
    {
        const char* szPath;
        const char* szExpected;
    };
    // A path without a slash yields null, not the whole name, so callers have to handle that. A
    // trailing slash yields an empty string instead.
    const SCase aCases[] = {
        {"a/b/c.txt", "c.txt"}, {"/root", "root"}, {"dir/", ""}, {"name.txt", nullptr}, {"", nullptr},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szPath);
        const char* szBase = GetBaseName(c.szPath);
        if (!c.szExpected)
        {
            EXPECT_EQ(szBase, nullptr);
        }
        else
        {
            EXPECT_STREQ(szBase, c.szExpected);
        }
    }
}

TEST(Utils, ComputeSHA1)
{
    struct SCase
    {
        // Carries its own length, which lets the last case hash a zero byte in the middle of the
        // data.
        std::string strData;
        const char* szDigest;
    };
    // The 56-character message is too long for its padding and length field to share one 64-byte
    // block, so it covers the extra block. The million-byte one runs through many blocks.
    const SCase aCases[] = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {std::string("a\0b", 3), "4a3dec2d1f8245280855c42db0ee4239f917fdb8"},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << "length " << c.strData.size());
        unsigned char aDigest[20];
        ComputeSHA1(aDigest, c.strData.data(), c.strData.size());
        EXPECT_EQ(ToHex(aDigest, sizeof(aDigest)), c.szDigest);
    }

    // Only the given length is hashed.
    unsigned char aDigest[20];
    ComputeSHA1(aDigest, "abcdef", 3);
    EXPECT_EQ(ToHex(aDigest, sizeof(aDigest)), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

class DirIteratorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, which
        // then holds the real path.
        std::string strTemplate = testing::TempDir() + "orvx_dir_XXXXXX";
        ASSERT_NE(mkdtemp(strTemplate.data()), nullptr);
        // Set only once the directory exists, so TearDown is not handed a name that was never
        // created.
        m_Root = strTemplate;
    }

    void TearDown() override
    {
        // The error code overload keeps a failed clean-up from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(m_Root, ec);
    }

    // The stream closes on return, so the file has its final size before an iterator looks at it.
    static void WriteFile(const fs::path& path, size_t nBytes)
    {
        std::ofstream file(path, std::ios::binary);
        file << std::string(nBytes, 'x');
    }

    struct SEntry
    {
        bool bDirectory;
        uint64_t nSize;
        // Lets whole maps be compared in a single expectation.
        bool operator==(const SEntry&) const = default;
    };

    // Runs the iterator to its end, checking the state it leaves behind.
    static std::map<std::string, SEntry> Collect(const fs::path& path)
    {
        std::map<std::string, SEntry> entries;
        CDirIterator it(path.c_str());
        // Before the first Next there is no current entry, hence no name.
        EXPECT_EQ(it.GetName(), nullptr);
        while (it.Next())
        {
            const char* szName = it.GetName();
            EXPECT_NE(szName, nullptr);
            // The expectation above does not stop the function, and the fatal ASSERT forms need a
            // void return type. Leaving the loop keeps a null name away from strchr and the map
            // key.
            if (!szName)
                break;
            EXPECT_EQ(strchr(szName, '/'), nullptr) << szName;
            // Directory sizes depend on the file system, so they are recorded as 0. The insertion
            // fails if a name is reported twice.
            EXPECT_TRUE(entries.emplace(szName, SEntry{it.IsDirectory(), it.IsDirectory() ? 0 : it.GetSize()}).second)
                << szName;
        }
        // Running off the end clears the current entry, and another Next stays false.
        EXPECT_EQ(it.GetName(), nullptr);
        EXPECT_FALSE(it.IsDirectory());
        EXPECT_EQ(it.GetSize(), 0u);
        EXPECT_FALSE(it.Next());
        return entries;
    }

    fs::path m_Root;
};

// Links are followed: link.txt shows the 5 bytes of its target, and the dangling link is left out.
// The listing is not recursive, so nested.txt is absent, and so are the "." and ".." entries.
TEST_F(DirIteratorTest, ListsEntriesWithTheirStatus)
{
    WriteFile(m_Root / "a.txt", 5);
    WriteFile(m_Root / "empty.bin", 0);
    fs::create_directory(m_Root / "sub");
    WriteFile(m_Root / "sub" / "nested.txt", 3);
    fs::create_symlink(m_Root / "a.txt", m_Root / "link.txt");
    fs::create_symlink(m_Root / "missing", m_Root / "dangling");

    const std::map<std::string, SEntry> expected = {
        {"a.txt", {false, 5}},
        {"empty.bin", {false, 0}},
        {"sub", {true, 0}},
        {"link.txt", {false, 5}},
    };
    EXPECT_EQ(Collect(m_Root), expected);
}

TEST_F(DirIteratorTest, EmptyDirectoryHasNoEntries)
{
    EXPECT_TRUE(Collect(m_Root).empty());
}

// A failed open behaves like an empty directory, both for a missing path and for a regular file.
TEST_F(DirIteratorTest, FailedOpenHasNoEntries)
{
    CDirIterator missing((m_Root / "does_not_exist").c_str());
    EXPECT_FALSE(missing.Next());
    EXPECT_EQ(missing.GetName(), nullptr);

    WriteFile(m_Root / "plain.txt", 1);
    CDirIterator notADirectory((m_Root / "plain.txt").c_str());
    EXPECT_FALSE(notADirectory.Next());
}

TEST_F(DirIteratorTest, PathsThatDoNotFitAreNeverCut)
{
    // The unsigned subtraction below shrinks as the temporary path grows, so a long one stops the
    // test here.
    ASSERT_LT(m_Root.string().size(), 150u);
    // With the separator, the directory path comes to PATH_BUFFER_SIZE - 39 characters, which
    // leaves 37 for a name that fits with its terminator.
    const fs::path dir = m_Root / std::string(PATH_BUFFER_SIZE - m_Root.string().size() - 40, 'd');
    ASSERT_TRUE(fs::create_directory(dir));

    // Decoys named like the cut-off paths, so that cutting instead of
    // skipping would show up as an extra entry.
    const size_t nNameFits = PATH_BUFFER_SIZE - 1 - (dir.string().size() + 1);
    const std::string strCut(nNameFits, 'f');
    WriteFile(dir / strCut, 7);
    // Four characters too long. Cut to the buffer it would turn into the path of the 37-character
    // file and be reported a second time.
    WriteFile(dir / (strCut + "tail"), 1);
    WriteFile(dir / "ok", 2);

    // The name that fills the buffer to the last byte still has to be listed.
    const std::map<std::string, SEntry> expected = {{"ok", {false, 2}}, {strCut, {false, 7}}};
    EXPECT_EQ(Collect(dir), expected);

    // A directory path that itself does not fit yields nothing (and must not
    // overrun while trying).
    const fs::path deep = dir / std::string(nNameFits + 20, 'e');
    ASSERT_TRUE(fs::create_directory(deep));
    // Gives the directory some content, so an empty result cannot come from an empty directory.
    WriteFile(deep / "inside", 1);
    ASSERT_GE(deep.string().size(), PATH_BUFFER_SIZE);
    EXPECT_TRUE(Collect(deep).empty());
}
