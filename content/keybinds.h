#pragma once

#include <cstdint>

class CPlayer;

// One bound key combination. A slot is in use while any of its three codes
// is not 0; codes are kept whole and travel as their low 8 bits.
struct CKeyBind
{
    uint8_t m_bDirty;
    uint8_t m_bOnRelease;
    uint32_t m_nKey1;
    uint32_t m_nKey2;
    uint32_t m_nKey3;

    bool IsUsed() const { return m_nKey1 != 0 || m_nKey2 != 0 || m_nKey3 != 0; }
};

constexpr int MAX_KEY_BINDS = 50;

// One table for all players, cleared at start-up; changed slots reach every
// connection once per tick (FlushKeyBinds), the whole table each newcomer.
extern CKeyBind g_aKeyBinds[MAX_KEY_BINDS];
extern uint8_t g_bKeyBindsDirty;

// Frees every slot and tells every connection at once (message 221's reset form).
void ResetKeyBinds();
// 1, or 0 for a slot outside 0..49; nothing is sent before the next flush.
int SetKeyBind(int nSlot, bool bOnRelease, uint32_t nKey1, uint32_t nKey2, uint32_t nKey3);
void FlushKeyBinds();
void SendKeyBindsToPlayer(CPlayer* pPlayer);
// A client's report of a bound key (message 183); 1 when an event fired.
int OnKeyBindReport(int nPlayerId, int nSlot, int nDown);
// The lowest free slot, or -1.
int GetFreeKeyBindSlot();
// 1, or 0 for a slot outside 0..49 (the record then reads as a free slot).
int GetKeyBind(int nSlot, CKeyBind* pBind);
