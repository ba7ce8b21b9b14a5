// The plugin host as a plugin sees it, with in-process fake plugins: load
// order and ids, which callbacks arrive with which arguments, how answers
// combine, and when a deletion inside a callback ends an event.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "core/plugindispatch.h"
#include "core/pluginmanager.h"
#include "world/checkpointpool.h"
#include "world/object.h"
#include "world/pickup.h"
#include "world/spherepool.h"
#include "world/vehicle.h"

namespace
{
// This is the size of the per-plugin arrays and of FAKE_ENTRIES, so a test can load at most three
// different fakes.
constexpr int FAKE_PLUGINS = 3;

// Callbacks and entity destructions, in the order they happened.
std::vector<std::string> g_events;
// What each fake returns from callbacks that have a result. SetUp sets 1, which means agreement; a
// test puts 0 here to refuse.
int32_t g_anAnswer[FAKE_PLUGINS];
// What each fake's entry returns. With 0 the manager must drop the plugin again.
int32_t g_anEntryResult[FAKE_PLUGINS];
// Plugin 0 deletes this entity from inside its callback.
IRefCounter* g_pDeleteInFirstCall;
// What each fake plugin found at its entry.
struct SEntrySeen
{
    uint32_t nCount = 0;
    // CountFilledSlots cannot return a negative number, so -1 left here means that the entry did
    // not run.
    int nFilledSlots = -1;
    uint32_t nCallbackSize = 0;
    // A copy taken while the entry runs, so the tests check what the plugin was handed and not
    // what the manager did with the record later.
    PluginRecord record = {};
};
SEntrySeen g_aEntrySeen[FAKE_PLUGINS];
// Each points at the table the manager really dispatches from, so a test can clear a slot after
// loading. SetUp does not reset these pointers: use them only after the plugin was added in the
// same test.
PluginCallbackTable* g_apCallbacks[FAKE_PLUGINS];

// Indexed by SlotOf and filled by Install. The fakes all write the same names to the same places,
// so their loading order does not matter.
const char* g_aszSlotNames[ORVX_PLUGIN_CALLBACK_COUNT];

// Turns a pointer to a table member into its slot number, which lets the recorder look up its own
// name from a template argument.
template <auto pSlot> int SlotOf()
{
    static const PluginCallbackTable table = {};
    // The callbacks start 8 bytes into the table and take 8 bytes each, so offset 8 is slot 0 and
    // offset 24 is slot 2. This relies on 8-byte function pointers and would give wrong names for
    // another layout.
    return static_cast<int>(
        (reinterpret_cast<const char*>(&(table.*pSlot)) - reinterpret_cast<const char*>(&table) - 8) / 8);
}

std::string Arg(int32_t n)
{
    return std::to_string(n);
}
// The suffix keeps unsigned arguments apart from signed ones, so an expected text such as "9u"
// also checks the parameter's type.
std::string Arg(uint32_t n)
{
    return std::to_string(n) + "u";
}
std::string Arg(float f)
{
    // Two decimals are enough for the 0.25 used here; a value with more digits would be rounded in
    // the expected text.
    char szText[32];
    snprintf(szText, sizeof(szText), "%.2f", static_cast<double>(f));
    return szText;
}
std::string Arg(const char* sz)
{
    // Quotes make an empty string visible as '' and distinguish it from a null pointer. Building a
    // std::string from null would be undefined.
    return sz ? std::string("'") + sz + "'" : "null";
}
std::string Arg(const char* const* psz)
{
    // The array comes without its length at this point, so only the first element is read. A
    // caller's array must therefore hold at least one.
    return psz ? std::string("names:") + psz[0] : "null";
}
std::string Arg(const uint64_t* pn)
{
    return pn ? "values:" + std::to_string(pn[0]) : "null";
}

// One recording callback per fake plugin and slot: "p<plugin> <callback> <args>".
template <int N, auto pSlot, typename TFn> struct TRecorder;
// Matching the slot's function pointer type splits it into result and arguments, so Call gets
// exactly the signature the table wants and a changed callback needs no change here.
template <int N, auto pSlot, typename TResult, typename... TArgs> struct TRecorder<N, pSlot, TResult (*)(TArgs...)>
{
    static TResult Call(TArgs... args)
    {
        std::string strEvent = "p" + std::to_string(N) + " " + g_aszSlotNames[SlotOf<pSlot>()];
        ((strEvent += " " + Arg(args)), ...);
        // The call is noted before anything is deleted, so in g_events it comes ahead of the
        // destruction it causes.
        g_events.push_back(strEvent);
        if (N == 0 && g_pDeleteInFirstCall)
        {
            IRefCounter* pEntity = g_pDeleteInFirstCall;
            // Cleared before the request, because a deletion can fire further callbacks into
            // plugin 0, such as the pool change. With the pointer still set, those would ask for
            // the same deletion again on an entity that is going or gone.
            g_pDeleteInFirstCall = nullptr;
            pEntity->RequestDelete();
        }
        // Callbacks without a result must not return a value, so this branch is compiled only for
        // the others.
        if constexpr (!std::is_void_v<TResult>)
            return g_anAnswer[N];
    }
};

template <int N, auto pSlot> void Install(PluginCallbackTable& table, const char* szName)
{
    using TFn = std::remove_reference_t<decltype(table.*pSlot)>;
    // The name has to be stored by the time the callback first runs, since Call builds its event
    // text from it.
    g_aszSlotNames[SlotOf<pSlot>()] = szName;
    table.*pSlot = &TRecorder<N, pSlot, TFn>::Call;
}

// clang-format off
#define EACH_CALLBACK(X)                                                                                               \
    X(OnServerInitialise) X(OnServerShutdown) X(OnServerFrame) X(OnPlayerJoined) X(OnPlayerLeft)                       \
    X(OnPlayerClientFlagSet) X(OnPlayerClientFlagCleared) X(OnPlayerClassRequest) X(OnPlayerSpawnRequest)              \
    X(OnPlayerSpawned) X(OnPlayerDeath) X(OnPlayerUpdate) X(OnVehicleEntryRequest) X(OnVehicleEntered)                 \
    X(OnVehicleLeft) X(OnPlayerNameChanged) X(OnPlayerStateChanged) X(OnPlayerOnFootCodeChanged)                       \
    X(OnPlayerOnFootFlag0Changed) X(OnPlayerOnFootFlag1Changed) X(OnPlayerKeysChanged) X(OnPickupAttempt)              \
    X(OnPickupTaken) X(ReservedCallback23) X(OnVehicleUpdate) X(OnVehicleExplode) X(OnVehicleRespawn)                  \
    X(OnObjectShot) X(OnObjectTouched) X(OnPlayerChat) X(OnPlayerCommand) X(OnPlayerPrivateMessage)                    \
    X(OnPluginCommand) X(OnConnectionAttempt) X(OnEntityPoolChange) X(OnKeyBindPressed) X(OnKeyBindReleased)           \
    X(OnPlayerAwayChanged) X(OnPlayerSpectate) X(OnClientData) X(OnPerformanceReport) X(OnCheckpointEntered)           \
    X(OnCheckpointLeft) X(OnSphereEntered) X(OnSphereLeft)
// clang-format on

int CountFilledSlots(const PluginCallbackTable& table)
{
    int nFilled = 0;
// The comparison binds tighter than the addition, so a filled slot adds 1 and an empty one 0.
#define COUNT_SLOT(name) nFilled += table.name != nullptr;
    EACH_CALLBACK(COUNT_SLOT)
#undef COUNT_SLOT
    return nFilled;
}

// A plugin entry is a plain function pointer and cannot carry data, so the number of the fake is
// part of the type. N is that number and not the plugin id: FakeEntry<1> gets id 0 when it is the
// first to be accepted.
template <int N>
int32_t FakeEntry(ServerFunctionTable* pFunctions, PluginCallbackTable* pCallbacks, PluginRecord* pRecord)
{
    SEntrySeen& seen = g_aEntrySeen[N];
    seen.nCount = pFunctions->GetPluginCount();
    // The slots must be counted before the loop below fills them, or the test for an empty table
    // on entry could not succeed.
    seen.nFilledSlots = CountFilledSlots(*pCallbacks);
    seen.nCallbackSize = pCallbacks->structSize;
    seen.record = *pRecord;
    g_apCallbacks[N] = pCallbacks;
// The macro's #name yields the callback's name as text, so the recorded names cannot drift from
// the members. The slots are filled even when the entry then returns 0, which the test of a
// refused plugin needs.
#define INSTALL_SLOT(name) Install<N, &PluginCallbackTable::name>(*pCallbacks, #name);
    EACH_CALLBACK(INSTALL_SLOT)
#undef INSTALL_SLOT
    return g_anEntryResult[N];
}
constexpr OrvxPluginInitFn FAKE_ENTRIES[FAKE_PLUGINS] = {FakeEntry<0>, FakeEntry<1>, FakeEntry<2>};

// An entity that notes its destruction among the events.
std::set<IRefCounter*> g_liveEntities;
class CTestEntity : public IRefCounter
{
public:
    explicit CTestEntity(std::string strName) : m_strName(std::move(strName)) { g_liveEntities.insert(this); }
    ~CTestEntity() override
    {
        // Leaving the set here is what lets the loop in TearDown come to an end, and keeps it from
        // deleting an entity twice.
        g_liveEntities.erase(this);
        g_events.push_back("~" + m_strName);
    }

private:
    std::string m_strName;
};

// Made outside any server: it never enters the world, and its pool only
// reports its deletion.
CVehicleSlots g_testVehicleSlots;
class CTestVehicle : public CVehicle
{
public:
    explicit CTestVehicle(int nId) : CVehicle(g_testVehicleSlots, nId, 140, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f)
    {
        g_liveEntities.insert(this);
    }
    ~CTestVehicle() override
    {
        g_liveEntities.erase(this);
        // A derived destructor runs before its base class, so "~vehicle" is recorded ahead of the
        // pool change that the deletion reports.
        g_events.push_back("~vehicle");
    }
};

// Gives each test its own manager and publishes it through the global pointer, since entities
// report their deletion without being handed a manager. The recorder's state is global as well and
// is therefore reset in SetUp.
class PluginHost : public testing::Test
{
protected:
    void SetUp() override
    {
        g_events.clear();
        g_pDeleteInFirstCall = nullptr;
        for (int i = 0; i < FAKE_PLUGINS; i++)
        {
            g_anAnswer[i] = 1;
            g_anEntryResult[i] = 1;
            g_aEntrySeen[i] = SEntrySeen();
        }
        m_pManager = new CPluginManager();
        g_pPluginManager = m_pManager;
    }
    void TearDown() override
    {
        // The global is cleared before the manager goes, so entities destroyed below do not report
        // to a deleted object.
        g_pPluginManager = nullptr;
        // In the loop that follows, RequestDelete must destroy at once. An entity still locked
        // would only be marked, stay in the set and keep the loop running forever.
        delete m_pManager;
        // Entities a test left alive; every lock was released by then.
        while (!g_liveEntities.empty())
            (*g_liveEntities.begin())->RequestDelete();
    }

