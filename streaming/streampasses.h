#pragma once

// The stream core's passes: one player's full evaluation (UpdatePlayer), the
// per-tick step of the two round-robin passes (Process) and the vehicle sync
// candidate search. Part of TStreamCore (streamstate.h).
//
// An evaluation tests what he has streamed in of each entity kind (its seen
// row, word by word: a word with many ids 32 at a time, one with few id by
// id) against the out distance of his reach, and then answers the grid
// queries around him and his target from the kind's mirror. Two ways give
// the query's answer. When the query's cells hold few of the kind's
// entities, the cells' runs of ids are walked, one run per grid row; when
// they hold many, every filed entity of the kind is swept in id order, 32 at
// a time, which costs no more than testing the kind in full. The stream
// messages of one walk or query go out in id order; players keep the grid's
// own order.

#include "core/clock.h"
#include "streaming/streamstate.h"

template <class TEnv> template <class K>
typename TStreamCore<TEnv>::SView TStreamCore<TEnv>::ViewOf(const Player* pPlayer, bool bOwn, bool bTarget)
{
    SView view;
    if (bOwn)
    {
        const SReach reach = ReachOf(pPlayer);
        view.bOwn = reach.bActive;
        view.vecAt = reach.vecAt;
        reach.AddTo(view.points);
        reach.AddTo(view.ownPoints);
    }
    if (bTarget)
        TargetReachOf(pPlayer).AddTo(view.points);
    WorldsOf<K>(pPlayer, view.worlds);
    view.lanes.Set(view.points, &view.worlds);
    view.anyWorld.Set(view.points, nullptr);
    return view;
}

// His own and his target's view, for the kind's world rule.
template <class TEnv> template <class K>
const typename TStreamCore<TEnv>::SView& TStreamCore<TEnv>::EvaluationView(Player* pPlayer, SEvaluation& evaluation)
{
    SEvaluationView& taken = evaluation.aViews[K::WORLD_RULE == EStreamWorldRule::SAME ? 0 : 1];
    if (!taken.bTaken || taken.nCalls != m_nOutsideCalls)
    {
        taken.view = ViewOf<K>(pPlayer, true, true);
        taken.nCalls = m_nOutsideCalls;
        taken.bTaken = true;
    }
    return taken.view;
}

// One full evaluation: his streamed sets first, in the order objects,
// pickups, his viewers, vehicles, checkpoints, spheres; then what lies near
// him and near the player he spectates.
template <class TEnv> void TStreamCore<TEnv>::UpdatePlayer(Player* pPlayer)
{
    if (!pPlayer || pPlayer->IsDeletePending() || !IsViewerId(pPlayer->GetID()))
        return;
    SEvaluation evaluation;
    JudgeAndStreamOut<ObjectKind>(pPlayer, evaluation);
    JudgeAndStreamOut<PickupKind>(pPlayer, evaluation);
    WalkViewers(pPlayer);
    DropPlayersOfOtherWorlds(pPlayer);
    if (!WalkVehicles(pPlayer, evaluation))
        return;
    JudgeAndStreamOut<CheckpointKind>(pPlayer, evaluation);
    JudgeAndStreamOut<SphereKind>(pPlayer, evaluation);
    if (pPlayer->IsSpawned())
        QueryAll<false>(pPlayer, pPlayer->GetPosition(), &evaluation);
    // A target who is not spawned is in range of nothing.
    const Player* pTarget = FindLivePlayer(pPlayer->GetSpectateTarget());
    if (pTarget && pTarget->IsSpawned())
        QueryAll<true>(pPlayer, pTarget->GetPosition(), nullptr);
}

// Of the ids nIds in word nWord, those within the range of the view's points
// and (with bWorlds) in its worlds. A few ids are tested one by one, many 32
// at a time.
template <class TEnv> template <class K> inline uint32_t
TStreamCore<TEnv>::InReach(int nWord, uint32_t nIds, const SView& view, float fRangeSquared, bool bWorlds)
{
    const auto& mirror = State<K>().m_Mirror;
    const int nBase = nWord * 32;
    // Two bits or fewer: one by one.
    const uint32_t nRest = nIds & (nIds - 1);
    if (nRest & (nRest - 1) && StreamSweep::CountBits(nIds) >= Streaming::SWEEP_WORD_FROM)
        return nIds & mirror.ReachMask(nWord, view.points, fRangeSquared, bWorlds ? &view.worlds : nullptr);
    const StreamSweep::SLanes& lanes = bWorlds ? view.lanes : view.anyWorld;
    uint32_t nMask = 0;
    for (uint32_t nBits = nIds; nBits; nBits &= nBits - 1)
    {
        const int nBit = StreamSweep::LowestBit(nBits);
        if (lanes.Reaches(mirror.Places()[nBase + nBit], fRangeSquared))
            nMask |= 1u << nBit;
    }
    return nMask;
}

