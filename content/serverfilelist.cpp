#include "content/serverfilelist.h"

CServerFileList* g_pServerFileList = nullptr;
