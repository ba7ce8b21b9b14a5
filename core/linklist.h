#pragma once

// An intrusive circular doubly linked list with a sentinel head. TNode is any
// node type with TNode* m_pNext and m_pPrev; the list owns only its head, the
// nodes live inside the entities. A node in no list has both links null. New
// nodes go in at the front, so a walk runs from the newest to the oldest.
template <typename TNode> class TLinkList
{
public:
    TLinkList()
    {
        m_Head.m_pNext = &m_Head;
        m_Head.m_pPrev = &m_Head;
    }
    TLinkList(const TLinkList&) = delete;
    TLinkList& operator=(const TLinkList&) = delete;

    TNode* GetHead() { return &m_Head; }
    const TNode* GetHead() const { return &m_Head; }
    bool IsEmpty() const { return m_Head.m_pNext == &m_Head; }

    static bool IsLinked(const TNode* pNode) { return pNode->m_pNext != nullptr; }

    // False, changing nothing, when the node is in a list already.
    bool PushFront(TNode* pNode)
    {
        if (IsLinked(pNode))
            return false;
        pNode->m_pPrev = &m_Head;
        pNode->m_pNext = m_Head.m_pNext;
        m_Head.m_pNext->m_pPrev = pNode;
        m_Head.m_pNext = pNode;
        return true;
    }

    // Takes the node out of whichever list holds it; false for a node in none.
    static bool Unlink(TNode* pNode)
    {
        if (!IsLinked(pNode))
            return false;
        pNode->m_pPrev->m_pNext = pNode->m_pNext;
        pNode->m_pNext->m_pPrev = pNode->m_pPrev;
        pNode->m_pNext = nullptr;
        pNode->m_pPrev = nullptr;
        return true;
    }

private:
    TNode m_Head;
};