    // Loads the fakes in order, so here the plugin id equals the number of the fake. nCount must
    // not exceed FAKE_PLUGINS.
    void AddFakePlugins(int nCount)
    {
        for (int i = 0; i < nCount; i++)
            ASSERT_EQ(m_pManager->AddPlugin(("fake" + std::to_string(i)).c_str(), "plugins/fake.so", FAKE_ENTRIES[i],
                                            nullptr),
                      1);
        // Whatever was recorded during loading is dropped, so a test sees only the events it fires
        // itself.
        g_events.clear();
    }

    CPluginManager* m_pManager = nullptr;
};

using Events = std::vector<std::string>;
}

TEST_F(PluginHost, EntryRunsWithFreshRecordsAndCountsItself)
{
    const std::string strLong(40, 'n');
    ASSERT_EQ(m_pManager->AddPlugin("first", "plugins/first.so", FAKE_ENTRIES[0], nullptr), 1);
    ASSERT_EQ(m_pManager->AddPlugin(strLong.c_str(), "plugins/long.so", FAKE_ENTRIES[1], nullptr), 1);

    for (int i = 0; i < 2; i++)
    {
        SCOPED_TRACE(i);
        const SEntrySeen& seen = g_aEntrySeen[i];
        // The plugin whose entry is running is already counted: the first sees 1, the second 2.
        EXPECT_EQ(seen.nCount, static_cast<uint32_t>(i + 1));
        EXPECT_EQ(seen.nFilledSlots, 0);
        EXPECT_EQ(seen.nCallbackSize, ORVX_PLUGIN_CALLBACK_TABLE_SIZE);
        EXPECT_EQ(seen.record.structSize, ORVX_PLUGIN_RECORD_SIZE);
        EXPECT_EQ(seen.record.pluginId, i);
        EXPECT_EQ(seen.record.pluginData, 0u);
    }
    EXPECT_STREQ(g_aEntrySeen[0].record.name, "first");
    // The record holds 30 characters of the name, and the other 10 are cut off.
    EXPECT_EQ(std::string(g_aEntrySeen[1].record.name), std::string(30, 'n'));
    // The search ignores case and compares with the shortened name. The text searched for is not
    // shortened to match, so 31 characters find nothing.
    EXPECT_EQ(m_pManager->FindPlugin(std::string(30, 'N').c_str()), 1);
    EXPECT_EQ(m_pManager->FindPlugin(std::string(31, 'n').c_str()), -1);
    EXPECT_EQ(m_pManager->FindPlugin("FIRST"), 0);
    EXPECT_EQ(m_pManager->GetPluginCount(), 2u);
}

