#include "net/joinrequest.h"

#include "net/payloadreader.h"

namespace
{
// A length byte and that many bytes, of which the first nKeep are kept.
bool ReadSizedText(CPayloadReader& reader, char* szBuffer, uint32_t nKeep)
{
    uint8_t nLength;
    return reader.Read(nLength) && reader.ReadText(szBuffer, nLength, nKeep);
}
}

void ReadJoinRequest(const unsigned char* pData, int nLength, SJoinRequestData& request)
{
    CPayloadReader reader(pData, nLength);
    request.eStage = SJoinRequestData::READ_NOTHING;
    if (!reader.Read(request.nConstant) || !reader.Read(request.nVersion))
        return;
    request.eStage = SJoinRequestData::READ_VERSION;
    if (!reader.Read(request.nNameLength))
        return;
    request.eStage = SJoinRequestData::READ_NAME_LENGTH;
    if (request.nNameLength > SJoinRequestData::MAX_NAME_LENGTH ||
        !reader.ReadText(request.szName, request.nNameLength, request.nNameLength))
        return;
    request.eStage = SJoinRequestData::READ_NAME;

    // From the first presence bit on, the fields are not byte-aligned.
    if (!ReadSizedText(reader, request.szPassword, SJoinRequestData::MAX_PASSWORD_KEPT) ||
        !reader.ReadBit(request.bHasV1))
        return;
    if (request.bHasV1)
    {
        if (!ReadSizedText(reader, request.szUniqueIdV1, SJoinRequestData::MAX_UNIQUE_ID_KEPT) ||
            !reader.ReadBit(request.bHasV2))
            return;
        if (request.bHasV2 && !ReadSizedText(reader, request.szUniqueIdV2, SJoinRequestData::MAX_UNIQUE_ID_KEPT))
            return;
    }
    request.eStage = SJoinRequestData::READ_ALL;
}