// Lists in outs the words of the viewer's seen row that hold an id,
// ascending.
template <class TEnv> template <class K>
void TStreamCore<TEnv>::ListHeldWords(int nViewer, TOuts<TEntityState<K>::WORDS>& outs)
{
    outs.nHeld = 0;
    ForEachHeldWord<K>(nViewer, [&](int w) { outs.anHeld[outs.nHeld++] = static_cast<uint16_t>(w); });
}

// Of the ids of pTest in the held words (delete-pending entities aside),
// adds to outs those beyond fRangeSquared of the view's points or (with
// bWorlds) outside its worlds, and then lists the words of outs with any.
// Words with many ids are tested 32 at a time; the ids of the others are
// gathered first with their records fetched ahead, so that the memory reads
// of scattered ids overlap.
template <class TEnv> template <class K> void TStreamCore<TEnv>::AddOutOfReach(const SView& view, float fRangeSquared,
                                                                               bool bWorlds, const uint32_t* pTest,
                                                                               TOuts<TEntityState<K>::WORDS>& outs)
{
    constexpr int WORDS = TEntityState<K>::WORDS;
    const auto& mirror = State<K>().m_Mirror;
    const StreamSweep::SPlace* pPlaces = mirror.Places();
    uint16_t anFew[WORDS * 32];
    int nFew = 0;
    for (int i = 0; i < outs.nHeld; i++)
    {
        const int w = outs.anHeld[i];
        const uint32_t nSeen = pTest[w] & ~mirror.GetPending(w);
        const uint32_t nRest = nSeen & (nSeen - 1);
        if (nRest & (nRest - 1) && StreamSweep::CountBits(nSeen) >= Streaming::SWEEP_WORD_FROM)
        {
            outs.aWords[w] |=
                nSeen & ~mirror.ReachMask(w, view.points, fRangeSquared, bWorlds ? &view.worlds : nullptr);
            continue;
        }
        for (uint32_t nBits = nSeen; nBits; nBits &= nBits - 1)
        {
            const int nId = w * 32 + StreamSweep::LowestBit(nBits);
            __builtin_prefetch(&pPlaces[nId]);
            anFew[nFew++] = static_cast<uint16_t>(nId);
        }
    }
    const StreamSweep::SLanes& lanes = bWorlds ? view.lanes : view.anyWorld;
    for (int i = 0; i < nFew; i++)
    {
        const int nId = anFew[i];
        const uint32_t nGone = lanes.Reaches(pPlaces[nId], fRangeSquared) ? 0u : 1u;
        outs.aWords[nId >> 5] |= nGone << (nId & 31);
    }
    outs.nWords = 0;
    for (int i = 0; i < outs.nHeld; i++)
        if (outs.aWords[outs.anHeld[i]])
            outs.anWords[outs.nWords++] = outs.anHeld[i];
}

// Of what the seen row holds, what lies beyond fRangeSquared of the view's
// points or (with bWorlds) outside its worlds.
template <class TEnv> template <class K> void TStreamCore<TEnv>::OutOfReach(int nViewer, const SView& view,
                                                                            float fRangeSquared, bool bWorlds,
                                                                            TOuts<TEntityState<K>::WORDS>& outs)
{
    ListHeldWords<K>(nViewer, outs);
    for (int i = 0; i < outs.nHeld; i++)
        outs.aWords[outs.anHeld[i]] = 0;
    AddOutOfReach<K>(view, fRangeSquared, bWorlds, State<K>().m_aSees[nViewer], outs);
}

template <class TEnv> template <class K>
void TStreamCore<TEnv>::StreamOutAll(Player* pPlayer, const TOuts<TEntityState<K>::WORDS>& outs)
{
    for (int i = 0; i < outs.nWords; i++)
    {
        const int w = outs.anWords[i];
        for (uint32_t nOut = outs.aWords[w]; nOut; nOut &= nOut - 1)
            StreamOutFound<K>(pPlayer, w * 32 + StreamSweep::LowestBit(nOut));
    }
}

// Out what he no longer has in range (of himself or his target) or in his
// worlds; with bTargetOnly, what is not near his target, worlds aside.
template <class TEnv> template <class K> void TStreamCore<TEnv>::StreamOutOfReach(Player* pPlayer, bool bTargetOnly)
{
    constexpr float OUT_SQUARED = K::OUT_DISTANCE * K::OUT_DISTANCE;
    const SView view = ViewOf<K>(pPlayer, !bTargetOnly, true);
    TOuts<TEntityState<K>::WORDS> outs;
    OutOfReach<K>(pPlayer->GetID(), view, OUT_SQUARED, !bTargetOnly, outs);
    StreamOutAll<K>(pPlayer, outs);
}

