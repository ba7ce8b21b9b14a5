/*
 * Checks the index that scans a store folder, groups its files by the SHA-1 digest of their
 * content and finds them again by digest or by path prefix. Tests build a small tree in a
 * temporary directory, run Scan, which also keeps the log output, and compare listings, resolved
 * paths, sizes and log lines. Listings follow the digest and not the name, so expected orders come
 * from known digests or from sorting. The closing tests drive the base list class directly to
 * check kept data, repeated scans and single additions.
 */
#include "content/serverfilelist.h"

#include <gtest/gtest.h>

#include "tests/unit/tempdir.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BitStream.h"

namespace fs = std::filesystem;

namespace
{
// Well-known SHA-1 test vectors.
const char* const HEX_EMPTY = "da39a3ee5e6b4b0d3255bfef95601890afd80709";
const char* const HEX_ABC = "a9993e364706816aba3e25717850c26c9cd0d89d";
const char* const HEX_FOX = "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12";
const char* const HEX_MILLION_A = "34aa973cd4c4daa4f61eeb2bdbad27316534016f";
const char* const FOX = "The quick brown fox jumps over the lazy dog";

// Creates missing parent folders first, so a test can name a nested path straight away. Binary
// mode keeps the bytes, and thus the digest, exactly as given.
void WriteFile(const std::string& strPath, const std::string& strContent)
{
    fs::create_directories(fs::path(strPath).parent_path());
    std::ofstream file(strPath, std::ios::binary);
    file << strContent;
}

// Writes two lower-case digits for each byte, with leading zeros. This makes text order equal to
// the byte order of the digests, which the sorting in later tests relies on.
std::string ToHex(const unsigned char* pDigest)
{
    std::string strHex;
    char szByte[3];
    for (size_t i = 0; i < SHA1_DIGEST_SIZE; i++)
    {
        snprintf(szByte, sizeof(szByte), "%02x", pDigest[i]);
        strHex += szByte;
    }
    return strHex;
}

// Reads two digits at a time, so "a9" becomes 169. A single digit left over at the end is ignored,
// and anything that is not hexadecimal makes stoi throw.
std::vector<unsigned char> FromHex(const std::string& strHex)
{
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i + 1 < strHex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(strHex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Relies on the program's own ComputeSHA1, so it says which content belongs to which file but does
// not prove the algorithm. The fixed vectors and the comparison with sha1sum do that.
std::string Sha1Hex(const std::string& strContent)
{
    unsigned char abDigest[SHA1_DIGEST_SIZE];
    ComputeSHA1(abDigest, strContent.data(), strContent.size());
    return ToHex(abDigest);
}

using Listing = std::vector<std::pair<std::string, std::string>>;

// Keeps the order in which the list reports its entries. Tests compare it as it stands when the
// order matters and sort it first when it does not.
Listing ListOf(const CServerFileList& list)
{
    std::vector<CServerFileList::FileEntry> entries;
    list.GetFileList(entries);
    Listing listing;
    for (const auto& [pDigest, szPath] : entries)
        listing.emplace_back(ToHex(pDigest), szPath);
    return listing;
}

// Copies the keys into strings, so that the result can be compared by content and not by pointer.
std::vector<std::string> Prefixed(const CNetFileList& list, const char* szPrefix)
{
    std::vector<const char*> keys;
    list.ListByPrefix(keys, szPrefix);
    return std::vector<std::string>(keys.begin(), keys.end());
}

// The bytes have to be copied out here because the stream frees its buffer on return.
std::vector<unsigned char> StoreListBytes(const CServerFileList& list)
{
    RakNet::BitStream stream;
    list.WriteStoreList(stream);
    const unsigned char* pData = stream.GetData();
    return std::vector<unsigned char>(pData, pData + stream.GetNumberOfBytesUsed());
}

// Builds the index and keeps what it logged.
struct SScanned
{
    std::unique_ptr<CServerFileList> pList;
    std::string strLog;
};

// The constructor already does the scanning and logging, so the capture must enclose it; starting
// later would miss the messages.
SScanned Scan(const std::string& strRoot)
{
    SScanned scanned;
    testing::internal::CaptureStdout();
    scanned.pList = std::make_unique<CServerFileList>(strRoot.c_str());
    scanned.strLog = testing::internal::GetCapturedStdout();
    return scanned;
}

// Counts line ends. Next to a search for each expected line it shows that nothing else was logged.
size_t CountLines(const std::string& strLog)
{
    return static_cast<size_t>(std::count(strLog.begin(), strLog.end(), '\n'));
}

// The order in which the system lists a directory, as the scan sees it.
std::vector<std::string> DirectoryOrder(const std::string& strPath)
{
    std::vector<std::string> names;
    // The system does not promise a sorted order, so tests that depend on which file is found
    // first ask here instead of assuming one. A directory that cannot be opened gives an empty
    // list.
    if (DIR* pDir = opendir(strPath.c_str()))
    {
        while (dirent* pEntry = readdir(pDir))
        {
            if (strcmp(pEntry->d_name, ".") != 0 && strcmp(pEntry->d_name, "..") != 0)
                names.push_back(pEntry->d_name);
        }
        closedir(pDir);
    }
    return names;
}
}

TEST(StoreIndex, NestedFoldersAreListedByDigest)
{
    CTempDir dir;
    WriteFile(dir.Path() + "/a.txt", "abc");
    WriteFile(dir.Path() + "/sub/empty.bin", "");
    WriteFile(dir.Path() + "/sub/deep/Fox.txt", FOX);
    // Spans many hashing blocks and ends in a partial one.
    WriteFile(dir.Path() + "/sub/deep/million.bin", std::string(1000000, 'a'));

    const SScanned scanned = Scan(dir.Path());
    // Ordered by the leading digest bytes 2f, 34, a9 and da, which matches neither the names nor
    // the folder depth.
    const Listing expected = {
        {HEX_FOX, "sub/deep/Fox.txt"},
        {HEX_MILLION_A, "sub/deep/million.bin"},
        {HEX_ABC, "a.txt"},
        {HEX_EMPTY, "sub/empty.bin"},
    };
    EXPECT_EQ(ListOf(*scanned.pList), expected);
    EXPECT_EQ(scanned.strLog, "");

    const struct
    {
        const char* szHex;
        const char* szName;
        uint32_t nSize;
    } aCases[] = {
        {HEX_ABC, "a.txt", 3},
        {HEX_EMPTY, "sub/empty.bin", 0},
        {HEX_MILLION_A, "sub/deep/million.bin", 1000000},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        char szPath[PATH_BUFFER_SIZE];
        const char* szName = nullptr;
        // Starts with a wrong value, so the 0 expected for the empty file proves that the size was
        // really written.
        uint32_t nSize = 12345;
        const SFileIdentity* pIdentity = nullptr;
        ASSERT_TRUE(
            scanned.pList->ResolveFile(FromHex(c.szHex).data(), szPath, sizeof(szPath), &szName, &nSize, &pIdentity));
        EXPECT_EQ(std::string(szPath), dir.Path() + "/" + c.szName);
        EXPECT_STREQ(szName, c.szName);
        EXPECT_EQ(nSize, c.nSize);
        // The file as it was indexed: where it lives, its size, its last write.
        struct stat status;
        // Looks at the file through the path just returned, so path and identity are shown to
        // belong together.
        ASSERT_EQ(stat(szPath, &status), 0);
        ASSERT_NE(pIdentity, nullptr);
        EXPECT_TRUE(pIdentity->Matches(status));
        EXPECT_EQ(pIdentity->nSize, c.nSize);
    }
}

TEST(StoreIndex, DigestsMatchSha1sum)
{
    // Needs an independent implementation to compare with; without the tool the test is skipped
    // and does not fail.
    if (system("command -v sha1sum >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "sha1sum not available";
    CTempDir dir;
    // Varied bytes, so blocks hashed out of order or twice would show.
    std::string strContent(300017, '\0');
    uint32_t nState = 12345;
    for (char& c : strContent)
    {
        // A simple generator with a fixed start gives the same content on each run. Unsigned
        // arithmetic wraps by definition, and the top byte is used because the low bits of such a
        // generator repeat quickly.
        nState = nState * 1103515245u + 12345u;
        c = static_cast<char>(nState >> 24);
    }
    WriteFile(dir.Path() + "/noise.bin", strContent);

    std::string strExpected;
    if (FILE* pPipe = popen(("sha1sum '" + dir.Path() + "/noise.bin'").c_str(), "r"))
    {
        char szLine[256] = {};
        // The tool prints 40 hex digits and then the file name, so only the digits are taken.
        if (fgets(szLine, sizeof(szLine), pPipe))
            strExpected.assign(szLine, 40);
        pclose(pPipe);
    }
    // Catches a pipe that could not be opened or gave no output, both of which leave the text
    // empty.
    ASSERT_EQ(strExpected.size(), 40u);

    const SScanned scanned = Scan(dir.Path());
    EXPECT_EQ(ListOf(*scanned.pList), (Listing{{strExpected, "noise.bin"}}));
}

TEST(StoreIndex, EqualContentSharesOneSlot)
{
    CTempDir dir;
    WriteFile(dir.Path() + "/x.txt", "same");
    WriteFile(dir.Path() + "/y.txt", "same");
    WriteFile(dir.Path() + "/other.txt", "different");

    std::vector<std::string> order;
    // Works out which of the two equal files the scan meets first, as that one must come first in
    // the slot.
    for (const std::string& strName : DirectoryOrder(dir.Path()))
    {
        if (strName != "other.txt")
            order.push_back(strName);
    }
    ASSERT_EQ(order.size(), 2u);

    const SScanned scanned = Scan(dir.Path());
    const std::vector<unsigned char> digest = FromHex(Sha1Hex("same"));
    const CNetFileSlot* pSlot = scanned.pList->FindSlot(digest.data());
    ASSERT_NE(pSlot, nullptr);
    ASSERT_EQ(pSlot->GetInstances().size(), 2u);
    EXPECT_STREQ(pSlot->GetInstances()[0]->GetPath(), order[0].c_str());
    EXPECT_STREQ(pSlot->GetInstances()[1]->GetPath(), order[1].c_str());
    // Three files but two contents, hence two slots.
    EXPECT_EQ(scanned.pList->GetSlots().size(), 2u);

    // Both sides are sorted because this test is about the entries and not about their order.
    Listing listing = ListOf(*scanned.pList);
    std::sort(listing.begin(), listing.end());
    const std::string strSame = Sha1Hex("same");
    const std::string strOther = Sha1Hex("different");
    Listing expected = {{strSame, "x.txt"}, {strSame, "y.txt"}, {strOther, "other.txt"}};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listing, expected);

    const char* szName = nullptr;
    char szPath[PATH_BUFFER_SIZE];
    uint32_t nSize = 0;
    const SFileIdentity* pIdentity = nullptr;
    ASSERT_TRUE(scanned.pList->ResolveFile(digest.data(), szPath, sizeof(szPath), &szName, &nSize, &pIdentity));
    // A digest shared by several files resolves to the first one found, and name, path and
    // identity must all come from that file.
    EXPECT_EQ(std::string(szName), order[0]);
    EXPECT_EQ(std::string(szPath), dir.Path() + "/" + order[0]);
    EXPECT_EQ(nSize, 4u);
    // Each path keeps the identity of its own file.
    struct stat first;
    struct stat second;
    ASSERT_EQ(stat((dir.Path() + "/" + order[0]).c_str(), &first), 0);
    ASSERT_EQ(stat((dir.Path() + "/" + order[1]).c_str(), &second), 0);
    // Both files are 4 bytes long, so the size alone could not tell them apart.
    EXPECT_TRUE(pIdentity->Matches(first));
    EXPECT_FALSE(pIdentity->Matches(second));
    EXPECT_TRUE(pSlot->GetInstances()[1]->GetIdentity().Matches(second));
}

TEST(StoreIndex, NamesDifferingOnlyInCaseKeepTheSmallerDigest)
{
    CTempDir dir;
    // This name and the next are two separate files only on a file system that distinguishes case.
    WriteFile(dir.Path() + "/maps/Map.txt", "first content");
    WriteFile(dir.Path() + "/maps/map.TXT", "second content");
    WriteFile(dir.Path() + "/maps/keep.txt", "unrelated");

    const std::string strUpper = Sha1Hex("first content");
    const std::string strLower = Sha1Hex("second content");
    // Decides the expected winner from the digests, so the outcome does not hang on the order in
    // which the directory is read.
    const bool bUpperWins = strUpper < strLower; // hex order is byte order
    const std::string strWinner = bUpperWins ? strUpper : strLower;
    const std::string strLoser = bUpperWins ? strLower : strUpper;
    const std::string strWinnerPath = bUpperWins ? "maps/Map.txt" : "maps/map.TXT";

    const SScanned scanned = Scan(dir.Path());
    Listing listing = ListOf(*scanned.pList);
    std::sort(listing.begin(), listing.end());
    Listing expected = {{strWinner, strWinnerPath}, {Sha1Hex("unrelated"), "maps/keep.txt"}};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listing, expected);
    // The prefix keys are in lower case, while the listing above keeps the spelling found on disk.
    EXPECT_EQ(Prefixed(*scanned.pList, "maps/"), (std::vector<std::string>{"maps/keep.txt", "maps/map.txt"}));

    // The dropped file's slot is gone with it, and dropping is silent.
    EXPECT_EQ(scanned.pList->FindSlot(FromHex(strLoser).data()), nullptr);
    // A lookup may pass null for outputs it does not need, here together with a buffer size of 0.
    const char* szName = "untouched";
    EXPECT_FALSE(scanned.pList->ResolveFile(FromHex(strLoser).data(), nullptr, 0, &szName, nullptr));
    EXPECT_EQ(scanned.strLog, "");
}

TEST(StoreIndex, CaseDuplicateWithEqualContentKeepsTheFirstFound)
{
    CTempDir dir;
    WriteFile(dir.Path() + "/Same.txt", "twin");
    WriteFile(dir.Path() + "/same.txt", "twin");
    const std::vector<std::string> order = DirectoryOrder(dir.Path());
    ASSERT_EQ(order.size(), 2u);

    const SScanned scanned = Scan(dir.Path());
    // With equal digests the smaller-digest rule cannot decide, so directory order does. The
    // second file is dropped altogether and not added to the slot as another path.
    EXPECT_EQ(ListOf(*scanned.pList), (Listing{{Sha1Hex("twin"), order[0]}}));
    EXPECT_EQ(Prefixed(*scanned.pList, ""), (std::vector<std::string>{"same.txt"}));
}

TEST(StoreIndex, ListByPrefix)
{
    CTempDir dir;
    WriteFile(dir.Path() + "/weapons/W100_s1_l2_Big.7z", "1");
    WriteFile(dir.Path() + "/weapons/a.7z", "2");
    WriteFile(dir.Path() + "/weapons/sub/c.7z", "3");
    WriteFile(dir.Path() + "/weaponsextra.txt", "4");
    WriteFile(dir.Path() + "/models/x.dff", "5");

    const SScanned scanned = Scan(dir.Path());
    // Prefixes are compared as given with lower-case keys, so "WEAPONS/" finds nothing. The slash
    // keeps weaponsextra.txt out of "weapons/". Keys come in byte order, and as '/' sorts before
    // 'e', that file follows the whole weapons folder.
    const struct
    {
        const char* szPrefix;
        std::vector<std::string> expected;
    } aCases[] = {
        {"weapons/", {"weapons/a.7z", "weapons/sub/c.7z", "weapons/w100_s1_l2_big.7z"}},
        {"WEAPONS/", {}},
        {"weapons/sub/", {"weapons/sub/c.7z"}},
        {"nothing/", {}},
        {"", {"models/x.dff", "weapons/a.7z", "weapons/sub/c.7z", "weapons/w100_s1_l2_big.7z", "weaponsextra.txt"}},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.szPrefix);
        EXPECT_EQ(Prefixed(*scanned.pList, c.szPrefix), c.expected);
    }

    // Results are appended.
    std::vector<const char*> keys = {"kept"};
    scanned.pList->ListByPrefix(keys, "models/");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_STREQ(keys[0], "kept");
    EXPECT_STREQ(keys[1], "models/x.dff");
}

TEST(StoreIndex, EmptyAndMissingStoreOfferNothing)
{
    CTempDir dir;
    // A missing folder is expected to behave just like an empty one, without an error in the log.
    const std::string aRoots[] = {dir.Path(), dir.Path() + "/missing"};
    for (const std::string& strRoot : aRoots)
    {
        SCOPED_TRACE(strRoot);
        const SScanned scanned = Scan(strRoot);
        EXPECT_TRUE(ListOf(*scanned.pList).empty());
        EXPECT_TRUE(Prefixed(*scanned.pList, "").empty());
        // Even with nothing to offer the list is not zero bytes long: the count is written as a
        // single 0.
        EXPECT_EQ(StoreListBytes(*scanned.pList), std::vector<unsigned char>{0});
        EXPECT_EQ(scanned.strLog, "");
    }
}

TEST(StoreIndex, TrailingSeparatorsAreDroppedFromTheRoot)
{
    const struct
    {
        const char* szGiven;
        const char* szExpected;
    } aCases[] = {
        {"./store", "./store"},
        {"./store/", "./store"},
        {"./store///", "./store"},
        {"./store\\/\\", "./store"},
        {"/", ""},
        {"", ""},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.szGiven);
        // Building the base class only stores the root and does not scan, so these folders need
        // not exist.
        const CNetFileList list(c.szGiven);
        EXPECT_STREQ(list.GetRootPath(), c.szExpected);
        EXPECT_FALSE(list.IsScanned());
    }

