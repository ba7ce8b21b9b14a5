#include "content/filedownloads.h"

// The push needs the network server's file-list send, which it does not
// offer yet; until it does a request with digests leaves the flag set.
void PushStoreFiles(int, uint16_t, const unsigned char*, int) {}