// What of the kind goes out for him (as StreamOutOfReach finds it) and what
// his own grid query will stream in (as Query finds it, owners aside), in one
// walk over the query's cells: what he has there is judged from the cells'
// records in memory order, four at a time, what he has elsewhere id by id.
template <class TEnv> template <class K> void TStreamCore<TEnv>::Judge(const SView& view, int nViewer, TFinds<K>& finds)
{
    constexpr int WORDS = TEntityState<K>::WORDS;
    constexpr float OUT_SQUARED = K::OUT_DISTANCE * K::OUT_DISTANCE;
    constexpr int COLUMNS = Streaming::GRID_CELLS;
    TEntityState<K>& state = State<K>();
    const auto& mirror = state.m_Mirror;
    const uint32_t* pSees = state.m_aSees[nViewer];
    finds.nCalls = m_nOutsideCalls;
    finds.bOwnIn = false;
    // Not spawned: in range of nothing.
    const SBox box = BoxAround<K>(view.vecAt);
    if (!view.bOwn || IsDense<K>(box))
    {
        OutOfReach<K>(nViewer, view, OUT_SQUARED, true, finds.outs);
        if (!view.bOwn)
            return;
        finds.bOwnIn = true;
        finds.nOwnInLow = 0;
        finds.nOwnInHigh = WORDS - 1;
        SweepIns<K>(pSees, view.ownPoints, view.worlds, box, finds.aOwnIn);
        return;
    }
    finds.bOwnIn = true;
    const StreamSweep::SPlace* pPlaces = mirror.CellPlaces();
    const uint32_t* pHeldAt = mirror.HeldAt(nViewer);
    // The cells' records and his bits for them are asked for at once, rather
    // than one grid row after another: a grid row's run of a spread world
    // fits in four lines.
    for (int r = box.nRow0; r <= box.nRow1; r++)
    {
        const int nBegin = mirror.GetCellStart(r * COLUMNS + box.nColumn0);
        StreamSweep::PrefetchLines<4>(pPlaces + nBegin);
        StreamSweep::PrefetchLines<1>(pHeldAt + (nBegin >> 5));
    }
    memset(finds.outs.aWords, 0, sizeof(finds.outs.aWords));
    finds.outs.nWords = 0;
    int nJudged = 0;
    switch (view.points.nCount)
    {
    case 1:
        nJudged = WalkCells<K, 1>(view, box, pHeldAt, finds);
        break;
    case 2:
        nJudged = WalkCells<K, 2>(view, box, pHeldAt, finds);
        break;
    case 3:
        nJudged = WalkCells<K, 3>(view, box, pHeldAt, finds);
        break;
    default:
        nJudged = WalkCells<K, 4>(view, box, pHeldAt, finds);
        break;
    }
    // Everything he holds lay in the cells: nothing is left.
    if (nJudged == state.m_anHeldCount[nViewer])
        return;
    // Seldom: what he holds outside the box's cells is judged id by id.
    ListHeldWords<K>(nViewer, finds.outs);
    uint32_t aRest[WORDS];
    for (int i = 0; i < finds.outs.nHeld; i++)
    {
        const int w = finds.outs.anHeld[i];
        aRest[w] = pSees[w] & ~StreamSweep::CellMask(mirror.Columns() + w * 32, mirror.Rows() + w * 32, box.nColumn0,
                                                     box.nColumn1, box.nRow0, box.nRow1);
    }
    AddOutOfReach<K>(view, OUT_SQUARED, true, aRest, finds.outs);
}

