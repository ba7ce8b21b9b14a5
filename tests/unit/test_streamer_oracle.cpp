// The stream core against an independent model of the streaming rules
// (test_streamer_model.h): the same players and entities, the same passes
// and the same scripted events (deaths with and without a spectate target,
// respawns, world and secondary-world changes, deletes, moves by plugins,
// seats), and after every step the stream messages each viewer was sent,
// kind, direction, id and order, must be the same; so must every streamed
// set at the end of each pass.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/unit/test_streamer_model.h"
#include "tests/unit/test_streamer_world.h"

namespace
{
using StreamModel::CStreamModel;
using StreamModel::SMessage;

// Runs fn.operator()<K>() with the streamer's kind for a kind number.
template <class TFn> void WithKind(int nKind, TFn&& fn)
{
    // A player kind has no case here and would fall into the default as a sphere, so callers deal
    // with TK_PLAYER before they come here.
    switch (nKind)
    {
    case TK_VEHICLE:
        fn.template operator()<TVehicles>();
        break;
    case TK_PICKUP:
        fn.template operator()<TPickups>();
        break;
    case TK_OBJECT:
        fn.template operator()<TObjects>();
        break;
    case TK_CHECKPOINT:
        fn.template operator()<TCheckpoints>();
        break;
    default:
        fn.template operator()<TSpheres>();
        break;
    }
}

// The index is not checked, so nKind must be a valid kind number. The streamer's TK_ numbers and
// the model's kinds both index this table, which relies on the two sharing one order.
const char* KindName(int nKind)
{
    static const char* const NAMES[] = {"player", "vehicle", "pickup", "object", "checkpoint", "sphere"};
    return NAMES[nKind];
}

// Each item starts with its own space so that it can follow "was sent" directly: a vehicle 1
// coming in and then player 2 going out reads " in vehicle 1 out player 2".
std::string Describe(const std::vector<SMessage>& messages)
{
    std::ostringstream out;
    for (const SMessage& message : messages)
        out << (message.bIn ? " in " : " out ") << KindName(message.nKind) << " " << message.nId;
    return messages.empty() ? " nothing" : out.str();
}

// The streamer and the model side by side: every operation is applied to
// both, and Check compares what each viewer was sent since the last check.
class CTwin
{
public:
    CTwin() : m_pWorld(std::make_unique<CTestWorld>()) {}

    // Scripts use this for reading only. A change made through it would reach the streamer and not
    // the model, and the two would part.
    CTestWorld& World() { return *m_pWorld; }
    CTestStreamer& Streamer() { return m_pWorld->Streamer(); }

    // --- Players. ---
    void AddPlayer(int p, bool bSpawned, CVector vecAt, int nWorld)
    {
        // The model sends nothing on a join. It takes a later pass, or an immediate update, before
        // anybody is told of the new player.
        m_pWorld->AddPlayer(p, bSpawned, vecAt, nWorld);
        m_Model.AddPlayer(p, bSpawned, vecAt.x, vecAt.y, vecAt.z, nWorld);
    }
    void Place(int p, CVector vecAt)
    {
        // The order of these calls matters as well as the position: placing files the player as
        // the newest in his cell, and the pass brings in players of one cell newest first.
        m_pWorld->Place(m_pWorld->Player(p), vecAt);
        m_Model.Place(p, vecAt.x, vecAt.y, vecAt.z);
    }
    void SetSpeed(int p, CVector vecSpeed)
    {
        // The model judges reach from the player's position and also from the point 40 steps
        // ahead, so a speed alone can bring something into range.
        m_pWorld->Player(p)->m_vecAverageSpeed = vecSpeed;
        m_Model.SetSpeed(p, vecSpeed.x, vecSpeed.y, vecSpeed.z);
    }
    void SetTarget(int p, int nTarget)
    {
        // 255 stands for no target and fits the byte the player keeps it in.
        m_pWorld->Player(p)->m_nSpectateTarget = static_cast<uint8_t>(nTarget);
        m_Model.SetTarget(p, nTarget);
    }
    void SetSecondaryWorld(int p, int nWorld)
    {
        m_pWorld->Player(p)->m_nSecondaryWorld = static_cast<uint16_t>(nWorld);
        m_Model.SetSecondaryWorld(p, nWorld);
    }
    void Seat(int p, int nVehicle, int nSeat)
    {
        // The seat is recorded on both the vehicle and the player. The model does not look whether
        // the seat is free or the player already sits elsewhere, so the caller has to make sure.
        m_pWorld->Seat(m_pWorld->Player(p), m_pWorld->Get<TVehicles>(nVehicle), nSeat);
        m_Model.Seat(p, nVehicle, nSeat);
    }
    void PendPlayer(int p)
    {
        // From here the model no longer counts him as live: passes skip him, but his seat and what
        // others see of him stay until he is removed.
        m_pWorld->Player(p)->m_bDeletePending = true;
        m_Model.SetPlayerPending(p);
    }

