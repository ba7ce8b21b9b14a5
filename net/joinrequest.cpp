/*
 * Reads a join request into a plain struct and records in eStage how far it got, without judging
 * the values beyond the name length. Each stage is set only once its fields have been read, so a
 * caller must look at eStage before using a field.
 */
#include "net/joinrequest.h"

#include "net/payloadreader.h"

namespace
{
// A length byte and that many bytes, of which the first nKeep are kept.
void ReadSizedText(CPayloadReader& reader, char* szBuffer, uint32_t nKeep)
{
    // Stays 0 when the byte is missing, so ReadText is asked for nothing; callers learn of it from
    // Failed().
    uint8_t nLength = 0;
    reader.Read(nLength);
    reader.ReadText(szBuffer, nLength, nKeep);
}
}

void ReadJoinRequest(const unsigned char* pData, int nLength, SJoinRequestData& request)
{
    CPayloadReader reader(pData, nLength);
    request.eStage = SJoinRequestData::READ_NOTHING;
    reader.Read(request.nConstant);
    reader.Read(request.nVersion);
    if (reader.Failed())
        return;
    request.eStage = SJoinRequestData::READ_VERSION;
    reader.Read(request.nNameLength);
    if (reader.Failed())
        return;
    request.eStage = SJoinRequestData::READ_NAME_LENGTH;
    // Leaves the stage at READ_NAME_LENGTH. A name cut short ends there too, but with nNameLength
    // within the limit.
    if (request.nNameLength > SJoinRequestData::MAX_NAME_LENGTH)
        return;
    reader.ReadText(request.szName, request.nNameLength, request.nNameLength);
    if (reader.Failed())
        return;
    request.eStage = SJoinRequestData::READ_NAME;

    // From the first presence bit on, the fields are not byte-aligned.
    ReadSizedText(reader, request.szPassword, SJoinRequestData::MAX_PASSWORD_KEPT);
    reader.ReadBit(request.bHasV1);
    if (reader.Failed())
        return;
    if (request.bHasV1)
    {
        ReadSizedText(reader, request.szUniqueIdV1, SJoinRequestData::MAX_UNIQUE_ID_KEPT);
        reader.ReadBit(request.bHasV2);
        if (reader.Failed())
            return;
        if (request.bHasV2)
            ReadSizedText(reader, request.szUniqueIdV2, SJoinRequestData::MAX_UNIQUE_ID_KEPT);
        if (reader.Failed())
            return;
    }
    // Also reached when bHasV1 is false.
    request.eStage = SJoinRequestData::READ_ALL;
}
