#pragma once

// The stream core's hooks and viewer visitors: an entity created, moved,
// re-worlded, respawned or removed is judged against every player at once; a
// player who joins, leaves or dies has his view set up, released or cut; and
// the senders of state changes visit an entity's viewers. Part of TStreamCore
// (streamstate.h). The server's named hooks (CStreamer::OnPickupChanged and
// its kin) come here.

#include "streaming/streamstate.h"

// OnVehicleChanged, OnPickupChanged, OnObjectChanged, OnCheckpointChanged,
// OnSphereChanged: created, moved, changed world or respawned.
template <class TEnv> template <class K> void TStreamCore<TEnv>::OnEntityChanged(typename K::Entity* pEntity)
{
    static_assert(K::LIST != PlayerKind::LIST, "players are re-judged through UpdatePlayerNow");
    if (!pEntity || pEntity->IsDeletePending())
        return;
    Refresh<K>(*pEntity);
    if constexpr (K::SEATED)
        OnVehicleChanged(pEntity);
    else
        OnPlainChanged<K>(pEntity);
}

template <class TEnv> template <class K> void TStreamCore<TEnv>::OnPlainChanged(typename K::Entity* pEntity)
{
    const int nEntity = K::GetID(*pEntity);
    const CVector vecPosition = K::GetPosition(*pEntity);
    const int nWorld = K::GetWorld(*pEntity);
    for (int nViewer = 0; nViewer < MAX_VIEWERS; nViewer++)
    {
        Player* pViewer = FindLivePlayer(nViewer);
        if (!pViewer)
            continue;
        if (!OwnerAllows<K>(pViewer, *pEntity))
            continue;
        const bool bWorld = WorldAllows<K>(pViewer, nWorld);
        if (IsStreamedId<K>(nViewer, nEntity))
        {
            if (!bWorld || !IsInRangeOfPlayerOrTarget(pViewer, vecPosition, K::OUT_DISTANCE))
                StreamOut<K>(pViewer, pEntity);
        }
        else if (bWorld && IsInRangeOfPlayerOrTarget(pViewer, vecPosition, K::IN_DISTANCE))
            StreamIn<K>(pViewer, pEntity);
    }
}

// Seat releases run plugin code that may delete the vehicle: it is looked
// up again after each. The sync controller is checked again after the
// re-stream, which may have taken the vehicle from him.
template <class TEnv> void TStreamCore<TEnv>::OnVehicleChanged(Vehicle* pVehicle)
{
    using K = VehicleKind;
    const int nVehicle = K::GetID(*pVehicle);
    for (int nSeat = 0; nSeat < K::SEAT_COUNT; nSeat++)
    {
        Player* pOccupant = FindLivePlayer(K::GetSeatPlayer(*pVehicle, nSeat));
        if (!pOccupant || pOccupant->GetWorld() == K::GetWorld(*pVehicle))
            continue;
        K::LeaveSeat(m_Env, *pOccupant);
        if (FindLive<K>(nVehicle) != pVehicle)
            return;
    }
    if (!ReassignIfControllerLacks(pVehicle, nVehicle))
        return;
    Refresh<K>(*pVehicle);
    const CVector vecPosition = K::GetPosition(*pVehicle);
    const int nWorld = K::GetWorld(*pVehicle);
    for (int nViewer = 0; nViewer < MAX_VIEWERS; nViewer++)
    {
        Player* pViewer = FindLivePlayer(nViewer);
        if (!pViewer)
            continue;
        const bool bSameWorld = pViewer->GetWorld() == nWorld;
        if (IsStreamedId<K>(nViewer, nVehicle))
        {
            if (pViewer->GetSeatVehicleID() != nVehicle &&
                !(bSameWorld && IsInRangeOfPlayerOrTarget(pViewer, vecPosition, K::OUT_DISTANCE)))
                StreamOut<K>(pViewer, pVehicle);
        }
        else if (bSameWorld && IsInRangeOfPlayerOrTarget(pViewer, vecPosition, K::IN_DISTANCE))
            StreamIn<K>(pViewer, pVehicle);
    }
    ReassignIfControllerLacks(pVehicle, nVehicle);
}