    // What a plugin or the player's own code does, each followed by the
    // immediate evaluation the server runs.
    void MovePlayerNow(int p, CVector vecAt)
    {
        // The place has to be stored before the evaluation, which judges from the stored position.
        Place(p, vecAt);
        UpdateNow(p);
    }
    void SetWorldNow(int p, int nWorld)
    {
        m_pWorld->Player(p)->m_nWorld = static_cast<uint16_t>(nWorld);
        m_Model.SetWorld(p, nWorld);
        UpdateNow(p);
    }
    void SetSecondaryWorldNow(int p, int nWorld)
    {
        SetSecondaryWorld(p, nWorld);
        UpdateNow(p);
    }
    void SetTargetNow(int p, int nTarget)
    {
        SetTarget(p, nTarget);
        UpdateNow(p);
    }
    void Kill(int p)
    {
        // No evaluation follows, because the death itself sends the outs: everything without a
        // target, or what lies beyond the out distance of the target with one.
        m_pWorld->KillPlayer(p);
        m_Model.KillPlayer(p);
    }
    void Respawn(int p, CVector vecAt)
    {
        // The spawned flag comes first, since a player who is not spawned reaches nothing from his
        // own position. The placing then files him in the grid again, from which his death took
        // him.
        m_pWorld->Player(p)->m_bSpawned = true;
        m_Model.SetSpawned(p, true);
        MovePlayerNow(p, vecAt);
    }
    void RemovePlayer(int p)
    {
        m_pWorld->RemovePlayer(p);
        m_Model.RemovePlayer(p);
    }
    void UpdateNow(int p)
    {
        Streamer().UpdatePlayerNow(m_pWorld->Player(p));
        m_Model.UpdatePlayer(p);
    }
    void RunPass()
    {
        // The model goes through the slots upwards. The order shows in the messages, because a
        // player's own query can also bring him in for the player he finds.
        m_pWorld->RunPlayerPass();
        m_Model.RunPass();
    }

