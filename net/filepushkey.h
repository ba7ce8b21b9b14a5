#pragma once

#include <cstdint>
#include <cstring>

#include "RakNetTypes.h"

// One push of files to one connection: RakNet names a push by the
// recipient's address and the set id the client chose, and reports its
// completion the same way.
struct SFilePushKey
{
    RakNet::SystemAddress address;
    uint16_t nSetId = 0;

    bool operator==(const SFilePushKey& other) const { return address == other.address && nSetId == other.nSetId; }

    // The completion message carries the key as its payload.
    bool FromPayload(const unsigned char* pData, int nLength)
    {
        if (!pData || nLength != PayloadSize())
            return false;
        memcpy(static_cast<void*>(this), pData, sizeof(SFilePushKey));
        return true;
    }
    const unsigned char* AsPayload() const { return reinterpret_cast<const unsigned char*>(this); }
    static int PayloadSize() { return static_cast<int>(sizeof(SFilePushKey)); }
};
