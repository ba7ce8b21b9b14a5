#pragma once

#include <cstdint>

struct SFilePushKey;

// Store files a client asked for by digest (message 184): the digests the
// store holds, in files unchanged since the server indexed them, are pushed
// to him on the file channel. While one push to him runs, further requests
// are ignored.
void PushStoreFiles(int nPlayerId, uint16_t nSetId, const unsigned char* pDigests, int nCount);

// A push completed: true when it is the one running for the player of that
// slot and key, whose download has then ended.
bool CompleteStoreFilePush(int nPlayerId, int32_t nPlayerKey, const SFilePushKey& push);