// Judge's walk of the cells, for a view of N_POINTS points: what he has
// there is judged (into the outs if gone), what he lacks and has near
// himself goes into the finds. Most records need only the first step: held
// and kept, or neither held nor near. The few others of an evaluation take
// the second. Up to three records past a run are read too and count for
// nothing. Answers how many of the records he holds; the outs get their
// word list.
template <class TEnv> template <class K, int N_POINTS>
int TStreamCore<TEnv>::WalkCells(const SView& view, const SBox& box, const uint32_t* pHeldAt, TFinds<K>& finds)
{
    constexpr int WORDS = TEntityState<K>::WORDS;
    constexpr float OUT_SQUARED = K::OUT_DISTANCE * K::OUT_DISTANCE;
    constexpr float IN_SQUARED = K::IN_DISTANCE * K::IN_DISTANCE;
    constexpr int COLUMNS = Streaming::GRID_CELLS;
    const auto& mirror = State<K>().m_Mirror;
    const uint16_t* pIds = mirror.CellIds();
    const StreamSweep::SPlace* pPlaces = mirror.CellPlaces();
    // aOwnIn is written only between its lowest and highest find.
    int nLow = WORDS, nHigh = -1;
    int nJudged = 0;
    const StreamSweep::TFourTest<N_POINTS> test(view.points, view.ownPoints.nCount, view.worlds, OUT_SQUARED,
                                                IN_SQUARED);
    for (int r = box.nRow0; r <= box.nRow1; r++)
    {
        const int nEnd = mirror.GetCellStart(r * COLUMNS + box.nColumn1 + 1);
        for (int nSlot = mirror.GetCellStart(r * COLUMNS + box.nColumn0); nSlot < nEnd; nSlot += 4)
        {
            const uint32_t nTested = test.Test(pPlaces + nSlot);
            uint32_t nHeld = StreamSweep::FourBitsAt(pHeldAt, nSlot); // bit k: he holds record k
            const int nLeft = nEnd - nSlot;
            const uint32_t nInRun = nLeft >= 4 ? 0xFu : (1u << nLeft) - 1u;
            nHeld &= nInRun;
            nJudged += StreamSweep::CountFourBits(nHeld);
            // Held and not kept, or near and not held.
            uint32_t nAct = (nHeld & ~nTested) | ((nTested >> 4) & nInRun & ~nHeld);
            for (; nAct; nAct &= nAct - 1)
            {
                const int k = StreamSweep::LowestBit(nAct);
                const int nEntity = pIds[nSlot + k];
                const int nWord = nEntity >> 5;
                const uint32_t nBit = 1u << (nEntity & 31);
                // A delete-pending one is left to its removal.
                if (mirror.GetPending(nWord) & nBit)
                    continue;
                if (nHeld & (1u << k))
                {
                    AddOut(finds.outs, nWord, nBit);
                    continue;
                }
                if (nWord < nLow || nWord > nHigh)
                {
                    const int nFrom = nHigh < nLow || nWord < nLow ? nWord : nHigh + 1;
                    const int nTo = nHigh < nLow || nWord > nHigh ? nWord : nLow - 1;
                    for (int w = nFrom; w <= nTo; w++)
                        finds.aOwnIn[w] = 0;
                    nLow = nWord < nLow ? nWord : nLow;
                    nHigh = nWord > nHigh ? nWord : nHigh;
                }
                finds.aOwnIn[nWord] |= nBit;
            }
        }
    }
    finds.nOwnInLow = nLow;
    finds.nOwnInHigh = nHigh;
    return nJudged;
}

template <class TEnv> template <class K>
void TStreamCore<TEnv>::JudgeAndStreamOut(Player* pPlayer, SEvaluation& evaluation)
{
    TFinds<K>& finds = evaluation.template Of<K>();
    Judge<K>(EvaluationView<K>(pPlayer, evaluation), pPlayer->GetID(), finds);
    StreamOutAll<K>(pPlayer, finds.outs);
}

// A delete-pending entity is left to its removal hook, which owes its viewers
// the stream-out; one that left its pool without it is simply forgotten.
template <class TEnv> template <class K> void TStreamCore<TEnv>::StreamOutFound(Player* pPlayer, int nEntity)
{
    typename K::Entity* pEntity = K::Find(m_Env, nEntity);
    if (!pEntity)
        Unmark<K>(pPlayer->GetID(), nEntity);
    else if (pEntity->IsDeletePending())
        State<K>().m_Mirror.MarkPending(nEntity);
    else
        StreamOut<K>(pPlayer, pEntity);
}

// Judged from each viewer's side: he keeps the player while he, or the
// player he spectates, is near.
template <class TEnv> void TStreamCore<TEnv>::WalkViewers(Player* pPlayer)
{
    const int nId = pPlayer->GetID();
    PruneViewers(nId);
    const CStreamNode* pHead = State<PlayerKind>().m_aLists[nId].GetHead();
    for (const CStreamNode* pNode = pHead->m_pNext; pNode != pHead; pNode = pNode->m_pNext)
    {
        Player* pViewer = FindLivePlayer(pNode->m_nID);
        if (!pViewer || !IsStreamedId<PlayerKind>(pNode->m_nID, nId))
            continue;
        if (pViewer->GetWorld() != pPlayer->GetWorld() ||
            !IsInRangeOfPlayerOrTarget(pViewer, pPlayer->GetPosition(), PlayerKind::OUT_DISTANCE))
            StreamOut<PlayerKind>(pViewer, pPlayer);
    }
}

// After his world changed, the players of the old world he still sees go
// out now rather than at their own next evaluation, so no relay from
// another world reaches him meanwhile.
template <class TEnv> void TStreamCore<TEnv>::DropPlayersOfOtherWorlds(Player* pPlayer)
{
    const uint32_t* pRow = State<PlayerKind>().m_aSees[pPlayer->GetID()];
    for (int w = 0; w < PlayerState::WORDS; w++)
        for (uint32_t nBits = pRow[w]; nBits; nBits &= nBits - 1)
        {
            Player* pSeen = FindLivePlayer(w * 32 + StreamSweep::LowestBit(nBits));
            if (pSeen && pSeen->GetWorld() != pPlayer->GetWorld())
                StreamOut<PlayerKind>(pPlayer, pSeen);
        }
}