    // --- Entities. ---
    void AddEntity(int nKind, int e, CVector vecAt, int nWorld, int nOwner = -1, bool bHook = true)
    {
        // The owner is set before the hook runs. Judged without one, an owned checkpoint would go
        // to everybody near it and not just to its owner. Without the hook, nobody hears of the
        // entity until a pass finds it.
        WithKind(nKind,
                 [&]<class K>()
                 {
                     CTestEntity* pEntity = m_pWorld->Add<K>(e, vecAt, nWorld, false);
                     m_pWorld->Own(pEntity, nOwner);
                     if (bHook)
                         Streamer().template OnEntityChanged<K>(pEntity);
                 });
        m_Model.AddEntity(nKind, e, vecAt.x, vecAt.y, vecAt.z, nWorld, nOwner, bHook);
    }
    // With the hook, as a setter moves it; without, as synced or
    // interpolated movement moves it in the grid alone.
    void MoveEntity(int nKind, int e, CVector vecAt, bool bHook)
    {
        WithKind(nKind,
                 [&]<class K>()
                 {
                     CTestEntity* pEntity = m_pWorld->Get<K>(e);
                     if (bHook)
                         m_pWorld->Move<K>(pEntity, vecAt);
                     else
                     {
                         // The position and the grid node record the same place and are written
                         // together. With the position alone, the node would stay filed in its old
                         // cell.
                         pEntity->m_vecPosition = vecAt;
                         Streamer().template GetGrid<K>()->Move(pEntity, &pEntity->m_GridNode, vecAt.x, vecAt.y);
                     }
                 });
        m_Model.MoveEntity(nKind, e, vecAt.x, vecAt.y, vecAt.z, bHook);
    }
    void SetEntityWorld(int nKind, int e, int nWorld)
    {
        // A vehicle's living occupants from another world lose their seats in the model before the
        // viewers are judged; otherwise a seated viewer would keep the vehicle.
        WithKind(nKind, [&]<class K>() { m_pWorld->SetWorld<K>(m_pWorld->Get<K>(e), nWorld); });
        m_Model.SetEntityWorld(nKind, e, nWorld);
    }
    void PendEntity(int nKind, int e)
    {
        // Only the flag is set. Until the removal the model sends a pending entity neither in nor
        // out, so a viewer who has it keeps it even when he moves out of range.
        WithKind(nKind, [&]<class K>() { m_pWorld->Get<K>(e)->m_bDeletePending = true; });
        m_Model.SetEntityPending(nKind, e);
    }
    void RemoveEntity(int nKind, int e)
    {
        WithKind(nKind, [&]<class K>() { m_pWorld->Remove<K>(e); });
        m_Model.RemoveEntity(nKind, e);
    }
    bool HasEntity(int nKind, int e)
    {
        bool bHas = false;
        WithKind(nKind, [&]<class K>() { bHas = m_pWorld->Get<K>(e) != nullptr; });
        return bHas;
    }

    // The messages every viewer got since the last check, compared; returns
    // how many there were.
    int Check(const std::string& szStep)
    {
        // Events are sorted by viewer, which keeps the order within one viewer and drops the order
        // between viewers. Events other than in and out are not compared.
        std::vector<SMessage> aStreamer[StreamModel::PLAYERS];
        for (const STestEvent& event : m_pWorld->TakeEvents())
            if (event.eType == EV_IN || event.eType == EV_OUT)
                aStreamer[event.nViewer].push_back({event.nKind, event.eType == EV_IN, event.nEntity});
        // The count is of what the rules send, so a caller can demand that a step did something
        // and that the two sides did not merely agree on silence.
        int nCount = 0;
        for (int v = 0; v < StreamModel::PLAYERS; v++)
        {
            const std::vector<SMessage> expected = m_Model.TakeMessages(v);
            nCount += static_cast<int>(expected.size());
            // The counter rises only on a real difference, and goes on rising after five, when the
            // reports stop. It belongs to the twin, so the limit of five covers the whole test and
            // not one step.
            if (aStreamer[v] != expected && ++m_nMismatches <= 5)
                ADD_FAILURE() << szStep << ": viewer " << v << " was sent" << Describe(aStreamer[v])
                              << "\n  the rules send" << Describe(expected);
        }
        return nCount;
    }

    // Every pair of every kind.
    void CheckSets(const std::string& szStep)
    {
        // This looks at 100 viewers times 10101 ids, about a million pairs. It finds streamed
        // flags that changed without a message, which Check cannot see. The count is local: a
        // difference here fails the test but does not show in GetMismatches.
        int nMismatches = 0;
        for (int v = 0; v < StreamModel::PLAYERS; v++)
            for (int k = 0; k < TK_COUNT; k++)
                for (int e = 0; e < StreamModel::RULES[k].nIds; e++)
                {
                    bool bStreamed = false;
                    if (k == TK_PLAYER)
                        bStreamed = Streamer().IsStreamedId<TPlayers>(v, e);
                    else
                        WithKind(k, [&]<class K>() { bStreamed = Streamer().template IsStreamedId<K>(v, e); });
                    // Inside the branch the two answers differ, so the model's answer is printed
                    // as the opposite of the streamer's.
                    if (bStreamed != m_Model.Sees(k, v, e) && ++nMismatches <= 5)
                        ADD_FAILURE() << szStep << ": " << KindName(k) << " " << e << " for viewer " << v
                                      << ": streamer " << bStreamed << ", rules " << !bStreamed;
                }
    }

