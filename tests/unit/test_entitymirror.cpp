// The mirror keeps who holds what by place in the cell order as well as by
// id. Filing, moving and unfiling ids reorders the places; the bits by place
// must follow every step, for every viewer, or a cell walk would judge one
// entity by another's bit.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>

#include "streaming/entitymirror.h"

namespace
{
constexpr int IDS = 64;
constexpr int COLUMNS = 5;
constexpr int ROWS = 5;
constexpr int VIEWERS = 40; // more than one word of viewers
using CMirror = TEntityMirror<IDS, COLUMNS, ROWS, VIEWERS>;

bool BitAt(const uint32_t* pRow, int n)
{
    return ((pRow[n >> 5] >> (n & 31)) & 1u) != 0;
}

// Every place's bit for every viewer, and the runs: each id stands in the run
// of the cell it was filed in, unfiled ones after the last cell.
void ExpectAgrees(const CMirror& mirror, const std::set<int> (&aHolds)[VIEWERS], const int (&anCell)[IDS], int nStep)
{
    const uint16_t* pIds = mirror.CellIds();
    for (int nCell = 0; nCell <= CMirror::CELLS; nCell++)
        for (int p = mirror.GetCellStart(nCell); p < mirror.GetCellStart(nCell + 1); p++)
            ASSERT_EQ(anCell[pIds[p]], nCell) << "step " << nStep << " place " << p;
    for (int v = 0; v < VIEWERS; v++)
    {
        const uint32_t* pHeldAt = mirror.HeldAt(v);
        for (int p = 0; p < IDS; p++)
            ASSERT_EQ(BitAt(pHeldAt, p), aHolds[v].count(pIds[p]) == 1)
                << "step " << nStep << " viewer " << v << " place " << p << " id " << pIds[p];
        for (int p = IDS; p < CMirror::PLACE_WORDS * 32; p++)
            ASSERT_FALSE(BitAt(pHeldAt, p)) << "step " << nStep << " viewer " << v << " past the end " << p;
    }
}

TEST(HeldPlaces, FollowEveryFileMoveAndUnfile)
{
    auto pMirror = std::make_unique<CMirror>();
    std::set<int> aHolds[VIEWERS];
    int anCell[IDS];
    for (int& nCell : anCell)
        nCell = CMirror::CELLS;
    std::mt19937 random(77);
    std::uniform_int_distribution<int> id(0, IDS - 1), viewer(0, VIEWERS - 1), cell(0, CMirror::CELLS - 1), op(0, 9);
    for (int nStep = 0; nStep < 3000; nStep++)
    {
        const int nId = id(random);
        const int nOp = op(random);
        if (nOp < 4)
        {
            // Held by several at once, so that a swap has viewers on both sides.
            for (int k = 0; k < 3; k++)
            {
                const int v = viewer(random);
                pMirror->Hold(v, nId);
                aHolds[v].insert(nId);
            }
        }
        else if (nOp < 6)
        {
            const int v = viewer(random);
            pMirror->Release(v, nId);
            aHolds[v].erase(nId);
        }
        else if (nOp < 9)
        {
            const int nCell = cell(random);
            pMirror->File(nId, nCell % COLUMNS, nCell / COLUMNS);
            anCell[nId] = nCell;
        }
        else
        {
            pMirror->Unfile(nId);
            anCell[nId] = CMirror::CELLS;
        }
        ExpectAgrees(*pMirror, aHolds, anCell, nStep);
        if (HasFatalFailure())
            return;
    }
}

// From the first cell to the last and back: the id crosses every run, and
// the held bits of all the ids it passes go with them.
TEST(HeldPlaces, FollowAMoveAcrossEveryRun)
{
    auto pMirror = std::make_unique<CMirror>();
    std::set<int> aHolds[VIEWERS];
    int anCell[IDS];
    for (int nId = 0; nId < IDS; nId++)
    {
        anCell[nId] = nId % CMirror::CELLS;
        pMirror->File(nId, anCell[nId] % COLUMNS, anCell[nId] / COLUMNS);
        const int v = nId % VIEWERS;
        pMirror->Hold(v, nId);
        aHolds[v].insert(nId);
    }
    pMirror->Hold(VIEWERS - 1, 0);
    aHolds[VIEWERS - 1].insert(0);
    ExpectAgrees(*pMirror, aHolds, anCell, 0);
    pMirror->File(0, COLUMNS - 1, ROWS - 1);
    anCell[0] = CMirror::CELLS - 1;
    ExpectAgrees(*pMirror, aHolds, anCell, 1);
    pMirror->File(0, 0, 0);
    anCell[0] = 0;
    ExpectAgrees(*pMirror, aHolds, anCell, 2);
}

// Four bits from any place, the last ones of a word included.
TEST(HeldPlaces, FourBitsAtAnyPlace)
{
    const uint32_t aRow[3] = {0xA0000000u, 0x00000005u, 0u};
    const struct
    {
        int nAt;
        uint32_t nBits;
    } aCases[] = {{0, 0x0u}, {28, 0xAu}, {29, 0xDu}, {30, 0x6u}, {31, 0xBu}, {32, 0x5u}, {33, 0x2u}, {60, 0x0u}};
    for (const auto& c : aCases)
        EXPECT_EQ(StreamSweep::FourBitsAt(aRow, c.nAt), c.nBits) << c.nAt;
}
} // namespace
