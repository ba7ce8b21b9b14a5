#pragma once

#include <cstdint>

#include "core/vector.h"
#include "streaming/streamsweep.h"

// One kind's entities as the streamer judges them, in flat arrays indexed by
// id: position and world together in one 16-byte record (what every range
// test reads, one cache line for four ids), owner and grid cell, a bit row of
// the ids filed in the grid and one of those found delete-pending. The filed ids are also kept
// grouped by cell: one array in which every cell is one run, cells in
// row-major order, so that the cells of one grid row across a range of
// columns are a single run. Arrays are padded to whole 32-bit words so that
// the sweeps can test 32 ids at a time, and each word of ids has a box around
// its places that often answers such a sweep without it.
//
// Which viewers hold each id is kept here too, by id and by place in the
// cell order, so that a walk over a run of cells reads whether a viewer holds
// four records from one word.
//
// Filled from the kind's grid (every link and unlink) and from the streamer's
// hooks; the entities themselves are read only when something is sent.
template <int N_IDS, int N_COLUMNS, int N_ROWS, int N_VIEWERS> class TEntityMirror
{
public:
    static constexpr int WORDS = (N_IDS + 31) / 32;
    static constexpr int SLOTS = WORDS * 32;
    static constexpr int CELLS = N_COLUMNS * N_ROWS;
    static constexpr int NO_OWNER = -1;
    // The places and the three read past them, and one word more so that
    // the bits of any four places are read as one 64-bit value.
    static constexpr int PLACE_WORDS = (N_IDS + 3 + 31) / 32 + 1;
    static constexpr int VIEWER_WORDS = (N_VIEWERS + 31) / 32;

    TEntityMirror()
    {
        // Every id starts in the run past the last cell: not filed.
        for (int i = 0; i < N_IDS; i++)
        {
            m_anCellIds[i] = static_cast<uint16_t>(i);
            m_anPlace[i] = i;
            m_anCellOf[i] = CELLS;
        }
        for (int i = 0; i < SLOTS; i++)
        {
            m_anColumn[i] = -1;
            m_anRow[i] = -1;
            m_anOwner[i] = NO_OWNER;
        }
        m_anCellStart[CELLS + 1] = N_IDS;
    }

    TEntityMirror(const TEntityMirror&) = delete;
    TEntityMirror& operator=(const TEntityMirror&) = delete;

    static bool IsId(int nId) { return nId >= 0 && nId < N_IDS; }

    // What the streamer judges by; the grid cell is not touched.
    void Set(int nId, const CVector& vecPosition, int nWorld, int nOwner, int32_t nOwnerKey)
    {
        // Most calls find it as it was (every stream-in refreshes): the
        // arrays are then only read, not written back.
        const StreamSweep::SPlace& was = m_aPlaces[nId];
        if (was.fX == vecPosition.x && was.fY == vecPosition.y && was.fZ == vecPosition.z && was.nWorld == nWorld &&
            m_anOwner[nId] == nOwner && m_anOwnerKey[nId] == nOwnerKey)
            return;
        m_aPlaces[nId] = {vecPosition.x, vecPosition.y, vecPosition.z, nWorld};
        m_afX[nId] = vecPosition.x;
        m_afY[nId] = vecPosition.y;
        m_afZ[nId] = vecPosition.z;
        m_anWorld[nId] = nWorld;
        m_aCellPlaces[m_anPlace[nId]] = m_aPlaces[nId];
        m_aBoxes[nId >> 5].Add(vecPosition.x, vecPosition.y, vecPosition.z, nWorld);
        m_anOwner[nId] = nOwner;
        m_anOwnerKey[nId] = nOwnerKey;
    }

    // Linked into the grid cell (column, row): a new entity in the slot, or
    // the same one moved. Either way it is not known to be delete-pending.
    void File(int nId, int nColumn, int nRow)
    {
        const uint32_t nBit = 1u << (nId & 31);
        if (!(m_aFiled[nId >> 5] & nBit))
            m_nFiled++;
        m_aFiled[nId >> 5] |= nBit;
        m_aPending[nId >> 5] &= ~nBit;
        m_anColumn[nId] = nColumn;
        m_anRow[nId] = nRow;
        MoveToCell(nId, nRow * N_COLUMNS + nColumn);
        // Filed anew: the word's box is taken afresh, so that what drives
        // across the map does not widen it for good.
        m_aBoxes[nId >> 5].Set(Run(nId & ~31));
    }

    void Unfile(int nId)
    {
        const uint32_t nBit = 1u << (nId & 31);
        if (m_aFiled[nId >> 5] & nBit)
            m_nFiled--;
        m_aFiled[nId >> 5] &= ~nBit;
        m_anColumn[nId] = -1;
        m_anRow[nId] = -1;
        MoveToCell(nId, CELLS);
    }

    // The viewer holds the id now, or no longer; ids and viewers in range.
    void Hold(int nViewer, int nId)
    {
        m_aViewersOf[nId][nViewer >> 5] |= 1u << (nViewer & 31);
        const int nPlace = m_anPlace[nId];
        m_aHeldAt[nViewer][nPlace >> 5] |= 1u << (nPlace & 31);
    }
    void Release(int nViewer, int nId)
    {
        m_aViewersOf[nId][nViewer >> 5] &= ~(1u << (nViewer & 31));
        const int nPlace = m_anPlace[nId];
        m_aHeldAt[nViewer][nPlace >> 5] &= ~(1u << (nPlace & 31));
    }

    // Bit p: the viewer holds the id at place p of the cell order.
    const uint32_t* HeldAt(int nViewer) const { return m_aHeldAt[nViewer]; }

    // A deletion requested while it was locked: left alone until it is gone.
    void MarkPending(int nId) { m_aPending[nId >> 5] |= 1u << (nId & 31); }

    CVector GetPosition(int nId) const { return CVector(m_aPlaces[nId].fX, m_aPlaces[nId].fY, m_aPlaces[nId].fZ); }
    int GetWorld(int nId) const { return m_aPlaces[nId].nWorld; }
    int GetOwner(int nId) const { return m_anOwner[nId]; }
    int32_t GetOwnerKey(int nId) const { return m_anOwnerKey[nId]; }
    int GetFiledCount() const { return m_nFiled; }

    // Filed and not known to be delete-pending: what a query may stream in.
    uint32_t GetCandidates(int nWord) const { return m_aFiled[nWord] & ~m_aPending[nWord]; }
    uint32_t GetPending(int nWord) const { return m_aPending[nWord]; }
    uint32_t GetFiled(int nWord) const { return m_aFiled[nWord]; }

    // Cell c's ids and their records: [GetCellStart(c), GetCellStart(c + 1)).
    int GetCellStart(int nCell) const { return m_anCellStart[nCell]; }
    const uint16_t* CellIds() const { return m_anCellIds; }
    const StreamSweep::SPlace* CellPlaces() const { return m_aCellPlaces; }

    // Filed ids in the cells of columns nColumn0..nColumn1, rows nRow0..nRow1.
    int CountInCells(int nColumn0, int nColumn1, int nRow0, int nRow1) const
    {
        int nCount = 0;
        for (int r = nRow0; r <= nRow1; r++)
            nCount += m_anCellStart[r * N_COLUMNS + nColumn1 + 1] - m_anCellStart[r * N_COLUMNS + nColumn0];
        return nCount;
    }

    const StreamSweep::SPlace* Places() const { return m_aPlaces; }
    // The same from id nBase on, a field per array, for the sweeps; nBase a
    // multiple of 32.
    StreamSweep::SPlaceRun Run(int nBase) const
    {
        return {m_afX + nBase, m_afY + nBase, m_afZ + nBase, m_anWorld + nBase};
    }
    // Of word nWord, those within fRangeSquared of the points and (unless
    // pWorlds is null) in one of its worlds; the word's box answers when it
    // can, the places otherwise.
    uint32_t ReachMask(int nWord, const StreamSweep::SPoints& points, float fRangeSquared,
                       const StreamSweep::SWorlds* pWorlds) const
    {
        switch (StreamSweep::AnswerFromBox(m_aBoxes[nWord], points, fRangeSquared, pWorlds))
        {
        case StreamSweep::BOX_NONE:
            return 0;
        case StreamSweep::BOX_ALL:
            return ~0u;
        default:
            return StreamSweep::ReachMask(Run(nWord * 32), points, fRangeSquared, pWorlds);
        }
    }
    const StreamSweep::SWordBox& Box(int nWord) const { return m_aBoxes[nWord]; }
    const int32_t* Columns() const { return m_anColumn; }
    const int32_t* Rows() const { return m_anRow; }

private:
    void Swap(int nPlaceA, int nPlaceB)
    {
        const uint16_t nA = m_anCellIds[nPlaceA];
        const uint16_t nB = m_anCellIds[nPlaceB];
        m_anCellIds[nPlaceA] = nB;
        m_anCellIds[nPlaceB] = nA;
        m_anPlace[nB] = nPlaceA;
        m_anPlace[nA] = nPlaceB;
        const StreamSweep::SPlace place = m_aCellPlaces[nPlaceA];
        m_aCellPlaces[nPlaceA] = m_aCellPlaces[nPlaceB];
        m_aCellPlaces[nPlaceB] = place;
        // Only the viewers that hold one of the two and not the other see a
        // change at the two places: seldom more than a few.
        for (int w = 0; w < VIEWER_WORDS; w++)
            for (uint32_t nDiffer = m_aViewersOf[nA][w] ^ m_aViewersOf[nB][w]; nDiffer; nDiffer &= nDiffer - 1)
            {
                uint32_t* pRow = m_aHeldAt[w * 32 + __builtin_ctz(nDiffer)];
                pRow[nPlaceA >> 5] ^= 1u << (nPlaceA & 31);
                pRow[nPlaceB >> 5] ^= 1u << (nPlaceB & 31);
            }
    }

    // Walks the id across the runs between its cell and the new one, one
    // boundary at a time: each step swaps it to the edge of its run and moves
    // the boundary past it. Moving to a neighbouring cell costs one step, to
    // the next grid row one step per column.
    void MoveToCell(int nId, int nCell)
    {
        int nFrom = m_anCellOf[nId];
        int nPlace = m_anPlace[nId];
        for (; nFrom < nCell; nFrom++)
        {
            const int nLast = m_anCellStart[nFrom + 1] - 1;
            Swap(nPlace, nLast);
            m_anCellStart[nFrom + 1] = nLast;
            nPlace = nLast;
        }
        for (; nFrom > nCell; nFrom--)
        {
            const int nFirst = m_anCellStart[nFrom];
            Swap(nPlace, nFirst);
            m_anCellStart[nFrom] = nFirst + 1;
            nPlace = nFirst;
        }
        m_anCellOf[nId] = nCell;
    }

    StreamSweep::SPlace m_aPlaces[SLOTS] = {};
    alignas(64) float m_afX[SLOTS] = {};
    alignas(64) float m_afY[SLOTS] = {};
    alignas(64) float m_afZ[SLOTS] = {};
    alignas(64) int32_t m_anWorld[SLOTS] = {};
    alignas(16) int32_t m_anColumn[SLOTS];
    alignas(16) int32_t m_anRow[SLOTS];
    int32_t m_anOwner[SLOTS];
    int32_t m_anOwnerKey[SLOTS] = {};
    StreamSweep::SWordBox m_aBoxes[WORDS];
    uint32_t m_aFiled[WORDS] = {};
    uint32_t m_aPending[WORDS] = {};
    int m_nFiled = 0;

    uint16_t m_anCellIds[N_IDS + 3] = {}; // three more, as for m_aCellPlaces
    // m_aPlaces of the id at the same place; three more, never counted, so
    // that the walks read four at a time.
    StreamSweep::SPlace m_aCellPlaces[N_IDS + 3] = {};
    uint32_t m_aViewersOf[N_IDS][VIEWER_WORDS] = {}; // bit v: viewer v holds the id
    uint32_t m_aHeldAt[N_VIEWERS][PLACE_WORDS] = {}; // bit p: viewer holds the id at place p
    int32_t m_anPlace[N_IDS];                        // where each id stands in m_anCellIds
    int32_t m_anCellOf[N_IDS];                       // its cell; CELLS when not filed
    int32_t m_anCellStart[CELLS + 2] = {};           // run of cell c: [start[c], start[c + 1])
};