// The vehicles: out of reach or of his world, each is streamed out unless his
// own seat is in it; one of another world that he sits in he leaves first,
// before any other goes out. A seat release and a sync hand-over can run
// plugin code, which may update this player again or remove him, the vehicle
// or anything else. So after each, the rest of the row is judged afresh and
// the vehicle looked up again. False when he is gone.
template <class TEnv> bool TStreamCore<TEnv>::WalkVehicles(Player* pPlayer, SEvaluation& evaluation)
{
    using K = VehicleKind;
    constexpr float OUT_SQUARED = K::OUT_DISTANCE * K::OUT_DISTANCE;
    const int nId = pPlayer->GetID();
    const int32_t nKey = pPlayer->GetKey();
    TEntityState<K>& state = State<K>();
    auto& mirror = state.m_Mirror;
    const int nSeat = pPlayer->GetSeatVehicleID();
    if (IsStreamedId<K>(nId, nSeat) && FindLive<K>(nSeat) && pPlayer->GetWorld() != mirror.GetWorld(nSeat))
    {
        m_nOutsideCalls++;
        K::LeaveSeat(m_Env, *pPlayer);
        if (!IsSamePlayer(nId, nKey, pPlayer))
            return false;
    }
    TFinds<K>& finds = evaluation.template Of<K>();
    SView view = EvaluationView<K>(pPlayer, evaluation);
    Judge<K>(view, nId, finds);
    // Judged with no plugin code run since, and nothing to go out: the walk
    // below would find nothing to do.
    if (finds.nCalls == m_nOutsideCalls && finds.outs.nWords == 0)
        return true;
    // The row is read afresh for every word: plugin code may have changed it.
    for (int w = NextHeldWord<K>(nId, 0); w >= 0; w = NextHeldWord<K>(nId, w + 1))
    {
        uint32_t nDone = 0;
        uint32_t nAct = 0;
        bool bJudge = true;
        for (;;)
        {
            if (bJudge)
            {
                const uint32_t nSeen = state.m_aSees[nId][w] & ~mirror.GetPending(w) & ~nDone;
                // The finds cover every word he held when judged.
                if (finds.nCalls == m_nOutsideCalls)
                    nAct = nSeen & finds.outs.aWords[w];
                else
                    nAct = nSeen ? nSeen & ~InReach<K>(w, nSeen, view, OUT_SQUARED, true) : 0;
                bJudge = false;
            }
            if (!nAct)
                break;
            const int nVehicle = w * 32 + StreamSweep::LowestBit(nAct);
            nAct &= nAct - 1;
            nDone |= 1u << (nVehicle & 31);

            Vehicle* pVehicle = K::Find(m_Env, nVehicle);
            if (!pVehicle || pVehicle->IsDeletePending())
            {
                StreamOutFound<K>(pPlayer, nVehicle);
                continue;
            }
            if (pPlayer->GetWorld() != mirror.GetWorld(nVehicle) && pPlayer->GetSeatVehicleID() == nVehicle)
            {
                m_nOutsideCalls++;
                K::LeaveSeat(m_Env, *pPlayer);
                if (!IsSamePlayer(nId, nKey, pPlayer))
                    return false;
                bJudge = true;
                view = EvaluationView<K>(pPlayer, evaluation);
                pVehicle = FindLive<K>(nVehicle);
                if (!pVehicle)
                    continue;
            }
            const CVector vecAt = mirror.GetPosition(nVehicle);
            if (pPlayer->GetSeatVehicleID() != nVehicle && IsStreamedId<K>(nId, nVehicle) &&
                (pPlayer->GetWorld() != mirror.GetWorld(nVehicle) ||
                 !view.points.Reaches(vecAt.x, vecAt.y, vecAt.z, OUT_SQUARED)))
                StreamOut<K>(pPlayer, pVehicle);
            if (!IsStreamedId<K>(nId, nVehicle) && K::GetSyncController(*pVehicle) == nId)
            {
                m_nOutsideCalls++;
                K::ReassignSync(m_Env, *pVehicle);
                if (!IsSamePlayer(nId, nKey, pPlayer))
                    return false;
                bJudge = true;
                view = EvaluationView<K>(pPlayer, evaluation);
            }
        }
    }
    return true;
}

// Vehicles first, so that a seated player's vehicle within reach is known
// before he is.
template <class TEnv> template <bool B_TARGET>
void TStreamCore<TEnv>::QueryAll(Player* pPlayer, const CVector& vecCentre, SEvaluation* pEvaluation)
{
    QueryKind<VehicleKind, B_TARGET>(pPlayer, vecCentre, pEvaluation);
    QueryPlayers<B_TARGET>(pPlayer, vecCentre);
    QueryKind<PickupKind, B_TARGET>(pPlayer, vecCentre, pEvaluation);
    QueryKind<ObjectKind, B_TARGET>(pPlayer, vecCentre, pEvaluation);
    QueryKind<CheckpointKind, B_TARGET>(pPlayer, vecCentre, pEvaluation);
    QueryKind<SphereKind, B_TARGET>(pPlayer, vecCentre, pEvaluation);
}

