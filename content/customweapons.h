#pragma once

class CServerFileList;

// Registers the custom weapons found among the store's weapon archives.
void LoadCustomWeapons(CServerFileList* pFileList);