    int GetMismatches() const { return m_nMismatches; }

private:
    std::unique_ptr<CTestWorld> m_pWorld;
    CStreamModel m_Model;
    int m_nMismatches = 0;
};

// With y and z left at zero, the scripted cases lie on the x axis and a distance is simply the
// difference of two x values.
CVector At(float fX, float fY = 0.0f, float fZ = 0.0f)
{
    return CVector(fX, fY, fZ);
}

// --- Named scripted cases ----------------------------------------------------

struct SScriptCase
{
    // This becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* szName;
    std::function<void(CTwin&)> script; // each step checks as it goes
};

// Players 0 and 1 near each other and near one entity of every kind, player
// 2 far away in world 1, player 3 near them in world 2.
void Setting(CTwin& twin)
{
    twin.AddPlayer(0, true, At(0), 1);
    twin.AddPlayer(1, true, At(100), 1);
    twin.AddPlayer(2, true, At(1500), 1);
    twin.AddPlayer(3, true, At(50), 2);
    twin.AddEntity(TK_VEHICLE, 1, At(20), 1);
    twin.AddEntity(TK_PICKUP, 1, At(20), 0);
    twin.AddEntity(TK_OBJECT, 1, At(20), 1);
    twin.AddEntity(TK_CHECKPOINT, 1, At(20), 1);
    twin.AddEntity(TK_SPHERE, 1, At(20), 2);
    twin.AddEntity(TK_OBJECT, 2, At(1510), 1);
    // The entities were judged as they were created, which makes eleven messages: the pickup of
    // world 0 for players 0, 1 and 3, vehicle, object 1 and checkpoint for 0 and 1, the sphere for
    // 3, object 2 for 2. Players 0 and 1 learn of each other only in the pass below.
    twin.Check("setting up");
    twin.RunPass();
    twin.Check("first pass");
}

// Scripts begin with Setting on a fresh twin. EXPECT_GT stands at steps where the rules must send
// something; at the others silence on both sides is a valid result.
const SScriptCase SCRIPT_CASES[] = {
    {"RespawnAfterDeathWithATarget",
     [](CTwin& twin)
     {
         Setting(twin);
         twin.SetTarget(0, 2);
         // What player 0 has lies at least 1400 from player 2, so it goes out. Nothing near player
         // 2 comes in yet, because a death only takes away; the next pass brings it.
         twin.Kill(0);
         twin.Check("death while spectating player 2");
         twin.RunPass();
         twin.Check("pass while dead");
         twin.Respawn(0, At(0));
         // Six messages are due: vehicle, player 1, pickup, object and checkpoint come in for
         // player 0, and he comes in for player 1. What he has near his target stays.
         EXPECT_GT(twin.Check("respawn where he died"), 4);
         twin.RunPass();
         twin.Check("pass after the respawn");
     }},
    {"VehicleWithADeletePendingOccupant",
     [](CTwin& twin)
     {
         Setting(twin);
         twin.Seat(1, 1, 0);
         twin.RunPass();
         twin.Check("pass with a driver");
         twin.PendPlayer(1);
         // Only living occupants leave their seats, so player 1 is still in the vehicle. Player 0
         // must therefore lose him first and the vehicle second.
         twin.RemoveEntity(TK_VEHICLE, 1);
         EXPECT_GT(twin.Check("vehicle deleted under a driver who is going away"), 0);
         twin.RemovePlayer(1);
         twin.Check("the driver removed");
         twin.RunPass();
         twin.Check("pass after");
     }},
    {"DeathWithoutATarget",
     [](CTwin& twin)
     {
         Setting(twin);
         // Without a target player 1 loses everything he had, and player 0 loses him.
         twin.Kill(1);
         EXPECT_GT(twin.Check("death"), 0);
         twin.RunPass();
         twin.Check("pass while dead");
         twin.Respawn(1, At(90));
         twin.Check("respawn");
     }},
    {"WorldAndSecondaryWorldChanges",
     [](CTwin& twin)
     {
         Setting(twin);
         twin.SetWorldNow(0, 2);
         EXPECT_GT(twin.Check("into world 2"), 0);
         // The secondary world opens object 1 and checkpoint 1 to him again, but not vehicle 1 or
         // player 1: those two kinds go by the main world alone.
         twin.SetSecondaryWorldNow(0, 1);
         twin.Check("secondary world 1");
         twin.SetEntityWorld(TK_OBJECT, 1, 2);
         twin.Check("an object into world 2");
         // Checkpoint 1 goes out, while object 1 stays because it has moved to his main world in
         // the meantime.
         twin.SetSecondaryWorldNow(0, 0);
         twin.Check("secondary world 0");
         twin.RunPass();
         twin.Check("pass");
     }},
    {"SeatedPlayerMovedToAnotherWorld",
     [](CTwin& twin)
     {
         Setting(twin);
         twin.Seat(0, 1, 0);
         twin.Seat(1, 1, 1);
         twin.RunPass();
         twin.Check("pass with both seated");
         // The order counts here. Player 0 has to lose player 1 and leave his own seat before the
         // vehicle can go, since a vehicle is held back while the viewer sees somebody in it.
         twin.SetWorldNow(0, 2);
         twin.Check("the driver into world 2");
         twin.RunPass();
         twin.Check("pass after");
     }},
    {"DeletesAndPendingDeletes",
     [](CTwin& twin)
     {
         Setting(twin);
         twin.PendEntity(TK_OBJECT, 1);
         // He is now 1380 from object 1 but keeps it because it is pending; its out message comes
         // with the removal below.
         twin.MovePlayerNow(0, At(1400));
         twin.Check("away from a pending object");
         twin.RemoveEntity(TK_OBJECT, 1);
         twin.RemoveEntity(TK_PICKUP, 1);
         twin.RemoveEntity(TK_CHECKPOINT, 1);
         EXPECT_GT(twin.Check("deletes"), 0);
         twin.RemovePlayer(2);
         twin.Check("player 2 leaves");
         twin.RunPass();
         twin.Check("pass");
     }},
    {"PluginMovesOfPlayersAndEntities",
     [](CTwin& twin)
     {
         Setting(twin);
         twin.MoveEntity(TK_VEHICLE, 1, At(1490), true);
         // At 165 the pickup is between its in distance of 150 and its out distance of 170: player
         // 0 keeps it, though it would not come in for him anew.
         twin.MoveEntity(TK_PICKUP, 1, At(165), true);
         twin.MoveEntity(TK_SPHERE, 1, At(-400), true);
         twin.Check("entities moved by a plugin");
         twin.MovePlayerNow(1, At(1450));
         EXPECT_GT(twin.Check("player 1 teleported"), 0);
         // A speed of 2 puts his look-ahead point 2 * 40 = 80 units away, and reach is judged from
         // there as well as from where he stands.
         twin.SetSpeed(0, At(2.0f));
         twin.RunPass();
         twin.Check("pass with player 0 running");
     }},
    {"OwnedCheckpointsAndSpheres",
     [](CTwin& twin)
     {
         Setting(twin);
         // The last two numbers are world and owner. The checkpoint comes in for player 1 alone
         // and the sphere for player 0 alone, although both players stand near.
         twin.AddEntity(TK_CHECKPOINT, 7, At(30), 1, 1);
         twin.AddEntity(TK_SPHERE, 7, At(30), 1, 0);
         twin.Check("owned ones created");
         // Near a spectate target the owner no longer matters as long as he is there, so player 2
         // gets both owned entities.
         twin.SetTargetNow(2, 0);
         twin.Check("a spectator of player 0");
         // Checkpoint 7 now goes out for player 2 as well, because its owner is gone. Sphere 7
         // stays, since player 0 still owns it.
         twin.RemovePlayer(1);
         twin.Check("an owner leaves");
         twin.RunPass();
         twin.Check("pass");
     }},
};

class StreamerAgainstTheRules : public testing::TestWithParam<SScriptCase>
{
};

TEST_P(StreamerAgainstTheRules, ScriptedEventsSendTheSameMessages)
{
    CTwin twin;
    GetParam().script(twin);
    twin.CheckSets("the end");
}

INSTANTIATE_TEST_SUITE_P(Cases, StreamerAgainstTheRules, testing::ValuesIn(SCRIPT_CASES),
                         [](const testing::TestParamInfo<SScriptCase>& info) { return info.param.szName; });

// --- Random worlds ---------------------------------------------------------------

constexpr float AREA = 700.0f; // dense enough for many pairs near every boundary

// Plays random operations on a twin, drawing every choice from one seeded generator. A draw added
// anywhere shifts what follows, and as the standard leaves the distributions' results and the
// order of argument evaluation open, a seed repeats its world only with the same compiler and
// library. Populate must run first; Event checks what it caused, while Drift leaves its effects
// for the next pass to find.
class CRandomScript
{
public:
    CRandomScript(CTwin& twin, uint32_t nSeed) : m_Twin(twin), m_Random(nSeed) {}

