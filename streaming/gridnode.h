#pragma once

// A link in a circular doubly linked list: a grid cell or a pool's live list.
// The entity is null in a list head and in a node that is not linked.
struct CGridNode
{
    void* m_pEntity = nullptr;
    CGridNode* m_pNext = nullptr;
    CGridNode* m_pPrev = nullptr;
};