    CTempDir dir;
    WriteFile(dir.Path() + "/sub/a.txt", "abc");
    // With the slashes left in place, the resolved path below would contain a run of separators.
    const SScanned scanned = Scan(dir.Path() + "///");
    char szPath[PATH_BUFFER_SIZE];
    ASSERT_TRUE(scanned.pList->ResolveFile(FromHex(HEX_ABC).data(), szPath, sizeof(szPath), nullptr, nullptr));
    EXPECT_EQ(std::string(szPath), dir.Path() + "/sub/a.txt");
}

TEST(StoreIndex, ResolvedPathIsCutToTheBuffer)
{
    CTempDir dir;
    WriteFile(dir.Path() + "/a.txt", "abc");
    const SScanned scanned = Scan(dir.Path());
    char szPath[8];
    // Succeeds although the path does not fit: a buffer of 8 takes 7 characters and the
    // terminator. A caller that needs the whole path has to bring a large enough buffer.
    ASSERT_TRUE(scanned.pList->ResolveFile(FromHex(HEX_ABC).data(), szPath, sizeof(szPath), nullptr, nullptr));
    EXPECT_EQ(std::string(szPath), dir.Path().substr(0, 7));
}

TEST(StoreIndex, UnknownDigestLeavesOutputsUntouched)
{
    CTempDir dir;
    WriteFile(dir.Path() + "/a.txt", "abc");
    const SScanned scanned = Scan(dir.Path());

    char szPath[16];
    // The filler has no terminator, so the check compares all 16 bytes by length and would notice
    // a single one written.
    memset(szPath, '#', sizeof(szPath));
    const char* szName = "before";
    uint32_t nSize = 777;
    // A valid digest, but of empty content, which no file in this store has.
    const std::vector<unsigned char> unknown = FromHex(HEX_EMPTY);
    EXPECT_FALSE(scanned.pList->ResolveFile(unknown.data(), szPath, sizeof(szPath), &szName, &nSize));
    EXPECT_EQ(std::string(szPath, sizeof(szPath)), std::string(sizeof(szPath), '#'));
    EXPECT_STREQ(szName, "before");
    EXPECT_EQ(nSize, 777u);
    EXPECT_EQ(scanned.pList->FindSlot(unknown.data()), nullptr);
}