TEST_F(PluginHost, RefusedEntryGivesItsIdToTheNextPlugin)
{
    g_anEntryResult[0] = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(m_pManager->AddPlugin("refuses", "plugins/refuses.so", FAKE_ENTRIES[0], nullptr), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Plugin error >> OrvxPluginInit in 'plugins/refuses.so' returned 0.\n");
    // While the entry ran, the count included the plugin; after the refusal it is back at 0, which
    // is why the next plugin can take id 0.
    EXPECT_EQ(g_aEntrySeen[0].nCount, 1u);
    EXPECT_EQ(m_pManager->GetPluginCount(), 0u);

    ASSERT_EQ(m_pManager->AddPlugin("accepts", "plugins/accepts.so", FAKE_ENTRIES[1], nullptr), 1);
    EXPECT_EQ(g_aEntrySeen[1].record.pluginId, 0);
    EXPECT_EQ(m_pManager->FindPlugin("refuses"), -1);

    // The refused plugin filled its table, but only loaded ids are called.
    g_events.clear();
    m_pManager->NotifyShutdown();
    EXPECT_EQ(g_events, Events({"p1 OnServerShutdown"}));
}

TEST_F(PluginHost, FiftyPluginsAtMost)
{
    // The same entry serves for all of them, since only the number of plugins matters here. Names
    // are made distinct by the index.
    for (int i = 0; i < MAX_PLUGINS; i++)
        ASSERT_EQ(m_pManager->AddPlugin(("p" + std::to_string(i)).c_str(), "x", FAKE_ENTRIES[0], nullptr), 1);
    EXPECT_EQ(m_pManager->AddPlugin("one_too_many", "x", FAKE_ENTRIES[1], nullptr), 0);
    // LoadPlugin has to give the same answer as AddPlugin when the table is full.
    EXPECT_EQ(m_pManager->LoadPlugin("one_too_many"), 0);
    EXPECT_EQ(m_pManager->GetPluginCount(), 50u);
    EXPECT_EQ(m_pManager->GetPluginRecord(49)->pluginId, 49);
    // Ids run from 0 to 49, so 50 is the first without a record and must give null instead of
    // memory past the end.
    EXPECT_EQ(m_pManager->GetPluginRecord(50), nullptr);
}

TEST_F(PluginHost, ExportsOnlyForLoadedIds)
{
    AddFakePlugins(2);
    int nExport = 0;
    EXPECT_EQ(m_pManager->SetPluginExports(1, &nExport, 4), 1);
    EXPECT_EQ(m_pManager->SetPluginExports(2, &nExport, 4), 0);
    EXPECT_EQ(m_pManager->SetPluginExports(-1, &nExport, 4), 0);

    // The 99 proves that the size is written in each case: 4 for plugin 1, and 0 both for a loaded
    // plugin without exports and for an id that is not loaded.
    uint32_t nSize = 99;
    EXPECT_EQ(m_pManager->GetPluginExports(1, &nSize), &nExport);
    EXPECT_EQ(nSize, 4u);
    EXPECT_EQ(m_pManager->GetPluginExports(0, &nSize), nullptr);
    EXPECT_EQ(nSize, 0u);
    nSize = 99;
    EXPECT_EQ(m_pManager->GetPluginExports(2, &nSize), nullptr);
    EXPECT_EQ(nSize, 0u);
    // The size is optional, so a caller that wants only the pointer may pass null for it.
    EXPECT_EQ(m_pManager->GetPluginExports(1, nullptr), &nExport);
}

// Names are split at blanks and tabs and cut to 31 characters; each one is
// tried as "plugins/NAME.so" and its result logged.
struct SListCase
{
    const char* szName;
    std::string strList;
    // The names expected after splitting and cutting, in order, without folder or ending. A name
    // given twice is listed twice.
    std::vector<std::string> tried;
};

// GoogleTest looks this function up by its name and signature; without it a failing row would be
// shown as raw bytes.
void PrintTo(const SListCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

class PluginList : public PluginHost, public testing::WithParamInterface<SListCase>
{
};

TEST_P(PluginList, SplitsAndTriesEachNameInOrder)
{
    const SListCase& c = GetParam();
    testing::internal::CaptureStdout();
    // None of these libraries exists, so each attempt fails, and the error lines on stdout reveal
    // which paths were tried and in which order.
    m_pManager->LoadPluginList(c.strList.c_str());
    std::istringstream output(testing::internal::GetCapturedStdout());

    // Per name: the loader's error line, then the log line and its blank line.
    std::vector<std::string> opened;
    std::vector<std::string> failed;
    // An opening error contributes the path between its quotes, a log line the name after its
    // prefix. Any other output must be blank, so an unexpected message fails the test.
    for (std::string strLine; std::getline(output, strLine);)
    {
        const std::string strOpen = "Plugin error >> dlopen() '";
        const std::string strFailed = "Failed to load plugin: ";
        if (strLine.rfind(strOpen, 0) == 0)
            opened.push_back(strLine.substr(strOpen.size(), strLine.find('\'', strOpen.size()) - strOpen.size()));
        else if (strLine.rfind(strFailed, 0) == 0)
            failed.push_back(strLine.substr(strFailed.size()));
        else
            EXPECT_EQ(strLine, "");
    }
    std::vector<std::string> paths;
    for (const std::string& strName : c.tried)
        paths.push_back("plugins/" + strName + ".so");
    // Comparing whole lists checks order, number and spelling together: "a a" must give two
    // attempts, and a list of separators none.
    EXPECT_EQ(opened, paths);
    EXPECT_EQ(failed, c.tried);
    EXPECT_EQ(m_pManager->GetPluginCount(), 0u);
}

// In the last row the 40-letter word is cut to 31, and the 9 letters left over must not turn up as
// a name of their own before "b".
INSTANTIATE_TEST_SUITE_P(
    Table, PluginList,
    testing::Values(SListCase{"Empty", "", {}}, SListCase{"OnlySeparators", " \t  \t", {}},
                    SListCase{"MixedSeparators", "\ta  b\tc ", {"a", "b", "c"}},
                    SListCase{"SameNameTwice", "a a", {"a", "a"}},
                    SListCase{"LongWordKeeps31", std::string(40, 'w') + " b", {std::string(31, 'w'), "b"}}),
    [](const testing::TestParamInfo<SListCase>& info) { return info.param.szName; });

// Every forwarder that takes no player: the callback of every plugin, in
// load order, with the same arguments.
struct SForwardCase
{
    const char* szName;
    std::function<void(CPluginManager&)> fire;
    // The prefix is left out because the same text is expected from each plugin.
    std::string strEvent; // as plugin N receives it, after "pN "
};

TEST_F(PluginHost, ForwardersCallEveryPluginWithTheSameArguments)
{
    AddFakePlugins(2);
    // The test does not delete this vehicle: it is in the set of live entities, and TearDown
    // destroys it.
    CTestVehicle* pVehicle = new CTestVehicle(7);
    static const char* const aszNames[] = {"Streaming", "unused"};
    static const uint64_t anValues[] = {1234, 0};
    const SForwardCase cases[] = {
        {"Initialise", [](CPluginManager& m) { m.NotifyInitialise(); }, "OnServerInitialise"},
        {"Shutdown", [](CPluginManager& m) { m.NotifyShutdown(); }, "OnServerShutdown"},
        {"Frame", [](CPluginManager& m) { m.NotifyFrame(0.25f); }, "OnServerFrame 0.25"},
        {"VehicleUpdate", [&](CPluginManager& m) { m.NotifyVehicleUpdate(pVehicle, 5); }, "OnVehicleUpdate 7 5"},
        {"VehicleExplode", [&](CPluginManager& m) { m.NotifyVehicleExplode(pVehicle); }, "OnVehicleExplode 7"},
        {"VehicleRespawn", [&](CPluginManager& m) { m.NotifyVehicleRespawn(pVehicle); }, "OnVehicleRespawn 7"},
        {"PluginCommand", [](CPluginManager& m) { m.NotifyPluginCommand(9, "cmd"); }, "OnPluginCommand 9u 'cmd'"},
        {"ConnectionAttempt", [](CPluginManager& m) { m.NotifyConnectionAttempt("Joe", "pw", "127.0.0.1"); },
         "OnConnectionAttempt 'Joe' 'pw' '127.0.0.1'"},
        {"PoolChange", [](CPluginManager& m) { m.NotifyPoolChange(ENTITY_POOL_PICKUP, 12, 1); },
         "OnEntityPoolChange 3 12 1"},
        {"PerformanceReport", [](CPluginManager& m) { m.NotifyPerformanceReport(8, aszNames, anValues); },
         "OnPerformanceReport 8u names:Streaming values:1234"},
    };
    for (const SForwardCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        g_events.clear();
        c.fire(*m_pManager);
        // The comparison covers the complete list, so a missing, repeated or swapped call fails as
        // well as a wrong argument.
        EXPECT_EQ(g_events, Events({"p0 " + c.strEvent, "p1 " + c.strEvent}));
    }
}

// Answers combine with AND, and every plugin is still asked; initialise
// alone stops at the first refusal, and plugin commands ignore answers.
struct SResultCase
{
    const char* szName;
    std::function<int32_t(CPluginManager&)> fire;
    std::vector<int32_t> answers; // one per plugin; empty: no plugin loaded
    int32_t nExpected;
    // The number of callbacks recorded. It tells a dispatch that stopped early from one that asked
    // everybody, where the combined answer is the same.
    int nCalled;
};

void PrintTo(const SResultCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

class PluginResults : public PluginHost, public testing::WithParamInterface<SResultCase>
{
};

TEST_P(PluginResults, CombineAnswers)
{
    const SResultCase& c = GetParam();
    AddFakePlugins(static_cast<int>(c.answers.size()));
    // The answers are set after loading and before firing. A row can have at most three of them,
    // one per fake.
    for (size_t i = 0; i < c.answers.size(); i++)
        g_anAnswer[i] = c.answers[i];
    // Answers 1, 0, 1 give 0 for both a connection attempt and initialise, but the first records 3
    // calls and the second 2. With no plugin the result is 1, so nothing is refused.
    EXPECT_EQ(c.fire(*m_pManager), c.nExpected);
    EXPECT_EQ(static_cast<int>(g_events.size()), c.nCalled) << testing::PrintToString(g_events);
}

int32_t Initialise(CPluginManager& m)
{
    return m.NotifyInitialise();
}
int32_t ConnectionAttempt(CPluginManager& m)
{
    return m.NotifyConnectionAttempt("Joe", "", "127.0.0.1");
}
int32_t PluginCommand(CPluginManager& m)
{
    return m.NotifyPluginCommand(1, "x");
}
// The player events run the same dispatch with the player's lock rule.
int32_t ChatDispatch(CPluginManager& m)
{
    // The entity outlives the dispatch and is destroyed in TearDown. Its "~player" event therefore
    // comes after the calls were counted and does not spoil nCalled.
    CTestEntity* pPlayer = new CTestEntity("player");
    return m.Dispatch<&PluginCallbackTable::OnPlayerChat>(LockEach(pPlayer), 4, "hi");
}

INSTANTIATE_TEST_SUITE_P(Table, PluginResults,
                         testing::Values(SResultCase{"NoPluginInitialise", Initialise, {}, 1, 0},
                                         SResultCase{"NoPluginConnection", ConnectionAttempt, {}, 1, 0},
                                         SResultCase{"NoPluginChat", ChatDispatch, {}, 1, 0},
                                         SResultCase{"AllAgreeConnection", ConnectionAttempt, {1, 1, 1}, 1, 3},
                                         SResultCase{"AnyNonZeroAgrees", ConnectionAttempt, {5, -1, 1}, 1, 3},
                                         SResultCase{"MiddleRefusesConnection", ConnectionAttempt, {1, 0, 1}, 0, 3},
                                         SResultCase{"FirstRefusesChat", ChatDispatch, {0, 1, 1}, 0, 3},
                                         SResultCase{"MiddleRefusesInitialise", Initialise, {1, 0, 1}, 0, 2},
                                         SResultCase{"AllAgreeInitialise", Initialise, {1, 1, 1}, 1, 3},
                                         SResultCase{"PluginCommandIgnoresRefusals", PluginCommand, {0, 0, 0}, 1, 3}),
                         [](const testing::TestParamInfo<SResultCase>& info) { return info.param.szName; });

// Lock rules: plugin 0 deletes an entity of the event (or an entity is
// already waiting for someone else's lock) and the dispatch goes on to
// plugin 1 or stops. Entities are "a" (first) and "b" (second).
enum EWhich
{
    // Stands for no entity; the test turns it into a null pointer, which leaves the holding or
    // deleting step out.
    NEITHER,
    ENTITY_A,
    ENTITY_B
};

struct SLockCase
{
    const char* szName;
    // A function rather than finished locks, because the table is built before the test creates
    // the two entities.
    CEventLocks (*pfnLocks)(IRefCounter* pA, IRefCounter* pB);
    EWhich eDeletedByPlugin;
    EWhich eAlreadyPending; // held by the test and released after the event
    // Empties plugin 0's slot after loading, so the dispatch has to pass over it and start with
    // plugin 1.
    bool bFirstSlotEmpty;
    std::vector<std::string> expected;
    // With the test's lock in place, a deletion asked for by plugin 0 can only mark the entity.
    // This is how a row reaches "pending during the event".
    EWhich eHeld = NEITHER; // held by the test, not yet pending, released after the event
};

void PrintTo(const SLockCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

class PluginLocks : public PluginHost, public testing::WithParamInterface<SLockCase>
{
};

TEST_P(PluginLocks, DeletionEndsTheEventOrNot)
{
    const SLockCase& c = GetParam();
    AddFakePlugins(2);
    if (c.bFirstSlotEmpty)
        g_apCallbacks[0]->OnPickupAttempt = nullptr;

    CTestEntity* pA = new CTestEntity("a");
    CTestEntity* pB = new CTestEntity("b");
    const auto Which = [&](EWhich e) { return e == ENTITY_A ? pA : (e == ENTITY_B ? pB : nullptr); };
    // At most one entity is held per row; if both fields were set, the one already pending would
    // win and eHeld would be ignored.
    IRefCounter* pHeld = c.eAlreadyPending != NEITHER ? Which(c.eAlreadyPending) : Which(c.eHeld);
    if (pHeld)
        pHeld->Lock();
    // The lock above has to come first. Without it the request would destroy the entity at once,
    // and the dispatch below would be given a dangling pointer.
    if (c.eAlreadyPending != NEITHER)
        pHeld->RequestDelete();
    g_pDeleteInFirstCall = Which(c.eDeletedByPlugin);

    m_pManager->Dispatch<&PluginCallbackTable::OnPickupAttempt>(c.pfnLocks(pA, pB), 1, 2);

    if (pHeld)
    {
        // The marker shows whose unlock destroyed the entity: "~a" before it is the dispatch's
        // doing, "~a" after it the test's.
        g_events.push_back("released");
        pHeld->Unlock();
    }
    // An entity that no one deleted has no "~" entry here, since TearDown destroys it after this
    // comparison.
    EXPECT_EQ(g_events, c.expected);
}

// This and the next functions bring the lock rules to one signature, so that a table row can name
// any of them. The parameters left unnamed are those the rule does not use.
CEventLocks NoLocksFor(IRefCounter*, IRefCounter*)
{
    return NoLocks();
}
CEventLocks EachA(IRefCounter* pA, IRefCounter*)
{
    return LockEach(pA);
}
CEventLocks EachAB(IRefCounter* pA, IRefCounter* pB)
{
    return LockEach(pA, pB);
}
// The first entity is locked around each call and can end the event; the second is held across all
// calls and cannot.
CEventLocks AHoldingB(IRefCounter* pA, IRefCounter* pB)
{
    return LockEachHolding(pA, pB);
}
CEventLocks HoldA(IRefCounter* pA, IRefCounter*)
{
    return HoldThroughout(pA);
}
CEventLocks ARemoved(IRefCounter* pA, IRefCounter*)
{
    return LockDuringRemoval(pA);
}
// The order matters: the player comes first and the vehicle second, and the rule treats the two
// differently once they are pending.
CEventLocks ALeavingB(IRefCounter* pA, IRefCounter* pB)
{
    return LockLeavingVehicle(pA, pB);
}

// The numbers are the arguments the test passes to Dispatch. Here they are mere values and do not
// identify "a" or "b".
const char* const P0 = "p0 OnPickupAttempt 1 2";
const char* const P1 = "p1 OnPickupAttempt 1 2";

// Traced for "EachDeleted": "a" is locked, plugin 0 runs and marks it, the unlock destroys it, and
// plugin 1 is not called. In "EachAlreadyPending" plugin 0 is still called once, because the check
// follows a call; that is also why the empty slot in the next row ends nothing and plugin 1 gets
// its call.
INSTANTIATE_TEST_SUITE_P(
    Table, PluginLocks,
    testing::Values(
        // One entity, locked per call: deleted or pending, it ends the event.
        SLockCase{"EachDeleted", EachA, ENTITY_A, NEITHER, false, {P0, "~a"}},
        SLockCase{"EachAlreadyPending", EachA, NEITHER, ENTITY_A, false, {P0, "released", "~a"}},
        SLockCase{"EachEmptySlotSkippedUnlocked", EachA, NEITHER, ENTITY_A, true, {P1, "released", "~a"}},
        SLockCase{"EachUntouched", EachA, NEITHER, NEITHER, false, {P0, P1}},
        SLockCase{"EachPendingDuringTheEvent", EachA, ENTITY_A, NEITHER, false, {P0, "released", "~a"}, ENTITY_A},
        // Both entities per call: either one ends it.
        SLockCase{"BothFirstDeleted", EachAB, ENTITY_A, NEITHER, false, {P0, "~a"}},
        SLockCase{"BothSecondDeleted", EachAB, ENTITY_B, NEITHER, false, {P0, "~b"}},
        SLockCase{"BothSecondPending", EachAB, NEITHER, ENTITY_B, false, {P0, "released", "~b"}},
        // The held entity lives until the last plugin, and never ends the event.
        SLockCase{"HoldingFirstDeleted", AHoldingB, ENTITY_A, NEITHER, false, {P0, "~a"}},
        SLockCase{"HoldingHeldDeleted", AHoldingB, ENTITY_B, NEITHER, false, {P0, P1, "~b"}},
        SLockCase{"HoldingHeldPending", AHoldingB, NEITHER, ENTITY_B, false, {P0, P1, "released", "~b"}},
        // Held for the whole event: every plugin sees it, deleted afterwards.
        SLockCase{"HeldDeleted", HoldA, ENTITY_A, NEITHER, false, {P0, P1, "~a"}},
        // A player being removed: only a deletion by our unlock ends the event.
        SLockCase{"RemovalDeleted", ARemoved, ENTITY_A, NEITHER, false, {P0, "~a"}},
        SLockCase{"RemovalPending", ARemoved, NEITHER, ENTITY_A, false, {P0, P1, "released", "~a"}},
        // Leaving a vehicle: the vehicle ends it when deleted, or made pending
        // during the event; one already going (its destruction ejects the
        // occupants) ends nothing. The player ends it only when deleted.
        SLockCase{"LeavingVehicleDeleted", ALeavingB, ENTITY_B, NEITHER, false, {P0, "~b"}},
        SLockCase{"LeavingVehiclePendingDuringTheEvent",
                  ALeavingB,
                  ENTITY_B,
                  NEITHER,
                  false,
                  {P0, "released", "~b"},
                  ENTITY_B},
        SLockCase{"LeavingVehicleAlreadyGoing", ALeavingB, NEITHER, ENTITY_B, false, {P0, P1, "released", "~b"}},
        SLockCase{"LeavingPlayerDeleted", ALeavingB, ENTITY_A, NEITHER, false, {P0, "~a"}},
        SLockCase{"LeavingPlayerPending", ALeavingB, NEITHER, ENTITY_A, false, {P0, P1, "released", "~a"}},
        // Nothing locked: a deletion happens at once and ends nothing.
        SLockCase{"UnlockedDeletedAtOnce", NoLocksFor, ENTITY_A, NEITHER, false, {P0, "~a", P1}}),
    [](const testing::TestParamInfo<SLockCase>& info) { return info.param.szName; });

TEST_F(PluginHost, VehicleDeletedInsideItsEventReachesNoLaterPlugin)
{
    AddFakePlugins(2);
    CTestVehicle* pVehicle = new CTestVehicle(12);
    // The pool change events are a second dispatch, started by the destruction. It reaches both
    // plugins, although the explode event itself ended after plugin 0.
    g_pDeleteInFirstCall = pVehicle;
    m_pManager->NotifyVehicleExplode(pVehicle);
    EXPECT_EQ(g_events, Events({"p0 OnVehicleExplode 12", "~vehicle", "p0 OnEntityPoolChange 1 12 1",
                                "p1 OnEntityPoolChange 1 12 1"}));
}

// A vehicle's destruction ejects its occupants: that event comes from a
// vehicle already going and reaches every plugin, in the pool's teardown as
// in a plain deletion. A deletion asked for inside it changes nothing.
class CEjectingVehicle : public CTestVehicle
{
public:
    using CTestVehicle::CTestVehicle;
    // Runs while the base parts of the vehicle are still intact, so its id can be read. The
    // manager is used without a check: such a vehicle has to be destroyed before TearDown clears
    // the global pointer.
    ~CEjectingVehicle() override { g_pPluginManager->NotifyVehicleLeft(nullptr, this); }
};

TEST_F(PluginHost, VehicleLeftFiredByTheVehiclesDestructionReachesEveryPlugin)
{
    AddFakePlugins(2);
    // The first way must report by its result that the vehicle was destroyed at once, since
    // nothing holds a lock on it. The second destroys it without asking.
    const std::function<void(IRefCounter*)> destroyers[] = {[](IRefCounter* p) { EXPECT_TRUE(p->RequestDelete()); },
                                                            [](IRefCounter* p) { p->DestroyNow(); }};
    for (const auto& destroy : destroyers)
    {
        g_events.clear();
        CEjectingVehicle* pVehicle = new CEjectingVehicle(9);
        // Plugin 0 asks for the deletion of a vehicle whose destructor is already running. The
        // single "~vehicle" in the expected list shows that it is not destroyed a second time.
        g_pDeleteInFirstCall = pVehicle;
        destroy(pVehicle);
        EXPECT_EQ(g_events, Events({"p0 OnVehicleLeft -1 9", "p1 OnVehicleLeft -1 9", "~vehicle",
                                    "p0 OnEntityPoolChange 1 9 1", "p1 OnEntityPoolChange 1 9 1"}));
    }
}

// The world-entity forwarders, one row each: plugin 0 deletes the event's
// entity and no later plugin hears of it, since each locks the entity around
// every call. (Their player arguments, null here, are covered end to end.)
template <typename TBase> class TTrackedEntity : public TBase
{
public:
    // Passes its arguments on to the base constructor unchanged, so one template serves
    // checkpoints and spheres, whose constructors take their own pool type.
    template <typename... TArgs> explicit TTrackedEntity(TArgs&&... args) : TBase(std::forward<TArgs>(args)...)
    {
        g_liveEntities.insert(this);
    }
    ~TTrackedEntity() override
    {
        g_liveEntities.erase(this);
        g_events.push_back("~entity");
    }
};

// These pools are global and so outlast the entities made in them, which refer to their pool until
// they are destroyed.
CObjectSlots g_testObjectSlots;
CCheckpointPool g_testCheckpoints;
CSpherePool g_testSpheres;
class CTestObject : public CObject
{
public:
    // The id is chosen by the test and not handed out by the pool, so the expected event text can
    // name it.
    explicit CTestObject(int nId) : CObject(g_testObjectSlots, nId, nullptr, 7, 0, 255, 0.0f, 0.0f, 0.0f)
    {
        g_liveEntities.insert(this);
    }
    ~CTestObject() override
    {
        g_liveEntities.erase(this);
        g_events.push_back("~object");
    }
};

CPickupSlots g_testPickupSlots;
CPickupKeys g_testPickupKeys;
class CTestPickup : public CPickup
{
public:
    // The key is built as for a first use of the slot: id 5 with counter 1 gives 2048 + 5 = 2053.
    explicit CTestPickup(int nId)
        : CPickup(g_testPickupSlots, nId, g_testPickupKeys, nullptr, CPickupKeys::MakeKey(nId, 1), 1239, 0, 1, 255,
                  false, 0.0f, 0.0f, 0.0f)
    {
        g_liveEntities.insert(this);
    }
    ~CTestPickup() override
    {
        g_liveEntities.erase(this);
        g_events.push_back("~pickup");
    }
};

struct SEntityForwardCase
{
    const char* szName;
    // A factory instead of an entity, because each row's entity is destroyed by its own event and
    // the next row needs a new one.
    std::function<IRefCounter*()> create;
    std::function<void(CPluginManager&, IRefCounter*)> fire;
    const char* szEvent; // as plugin 0 receives it
};

TEST_F(PluginHost, WorldEntityForwardersStopOnceTheirEntityIsDeleted)
{
    // The factories return the common base class so that they fit one field. Each fire function
    // casts back to the derived type, which is valid only while both belong to the same row.
    const auto Vehicle = [] { return static_cast<IRefCounter*>(new CTestVehicle(7)); };
    const auto Pickup = [] { return static_cast<IRefCounter*>(new CTestPickup(5)); };
    const auto Checkpoint = []
    {
        return static_cast<IRefCounter*>(
            new TTrackedEntity<CCheckpoint>(g_testCheckpoints, 4, nullptr, 0, SZoneColour(), 0.0f, 0.0f, 0.0f, 1.0f));
    };
    const auto Sphere = []
    {
        return static_cast<IRefCounter*>(
            new TTrackedEntity<CSphere>(g_testSpheres, 3, nullptr, 0, SZoneColour(), 0.0f, 0.0f, 0.0f, 1.0f));
    };
    const auto Object = [] { return static_cast<IRefCounter*>(new CTestObject(6)); };
    const auto AsVehicle = [](IRefCounter* p) { return static_cast<CVehicle*>(p); };
    // The null player shows up as -1 in the expected texts. The ids differ from one entity type to
    // another, so an event sent with the wrong entity is noticed.
    const SEntityForwardCase cases[] = {
        {"VehicleUpdate", Vehicle, [&](CPluginManager& m, IRefCounter* p) { m.NotifyVehicleUpdate(AsVehicle(p), 5); },
         "OnVehicleUpdate 7 5"},
        {"VehicleExplode", Vehicle, [&](CPluginManager& m, IRefCounter* p) { m.NotifyVehicleExplode(AsVehicle(p)); },
         "OnVehicleExplode 7"},
        {"VehicleRespawn", Vehicle, [&](CPluginManager& m, IRefCounter* p) { m.NotifyVehicleRespawn(AsVehicle(p)); },
         "OnVehicleRespawn 7"},
        {"VehicleEntryRequest", Vehicle,
         [&](CPluginManager& m, IRefCounter* p) { m.NotifyVehicleEntryRequest(nullptr, AsVehicle(p), 1); },
         "OnVehicleEntryRequest -1 7 1"},
        {"VehicleEntered", Vehicle,
         [&](CPluginManager& m, IRefCounter* p) { m.NotifyVehicleEntered(nullptr, AsVehicle(p), 1); },
         "OnVehicleEntered -1 7 1"},
        {"VehicleLeft", Vehicle, [&](CPluginManager& m, IRefCounter* p) { m.NotifyVehicleLeft(nullptr, AsVehicle(p)); },
         "OnVehicleLeft -1 7"},
        {"PickupAttempt", Pickup,
         [](CPluginManager& m, IRefCounter* p) { m.NotifyPickupAttempt(static_cast<CPickup*>(p), nullptr); },
         "OnPickupAttempt 5 -1"},
        {"PickupTaken", Pickup,
         [](CPluginManager& m, IRefCounter* p) { m.NotifyPickupTaken(static_cast<CPickup*>(p), nullptr); },
         "OnPickupTaken 5 -1"},
        {"CheckpointEntered", Checkpoint,
         [](CPluginManager& m, IRefCounter* p) { m.NotifyCheckpointEntered(static_cast<CCheckpoint*>(p), nullptr); },
         "OnCheckpointEntered 4 -1"},
        {"CheckpointLeft", Checkpoint,
         [](CPluginManager& m, IRefCounter* p) { m.NotifyCheckpointLeft(static_cast<CCheckpoint*>(p), nullptr); },
         "OnCheckpointLeft 4 -1"},
        {"ObjectShot", Object,
         [](CPluginManager& m, IRefCounter* p) { m.NotifyObjectShot(static_cast<CObject*>(p), nullptr, 24); },
         "OnObjectShot 6 -1 24"},
        {"ObjectTouched", Object,
         [](CPluginManager& m, IRefCounter* p) { m.NotifyObjectTouched(static_cast<CObject*>(p), nullptr); },
         "OnObjectTouched 6 -1"},
        {"SphereEntered", Sphere,
         [](CPluginManager& m, IRefCounter* p) { m.NotifySphereEntered(static_cast<CSphere*>(p), nullptr); },
         "OnSphereEntered 3 -1"},
        {"SphereLeft", Sphere,
         [](CPluginManager& m, IRefCounter* p) { m.NotifySphereLeft(static_cast<CSphere*>(p), nullptr); },
         "OnSphereLeft 3 -1"},
    };
    AddFakePlugins(2);
    for (const SEntityForwardCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        g_events.clear();
        IRefCounter* pEntity = c.create();
        // Set anew for each row, because the recorder clears it on first use.
        g_pDeleteInFirstCall = pEntity;
        c.fire(*m_pManager, pEntity);
        // The pool event of the deletion is not part of this event.
        Events seen;
        for (const std::string& strEvent : g_events)
            if (strEvent.find("OnEntityPoolChange") == std::string::npos)
                seen.push_back(strEvent);
        // Exactly two entries means plugin 0's call and the destruction, so plugin 1 was not
        // called. It has to be an ASSERT, since the lines below index both entries.
        ASSERT_EQ(seen.size(), 2u) << testing::PrintToString(g_events);
        EXPECT_EQ(seen[0], std::string("p0 ") + c.szEvent);
        // The tracked types log different names after the tilde, so only the first character is
        // compared.
        EXPECT_EQ(seen[1][0], '~');
    }
}
