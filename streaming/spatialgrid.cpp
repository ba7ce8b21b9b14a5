/*
 * Files entities into a fixed rectangle of cells, where each cell is a circular list and the list
 * heads sit in one array stored row by row. Init allocates that array; until it has run, Insert
 * and Remove do nothing and a range walk visits nobody. Insert turns a position into a cell, links
 * the caller's node there and then tells the listener, and Remove unlinks before it reports. A
 * listener hears only of changes made after SetListener, so it has to be set before the first
 * Insert to know them all.
 */
#include "streaming/spatialgrid.h"

namespace
{
constexpr float BOUND_LIMIT = 4000.0f;
constexpr float DEFAULT_MIN_X = -2400.0f;
constexpr float DEFAULT_MIN_Y = -2000.0f;
constexpr float DEFAULT_MAX_X = 1600.0f;
constexpr float DEFAULT_MAX_Y = 2000.0f;

// Written so that a NaN bound counts as out of range too.
float BoundOrDefault(float fValue, float fDefault)
{
    return (fValue >= -BOUND_LIMIT && fValue <= BOUND_LIMIT) ? fValue : fDefault;
}

// Zero and negative counts become 1, so the cell size division in Init never divides by zero; 250
// becomes 100.
int32_t ClampCount(int32_t nCount)
{
    if (nCount > CSpatialGrid::MAX_CELLS_PER_AXIS)
        return CSpatialGrid::MAX_CELLS_PER_AXIS;
    return nCount <= 0 ? 1 : nCount;
}

// An empty list is a head that points at itself, which is why linking and unlinking need no null
// checks on neighbours.
void MakeEmptyList(CGridNode* pHead)
{
    pHead->m_pEntity = nullptr;
    pHead->m_pNext = pHead;
    pHead->m_pPrev = pHead;
}
}

CSpatialGrid::~CSpatialGrid()
{
    delete[] m_pCells;
}

void CSpatialGrid::Init(int32_t nColumns, int32_t nRows, float fMinX, float fMinY, float fMaxX, float fMaxY)
{
    if (m_pCells)
        return;
    fMinX = BoundOrDefault(fMinX, DEFAULT_MIN_X);
    fMinY = BoundOrDefault(fMinY, DEFAULT_MIN_Y);
    fMaxX = BoundOrDefault(fMaxX, DEFAULT_MAX_X);
    fMaxY = BoundOrDefault(fMaxY, DEFAULT_MAX_Y);
    // Each bound was checked alone, so a pair can still be reversed: a minimum of 1700 is kept
    // while a maximum of 9000 falls back to 1600. Both then take their defaults, which keeps the
    // cell size positive.
    if (fMinX >= fMaxX)
    {
        fMinX = DEFAULT_MIN_X;
        fMaxX = DEFAULT_MAX_X;
    }
    if (fMinY >= fMaxY)
    {
        fMinY = DEFAULT_MIN_Y;
        fMaxY = DEFAULT_MAX_Y;
    }
    m_nColumns = ClampCount(nColumns);
    m_nRows = ClampCount(nRows);
    m_fMinX = fMinX;
    m_fMinY = fMinY;
    m_fMaxX = fMaxX;
    m_fMaxY = fMaxY;
    m_fCellWidth = (fMaxX - fMinX) / static_cast<float>(m_nColumns);
    m_fCellHeight = (fMaxY - fMinY) / static_cast<float>(m_nRows);

    const int32_t nCells = m_nColumns * m_nRows;
    m_pCells = new CGridNode[nCells];
    for (int32_t i = 0; i < nCells; i++)
        MakeEmptyList(&m_pCells[i]);
}

CGridNode* CSpatialGrid::GetCell(int32_t nColumn, int32_t nRow) const
{
    if (!m_pCells)
        return nullptr;
    if (nColumn < 0)
        nColumn = 0;
    else if (nColumn >= m_nColumns)
        nColumn = m_nColumns - 1;
    if (nRow < 0)
        nRow = 0;
    else if (nRow >= m_nRows)
        nRow = m_nRows - 1;
    // With 10 columns, column 3 of row 2 is element 2 * 10 + 3 = 23.
    return &m_pCells[nRow * m_nColumns + nColumn];
}

void CSpatialGrid::SetListener(ChangeListener pfnListener, void* pListener)
{
    m_pfnListener = pfnListener;
    m_pListener = pListener;
}

void CSpatialGrid::Unlink(CGridNode* pNode)
{
    // The neighbours are joined while the node's own links still hold; the null entity set
    // afterwards is what marks the node as not linked.
    pNode->m_pPrev->m_pNext = pNode->m_pNext;
    pNode->m_pNext->m_pPrev = pNode->m_pPrev;
    pNode->m_pEntity = nullptr;
    pNode->m_pNext = nullptr;
    pNode->m_pPrev = nullptr;
}

// A node that is already linked moves: the listener hears of it once.
void CSpatialGrid::Insert(void* pEntity, CGridNode* pNode, float fX, float fY)
{
    if (!m_pCells || !pNode)
        return;
    if (pNode->m_pEntity)
        Unlink(pNode);
    CGridNode* pHead = GetCell(GetColumn(fX), GetRow(fY));
    pNode->m_pEntity = pEntity;
    pNode->m_pPrev = pHead;
    pNode->m_pNext = pHead->m_pNext;
    // The old first node is reached through the head, so this must come before the head is pointed
    // at the new node.
    pHead->m_pNext->m_pPrev = pNode;
    pHead->m_pNext = pNode;
    if (m_pfnListener)
        m_pfnListener(m_pListener, pEntity, fX, fY, true);
}

void CSpatialGrid::Remove(CGridNode* pNode)
{
    if (!m_pCells || !pNode || !pNode->m_pEntity)
        return;
    // Unlink clears the entity in the node, so it is kept here for the listener.
    void* pEntity = pNode->m_pEntity;
    Unlink(pNode);
    if (m_pfnListener)
        m_pfnListener(m_pListener, pEntity, 0.0f, 0.0f, false);
}

void CSpatialGrid::Move(void* pEntity, CGridNode* pNode, float fX, float fY)
{
    Insert(pEntity, pNode, fX, fY);
}

void CSpatialGrid::ForEachInRange(GridCallback pfnCallback, void* pUser, float fX, float fY, float fHalfWidth) const
{
    if (!pfnCallback)
        return;
    ForEachInRange(fX, fY, fHalfWidth, [pfnCallback, pUser](void* pEntity) { pfnCallback(pEntity, pUser); });
}