// False when the hand-over removed the vehicle.
template <class TEnv> bool TStreamCore<TEnv>::ReassignIfControllerLacks(Vehicle* pVehicle, int nVehicle)
{
    using K = VehicleKind;
    const int nController = K::GetSyncController(*pVehicle);
    if (!FindLivePlayer(nController) || IsStreamedId<K>(nController, nVehicle))
        return true;
    K::ReassignSync(m_Env, *pVehicle);
    return FindLive<K>(nVehicle) == pVehicle;
}

// OnVehicleRemoved, OnPickupRemoved, OnObjectRemoved, OnCheckpointRemoved,
// OnSphereRemoved: the entity is going away, out for everybody who has it.
template <class TEnv> template <class K> void TStreamCore<TEnv>::OnEntityRemoved(typename K::Entity* pEntity)
{
    static_assert(K::LIST != PlayerKind::LIST, "players leave through OnPlayerRemoved");
    if (!pEntity)
        return;
    const int nEntity = K::GetID(*pEntity);
    if constexpr (K::SEATED)
    {
        K::ClearSyncController(m_Env, *pEntity);
        for (int nSeat = 0; nSeat < K::SEAT_COUNT; nSeat++)
            if (Player* pOccupant = FindLivePlayer(K::GetSeatPlayer(*pEntity, nSeat)))
                K::LeaveSeat(m_Env, *pOccupant);
    }
    for (int nViewer = 0; nViewer < MAX_VIEWERS; nViewer++)
    {
        if (!IsStreamedId<K>(nViewer, nEntity))
            continue;
        // The entity is gone either way: a bit left set would be inherited
        // by the next entity in its slot.
        Player* pViewer = FindLivePlayer(nViewer);
        if (!pViewer)
            Unmark<K>(nViewer, nEntity);
        else if constexpr (K::SEATED)
            OnVehicleRemovedStreamOut(pEntity, pViewer);
        else
            StreamOut<K>(pViewer, pEntity);
    }
}

// A seat can still hold a player who did not leave it, one who is about to
// go away himself. The viewer must not keep the vehicle, nor a player in a
// vehicle he does not know: such occupants go out for him first.
template <class TEnv> void TStreamCore<TEnv>::OnVehicleRemovedStreamOut(Vehicle* pVehicle, Player* pViewer)
{
    using K = VehicleKind;
    const int nViewer = pViewer->GetID();
    for (int nSeat = 0; nSeat < K::SEAT_COUNT; nSeat++)
    {
        const int nOccupant = K::GetSeatPlayer(*pVehicle, nSeat);
        if (!IsStreamedId<PlayerKind>(nViewer, nOccupant))
            continue;
        if (Player* pOccupant = m_Env.FindPlayer(nOccupant))
            StreamOut<PlayerKind>(pViewer, pOccupant);
        else
            Unmark<PlayerKind>(nViewer, nOccupant);
    }
    if (!StreamOut<K>(pViewer, pVehicle))
        Unmark<K>(nViewer, K::GetID(*pVehicle));
}

// A new player takes the slot: nothing of the slot's previous owner may
// survive, neither his own rows and list nor anybody seeing the slot.
template <class TEnv> void TStreamCore<TEnv>::OnPlayerCreated(Player* pPlayer)
{
    if (!pPlayer || !IsViewerId(pPlayer->GetID()))
        return;
    const int nId = pPlayer->GetID();
    PlayerState& players = State<PlayerKind>();
    for (int nOther = 0; nOther < MAX_VIEWERS; nOther++)
    {
        ClearBit(players.m_aSees[nOther], nId);
        Unlink(&players.m_aNodes[nId][nOther]);
        Unlink(&players.m_aNodes[nOther][nId]);
    }
    ClearRow<PlayerKind>(nId);
    ClearRow<VehicleKind>(nId);
    ClearRow<PickupKind>(nId);
    ClearRow<ObjectKind>(nId);
    ClearRow<CheckpointKind>(nId);
    ClearRow<SphereKind>(nId);
}

