#include "content/customweapons.h"

// Weapon archives are recognised once the store index lists its files.
void LoadCustomWeapons(CServerFileList*) {}