    float Coordinate() { return std::uniform_real_distribution<float>(-AREA, AREA)(m_Random); }
    CVector Position()
    {
        return CVector(Coordinate(), Coordinate(), std::uniform_real_distribution<float>(0.0f, 60.0f)(m_Random));
    }
    bool Chance(double fProbability) { return std::bernoulli_distribution(fProbability)(m_Random); }
    // The distribution includes its upper end, hence the minus one: Below(10) gives 0 to 9. The
    // limit must be at least 1.
    int Below(int nLimit) { return std::uniform_int_distribution<int>(0, nLimit - 1)(m_Random); }

    CVector Speed()
    {
        if (!Chance(0.4))
            return CVector();
        // At 3 per step the look-ahead point lies up to 120 units away on an axis.
        std::uniform_real_distribution<float> step(-3.0f, 3.0f);
        return CVector(step(m_Random), step(m_Random), 0.0f);
    }

    int EntityWorld()
    {
        // Two in ten go to world 0, four to world 1, two to world 2, one to world 3 and one to
        // some player's private world. Vehicles go by an equal world only, so one in world 0 or a
        // private world is seen by nobody here.
        const int nPick = Below(10);
        if (nPick < 2)
            return 0;
        if (nPick < 6)
            return 1;
        if (nPick < 8)
            return 2;
        return nPick == 8 ? 3 : 10000 + Below(100);
    }

