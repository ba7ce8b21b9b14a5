/*
 * Holds the key bind table and keeps clients in step with it. SetKeyBind only changes the table
 * and raises two flags, one on the slot and one for the table; FlushKeyBinds later gathers the
 * flagged slots into one message for everyone. A newcomer gets the used slots by themselves, and
 * key reports from clients are checked against the table before plugins are told.
 */
#include "content/keybinds.h"

#include "BitStream.h"
#include "content/contentsend.h"
#include "core/pluginmanager.h"
#include "core/server.h"
#include "net/netserver.h"
#include "net/protocol.h"
#include "players/playerpool.h"

CKeyBind g_aKeyBinds[MAX_KEY_BINDS];
uint8_t g_bKeyBindsDirty;

namespace
{
// Stands where an update has its slot count, which never exceeds 50, so the two cannot be
// confused.
constexpr uint8_t KEY_BINDS_RESET = 255;

bool IsValidSlot(int nSlot)
{
    return nSlot >= 0 && nSlot < MAX_KEY_BINDS;
}

// An update holding every slot that passes fnTake, in ascending order;
// false when it holds none. Only the flush clears the dirty flags of what it
// writes: a newcomer's copy must not keep a change from everybody else.
template <typename TFn> bool BuildUpdate(RakNet::BitStream& stream, bool bClearDirty, TFn fnTake)
{
    uint8_t nCount = 0;
    // Counted in a separate pass because the count goes ahead of the entries; fnTake must pick the
    // same slots in both.
    for (const CKeyBind& bind : g_aKeyBinds)
        if (fnTake(bind))
            nCount++;
    if (nCount == 0)
        return false;
    CNetServer::WriteMessageId(stream, Protocol::ID_KEY_BINDS);
    stream.Write(nCount);
    for (int i = 0; i < MAX_KEY_BINDS; i++)
    {
        CKeyBind& bind = g_aKeyBinds[i];
        if (!fnTake(bind))
            continue;
        if (bClearDirty)
            bind.m_bDirty = 0;
        stream.Write(static_cast<uint8_t>(i));
        stream.Write(static_cast<uint8_t>(bind.m_bOnRelease ? 1 : 0));
        // Only the low byte is sent: a code of 300 travels as 44.
        stream.Write(static_cast<uint8_t>(bind.m_nKey1));
        stream.Write(static_cast<uint8_t>(bind.m_nKey2));
        stream.Write(static_cast<uint8_t>(bind.m_nKey3));
    }
    return true;
}
}

void ResetKeyBinds()
{
    // This wipes the slots' dirty flags too, so changes still waiting are dropped; a flush already
    // due then finds no slot and sends nothing.
    for (CKeyBind& bind : g_aKeyBinds)
        bind = CKeyBind{};
    RakNet::BitStream stream;
    CNetServer::WriteMessageId(stream, Protocol::ID_KEY_BINDS);
    stream.Write(KEY_BINDS_RESET);
    SendContentToAll(stream);
}

int SetKeyBind(int nSlot, bool bOnRelease, uint32_t nKey1, uint32_t nKey2, uint32_t nKey3)
{
    if (!IsValidSlot(nSlot))
        return 0;
    CKeyBind& bind = g_aKeyBinds[nSlot];
    bind.m_bOnRelease = bOnRelease ? 1 : 0;
    bind.m_nKey1 = nKey1;
    bind.m_nKey2 = nKey2;
    bind.m_nKey3 = nKey3;
    // Set even when all three codes are 0, so that clients also learn of a freed slot.
    bind.m_bDirty = 1;
    g_bKeyBindsDirty = 1;
    return 1;
}

void FlushKeyBinds()
{
    if (g_bKeyBindsDirty != 1)
        return;
    g_bKeyBindsDirty = 0;
    RakNet::BitStream stream;
    if (BuildUpdate(stream, true, [](const CKeyBind& bind) { return bind.m_bDirty != 0; }))
        SendContentToAll(stream);
}

void SendKeyBindsToPlayer(CPlayer* pPlayer)
{
    // Only what is in use: the newcomer knows no bind yet, so nothing needs clearing.
    RakNet::BitStream stream;
    if (BuildUpdate(stream, false, [](const CKeyBind& bind) { return bind.IsUsed(); }))
        SendContentToPlayer(pPlayer, stream);
}

int OnKeyBindReport(int nPlayerId, int nSlot, int nDown)
{
    CPlayerPool* pPool = g_pServer ? g_pServer->GetPlayerPool() : nullptr;
    CPlayer* pPlayer = pPool ? pPool->Get(nPlayerId) : nullptr;
    if (!pPlayer || !IsValidSlot(nSlot) || !g_aKeyBinds[nSlot].IsUsed())
        return 0;
    // Any nDown other than 1 counts as a release, which is passed on only for binds set up with
    // bOnRelease.
    if (nDown != 1 && !g_aKeyBinds[nSlot].m_bOnRelease)
        return 0;
    if (nDown == 1)
        g_pPluginManager->NotifyKeyBindPressed(pPlayer, nSlot);
    else
        g_pPluginManager->NotifyKeyBindReleased(pPlayer, nSlot);
    return 1;
}

int GetFreeKeyBindSlot()
{
    for (int i = 0; i < MAX_KEY_BINDS; i++)
        if (!g_aKeyBinds[i].IsUsed())
            return i;
    return -1;
}

int GetKeyBind(int nSlot, CKeyBind* pBind)
{
    if (!IsValidSlot(nSlot))
    {
        *pBind = CKeyBind{};
        return 0;
    }
    *pBind = g_aKeyBinds[nSlot];
    return 1;
}
