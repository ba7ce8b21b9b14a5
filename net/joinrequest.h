#pragma once

#include <cstdint>

#include "net/protocol.h"

// The fields of a join request, read as far as the payload allows. Reading
// stops early at a short payload and after an over-long name length, so the
// handshake can check what arrived in its own order.
struct SJoinRequestData
{
    static constexpr uint32_t MAX_NAME_LENGTH = Protocol::MAX_JOIN_NAME_LENGTH;
    static constexpr uint32_t MAX_PASSWORD_KEPT = 63;
    static constexpr uint32_t MAX_UNIQUE_ID_KEPT = 40;

    enum EStage
    {
        READ_NOTHING,     // not even constant and version
        READ_VERSION,     // constant and version
        READ_NAME_LENGTH, // ... and the name length
        READ_NAME,        // ... and the name
        READ_ALL          // every field the request carries
    };

    EStage eStage = READ_NOTHING;
    uint32_t nConstant = 0;
    uint32_t nVersion = 0;
    uint8_t nNameLength = 0;
    char szName[MAX_NAME_LENGTH + 1] = "";
    char szPassword[MAX_PASSWORD_KEPT + 1] = "";
    bool bHasV1 = false;
    char szUniqueIdV1[MAX_UNIQUE_ID_KEPT + 1] = "";
    bool bHasV2 = false;
    char szUniqueIdV2[MAX_UNIQUE_ID_KEPT + 1] = "";
};

void ReadJoinRequest(const unsigned char* pData, int nLength, SJoinRequestData& request);
