/*
 * Replays scripted lock, unlock and delete-request steps on reference-counted objects and checks
 * after each step whether the object has been destroyed. A table supplies the steps with their
 * expected results, and the destructor bumps a counter owned by the test, so a deletion can be
 * seen without touching the freed object. Further tests cover an unlock that no lock preceded and
 * a scoped hold that gives its lock back early.
 */
#include "core/refcounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Makes destruction observable from outside. The object deletes itself, so it cannot be asked
// afterwards; the variable behind the reference must outlive it.
class CTracked : public IRefCounter
{
public:
    explicit CTracked(int& nDestroyed) : m_nDestroyed(nDestroyed) {}
    ~CTracked() override { ++m_nDestroyed; }

private:
    int& m_nDestroyed;
};

enum class EOp
{
    Lock,
    Unlock,
    RequestDelete,
};

struct SStep
{
    EOp eOp;
    bool bResult;   // expected return of Unlock / RequestDelete
    int nDestroyed; // destructor runs so far
    bool bPending;  // expected IsDeletePending while still alive
};

struct SSequence
{
    const char* szName;
    std::vector<SStep> steps;
};

// Lock steps carry a filler false in bResult. In the two-lock row the request finds a count of 2
// and returns false, the first unlock leaves 1 and returns false, and the second reaches 0,
// deletes and returns true.
const SSequence g_aSequences[] = {
    {"unlocked delete is immediate", {{EOp::RequestDelete, true, 1, false}}},
    {"delete while locked is deferred to the unlock",
     {{EOp::Lock, false, 0, false}, {EOp::RequestDelete, false, 0, true}, {EOp::Unlock, true, 1, false}}},
    {"only the last of two unlocks deletes",
     {{EOp::Lock, false, 0, false},
      {EOp::Lock, false, 0, false},
      {EOp::RequestDelete, false, 0, true},
      {EOp::Unlock, false, 0, true},
      {EOp::Unlock, true, 1, false}}},
    {"a second request while locked deletes once",
     {{EOp::Lock, false, 0, false},
      {EOp::RequestDelete, false, 0, true},
      {EOp::RequestDelete, false, 0, true},
      {EOp::Unlock, true, 1, false}}},
    {"lock and unlock alone change nothing", {{EOp::Lock, false, 0, false}, {EOp::Unlock, false, 0, false}}},
    {"relocking after a balanced pair still defers",
     {{EOp::Lock, false, 0, false},
      {EOp::Unlock, false, 0, false},
      {EOp::Lock, false, 0, false},
      {EOp::RequestDelete, false, 0, true},
      {EOp::Unlock, true, 1, false}}},
};

const char* OpName(EOp eOp)
{
    switch (eOp)
    {
    case EOp::Lock:
        return "Lock";
    case EOp::Unlock:
        return "Unlock";
    case EOp::RequestDelete:
        return "RequestDelete";
    }
    return "?";
}
}

TEST(RefCounter, DeferredDeletionSequences)
{
    for (const SSequence& seq : g_aSequences)
    {
        SCOPED_TRACE(seq.szName);
        int nDestroyed = 0;
        CTracked* pEntity = new CTracked(nDestroyed);

        for (size_t i = 0; i < seq.steps.size(); ++i)
        {
            const SStep& step = seq.steps[i];
            SCOPED_TRACE(testing::Message() << "step " << i << " " << OpName(step.eOp));
            switch (step.eOp)
            {
            case EOp::Lock:
                pEntity->Lock();
                break;
            case EOp::Unlock:
                EXPECT_EQ(pEntity->Unlock(), step.bResult);
                break;
            case EOp::RequestDelete:
                EXPECT_EQ(pEntity->RequestDelete(), step.bResult);
                break;
            }
            // Must be fatal: if the count is off, the object may already be freed, and the next
            // step would call into it.
            ASSERT_EQ(nDestroyed, step.nDestroyed);
            if (nDestroyed == 0)
            {
                EXPECT_EQ(pEntity->IsDeletePending(), step.bPending);
            }
        }

        // Only the row without a request arrives here alive. An immediate deletion also shows that
        // its lock count came back to 0.
        if (nDestroyed == 0)
        {
            EXPECT_TRUE(pEntity->RequestDelete());
            EXPECT_EQ(nDestroyed, 1);
        }
    }
}

// An unmatched Unlock logs one line, in every build, and the counter stays
// at 0.
TEST(RefCounter, UnlockWithoutLockLogsAndNeverGoesBelowZero)
{
    // 0 tries a fresh counter, 2 one that has risen and returned to 0.
    for (int nBalancedPairs : {0, 2})
    {
        SCOPED_TRACE(testing::Message() << nBalancedPairs << " balanced pairs first");
        int nDestroyed = 0;
        CTracked* pEntity = new CTracked(nDestroyed);
        // Capturing starts before the balanced pairs, so the exact match below also proves that
        // they log nothing.
        testing::internal::CaptureStdout();
        for (int i = 0; i < nBalancedPairs; ++i)
        {
            pEntity->Lock();
            pEntity->Unlock();
        }
        const bool bDeleted = pEntity->Unlock();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unlock without a matching Lock on an entity; ignored.\n");
        EXPECT_FALSE(bDeleted);
        ASSERT_EQ(nDestroyed, 0);
        EXPECT_FALSE(pEntity->IsDeletePending());

        // Had the counter gone to -1, this lock would leave it at 0 and the
        // request would delete at once instead of waiting for the unlock.
        pEntity->Lock();
        // Fatal, because an immediate deletion would leave the Unlock below working on a freed
        // object.
        ASSERT_FALSE(pEntity->RequestDelete());
        ASSERT_EQ(nDestroyed, 0);
        EXPECT_TRUE(pEntity->Unlock());
        EXPECT_EQ(nDestroyed, 1);
    }
}

// A hold released early reports the deletion it performed, and its end of
// scope then leaves the entity alone.
TEST(EntityHold, ReleaseReportsTheDeferredDeletionOnce)
{
    int nDestroyed = 0;
    {
        CTracked* pEntity = new CTracked(nDestroyed);
        CEntityHold hold(pEntity);
        EXPECT_FALSE(pEntity->RequestDelete());
        // Gone is already true while the deletion is only pending; the destructor has not run yet.
        EXPECT_TRUE(hold.Gone());
        EXPECT_EQ(nDestroyed, 0);
        EXPECT_TRUE(hold.Release());
        EXPECT_EQ(nDestroyed, 1);
        // A second release has no lock to give back and must not touch the deleted object.
        EXPECT_FALSE(hold.Release());
    }
    EXPECT_EQ(nDestroyed, 1);

    // Released while alive: no lock is left behind, so a deletion is at once.
    CTracked* pLive = new CTracked(nDestroyed);
    {
        CEntityHold hold(pLive);
        EXPECT_FALSE(hold.Release());
    }
    // The counter is shared with the first half, so this deletion takes it from 1 to 2.
    EXPECT_TRUE(pLive->RequestDelete());
    EXPECT_EQ(nDestroyed, 2);
}
