#pragma once

#include <cstdint>

// Store files a client asked for by digest (message 184): the digests the
// store holds are pushed to him on the file channel, and his downloading
// flag clears when the push completes.
void PushStoreFiles(int nPlayerId, uint16_t nSetId, const unsigned char* pDigests, int nCount);
