#pragma once

#include <cstdint>

#include "streaming/gridnode.h"

// Buckets entities by (x, y) into a fixed rectangle of equal cells so that a
// search near a point touches only the cells around it. Queries return whole
// cells: callers filter by distance themselves. The grid never owns, copies
// or frees an entity; the nodes live inside the entities.
class CSpatialGrid
{
public:
    // Returns an integer the grid ignores.
    typedef int (*GridCallback)(void* pEntity, void* pUser);
    // Told after every link (bLinked, at the x, y it was filed at) and every
    // unlink of an entity, so that an owner of the grid can keep its own copy
    // of where everything is in step with the cells.
    typedef void (*ChangeListener)(void* pListener, void* pEntity, float fX, float fY, bool bLinked);

    static constexpr int MAX_CELLS_PER_AXIS = 100;

    CSpatialGrid() = default;
    ~CSpatialGrid();

    CSpatialGrid(const CSpatialGrid&) = delete;
    CSpatialGrid& operator=(const CSpatialGrid&) = delete;

    // The only allocation the grid ever makes. A second call is ignored.
    void Init(int32_t nColumns, int32_t nRows, float fMinX, float fMinY, float fMaxX, float fMaxY);
    bool IsInitialised() const { return m_pCells != nullptr; }

    // Inline: every query asks for four.
    int32_t GetColumn(float fX) const { return m_pCells ? ToIndex(fX - m_fMinX, m_fCellWidth, m_nColumns) : 0; }
    int32_t GetRow(float fY) const { return m_pCells ? ToIndex(fY - m_fMinY, m_fCellHeight, m_nRows) : 0; }
    CGridNode* GetCell(int32_t nColumn, int32_t nRow) const;

    void Insert(void* pEntity, CGridNode* pNode, float fX, float fY);
    void Remove(CGridNode* pNode);
    void Move(void* pEntity, CGridNode* pNode, float fX, float fY);

    void SetListener(ChangeListener pfnListener, void* pListener);

    // The callback may remove the entity it was handed, nothing else.
    void ForEachInRange(GridCallback pfnCallback, void* pUser, float fX, float fY, float fHalfWidth) const;

    // Same walk for callers that keep their state in a closure.
    template <typename TFn> void ForEachInRange(float fX, float fY, float fHalfWidth, TFn&& fn) const
    {
        if (!m_pCells)
            return;
        const int32_t nC0 = GetColumn(fX - fHalfWidth), nC1 = GetColumn(fX + fHalfWidth);
        const int32_t nR0 = GetRow(fY - fHalfWidth), nR1 = GetRow(fY + fHalfWidth);
        for (int32_t c = nC0; c <= nC1; c++)
            for (int32_t r = nR0; r <= nR1; r++)
            {
                CGridNode* pHead = &m_pCells[r * m_nColumns + c];
                for (CGridNode* pNode = pHead->m_pNext; pNode != pHead;)
                {
                    CGridNode* pNext = pNode->m_pNext;
                    fn(pNode->m_pEntity);
                    pNode = pNext;
                }
            }
    }

    float GetMinX() const { return m_fMinX; }
    float GetMinY() const { return m_fMinY; }
    float GetMaxX() const { return m_fMaxX; }
    float GetMaxY() const { return m_fMaxY; }
    float GetCellWidth() const { return m_fCellWidth; }
    float GetCellHeight() const { return m_fCellHeight; }
    int32_t GetColumns() const { return m_nColumns; }
    int32_t GetRows() const { return m_nRows; }

private:
    // Clamped while still a float: a NaN or a huge offset must never reach
    // the float-to-int conversion, whose result would be undefined.
    static int32_t ToIndex(float fOffset, float fCellSize, int32_t nCount)
    {
        const float fIndex = fOffset / fCellSize;
        if (!(fIndex >= 0.0f))
            return 0;
        if (fIndex >= static_cast<float>(nCount))
            return nCount - 1;
        return static_cast<int32_t>(fIndex);
    }
    static void Unlink(CGridNode* pNode);

    float m_fMinX = 0.0f;
    float m_fMinY = 0.0f;
    float m_fMaxX = 0.0f;
    float m_fMaxY = 0.0f;
    float m_fCellWidth = 0.0f;
    float m_fCellHeight = 0.0f;
    int32_t m_nColumns = 0;
    int32_t m_nRows = 0;
    CGridNode* m_pCells = nullptr;
    ChangeListener m_pfnListener = nullptr;
    void* m_pListener = nullptr;
};
