#pragma once

// Key binds: cleared at start-up; changed binds are sent once per tick.
void ResetKeyBinds();
void FlushKeyBinds();