// What the kind's judgement found, unless plugin code ran since; otherwise
// the query itself.
template <class TEnv> template <class K, bool B_TARGET>
void TStreamCore<TEnv>::QueryKind(Player* pPlayer, const CVector& vecCentre, SEvaluation* pEvaluation)
{
    const TFinds<K>* pFinds = pEvaluation ? &pEvaluation->template Of<K>() : nullptr;
    if (!pFinds || !pFinds->bOwnIn || pFinds->nCalls != m_nOutsideCalls)
    {
        Query<K, B_TARGET>(pPlayer, vecCentre);
        return;
    }
    for (int w = pFinds->nOwnInLow; w <= pFinds->nOwnInHigh; w++)
        for (uint32_t nIn = pFinds->aOwnIn[w]; nIn; nIn &= nIn - 1)
            NearEntity<K, B_TARGET>(pPlayer, w * 32 + StreamSweep::LowestBit(nIn));
}

// The cells of the square of the kind's in distance around the centre.
template <class TEnv> template <class K>
typename TStreamCore<TEnv>::SBox TStreamCore<TEnv>::BoxAround(const CVector& vecCentre)
{
    const CSpatialGrid& grid = State<K>().m_Grid;
    SBox box;
    box.nColumn0 = grid.GetColumn(vecCentre.x - K::IN_DISTANCE);
    box.nColumn1 = grid.GetColumn(vecCentre.x + K::IN_DISTANCE);
    box.nRow0 = grid.GetRow(vecCentre.y - K::IN_DISTANCE);
    box.nRow1 = grid.GetRow(vecCentre.y + K::IN_DISTANCE);
    return box;
}

// Cells holding more than a share of the kind: every filed entity is swept.
template <class TEnv> template <class K> bool TStreamCore<TEnv>::IsDense(const SBox& box)
{
    const auto& mirror = State<K>().m_Mirror;
    return mirror.CountInCells(box.nColumn0, box.nColumn1, box.nRow0, box.nRow1) * Streaming::DENSE_SHARE_DIVISOR >
           mirror.GetFiledCount();
}

// Every filed entity in id order, 32 at a time: those in the box's cells,
// not held, not delete-pending, in the worlds and in reach of the points.
template <class TEnv> template <class K>
void TStreamCore<TEnv>::SweepIns(const uint32_t* pSees, const StreamSweep::SPoints& points,
                                 const StreamSweep::SWorlds& worlds, const SBox& box, uint32_t* pIns)
{
    constexpr float IN_SQUARED = K::IN_DISTANCE * K::IN_DISTANCE;
    const auto& mirror = State<K>().m_Mirror;
    for (int w = 0; w < TEntityState<K>::WORDS; w++)
    {
        const int nBase = w * 32;
        uint32_t nIn = mirror.GetCandidates(w) & ~pSees[w];
        if (nIn)
            nIn &= StreamSweep::CellMask(mirror.Columns() + nBase, mirror.Rows() + nBase, box.nColumn0, box.nColumn1,
                                         box.nRow0, box.nRow1);
        if (nIn)
            nIn &= mirror.ReachMask(w, points, IN_SQUARED, &worlds);
        pIns[w] = nIn;
    }
}

