/*
 * Exercises TEntityPool with a small reference-counted entity and a recorder in place of the
 * plugins. Creating an entity puts it in the lowest free slot, enters it into the world and then
 * raises an event; destroying it runs its destructor, which calls Retire on the pool, and the
 * deletion event follows from there. The entity writes to g_Trace and the recorder to s_Log, so
 * tests can compare the exact order of steps. Both are globals, as is the event hook, and the
 * fixture resets them before each test.
 */
#include "world/entitypool.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/refcounter.h"

namespace
{
// Comes back as the first number of each logged event, as in "8 0 1": kind 8, id 0, deleted.
constexpr int TEST_POOL_KIND = 8;

// What the pool told the plugins, and what a plugin does on hearing it.
struct SRecordedEvents
{
    static std::vector<std::string> s_Log;
    // Lets a test act from inside an event, for instance by calling back into the pool.
    static std::function<void(int, int)> s_OnEvent;

    static void PoolChanged(int32_t nKind, int32_t nId, int32_t bDeleted)
    {
        // Logged before the hook runs, so that events the hook might cause would stand after this
        // one.
        s_Log.push_back(std::to_string(nKind) + " " + std::to_string(nId) + " " + std::to_string(bDeleted));
        if (s_OnEvent)
            s_OnEvent(nId, bDeleted);
    }
};
std::vector<std::string> SRecordedEvents::s_Log;
std::function<void(int, int)> SRecordedEvents::s_OnEvent;

class CTestEntity;
template <int N_FIRST, int N_COUNT> using TTestPool =
    TEntityPool<CTestEntity, N_FIRST, N_COUNT, TEST_POOL_KIND, SRecordedEvents>;
using CSmallPool = TTestPool<0, 4>;
// The shape the vehicles use: ids from 1.
using COneBasedPool = TTestPool<1, 1000>;

std::vector<std::string> g_Trace;

// Holds a pointer to the pool of either shape through two tiny closures.
class CTestEntity : public IRefCounter
{
public:
    // The constructor is a template because the pool's type depends on its id range; the closure
    // hides that type from the class. It captures this and a reference to the pool, so the entity
    // must stay at its address and the pool must outlive it.
    template <int N_FIRST, int N_COUNT> CTestEntity(TTestPool<N_FIRST, N_COUNT>& pool, int nId, int nTag)
        : m_nId(nId), m_nTag(nTag), m_fnRetire([&pool, this] { pool.Retire(this, m_nId); })
    {
    }
    ~CTestEntity() override
    {
        // Written before retiring, so "destroy 0" precedes "event 0 1" in the trace.
        g_Trace.push_back("destroy " + std::to_string(m_nId));
        m_fnRetire();
    }

    void EnterWorld() { g_Trace.push_back("enter " + std::to_string(m_nId)); }
    CGridNode* GetListNode() { return &m_ListNode; }
    int GetID() const { return m_nId; }
    int GetTag() const { return m_nTag; }

private:
    int m_nId;
    int m_nTag;
    std::function<void()> m_fnRetire;
    CGridNode m_ListNode;
};

class EntityPoolTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SRecordedEvents::s_Log.clear();
        SRecordedEvents::s_OnEvent = nullptr;
        g_Trace.clear();
    }
    // Hooks capture the test's locals by reference and must not outlive the test.
    void TearDown() override { SRecordedEvents::s_OnEvent = nullptr; }

    template <class TPool> static std::vector<int> LiveIds(TPool& pool)
    {
        std::vector<int> ids;
        pool.ForEachLive([&](CTestEntity& entity) { ids.push_back(entity.GetID()); });
        return ids;
    }
};
}

TEST_F(EntityPoolTest, CreatesAtTheLowestFreeIdAndRefusesWhenFull)
{
    CSmallPool pool;
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(pool.Create(10 + i), i);
    EXPECT_EQ(pool.Create(99), -1);
    EXPECT_EQ(SRecordedEvents::s_Log.size(), 4u) << "a refused create tells nobody";

    // With 2 and 0 freed in that order, the next ids are 0 and then 2: the lowest free one wins,
    // not the latest freed.
    EXPECT_EQ(pool.Delete(2), 1);
    EXPECT_EQ(pool.Delete(0), 1);
    EXPECT_EQ(pool.Create(20), 0);
    EXPECT_EQ(pool.Create(21), 2);
    EXPECT_EQ(pool.Get(2)->GetTag(), 21);
    EXPECT_EQ(pool.Create(22), -1);
}

TEST_F(EntityPoolTest, EntersTheWorldBeforeThePluginsHearOfIt)
{
    CSmallPool pool;
    // This runs for the deletion too, so the slot must still hold the entity while its destructor
    // is under way.
    SRecordedEvents::s_OnEvent = [&](int nId, int bDeleted)
    {
        g_Trace.push_back("event " + std::to_string(nId) + " " + std::to_string(bDeleted));
        // The entity is already in its slot when the plugins hear of it.
        EXPECT_NE(pool.Get(nId), nullptr);
    };
    pool.Create(1);
    pool.Delete(0);
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"enter 0", "event 0 0", "destroy 0", "event 0 1"}));
    EXPECT_EQ(SRecordedEvents::s_Log, (std::vector<std::string>{"8 0 0", "8 0 1"}));
}

