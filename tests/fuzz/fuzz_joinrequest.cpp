// The join request reader on arbitrary payloads: no read past the payload,
// and every text terminated within its buffer (strlen runs under ASan).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "net/joinrequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    SJoinRequestData request;
    ReadJoinRequest(pData, static_cast<int>(nSize > 0x7FFFFFFF ? 0x7FFFFFFF : nSize), request);
    volatile size_t nTotal = strlen(request.szName) + strlen(request.szPassword) + strlen(request.szUniqueIdV1) +
                             strlen(request.szUniqueIdV2);
    (void)nTotal;
    return 0;
}
