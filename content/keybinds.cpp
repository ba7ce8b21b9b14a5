#include "content/keybinds.h"

// No bind exists until plugins create one, so there is nothing to clear or send.
void ResetKeyBinds() {}
void FlushKeyBinds() {}
void SendKeyBindsToPlayer(CPlayer*) {}
int OnKeyBindReport(int, int, int)
{
    return 0;
}