    void Populate()
    {
        // The order is needed: targets are chosen among players who have joined, an owner is
        // looked up when his entity is created, and seats need both the player and the vehicle.
        for (int p = 0; p < 100; p++)
            if (Chance(0.8))
                JoinPlayer(p);
        for (int p = 0; p < 100; p++)
            if (Present(p) && Chance(0.15))
                AimAtSomeone(p);
        // Vehicle ids start at 1 because a seat vehicle of 0 means that the player sits in none.
        AddEntities(TK_VEHICLE, 1, 300);
        AddEntities(TK_PICKUP, 0, 500);
        AddEntities(TK_OBJECT, 0, 800);
        AddEntities(TK_CHECKPOINT, 0, 300);
        AddEntities(TK_SPHERE, 0, 300);
        // Drivers and passengers of the same world.
        for (int p = 0; p < 100; p++)
        {
            if (!Present(p) || !Chance(0.15))
                continue;
            const int nVehicle = 1 + Below(300);
            CTestEntity* pVehicle = m_Twin.World().Get<TVehicles>(nVehicle);
            const int nSeat = Below(9);
            // These are the conditions Seat does not check itself: the vehicle exists, the seat is
            // free, the player is in no vehicle yet and both share a world. With different worlds
            // the next evaluation would empty the seat again.
            if (pVehicle && pVehicle->m_anSeats[nSeat] == 255 && m_Twin.World().Player(p)->m_nSeatVehicle == 0 &&
                pVehicle->m_nWorld == m_Twin.World().Player(p)->m_nWorld)
                m_Twin.Seat(p, nVehicle, nSeat);
        }
        m_Twin.Check("populating");
    }

