/*
 * Checks an intrusive doubly linked list by walking it in both directions after linking and
 * unlinking. The links sit in the nodes, and the list's head closes them into a ring. Linking and
 * unlinking report through their return value whether they changed anything.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/linklist.h"

namespace
{
// Null in both links is the unlinked state, so a node must start this way before its first
// PushFront.
struct SNode
{
    int nValue = 0;
    SNode* m_pNext = nullptr;
    SNode* m_pPrev = nullptr;
};

// The values from the head onwards, and the same walked backwards, so a
// broken back link shows as well as a broken forward link.
std::vector<int> Forward(TLinkList<SNode>& list)
{
    std::vector<int> values;
    // The ring has no null end; the walk is over when it is back at the head.
    for (SNode* pNode = list.GetHead()->m_pNext; pNode != list.GetHead(); pNode = pNode->m_pNext)
        values.push_back(pNode->nValue);
    return values;
}

std::vector<int> Backward(TLinkList<SNode>& list)
{
    std::vector<int> values;
    for (SNode* pNode = list.GetHead()->m_pPrev; pNode != list.GetHead(); pNode = pNode->m_pPrev)
        values.insert(values.begin(), pNode->nValue);
    return values;
}
}

TEST(LinkList, NewestFirstAndEveryUnlinkPositionKeepsBothDirections)
{
    // PushFront leaves node 3 next to the head and node 1 at the tail, so the three rounds unlink
    // the tail, the middle and the first node.
    for (int nRemoved = 1; nRemoved <= 3; nRemoved++)
    {
        TLinkList<SNode> list;
        EXPECT_TRUE(list.IsEmpty());
        SNode aNodes[3];
        for (int i = 0; i < 3; i++)
        {
            aNodes[i].nValue = i + 1;
            EXPECT_TRUE(list.PushFront(&aNodes[i]));
        }
        EXPECT_EQ(Forward(list), std::vector<int>({3, 2, 1}));

        SNode* pRemoved = &aNodes[nRemoved - 1];
        EXPECT_TRUE(TLinkList<SNode>::Unlink(pRemoved));
        EXPECT_FALSE(TLinkList<SNode>::IsLinked(pRemoved));
        EXPECT_EQ(pRemoved->m_pNext, nullptr);
        EXPECT_EQ(pRemoved->m_pPrev, nullptr);
        // For nRemoved = 2 this becomes {3, 1}: the neighbours must now point at each other.
        std::vector<int> expected;
        for (int nValue : {3, 2, 1})
            if (nValue != nRemoved)
                expected.push_back(nValue);
        EXPECT_EQ(Forward(list), expected) << nRemoved;
        EXPECT_EQ(Backward(list), expected) << nRemoved;
    }
}

TEST(LinkList, LinkingTwiceOrUnlinkingAStrayNodeChangesNothing)
{
    TLinkList<SNode> list;
    SNode first, second;
    first.nValue = 1;
    second.nValue = 2;
    EXPECT_TRUE(list.PushFront(&first));
    EXPECT_TRUE(list.PushFront(&second));
    // A node that is already linked is refused and keeps its place; it is not moved to the front.
    EXPECT_FALSE(list.PushFront(&first));
    EXPECT_EQ(Forward(list), std::vector<int>({2, 1}));

    SNode stray;
    // Unlink is static and works from the node's own links, so it needs no list and can tell a
    // stray node by itself.
    EXPECT_FALSE(TLinkList<SNode>::Unlink(&stray));
    EXPECT_TRUE(TLinkList<SNode>::Unlink(&first));
    EXPECT_FALSE(TLinkList<SNode>::Unlink(&first));
    EXPECT_TRUE(TLinkList<SNode>::Unlink(&second));
    EXPECT_TRUE(list.IsEmpty());
    // Walking backwards shows that the head's back link has returned to the head as well.
    EXPECT_EQ(Backward(list), std::vector<int>());
}