// What of the kind lies in the grid cells around the centre, within the in
// distance of his reach (or his target's) and in his worlds, and is not
// streamed in yet: the grid query, answered from the mirror.
template <class TEnv> template <class K, bool B_TARGET>
void TStreamCore<TEnv>::Query(Player* pPlayer, const CVector& vecCentre)
{
    constexpr float IN_SQUARED = K::IN_DISTANCE * K::IN_DISTANCE;
    constexpr int COLUMNS = Streaming::GRID_CELLS;
    TEntityState<K>& state = State<K>();
    const auto& mirror = state.m_Mirror;
    const SView view = ViewOf<K>(pPlayer, !B_TARGET, B_TARGET);
    if (view.points.nCount == 0)
        return;
    const SBox box = BoxAround<K>(vecCentre);
    const int nColumn0 = box.nColumn0, nColumn1 = box.nColumn1, nRow0 = box.nRow0, nRow1 = box.nRow1;
    const uint32_t* pSees = state.m_aSees[pPlayer->GetID()];
    if (IsDense<K>(box))
    {
        uint32_t aIns[TEntityState<K>::WORDS];
        SweepIns<K>(pSees, view.points, view.worlds, box, aIns);
        for (int w = 0; w < TEntityState<K>::WORDS; w++)
            for (uint32_t nIn = aIns[w]; nIn; nIn &= nIn - 1)
                NearEntity<K, B_TARGET>(pPlayer, w * 32 + StreamSweep::LowestBit(nIn));
        return;
    }

    // Few: the runs of the cells, one per grid row, in memory order. The
    // finds are gathered as bits first, so that they go out in id order.
    uint32_t aFinds[TEntityState<K>::WORDS] = {};
    int nLowWord = TEntityState<K>::WORDS, nHighWord = -1;
    const uint16_t* pIds = mirror.CellIds();
    const StreamSweep::SPlace* pPlaces = mirror.CellPlaces();
    for (int r = nRow0; r <= nRow1; r++)
    {
        const int nEnd = mirror.GetCellStart(r * COLUMNS + nColumn1 + 1);
        for (int nSlot = mirror.GetCellStart(r * COLUMNS + nColumn0); nSlot < nEnd; nSlot++)
        {
            const int nEntity = pIds[nSlot];
            const int nWord = nEntity >> 5;
            const uint32_t nBit = 1u << (nEntity & 31);
            if ((pSees[nWord] | mirror.GetPending(nWord)) & nBit)
                continue;
            if (!view.lanes.Reaches(pPlaces[nSlot], IN_SQUARED))
                continue;
            nLowWord = nWord < nLowWord ? nWord : nLowWord;
            nHighWord = nWord > nHighWord ? nWord : nHighWord;
            aFinds[nWord] |= nBit;
        }
    }
    for (int w = nLowWord; w <= nHighWord; w++)
        for (uint32_t nIn = aFinds[w]; nIn; nIn &= nIn - 1)
            NearEntity<K, B_TARGET>(pPlayer, w * 32 + StreamSweep::LowestBit(nIn));
}

// Found in reach and in his worlds: in unless the owner rule forbids it
// (near his target only a departed owner does) or it is about to go away.
template <class TEnv> template <class K, bool B_TARGET> void TStreamCore<TEnv>::NearEntity(Player* pPlayer, int nEntity)
{
    // Near his target: what came in near himself is there already.
    if ((B_TARGET && IsStreamedId<K>(pPlayer->GetID(), nEntity)) || MirrorOwnerForbids<K>(pPlayer, nEntity, B_TARGET))
        return;
    typename K::Entity* pEntity = K::Find(m_Env, nEntity);
    if (!pEntity)
        return;
    if (pEntity->IsDeletePending())
    {
        State<K>().m_Mirror.MarkPending(nEntity);
        return;
    }
    if (!OwnerAllows<K>(pPlayer, *pEntity, B_TARGET))
        return;
    StreamIn<K>(pPlayer, pEntity);
}

// Players near the centre, in the grid's order. Near his own position both
// come in for each other; near his target only the other for him, and the
// other need not be spawned.
template <class TEnv> template <bool B_TARGET>
void TStreamCore<TEnv>::QueryPlayers(Player* pPlayer, const CVector& vecCentre)
{
    constexpr float IN_SQUARED = PlayerKind::IN_DISTANCE * PlayerKind::IN_DISTANCE;
    // Stream-ins change neither positions nor spawn states: the reach is
    // taken once for the whole query.
    const SReach reach = B_TARGET ? TargetReachOf(pPlayer) : ReachOf(pPlayer);
    const int nId = pPlayer->GetID();
    const PlayerState& players = State<PlayerKind>();
    const uint32_t* pSees = players.m_aSees[nId];
    const SBox box = BoxAround<PlayerKind>(vecCentre);
    // The players filed in the cells whom he does not see yet: columns
    // ascending, then rows, then the newest filed first, as a walk of the
    // cells visits them.
    int anFound[MAX_VIEWERS];
    int nFound = 0;
    uint32_t aCandidates[PlayerState::WORDS];
    for (int w = 0; w < PlayerState::WORDS; w++)
        aCandidates[w] = StreamSweep::CellMask(players.m_anColumn + w * 32, players.m_anRow + w * 32, box.nColumn0,
                                               box.nColumn1, box.nRow0, box.nRow1) &
                         ~pSees[w];
    ClearBit(aCandidates, nId);
    for (int w = 0; w < PlayerState::WORDS; w++)
        for (uint32_t nBits = aCandidates[w]; nBits; nBits &= nBits - 1)
        {
            const int q = w * 32 + StreamSweep::LowestBit(nBits);
            const int nColumn = players.m_anColumn[q], nRow = players.m_anRow[q];
            int i = nFound++;
            for (; i > 0; i--)
            {
                const int p = anFound[i - 1];
                const bool bFirst = players.m_anColumn[p] != nColumn ? players.m_anColumn[p] < nColumn
                                    : players.m_anRow[p] != nRow     ? players.m_anRow[p] < nRow
                                                                     : players.m_anFiled[p] > players.m_anFiled[q];
                if (bFirst)
                    break;
                anFound[i] = p;
            }
            anFound[i] = q;
        }
    for (int i = 0; i < nFound; i++)
    {
        const int nOther = anFound[i];
        Player* pOther = m_Env.FindPlayer(nOther);
        if (!pOther || TestBit(pSees, nOther) || pOther == pPlayer || pOther->IsDeletePending())
            continue;
        if ((!B_TARGET && !pOther->IsSpawned()) || pOther->GetWorld() != pPlayer->GetWorld())
            continue;
        if (!reach.Reaches(pOther->GetPosition(), IN_SQUARED))
            continue;
        StreamIn<PlayerKind>(pPlayer, pOther);
        if (!B_TARGET && !IsStreamedId<PlayerKind>(nOther, nId))
            StreamIn<PlayerKind>(pOther, pPlayer);
    }
}