TEST_F(EntityPoolTest, GetAnswersOnlyInsideTheConfiguredIds)
{
    COneBasedPool pool;
    EXPECT_EQ(pool.Create(1), 1) << "the first id of a pool from 1";
    struct SCase
    {
        int nId;
        bool bFound;
    };
    // Id 1000 is inside the range but still empty, while 0 and 1001 lie outside it; Get answers
    // null for both kinds.
    const SCase CASES[] = {{-1, false}, {0, false}, {1, true}, {2, false}, {1000, false}, {1001, false}};
    for (const SCase& c : CASES)
        EXPECT_EQ(pool.Get(c.nId) != nullptr, c.bFound) << c.nId;
    for (int i = 2; i <= 1000; i++)
        ASSERT_EQ(pool.Create(i), i);
    EXPECT_EQ(pool.Create(0), -1);
    EXPECT_NE(pool.Get(1000), nullptr);
    EXPECT_EQ(pool.Delete(0), 0);
    EXPECT_EQ(pool.Delete(1001), 0);
}

TEST_F(EntityPoolTest, LiveListRunsNewestFirst)
{
    CSmallPool pool;
    for (int i = 0; i < 4; i++)
        pool.Create(i);
    pool.Delete(1);
    pool.Create(7);
    // The order is by creation, not by id. Deleting 1 from 3, 2, 1, 0 leaves 3, 2, 0, and the new
    // entity takes the free id 1 but goes to the front.
    EXPECT_EQ(LiveIds(pool), (std::vector<int>{1, 3, 2, 0}));
    EXPECT_EQ(pool.CountLive(), 4);
}

TEST_F(EntityPoolTest, ALockedEntityGoesAtItsLastUnlock)
{
    CSmallPool pool;
    pool.Create(1);
    CTestEntity* pEntity = pool.Get(0);
    pEntity->Lock();
    // Here 0 means the entity was not destroyed yet, only marked; the lock puts that off.
    EXPECT_EQ(pool.Delete(0), 0);
    EXPECT_EQ(pool.Get(0), pEntity) << "the slot is kept until it is destroyed";
    EXPECT_TRUE(pEntity->IsDeletePending());
    EXPECT_EQ(pool.Create(2), 1) << "the pending slot is not reused";
    // True says that this unlock destroyed the entity, so pEntity must not be used from here on.
    EXPECT_TRUE(pEntity->Unlock());
    EXPECT_EQ(pool.Get(0), nullptr);
    EXPECT_EQ(SRecordedEvents::s_Log.back(), "8 0 1");
}

TEST_F(EntityPoolTest, WalkSurvivesDeletionsFromInsideIt)
{
    struct SCase
    {
        const char* szName;
        std::function<void(CSmallPool&, CTestEntity&)> fnVisit;
        std::vector<int> visited;
    };
    // A visitor may delete the entity it was given and the walk goes on. Deleting the one next in
    // line ends the walk early: in the second row 1 and 0 are still live but are not visited.
    const SCase CASES[] = {
        {"deleting the visited entity", [](CSmallPool& pool, CTestEntity& e) { pool.Delete(e.GetID()); }, {3, 2, 1, 0}},
        {"deleting the next one stops the walk",
         [](CSmallPool& pool, CTestEntity& e)
         {
             if (e.GetID() == 3)
                 pool.Delete(2);
         },
         {3}},
        {"deleting an older one",
         [](CSmallPool& pool, CTestEntity& e)
         {
             if (e.GetID() == 3)
                 pool.Delete(0);
         },
         {3, 2, 1}},
    };
    for (const SCase& c : CASES)
    {
        SCOPED_TRACE(c.szName);
        CSmallPool pool;
        for (int i = 0; i < 4; i++)
            pool.Create(i);
        std::vector<int> visited;
        pool.ForEachLive(
            [&](CTestEntity& e)
            {
                visited.push_back(e.GetID());
                c.fnVisit(pool, e);
            });
        EXPECT_EQ(visited, c.visited);
    }
}

TEST_F(EntityPoolTest, TeardownDestroysEachOnceInIdOrderWhateverPluginsDo)
{
    // Declared outside the pool's scope so that it can be read after the pool is gone.
    std::vector<std::string> results;
    {
        CSmallPool pool;
        for (int i = 0; i < 3; i++)
            pool.Create(i);
        pool.Get(1)->Lock(); // locks are not consulted at teardown
        // Drops the records of the three creations, leaving only what the teardown does.
        SRecordedEvents::s_Log.clear();
        g_Trace.clear();
        SRecordedEvents::s_OnEvent = [&](int nId, int bDeleted)
        {
            if (!bDeleted)
                return;
            // A plugin deletes the entity of the event and creates another.
            results.push_back("delete " + std::to_string(nId) + " -> " + std::to_string(pool.Delete(nId)));
            results.push_back("create -> " + std::to_string(pool.Create(5)));
            // During its own deletion event the entity is still in its slot and marked, which is
            // why the Delete above answers 0 and does not destroy it a second time.
            EXPECT_TRUE(pool.Get(nId)->IsDeletePending());
        };
        pool.DeleteAll();
        EXPECT_EQ(pool.CountLive(), 0);
        EXPECT_EQ(pool.Create(6), -1) << "the pool stays closed";
    }
    // Checked after the pool's destructor has run, so this also shows that it repeats nothing
    // DeleteAll has done.
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"destroy 0", "destroy 1", "destroy 2"}));
    EXPECT_EQ(SRecordedEvents::s_Log, (std::vector<std::string>{"8 0 1", "8 1 1", "8 2 1"}));
    EXPECT_EQ(results, (std::vector<std::string>{"delete 0 -> 0", "create -> -1", "delete 1 -> 0", "create -> -1",
                                                 "delete 2 -> 0", "create -> -1"}));
}

TEST_F(EntityPoolTest, DestructorTearsDownWhatIsLeft)
{
    {
        CSmallPool pool;
        pool.Create(0);
        pool.Create(1);
        // The log is static and outlives the pool, so the events raised by the destructor can be
        // read below.
        SRecordedEvents::s_Log.clear();
    }
    EXPECT_EQ(SRecordedEvents::s_Log, (std::vector<std::string>{"8 0 1", "8 1 1"}));
}
