#pragma once

#include "core/utils.h"

// The index of everything below the store folder that clients may download.
class CServerFileList
{
public:
    explicit CServerFileList(const char* szRoot) { BoundedStrCopy(m_szRoot, szRoot, sizeof(m_szRoot)); }

    const char* GetRoot() const { return m_szRoot; }

private:
    char m_szRoot[260];
};

extern CServerFileList* g_pServerFileList;
