// The spatial grid: box and count validation, cell mapping with clamping,
// whole-cell queries and their visiting order, linking and unlinking.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "streaming/spatialgrid.h"

namespace
{
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

// The link node lives inside the entity. The grid links the node but hands callbacks the entity
// pointer, so Insert takes both.
struct SEntity
{
    int nId;
    CGridNode node;
};

// The streamer's grid: 50 x 50 cells of 80 x 80 units.
void InitStreamerGrid(CSpatialGrid& grid)
{
    // Both sides are 4000 units, and 4000 / 50 = 80. A column is (x + 2400) / 80 and a row (y +
    // 2000) / 80, so the origin falls into column 30, row 25.
    grid.Init(50, 50, -2400.0f, -2000.0f, 1600.0f, 2000.0f);
}

// Returns the ids in the order of the visits, so callers can check the order as well as the set.
std::vector<int> Visit(const CSpatialGrid& grid, float fX, float fY, float fHalfWidth)
{
    std::vector<int> ids;
    grid.ForEachInRange(fX, fY, fHalfWidth, [&](void* pEntity) { ids.push_back(static_cast<SEntity*>(pEntity)->nId); });
    return ids;
}

// The input box and counts, followed by what the grid must report once Init has corrected them.
struct SInitCase
{
    const char* szName;
    int32_t nColumns, nRows;
    float fMinX, fMinY, fMaxX, fMaxY;
    int32_t nExpectColumns, nExpectRows;
    float fExpectMinX, fExpectMinY, fExpectMaxX, fExpectMaxY;
};

// Counts are clamped to 1..100. The two axes are validated separately: a range that is empty,
// inverted or has a NaN bound is replaced by the default for that axis. InvertedYRange thus keeps
// x at -100..100 and gets y = -2000..2000.
const SInitCase INIT_CASES[] = {
    {"StreamerGrid", 50, 50, -2400, -2000, 1600, 2000, 50, 50, -2400, -2000, 1600, 2000},
    {"CountsClamped", 0, 150, -2400, -2000, 1600, 2000, 1, 100, -2400, -2000, 1600, 2000},
    {"NegativeCounts", -3, -1, -2400, -2000, 1600, 2000, 1, 1, -2400, -2000, 1600, 2000},
    {"WestEdgeOutOfBounds", 10, 10, 5000, -2000, 1600, 2000, 10, 10, -2400, -2000, 1600, 2000},
    {"EmptyXRange", 10, 10, 100, -2000, 100, 2000, 10, 10, -2400, -2000, 1600, 2000},
    {"InvertedYRange", 10, 10, -100, 500, 100, -500, 10, 10, -100, -2000, 100, 2000},
    {"NaNBoundFallsBack", 10, 10, NaN, -2000, 1600, NaN, 10, 10, -2400, -2000, 1600, 2000},
    {"SmallBoxKept", 4, 2, -100, -50, 100, 50, 4, 2, -100, -50, 100, 50},
};

class GridInit : public testing::TestWithParam<SInitCase>
{
};

TEST_P(GridInit, ValidatesBoxAndCounts)
{
    const SInitCase& c = GetParam();
    CSpatialGrid grid;
    grid.Init(c.nColumns, c.nRows, c.fMinX, c.fMinY, c.fMaxX, c.fMaxY);
    EXPECT_EQ(grid.GetColumns(), c.nExpectColumns);
    EXPECT_EQ(grid.GetRows(), c.nExpectRows);
    EXPECT_EQ(grid.GetMinX(), c.fExpectMinX);
    EXPECT_EQ(grid.GetMinY(), c.fExpectMinY);
    EXPECT_EQ(grid.GetMaxX(), c.fExpectMaxX);
    EXPECT_EQ(grid.GetMaxY(), c.fExpectMaxY);
    // Exact float comparison holds as long as the grid derives the cell size with this same float
    // expression. SmallBoxKept gives 200 / 4 = 50 wide and 100 / 2 = 50 high.
    EXPECT_EQ(grid.GetCellWidth(), (c.fExpectMaxX - c.fExpectMinX) / static_cast<float>(c.nExpectColumns));
    EXPECT_EQ(grid.GetCellHeight(), (c.fExpectMaxY - c.fExpectMinY) / static_cast<float>(c.nExpectRows));
    // Every cell starts empty.
    for (int r = 0; r < grid.GetRows(); r++)
        for (int col = 0; col < grid.GetColumns(); col++)
        {
            // A cell is the head of a circular list. Empty means that both links point back at the
            // head, not that they are null.
            const CGridNode* pCell = grid.GetCell(col, r);
            ASSERT_NE(pCell, nullptr);
            EXPECT_EQ(pCell->m_pNext, pCell);
            EXPECT_EQ(pCell->m_pPrev, pCell);
        }
}

INSTANTIATE_TEST_SUITE_P(Cases, GridInit, testing::ValuesIn(INIT_CASES),
                         [](const testing::TestParamInfo<SInitCase>& info) { return info.param.szName; });

// One value is tried on both axes. The results differ because x starts at -2400 and y at -2000.
struct SIndexCase
{
    const char* szName;
    float fValue;
    int32_t nColumn; // along x
    int32_t nRow;    // the same value along y
};

// The upper edge computes to one past the last cell and is clamped: (1600 + 2400) / 80 = 50
// becomes column 49, while the same value as y gives row 3600 / 80 = 45. At -2320 the column is 1,
// but the row would be -4 and is clamped to 0. NaN goes to the first cell, not the last.
const SIndexCase INDEX_CASES[] = {
    {"LowerEdgeX", -2400.0f, 0, 0},
    {"JustBelowFirstBoundary", -2320.5f, 0, 0},
    {"FirstBoundary", -2320.0f, 1, 0},
    {"Origin", 0.0f, 30, 25},
    {"UpperEdgeXInLastColumn", 1600.0f, 49, 45},
    {"UpperEdgeYInLastRow", 2000.0f, 49, 49},
    {"FarOutside", 100000.0f, 49, 49},
    {"FarBelow", -100000.0f, 0, 0},
    {"Huge", 3.0e38f, 49, 49},
    {"PlusInfinity", INF, 49, 49},
    {"MinusInfinity", -INF, 0, 0},
    {"NaN", NaN, 0, 0},
};

class GridIndex : public testing::TestWithParam<SIndexCase>
{
};

// Clamped before the conversion: a NaN or a huge value never reaches the
// float-to-int step (UBSan stops the test run if it does).
TEST_P(GridIndex, ColumnAndRowAreClamped)
{
    const SIndexCase& c = GetParam();
    CSpatialGrid grid;
    InitStreamerGrid(grid);
    EXPECT_EQ(grid.GetColumn(c.fValue), c.nColumn);
    EXPECT_EQ(grid.GetRow(c.fValue), c.nRow);
}

INSTANTIATE_TEST_SUITE_P(Cases, GridIndex, testing::ValuesIn(INDEX_CASES),
                         [](const testing::TestParamInfo<SIndexCase>& info) { return info.param.szName; });

TEST(Grid, GetCellClampsIndicesAndIsRowMajor)
{
    CSpatialGrid grid;
    grid.Init(4, 3, -100, -100, 100, 100);
    // Indices beyond either end are pulled to the nearest cell, so with 4 columns and 3 rows (9,
    // 9) means (3, 2).
    EXPECT_EQ(grid.GetCell(-5, -5), grid.GetCell(0, 0));
    EXPECT_EQ(grid.GetCell(9, 9), grid.GetCell(3, 2));
    // Cells lie in one array at row * columns + column, so one row further is 4 cells further.
    EXPECT_EQ(grid.GetCell(1, 0) - grid.GetCell(0, 0), 1);
    EXPECT_EQ(grid.GetCell(0, 1) - grid.GetCell(0, 0), 4);
}

TEST(Grid, WithoutInitEverythingIsIgnored)
{
    CSpatialGrid grid;
    SEntity a{1, {}};
    EXPECT_EQ(grid.GetCell(0, 0), nullptr);
    grid.Insert(&a, &a.node, 0, 0);
    // A null m_pEntity is the mark of an unlinked node. Without cells, Insert and Move must leave
    // it null, or the node would claim to be filed somewhere.
    EXPECT_EQ(a.node.m_pEntity, nullptr);
    grid.Move(&a, &a.node, 0, 0);
    EXPECT_EQ(a.node.m_pEntity, nullptr);
    grid.Remove(&a.node);
    EXPECT_TRUE(Visit(grid, 0, 0, 10000).empty());
}

TEST(Grid, CellListsNewestFirst)
{
    CSpatialGrid grid;
    InitStreamerGrid(grid);
    SEntity a{1, {}}, b{2, {}};
    grid.Insert(&a, &a.node, 10, 10);
    grid.Insert(&b, &b.node, 20, 20);
    // Both points fall into cell (30, 25). Insert links at the front, so the later entity is
    // visited first.
    EXPECT_EQ(Visit(grid, 15, 15, 0), std::vector<int>({2, 1}));
}

TEST(Grid, InsertingALinkedNodeMovesIt)
{
    CSpatialGrid grid;
    InitStreamerGrid(grid);
    SEntity a{1, {}};
    grid.Insert(&a, &a.node, 10, 10);
    // The node has only one pair of links, so the grid must take it out of its old cell before
    // linking it again. Otherwise the old cell's neighbours would still point at it.
    grid.Insert(&a, &a.node, 1000, 1000);
    EXPECT_TRUE(Visit(grid, 10, 10, 0).empty());
    EXPECT_EQ(Visit(grid, 1000, 1000, 0), std::vector<int>({1}));
    grid.Move(&a, &a.node, -2000, -1500);
    EXPECT_TRUE(Visit(grid, 1000, 1000, 0).empty());
    EXPECT_EQ(Visit(grid, -2000, -1500, 0), std::vector<int>({1}));
}

TEST(Grid, RemovingTwiceLeavesTheNodeUnlinked)
{
    CSpatialGrid grid;
    InitStreamerGrid(grid);
    SEntity a{1, {}}, b{2, {}};
    grid.Insert(&a, &a.node, 10, 10);
    grid.Insert(&b, &b.node, 10, 10);
    grid.Remove(&a.node);
    EXPECT_EQ(a.node.m_pEntity, nullptr);
    EXPECT_EQ(a.node.m_pNext, nullptr);
    EXPECT_EQ(a.node.m_pPrev, nullptr);
    // The first Remove cleared the links, so the second has nothing to follow and must return
    // early. Entity b, still in that cell, has to stay reachable.
    grid.Remove(&a.node);
    EXPECT_EQ(Visit(grid, 10, 10, 0), std::vector<int>({2}));
}

// Whole cells, no distance test: up to one cell beyond the square, and the
// height is never looked at.
TEST(Grid, QueryReturnsWholeCellsAroundTheSquare)
{
    CSpatialGrid grid;
    InitStreamerGrid(grid);
    // Around x = 0 with half-width 80: the columns of -80 and 80, i.e. the
    // cells from [-80, 0) up to [80, 160).
    SEntity inside{1, {}}, sameCellBeyond{2, {}}, nextCell{3, {}}, farBelowCell{4, {}};
    // The query covers columns 29 to 31, that is x from -80 up to 160. 155 lies outside the square
    // but inside column 31 and is returned; 165 is in column 32 and -161 in column 27, so neither
    // is.
    grid.Insert(&inside, &inside.node, 50, 0);
    grid.Insert(&sameCellBeyond, &sameCellBeyond.node, 155, 0);
    grid.Insert(&nextCell, &nextCell.node, 165, 0);
    grid.Insert(&farBelowCell, &farBelowCell.node, -161, 0);
    std::vector<int> ids = Visit(grid, 0, 0, 80);
    EXPECT_EQ(ids, std::vector<int>({1, 2}));
}

TEST(Grid, HalfWidthZeroVisitsTheOneCell)
{
    CSpatialGrid grid;
    InitStreamerGrid(grid);
    SEntity same{1, {}}, neighbour{2, {}};
    grid.Insert(&same, &same.node, 79, 79); // cell (30, 25) spans 0..80
    grid.Insert(&neighbour, &neighbour.node, 81, 79);
    EXPECT_EQ(Visit(grid, 1, 1, 0), std::vector<int>({1}));
}

TEST(Grid, PointFarOutsideVisitsOnlyEdgeCells)
{
    CSpatialGrid grid;
    InitStreamerGrid(grid);
    SEntity edge{1, {}}, inner{2, {}};
    // 1590 is in column 49 and 1500 in column 48. The query from 99990 to 100010 clamps to column
    // 49 at both ends, so only the edge entity is found.
    grid.Insert(&edge, &edge.node, 1590, 0);
    grid.Insert(&inner, &inner.node, 1500, 0);
    EXPECT_EQ(Visit(grid, 100000, 0, 10), std::vector<int>({1}));
    // A NaN centre or half-width still lands in a cell instead of crashing.
    EXPECT_EQ(Visit(grid, NaN, NaN, NaN).size(), 0u);
}

TEST(Grid, VisitsColumnsThenRowsAscending)
{
    CSpatialGrid grid;
    InitStreamerGrid(grid);
    // (column, row) offsets from the cell of the origin.
    SEntity a{1, {}}, b{2, {}}, c{3, {}}, d{4, {}};
    // Inserted in an order that neither newest-first nor rows-outer match.
    grid.Insert(&b, &b.node, 90, 10); // column +1, row 0
    grid.Insert(&d, &d.node, 10, 10); // column 0, row 0
    grid.Insert(&a, &a.node, 90, 90); // column +1, row +1
    grid.Insert(&c, &c.node, 10, 90); // column 0, row +1
    // The span 75..85 covers columns 30 and 31 and rows 25 and 26. Columns form the outer loop, so
    // the order is d, c, b, a; with rows outside it would be 4, 2, 3, 1.
    EXPECT_EQ(Visit(grid, 80, 80, 5), std::vector<int>({4, 3, 2, 1}));
}

TEST(Grid, CallbackMayRemoveTheEntityItWasHanded)
{
    CSpatialGrid grid;
    InitStreamerGrid(grid);
    SEntity entities[4] = {{1, {}}, {2, {}}, {3, {}}, {4, {}}};
    for (SEntity& entity : entities)
        grid.Insert(&entity, &entity.node, 10, 10);
    std::vector<int> ids;
    // The callback below captures nothing, so all it needs travels through this struct and the
    // user pointer.
    struct SUser
    {
        CSpatialGrid* pGrid;
        std::vector<int>* pIds;
    } user{&grid, &ids};
    grid.ForEachInRange(
        [](void* pEntity, void* pUser)
        {
            SEntity* pSeen = static_cast<SEntity*>(pEntity);
            SUser* pState = static_cast<SUser*>(pUser);
            pState->pIds->push_back(pSeen->nId);
            // Remove sets the node's links to null. The walk must therefore have read the next
            // link before making this call, or it would lose the rest of the cell.
            pState->pGrid->Remove(&pSeen->node);
            return 0;
        },
        &user, 10, 10, 0);
    EXPECT_EQ(ids, std::vector<int>({4, 3, 2, 1}));
    EXPECT_TRUE(Visit(grid, 10, 10, 0).empty());
}

// The streamer keeps its own copy of where everything is filed in step with
// the grid through the listener.
TEST(Grid, ListenerHearsEveryLinkAndUnlinkOnce)
{
    struct SHeard
    {
        int nId;
        float fX, fY;
        bool bLinked;
        bool operator==(const SHeard& other) const
        {
            return nId == other.nId && fX == other.fX && fY == other.fY && bLinked == other.bLinked;
        }
    };
    // Declared before the grid, so it is destroyed after it and the listener pointer stays valid
    // for the grid's whole life.
    std::vector<SHeard> heard;
    CSpatialGrid grid;
    InitStreamerGrid(grid);
    grid.SetListener(
        [](void* pListener, void* pEntity, float fX, float fY, bool bLinked) {
            static_cast<std::vector<SHeard>*>(pListener)->push_back(
                {static_cast<SEntity*>(pEntity)->nId, fX, fY, bLinked});
        },
        &heard);
    SEntity entity{7, {}};
    grid.Insert(&entity, &entity.node, 10, 20);
    grid.Move(&entity, &entity.node, 500, 30);
    grid.Remove(&entity.node);
    grid.Remove(&entity.node);
    // Move is heard as a single link at the new position, with no unlink for the old one, so a
    // listener must let a new link replace the earlier entry. An unlink carries 0, 0 instead of
    // the last position. The second Remove is silent.
    EXPECT_EQ(heard, std::vector<SHeard>({{7, 10, 20, true}, {7, 500, 30, true}, {7, 0, 0, false}}));
}
}
