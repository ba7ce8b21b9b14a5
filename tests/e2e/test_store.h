// The store list as the join info (174) carries it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness/wirereader.h"
#include "tools/testclient/testclient.h"

namespace StoreTest
{
// (path, raw 20-byte digest) in list order; the reader fails on a list that
// does not fill the rest of the message exactly.
inline std::vector<std::pair<std::string, std::string>> StoreListOf(const SReceived& joinInfo, bool* pWellFormed)
{
    CWireReader reader(joinInfo.payload);
    reader.Bytes(4 + 16);
    reader.ShortText();
    reader.ShortText();
    std::vector<std::pair<std::string, std::string>> entries;
    const int nCount = reader.U8();
    for (int i = 0; i < nCount; i++)
    {
        const std::string strDigest = reader.Bytes(20);
        entries.emplace_back(reader.ShortText(), strDigest);
    }
    if (pWellFormed)
        *pWellFormed = !reader.Failed() && reader.Remaining() == 0;
    return entries;
}
}