// OnPlayerRemoved: he is streamed out for everybody and everything is
// streamed out for him.
template <class TEnv> void TStreamCore<TEnv>::OnPlayerRemoved(Player* pPlayer)
{
    if (!pPlayer || !IsViewerId(pPlayer->GetID()))
        return;
    const int nId = pPlayer->GetID();
    PlayerState& players = State<PlayerKind>();

    for (int nSeen = 0; nSeen < MAX_VIEWERS; nSeen++)
    {
        Unlink(&players.m_aNodes[nSeen][nId]);
        if (!TestBit(players.m_aSees[nId], nSeen))
            continue;
        Player* pSeen = FindLivePlayer(nSeen);
        if (pSeen && pSeen != pPlayer)
            StreamOut<PlayerKind>(pPlayer, pSeen);
        else
            Unmark<PlayerKind>(nId, nSeen);
    }

    CStreamNode* pHead = players.m_aLists[nId].GetHead();
    while (pHead->m_pNext != pHead)
    {
        CStreamNode* pNode = pHead->m_pNext;
        const int nViewer = pNode->m_nID;
        Unlink(pNode);
        if (!IsStreamedId<PlayerKind>(nViewer, nId))
            continue;
        Player* pViewer = FindLivePlayer(nViewer);
        if (pViewer && pViewer != pPlayer)
            StreamOut<PlayerKind>(pViewer, pPlayer);
        else
            Unmark<PlayerKind>(nViewer, nId);
    }
    ClearRow<PlayerKind>(nId);

    ReleaseAll<VehicleKind>(pPlayer);
    ReleaseAll<ObjectKind>(pPlayer);
    ReleaseAll<PickupKind>(pPlayer);
    ReleaseAll<CheckpointKind>(pPlayer);
    ReleaseAll<SphereKind>(pPlayer);
    ReassignSyncOf(nId);
}

// He leaves the server: as OnPlayerRemoved, and what he owned goes out for
// everybody who has it (a spectator near it); nobody gets it again.
template <class TEnv> void TStreamCore<TEnv>::OnPlayerLeft(Player* pPlayer)
{
    OnPlayerRemoved(pPlayer);
    if (!pPlayer || !IsViewerId(pPlayer->GetID()))
        return;
    ReleaseOwnedBy<CheckpointKind>(pPlayer->GetID(), pPlayer->GetKey());
    ReleaseOwnedBy<SphereKind>(pPlayer->GetID(), pPlayer->GetKey());
}

template <class TEnv> template <class K> void TStreamCore<TEnv>::ReleaseOwnedBy(int nOwner, int32_t nOwnerKey)
{
    const auto& mirror = State<K>().m_Mirror;
    for (int nEntity = 0; nEntity < K::ID_COUNT; nEntity++)
    {
        if (mirror.GetOwner(nEntity) != nOwner || mirror.GetOwnerKey(nEntity) != nOwnerKey)
            continue;
        for (int nViewer = 0; nViewer < MAX_VIEWERS; nViewer++)
            if (IsStreamedId<K>(nViewer, nEntity))
                if (Player* pViewer = FindLivePlayer(nViewer))
                    StreamOutFound<K>(pViewer, nEntity);
    }
}

