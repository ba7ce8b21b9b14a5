#pragma once

class CPlayer;

// Key binds: cleared at start-up; changed binds are sent once per tick, and
// a joining player receives message 221 when binds exist.
void ResetKeyBinds();
void FlushKeyBinds();
void SendKeyBindsToPlayer(CPlayer* pPlayer);
// A client's report of a bound key (message 183); 1 when an event fired.
int OnKeyBindReport(int nPlayerId, int nBindId, int nDown);
