#pragma once

#include <cstdint>

#include "core/limits.h"
#include "net/filepushkey.h"

// The one push of store files each player may have running. A record names
// the player by his network key (slot and reuse count), so a push that
// completes after its player left can never end the download of whoever
// took the slot next.
class CFilePushTracker
{
public:
    static constexpr int MAX_SLOTS = MAX_PLAYERS;

    bool IsRunning(int nSlot, int32_t nPlayerKey) const;
    // Records the push as running for that player, replacing whatever an
    // earlier occupant of the slot left.
    void Begin(int nSlot, int32_t nPlayerKey, const SFilePushKey& push);
    // True, and the record ends, when push is the one running for that
    // player; anything else changes nothing.
    bool Complete(int nSlot, int32_t nPlayerKey, const SFilePushKey& push);

private:
    struct SRecord
    {
        bool bRunning = false;
        int32_t nPlayerKey = 0;
        SFilePushKey push;
    };

    SRecord m_aRecords[MAX_SLOTS];
};