// Everything of the kind he has goes out for him, in id order. He sees no
// player any more, so no vehicle is refused.
template <class TEnv> template <class K> void TStreamCore<TEnv>::ReleaseAll(Player* pPlayer)
{
    const int nId = pPlayer->GetID();
    const uint32_t* pSees = State<K>().m_aSees[nId];
    ForEachHeldWord<K>(nId,
                       [&](int w)
                       {
                           for (uint32_t nBits = pSees[w]; nBits; nBits &= nBits - 1)
                           {
                               const int nEntity = w * 32 + StreamSweep::LowestBit(nBits);
                               typename K::Entity* pEntity = FindLive<K>(nEntity);
                               if (!pEntity || !StreamOut<K>(pPlayer, pEntity))
                                   Unmark<K>(nId, nEntity);
                           }
                       });
    ClearRow<K>(nId);
}

// OnPlayerDied: without a spectate target he keeps nothing; with one he keeps
// what lies near the target and disappears for everybody else.
template <class TEnv> void TStreamCore<TEnv>::OnPlayerDied(Player* pPlayer)
{
    if (!pPlayer || !IsViewerId(pPlayer->GetID()))
        return;
    if (pPlayer->GetSpectateTarget() == Streaming::NO_PLAYER_ID)
    {
        OnPlayerRemoved(pPlayer);
        return;
    }
    const int nId = pPlayer->GetID();
    PlayerState& players = State<PlayerKind>();
    for (int nSeen = 0; nSeen < MAX_VIEWERS; nSeen++)
    {
        if (!TestBit(players.m_aSees[nId], nSeen))
            continue;
        Player* pSeen = FindLivePlayer(nSeen);
        if (pSeen && !IsInRangeOfTarget(pPlayer, pSeen->GetPosition(), PlayerKind::OUT_DISTANCE))
            StreamOut<PlayerKind>(pPlayer, pSeen);
    }
    const CStreamNode* pHead = players.m_aLists[nId].GetHead();
    for (const CStreamNode* pNode = pHead->m_pNext; pNode != pHead; pNode = pNode->m_pNext)
    {
        Player* pViewer = FindLivePlayer(pNode->m_nID);
        if (pViewer && IsStreamedId<PlayerKind>(pNode->m_nID, nId))
            StreamOut<PlayerKind>(pViewer, pPlayer);
    }
    StreamOutOfReach<VehicleKind>(pPlayer, true);
    StreamOutOfReach<ObjectKind>(pPlayer, true);
    StreamOutOfReach<PickupKind>(pPlayer, true);
    StreamOutOfReach<CheckpointKind>(pPlayer, true);
    StreamOutOfReach<SphereKind>(pPlayer, true);
    ReassignSyncOf(nId);
}

template <class TEnv> void TStreamCore<TEnv>::ReassignSyncOf(int nPlayerId)
{
    using K = VehicleKind;
    K::ForEachLive(m_Env,
                   [this, nPlayerId](Vehicle& vehicle)
                   {
                       if (!vehicle.IsDeletePending() && K::GetSyncController(vehicle) == nPlayerId)
                           K::ReassignSync(m_Env, vehicle);
                   });
}

// fn(viewer) for every live player who has the entity streamed in. For a
// player the walk follows his viewer list, newest viewer first; fn must not
// prune that list. For the other kinds it runs over ids 0..99.
template <class TEnv> template <class K, class TFn>
void TStreamCore<TEnv>::ForEachViewer(typename K::Entity* pEntity, TFn&& fn)
{
    if (!pEntity)
        return;
    const int nEntity = K::GetID(*pEntity);
    if (!IsEntityId<K>(nEntity))
        return;
    if constexpr (K::LIST == PlayerKind::LIST)
    {
        PruneViewers(nEntity);
        CStreamNode* pHead = State<PlayerKind>().m_aLists[nEntity].GetHead();
        for (CStreamNode* pNode = pHead->m_pNext; pNode != pHead; pNode = pNode->m_pNext)
            if (Player* pViewer = FindLivePlayer(pNode->m_nID))
                fn(pViewer);
    }
    else
    {
        for (int nViewer = 0; nViewer < MAX_VIEWERS; nViewer++)
            if (IsStreamedId<K>(nViewer, nEntity))
                if (Player* pViewer = FindLivePlayer(nViewer))
                    fn(pViewer);
    }
}