TEST(StoreIndex, EntriesThatAreNotFilesAreSkippedAndLogged)
{
    CTempDir dir;
    const std::string& strRoot = dir.Path();
    WriteFile(strRoot + "/plain.txt", "abc");
    // A scan that simply opened a pipe for reading could wait forever for a writer, so the type
    // has to be checked first.
    ASSERT_EQ(mkfifo((strRoot + "/pipe").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/null", (strRoot + "/device").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (strRoot + "/dangling").c_str()), 0);
    ASSERT_EQ(symlink("self", (strRoot + "/self").c_str()), 0);
    fs::create_directories(strRoot + "/sub");
    // This link and the next lead back to folders already visited. Followed blindly, they would
    // make the scan descend in circles.
    ASSERT_EQ(symlink("..", (strRoot + "/sub/up").c_str()), 0);
    ASSERT_EQ(symlink(".", (strRoot + "/sub/here").c_str()), 0);
    WriteFile(strRoot + "/sub/inner.txt", FOX);

    const SScanned scanned = Scan(strRoot);
    Listing listing = ListOf(*scanned.pList);
    EXPECT_EQ(listing, (Listing{{HEX_FOX, "sub/inner.txt"}, {HEX_ABC, "plain.txt"}}));

    // The lines come in directory order, which is not known here, so each is searched for on its
    // own. The count afterwards makes sure that there are no others.
    const std::string aExpectedLines[] = {
        "Store: skipping " + strRoot + "/pipe (not a regular file)\n",
        "Store: skipping " + strRoot + "/device (not a regular file)\n",
        "Store: skipping " + strRoot + "/dangling (cannot read its status: No such file or directory)\n",
        "Store: skipping " + strRoot + "/self (cannot read its status: Too many levels of symbolic links)\n",
        "Store: skipping " + strRoot + "/sub/up (directory already scanned)\n",
        "Store: skipping " + strRoot + "/sub/here (directory already scanned)\n",
    };
    for (const std::string& strLine : aExpectedLines)
        EXPECT_NE(scanned.strLog.find(strLine), std::string::npos) << strLine << "in:\n" << scanned.strLog;
    EXPECT_EQ(CountLines(scanned.strLog), std::size(aExpectedLines)) << scanned.strLog;
}

TEST(StoreIndex, PathsThatDoNotFitAreSkippedNotCut)
{
    CTempDir dir;
    // Padded so the root is exactly 240 characters: a name of 18 fills the
    // 259 characters of a full path, one more does not fit.
    const std::string strRoot = dir.Path() + "/" + std::string(240 - dir.Path().size() - 1, 'r');
    // Guards the arithmetic of the cases: 240 plus a slash plus 18 is 259, and with 19 it is 260.
    ASSERT_EQ(strRoot.size(), 240u);
    const std::string strFits(18, 'f');
    const std::string strTooLong(19, 'g');
    WriteFile(strRoot + "/" + strFits, "fits");
    WriteFile(strRoot + "/" + strTooLong, "too long");

    // Relative paths: 127 characters fit the field, 128 do not.
    const std::string strShortRoot = dir.Path() + "/s";
    // Two characters for the folder and its slash plus 125 make 127. The next path is longer by
    // one.
    const std::string strRel127 = "d/" + std::string(125, 'a');
    const std::string strRel128 = "d/" + std::string(126, 'b');
    WriteFile(strShortRoot + "/" + strRel127, "127");
    WriteFile(strShortRoot + "/" + strRel128, "128");

    const SScanned longRoot = Scan(strRoot);
    EXPECT_EQ(ListOf(*longRoot.pList), (Listing{{Sha1Hex("fits"), strFits}}));
    // Comparing the whole log shows that the fitting file caused no message and that the other was
    // skipped once.
    EXPECT_EQ(longRoot.strLog,
              "Store: skipping " + strRoot + "/" + strTooLong + " (full path longer than 259 characters)\n");

    const SScanned shortRoot = Scan(strShortRoot);
    EXPECT_EQ(ListOf(*shortRoot.pList), (Listing{{Sha1Hex("127"), strRel127}}));
    EXPECT_EQ(shortRoot.strLog, "Store: skipping " + strShortRoot + "/" + strRel128 +
                                    " (path in the store longer than 127 characters)\n");
}

TEST(StoreIndex, FilesOfFourGibibytesAreSkipped)
{
    CTempDir dir;
    WriteFile(dir.Path() + "/small.txt", "abc");
    const std::string strHuge = dir.Path() + "/huge.bin";
    const int fd = open(strHuge.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // Extends the file without writing data, so it takes up hardly any disk space. The length is
    // 4294967296, one more than a 32-bit size can hold.
    const bool bSparse = ftruncate(fd, 0x100000000LL) == 0;
    close(fd);
    // Some file systems refuse a file this large or lack the room, which says nothing about the
    // index.
    if (!bSparse)
        GTEST_SKIP() << "no sparse 4 GiB file here";

    const SScanned scanned = Scan(dir.Path());
    EXPECT_EQ(ListOf(*scanned.pList), (Listing{{HEX_ABC, "small.txt"}}));
    EXPECT_EQ(scanned.strLog, "Store: skipping " + strHuge + " (4 GiB or larger)\n");
}

TEST(StoreIndex, AtMost255FilesAreOffered)
{
    CTempDir dir;
    constexpr int FILE_COUNT = 300;
    std::vector<std::pair<std::string, std::string>> byDigest;
    for (int i = 0; i < FILE_COUNT; i++)
    {
        char szName[32];
        snprintf(szName, sizeof(szName), "many/f%03d.txt", i);
        const std::string strContent = "content " + std::to_string(i);
        WriteFile(dir.Path() + "/" + szName, strContent);
        // The digest goes first in the pair, so plain sorting puts the files in digest order.
        byDigest.emplace_back(Sha1Hex(strContent), szName);
    }
    // The first 255 in digest order stay.
    std::sort(byDigest.begin(), byDigest.end());
    const Listing offered(byDigest.begin(), byDigest.begin() + 255);

    const SScanned scanned = Scan(dir.Path());
    EXPECT_EQ(ListOf(*scanned.pList), offered);
    EXPECT_EQ(Prefixed(*scanned.pList, "many/").size(), 255u);
    // The count travels in a single byte, and 255 is the largest value it can hold.
    EXPECT_EQ(StoreListBytes(*scanned.pList).at(0), 255);

    for (size_t i = 255; i < byDigest.size(); i++)
    {
        const auto& [strHex, strPath] = byDigest[i];
        SCOPED_TRACE(strPath);
        // A file left out must be unreachable by digest as well as by prefix, not merely absent
        // from the listing.
        EXPECT_FALSE(scanned.pList->ResolveFile(FromHex(strHex).data(), nullptr, 0, nullptr, nullptr));
        EXPECT_TRUE(Prefixed(*scanned.pList, strPath.c_str()).empty());
        const std::string strLine =
            "Store: not offering " + dir.Path() + "/" + strPath + " (at most 255 files are offered)\n";
        EXPECT_NE(scanned.strLog.find(strLine), std::string::npos);
    }
    // Of 300 files 255 stay, so 45 get a line each and one summary line follows, 46 in all.
    EXPECT_NE(scanned.strLog.find("Store: 45 files left out, at most 255 are offered\n"), std::string::npos);
    EXPECT_EQ(CountLines(scanned.strLog), 46u);
}

TEST(StoreIndex, StoreListBytes)
{
    CTempDir dir;
    WriteFile(dir.Path() + "/a.txt", "abc");
    WriteFile(dir.Path() + "/b/c.txt", "");
    const SScanned scanned = Scan(dir.Path());

    // Starts with the number of files. Each file then adds its 20 digest bytes, one byte for the
    // path length and the path without a terminator: 26 bytes for a.txt and 28 for b/c.txt, 55 in
    // total with the count.
    std::vector<unsigned char> expected = {2};
    for (const auto& [szHex, szPath] : {std::pair{HEX_ABC, "a.txt"}, std::pair{HEX_EMPTY, "b/c.txt"}})
    {
        const std::vector<unsigned char> digest = FromHex(szHex);
        expected.insert(expected.end(), digest.begin(), digest.end());
        expected.push_back(static_cast<unsigned char>(strlen(szPath)));
        expected.insert(expected.end(), szPath, szPath + strlen(szPath));
    }
    EXPECT_EQ(StoreListBytes(*scanned.pList), expected);
}

namespace
{
// Switches on m_bKeepData, a member that derived classes can reach, so that file contents remain
// in their slots after a scan.
class CKeepingFileList : public CNetFileList
{
public:
    explicit CKeepingFileList(const char* szRoot) : CNetFileList(szRoot) { m_bKeepData = true; }
};
}

TEST(StoreIndex, KeptDataAndRepeatedScans)
{
    CTempDir dir;
    WriteFile(dir.Path() + "/one.txt", FOX);
    WriteFile(dir.Path() + "/two.txt", FOX);

    CKeepingFileList list(dir.Path().c_str());
    list.Scan();
    // Scanning again must not add the same files twice: the slot below still has 2 paths and not
    // 4.
    list.Scan();
    EXPECT_TRUE(list.IsScanned());
    const CNetFileSlot* pSlot = list.FindSlot(FromHex(HEX_FOX).data());
    ASSERT_NE(pSlot, nullptr);
    EXPECT_EQ(pSlot->GetInstances().size(), 2u);
    ASSERT_NE(pSlot->GetData(), nullptr);
    // The length is taken from GetSize, since the kept bytes are raw file content without a
    // promised terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pSlot->GetData()), pSlot->GetSize()), FOX);

    // A second build must not take the first build's keys for duplicates.
    list.BuildPathIndex(true);
    list.BuildPathIndex(true);
    EXPECT_EQ(Prefixed(list, ""), (std::vector<std::string>{"one.txt", "two.txt"}));
    pSlot = list.FindSlot(FromHex(HEX_FOX).data());
    ASSERT_NE(pSlot, nullptr);
    // Rebuilding the path index must not cost the slot any of its paths.
    EXPECT_EQ(pSlot->GetInstances().size(), 2u);
}

TEST(StoreIndex, AddFileKeepsTheFirstSizeAndFreesLaterData)
{
    // The root is only a placeholder; nothing is scanned and the files are added by hand.
    CNetFileList list("unused");
    const std::vector<unsigned char> digest = FromHex(HEX_ABC);
    // The list takes over the array, which is why the test does not delete it.
    CNetFileSlot* pFirst = list.AddFile(digest.data(), "first", new unsigned char[3]{'a', 'b', 'c'}, 3);
    CNetFileSlot* pSecond = list.AddFile(digest.data(), "second", new unsigned char[5]{}, 5);
    // An equal digest leads to the same slot. It keeps the first 3 bytes and their size, while the
    // second call contributes only its path.
    EXPECT_EQ(pFirst, pSecond);
    EXPECT_EQ(pFirst->GetSize(), 3u);
    EXPECT_EQ(memcmp(pFirst->GetData(), "abc", 3), 0);
    ASSERT_EQ(pFirst->GetInstances().size(), 2u);
    EXPECT_STREQ(pFirst->GetInstances()[1]->GetPath(), "second");
    EXPECT_EQ(list.GetSlots().size(), 1u);

    // Paths given directly are cut to their field.
    CNetFileSlot* pLong = list.AddFile(FromHex(HEX_EMPTY).data(), std::string(200, 'p').c_str(), nullptr, 0);
    // The scan skips paths over 127 characters, but a direct addition shortens them: 200 become
    // 127. This file is empty, so null data goes with size 0.
    EXPECT_EQ(std::string(pLong->GetInstances()[0]->GetPath()), std::string(127, 'p'));
}