    // Players and entities drift, speeds change; nothing is told.
    void Drift()
    {
        // Players who are not spawned stay put, since placing a dead one would file him in the
        // grid again.
        for (int p = 0; p < 100; p++)
            if (Present(p) && m_Twin.World().Player(p)->m_bSpawned)
            {
                m_Twin.Place(p, Nudge(m_Twin.World().Player(p)->m_vecPosition));
                if (Chance(0.2))
                    m_Twin.SetSpeed(p, Speed());
            }
        for (int k = TK_VEHICLE; k < TK_COUNT; k++)
            for (int e = 0; e < StreamModel::RULES[k].nIds; e++)
                if (m_Twin.HasEntity(k, e) && Chance(0.3))
                {
                    CVector vecAt;
                    // WithKind returns nothing, so the position is carried out through the
                    // captured variable.
                    WithKind(k, [&]<class K>() { vecAt = m_Twin.World().Get<K>(e)->m_vecPosition; });
                    m_Twin.MoveEntity(k, e, Nudge(vecAt), false);
                }
    }

    // One of the events that re-judge at once, checked on its own.
    void Event()
    {
        // Player, kind and id are drawn whatever the event turns out to be. If the draw does not
        // fit, for example a respawn of a living player, the event is dropped.
        const int p = Below(100);
        const int k = TK_VEHICLE + Below(TK_COUNT - TK_VEHICLE);
        // This gives 1 to 300 for vehicles and 0 to 299 for the rest, within the ids Populate
        // fills.
        const int e = (k == TK_VEHICLE ? 1 : 0) + Below(300);
        std::string szStep;
        switch (Below(13))
        {
        case 0:
            // JoinPlayer runs its own check, so nothing is left for the one at the end.
            if (!Present(p))
                return JoinPlayer(p);
            szStep = "death";
            m_Twin.Kill(p);
            break;
        case 1:
            if (!Present(p) || m_Twin.World().Player(p)->m_bSpawned)
                return;
            szStep = "respawn";
            m_Twin.Respawn(p, Position());
            break;
        case 2:
            if (!Present(p))
                return;
            szStep = "world change";
            m_Twin.SetWorldNow(p, 1 + Below(3));
            break;
        case 3:
            if (!Present(p))
                return;
            szStep = "secondary world change";
            m_Twin.SetSecondaryWorldNow(p, Below(4));
            break;
        case 4:
            if (!Present(p))
                return;
            szStep = "spectate target";
            // Aiming only stores the target; the update after it judges what lies near the new
            // one.
            AimAtSomeone(p);
            m_Twin.UpdateNow(p);
            break;
        case 5:
            if (!Present(p))
                return;
            szStep = "teleport";
            m_Twin.MovePlayerNow(p, Position());
            break;
        case 6:
            if (!Present(p))
                return;
            szStep = "leave";
            m_Twin.RemovePlayer(p);
            break;
        case 7:
            if (!m_Twin.HasEntity(k, e))
                return;
            szStep = "entity moved by a plugin";
            m_Twin.MoveEntity(k, e, Position(), true);
            break;
        case 8:
            if (!m_Twin.HasEntity(k, e))
                return;
            szStep = "entity world change";
            m_Twin.SetEntityWorld(k, e, EntityWorld());
            break;
        case 9:
            if (!m_Twin.HasEntity(k, e))
                return;
            szStep = "delete";
            m_Twin.RemoveEntity(k, e);
            break;
        case 10:
            if (m_Twin.HasEntity(k, e))
                return;
            szStep = "create";
            // Only checkpoints and spheres follow the owner rule. The drawn owner may be an empty
            // slot, which leaves the entity without one.
            m_Twin.AddEntity(k, e, Position(), EntityWorld(), k >= TK_CHECKPOINT && Chance(0.3) ? Below(100) : -1);
            break;
        case 11:
            if (!m_Twin.HasEntity(k, e))
                return;
            // Deleted while locked, gone a little later.
            szStep = "pending delete";
            // The flag and the pass are checked first, so an out sent too early shows up there.
            // The removal follows within the same event, and no later event meets a pending
            // entity.
            m_Twin.PendEntity(k, e);
            m_Twin.Check(szStep);
            m_Twin.RunPass();
            m_Twin.Check("pass with a pending delete");
            m_Twin.RemoveEntity(k, e);
            break;
        default:
            if (!Present(p))
                return;
            szStep = "speed change";
            m_Twin.SetSpeed(p, Speed());
            m_Twin.UpdateNow(p);
            break;
        }
        m_Twin.Check(szStep);
    }

private:
    bool Present(int p) { return m_Twin.World().Player(p) != nullptr; }

