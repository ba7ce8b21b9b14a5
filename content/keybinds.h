#pragma once

class CPlayer;

// Key binds: cleared at start-up; changed binds are sent once per tick, and
// a joining player receives message 221 when binds exist.
void ResetKeyBinds();
void FlushKeyBinds();
void SendKeyBindsToPlayer(CPlayer* pPlayer);