template <class TEnv> void TStreamCore<TEnv>::Process()
{
    const uint32_t nNow = m_Env.GetTime();
    if (m_nNextPlayer != 0 || HasIntervalPassed(m_nPlayerPassStart, m_nPlayerPassInterval, nNow))
    {
        if (m_nNextPlayer == 0)
            m_nPlayerPassStart = nNow;
        const uint64_t nStart = m_Env.GetMicroseconds();
        ProcessNextPlayer();
        m_Env.AddStageTime(Streaming::STAGE_SLOT_STREAMING, m_Env.GetMicroseconds() - nStart);
    }
    if (m_nNextVehicle != VehicleKind::FIRST_ID || HasIntervalPassed(m_nVehiclePassStart, m_nVehiclePassInterval, nNow))
    {
        if (m_nNextVehicle == VehicleKind::FIRST_ID)
            m_nVehiclePassStart = nNow;
        const uint64_t nStart = m_Env.GetMicroseconds();
        ProcessNextVehicle();
        m_Env.AddStageTime(Streaming::STAGE_SLOT_VEHICLE_PROXIMITY, m_Env.GetMicroseconds() - nStart);
    }
}

template <class TEnv> void TStreamCore<TEnv>::ProcessNextPlayer()
{
    for (int nId = m_nNextPlayer; nId < MAX_VIEWERS; nId++)
    {
        Player* pPlayer = FindLivePlayer(nId);
        if (!pPlayer)
            continue;
        m_nNextPlayer = nId + 1 < MAX_VIEWERS ? nId + 1 : 0;
        UpdatePlayer(pPlayer);
        return;
    }
    m_nNextPlayer = 0;
}

template <class TEnv> void TStreamCore<TEnv>::ProcessNextVehicle()
{
    for (int nId = m_nNextVehicle; nId < VehicleKind::ID_COUNT; nId++)
    {
        Vehicle* pVehicle = FindLive<VehicleKind>(nId);
        if (!pVehicle)
            continue;
        m_nNextVehicle = nId + 1 < VehicleKind::ID_COUNT ? nId + 1 : VehicleKind::FIRST_ID;
        FindVehicleSyncCandidate(pVehicle);
        return;
    }
    m_nNextVehicle = VehicleKind::FIRST_ID;
}

// The nearest player within 100 who has the vehicle streamed in; offered to
// the vehicle, which decides. Of equals the first in grid order wins.
template <class TEnv> void TStreamCore<TEnv>::FindVehicleSyncCandidate(Vehicle* pVehicle)
{
    using K = VehicleKind;
    if (!pVehicle)
        return;
    const int nType = K::GetSyncType(*pVehicle);
    if (nType != Streaming::SYNC_TYPE_NONE && nType != Streaming::SYNC_TYPE_PROXIMITY)
        return;
    const int nVehicle = K::GetID(*pVehicle);
    const CVector vecPosition = K::GetPosition(*pVehicle);
    float fBest = Streaming::SYNC_SEARCH_RADIUS * Streaming::SYNC_SEARCH_RADIUS;
    Player* pBest = nullptr;
    State<PlayerKind>().m_Grid.ForEachInRange(
        vecPosition.x, vecPosition.y, Streaming::SYNC_SEARCH_RADIUS,
        [&](void* pEntity)
        {
            Player* pCandidate = static_cast<Player*>(pEntity);
            if (pCandidate->IsDeletePending() || !IsStreamedId<K>(pCandidate->GetID(), nVehicle))
                return;
            const float fDistance = Streaming::DistanceSquared(vecPosition, pCandidate->GetPosition());
            if (fDistance < fBest)
            {
                fBest = fDistance;
                pBest = pCandidate;
            }
        });
    if (pBest)
        K::OfferProximitySync(m_Env, *pVehicle, static_cast<uint8_t>(pBest->GetID()), std::sqrt(fBest));
    else
        K::OfferProximitySync(m_Env, *pVehicle, static_cast<uint8_t>(Streaming::NO_PLAYER_ID),
                              Streaming::SYNC_SEARCH_RADIUS);
}