    void JoinPlayer(int p)
    {
        m_Twin.AddPlayer(p, Chance(0.85), Position(), Chance(0.7) ? 1 : 2);
        // This comes after AddPlayer, which resets the player's secondary world in the model.
        m_Twin.SetSecondaryWorld(p, Below(4));
        m_Twin.SetSpeed(p, Speed());
        m_Twin.Check("join");
    }

    void AimAtSomeone(int p)
    {
        const int nTarget = Below(100);
        // Drawing himself or an empty slot gives no target, so this also ends spectating now and
        // then.
        m_Twin.SetTarget(p, nTarget != p && Present(nTarget) ? nTarget : 255);
    }

    void AddEntities(int nKind, int nFirst, int nCount)
    {
        // About half are judged at creation. The others are left for the grid queries of a later
        // pass, so both ways in are exercised.
        for (int e = nFirst; e < nFirst + nCount; e++)
            m_Twin.AddEntity(nKind, e, Position(), EntityWorld(),
                             nKind >= TK_CHECKPOINT && Chance(0.3) ? Below(100) : -1, Chance(0.5));
    }

    CVector Nudge(const CVector& vecAt)
    {
        // A step can be far larger than the 20 units between in and out distance, so many pairs
        // cross a boundary. Eight drifts add at most 480 to the 700 of the area, and 1180 is still
        // inside the grid.
        std::uniform_real_distribution<float> step(-60.0f, 60.0f);
        return CVector(vecAt.x + step(m_Random), vecAt.y + step(m_Random), vecAt.z);
    }

    CTwin& m_Twin;
    std::mt19937 m_Random;
};

class StreamerAgainstTheRulesInRandomWorlds : public testing::TestWithParam<uint32_t>
{
};

TEST_P(StreamerAgainstTheRulesInRandomWorlds, PassesAndEventsSendTheSameMessages)
{
    CTwin twin;
    CRandomScript script(twin, GetParam());
    script.Populate();
    int nMessages = 0;
    // The rounds stop once a message differs: the streamed sets have parted by then, and later
    // differences would mostly follow from the first.
    for (int nRound = 0; nRound < 8 && twin.GetMismatches() == 0; nRound++)
    {
        const std::string szRound = "round " + std::to_string(nRound);
        twin.RunPass();
        // Only messages of the passes are counted; those of the events are compared inside Event.
        nMessages += twin.Check(szRound + " pass");
        twin.CheckSets(szRound);
        for (int i = 0; i < 12; i++)
            script.Event();
        // Drifting comes last, so the pass of the next round has to find what crossed a boundary
        // without any hook.
        script.Drift();
    }
    EXPECT_GT(nMessages, 3000); // dense enough to mean something
    EXPECT_EQ(twin.GetMismatches(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, StreamerAgainstTheRulesInRandomWorlds, testing::Values(1u, 7u, 42u, 2024u, 99991u));
}
