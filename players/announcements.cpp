/*
 * Builds the server's chat announcements and sends explosions and sounds to nearby players.
 * Connect, disconnect and death lines are formatted into fixed local buffers and pass through
 * SendColouredText to SendText, which writes one message for the network layer. FormatDeathLine
 * picks its wording from constant tables, so the same reason and body part give the same ending.
 * The world effects take another path: ForEachPlayerNear walks the streamer's player grid and
 * calls a sender for each player who passes its filter.
 */
#include "players/announcements.h"

#include <cstdio>
#include <cstring>

#include "BitStream.h"
#include "core/log.h"
#include "core/server.h"
#include "net/netserver.h"
#include "net/protocol.h"
#include "players/player.h"
#include "streaming/spatialgrid.h"
#include "streaming/streamer.h"
#include "world/vehicle.h"

namespace
{
constexpr uint32_t ANNOUNCEMENT_COLOUR = 0xB0B0B0FF;

// Messages 202 and 203 share one layout: a 32-bit value, the text length, the text.
template <typename TValue> void SendText(int nMessageId, CPlayer* pPlayer, TValue value, const char* szText)
{
    if (!szText || !g_pNetServer)
        return;
    // The text goes out without its terminator, so the length ahead of it is what marks its end.
    const uint32_t nLength = static_cast<uint32_t>(strlen(szText));
    RakNet::BitStream stream;
    CNetServer::WriteMessageId(stream, nMessageId);
    stream.Write(value);
    stream.Write(nLength);
    stream.Write(szText, nLength);
    // A null pPlayer is passed on as ID -1, the form the announcements below use for lines meant
    // for everyone.
    g_pNetServer->SendToPlayer(pPlayer ? pPlayer->GetID() : -1, stream, HIGH_PRIORITY, RELIABLE,
                               Protocol::CHANNEL_GAME);
}

constexpr const char* UNKNOWN_NAME = "unknown";
constexpr uint32_t MARKUP_COLOUR_MASK = 0xFFFFFF;
constexpr float EXPLOSION_HALF_WIDTH = 150.0f;
constexpr float SOUND_HALF_WIDTH = 200.0f;
constexpr int ANY_BODY_PART = -1;

// Indexed by body part. LONE_DEATH_RULES also tests entry 7, to tell a car crash from a fall.
constexpr const char* BODY_PART_NAMES[] = {"to body",     "to torso",     "to left arm", "to right arm",
                                           "to left leg", "to right leg", "to head",     "hitting his car"};

// clang-format off
constexpr const char* WEAPON_NAMES[] = {
    "fists", "knuckles", "a screwdriver", "a golf club", "a nightstick", "a knife", "a baseball bat", "a hammer",
    "a meat cleaver", "a machete", "a katana", "a chainsaw", "a grenade", "a remote grenade", "tear gas",
    "a molotov cocktail", "a rocket", "a Colt 45", "a Python", "a shotgun", "a SPAS shotgun", "a stubby shotgun",
    "a Tec9", "an Uzi", "a silenced Ingrams", "an MP5", "an M4", "a Ruger", "a sniper rifle", "a scoped rifle",
    "a rocket", "fire", "an M60", "a minigun", "a detonator", "a helicannon", "a camera", UNKNOWN_NAME,
    UNKNOWN_NAME, "a car", "a car", "an explosion", "a driveby weapon", "water", "collision", UNKNOWN_NAME,
    UNKNOWN_NAME, UNKNOWN_NAME, UNKNOWN_NAME, UNKNOWN_NAME, "water", "collision", UNKNOWN_NAME, UNKNOWN_NAME,
    UNKNOWN_NAME, UNKNOWN_NAME, UNKNOWN_NAME, UNKNOWN_NAME, UNKNOWN_NAME, UNKNOWN_NAME, "helicopter blades",
    UNKNOWN_NAME, UNKNOWN_NAME, UNKNOWN_NAME, UNKNOWN_NAME, UNKNOWN_NAME, UNKNOWN_NAME, UNKNOWN_NAME, UNKNOWN_NAME,
    "nothing"};
// clang-format on
static_assert(sizeof(WEAPON_NAMES) / sizeof(WEAPON_NAMES[0]) == 70);

constexpr int REASONS_WITHOUT_BODY_PART[] = {14, 31, 39, 40, 41, 44, 51};

// A death without a killer: the first rule matching the reason (and the body
// part, when the rule names one) gives the end of the line.
struct SLoneDeathRule
{
    // A rule with fewer than three reasons repeats one of them, so all three places can be
    // compared without a count.
    int aReasons[3];
    int nBodyPart;
    const char* szEnding;
};

// The order matters: reason 39 with body part 7 stops at the car crash rule, while 39 with another
// part goes on to "fell to death". With those two rules swapped, the crash would never be
// reported.
constexpr SLoneDeathRule LONE_DEATH_RULES[] = {
    {{43, 50, 50}, ANY_BODY_PART, "drowned"},         {{70, 70, 70}, ANY_BODY_PART, "committed suicide"},
    {{41, 51, 51}, ANY_BODY_PART, "exploded"},        {{39, 39, 39}, 7, "died in a car crash"},
    {{39, 40, 44}, ANY_BODY_PART, "fell to death"},   {{31, 31, 31}, ANY_BODY_PART, "burned to death"},
    {{14, 14, 14}, ANY_BODY_PART, "choked to death"},
};
constexpr const char* LONE_DEATH_FALLBACK = "died for some reason";

const char* LoneDeathEnding(int32_t nReason, int32_t nBodyPart)
{
    for (const SLoneDeathRule& rule : LONE_DEATH_RULES)
    {
        const bool bReason = rule.aReasons[0] == nReason || rule.aReasons[1] == nReason || rule.aReasons[2] == nReason;
        if (bReason && (rule.nBodyPart == ANY_BODY_PART || rule.nBodyPart == nBodyPart))
            return rule.szEnding;
    }
    return LONE_DEATH_FALLBACK;
}

// Masked so that %06X always prints exactly six digits.
uint32_t MarkupColour(uint32_t nColour)
{
    // For example, 0xFF00AA33 becomes 0x00AA33 and prints as 00AA33.
    return nColour & MARKUP_COLOUR_MASK;
}

const char* DisconnectSuffix(uint8_t nReason)
{
    // Each suffix brings its own leading space because it is joined straight onto "disconnected";
    // other reasons add nothing.
    switch (nReason)
    {
    case Protocol::DISCONNECT_TIMEOUT:
        return " (timeout)";
    case Protocol::DISCONNECT_KICKED:
        return " (kicked)";
    case Protocol::DISCONNECT_CRASHED:
        return " (crashed)";
    case Protocol::DISCONNECT_CHEATING:
        return " (probable cheating)";
    default:
        return "";
    }
}
}

void CServer::SendColouredText(CPlayer* pPlayer, uint32_t nColour, const char* szText)
{
    SendText(Protocol::ID_SERVER_MESSAGE, pPlayer, nColour, szText);
}

void CServer::SendStyledText(CPlayer* pPlayer, int32_t nStyle, const char* szText)
{
    SendText(Protocol::ID_STYLED_MESSAGE, pPlayer, nStyle, szText);
}

void CServer::AnnounceConnect(CPlayer* pPlayer)
{
    LogMessage("Player '%s' ID %d connected.", pPlayer->GetName(), pPlayer->GetID());
    // The switch silences only the chat line; the log entry above is written either way.
    if (GetJoinMessages())
    {
        char szLine[128];
        snprintf(szLine, sizeof(szLine), "*> %s connected. <*", pPlayer->GetName());
        SendColouredText(nullptr, ANNOUNCEMENT_COLOUR, szLine);
    }
}

// The name and ID are read from the player, so he must still be intact: his destructor calls this
// before it unlinks him and clears his slot.
void CServer::AnnounceDisconnect(CPlayer* pPlayer, uint8_t nReason)
{
    const char* szSuffix = DisconnectSuffix(nReason);
    LogMessage("Player '%s' ID %d disconnected%s.", pPlayer->GetName(), pPlayer->GetID(), szSuffix);
    if (GetJoinMessages())
    {
        char szLine[128];
        snprintf(szLine, sizeof(szLine), "*> %s disconnected%s. <*", pPlayer->GetName(), szSuffix);
        SendColouredText(nullptr, ANNOUNCEMENT_COLOUR, szLine);
    }
}

const char* GetBodyPartName(int nIndex)
{
    constexpr int nCount = sizeof(BODY_PART_NAMES) / sizeof(BODY_PART_NAMES[0]);
    // Both ends are checked because the index may be a raw body part number: -1 and 8 both give
    // "unknown".
    return nIndex >= 0 && nIndex < nCount ? BODY_PART_NAMES[nIndex] : UNKNOWN_NAME;
}

const char* CServer::GetWeaponName(int nIndex)
{
    constexpr int nCount = sizeof(WEAPON_NAMES) / sizeof(WEAPON_NAMES[0]);
    // Reason 70, a suicide in LONE_DEATH_RULES, lies just past the last index 69 and reads as
    // "unknown" here.
    return nIndex >= 0 && nIndex < nCount ? WEAPON_NAMES[nIndex] : UNKNOWN_NAME;
}

bool ReasonHasBodyPart(int nReason)
{
    for (int nWithout : REASONS_WITHOUT_BODY_PART)
        if (nWithout == nReason)
            return false;
    return true;
}

// A null pKiller selects the lone form, where the rules supply the whole ending. With a killer,
// reason 19 and body part 6 end in "with a shotgun to head", while reason 31 ends in "with fire"
// and ignores the part. Names are shown in their own colours, and snprintf cuts a line that does
// not fit in nSize but still terminates it.
void FormatDeathLine(char* szBuffer, size_t nSize, const SDeathParty& victim, const SDeathParty* pKiller,
                     int32_t nReason, int32_t nBodyPart)
{
    if (!szBuffer || nSize == 0)
        return;
    if (!pKiller)
    {
        snprintf(szBuffer, nSize, "*> [#%06X]%s[$FF] %s. <*", MarkupColour(victim.nColour), victim.szName,
                 LoneDeathEnding(nReason, nBodyPart));
        return;
    }
    const char* szWeapon = CServer::GetWeaponName(nReason);
    if (ReasonHasBodyPart(nReason))
        snprintf(szBuffer, nSize, "*> [#%06X]%s[$FF] killed [#%06X]%s[$FF] with %s %s. <*",
                 MarkupColour(pKiller->nColour), pKiller->szName, MarkupColour(victim.nColour), victim.szName, szWeapon,
                 GetBodyPartName(nBodyPart));
    else
        snprintf(szBuffer, nSize, "*> [#%06X]%s[$FF] killed [#%06X]%s[$FF] with %s. <*", MarkupColour(pKiller->nColour),
                 pKiller->szName, MarkupColour(victim.nColour), victim.szName, szWeapon);
}

void CServer::AnnounceDeath(CPlayer* pVictim, CPlayer* pKiller, int32_t nReason, int32_t nBodyPart)
{
    if (!pVictim || !GetDeathMessages())
        return;
    const SDeathParty victim{pVictim->GetColour(), pVictim->GetName()};
    // Without a killer these values are only fillers: the null pointer passed below selects the
    // lone form, so they are not printed.
    const SDeathParty killer{pKiller ? pKiller->GetColour() : 0, pKiller ? pKiller->GetName() : ""};
    char szLine[256];
    FormatDeathLine(szLine, sizeof(szLine), victim, pKiller ? &killer : nullptr, nReason, nBodyPart);
    SendColouredText(nullptr, ANNOUNCEMENT_COLOUR, szLine);
}

namespace
{
// Whole grid cells around (x, y): there is no distance test, and the height
// plays no part.
template <typename TFn> void ForEachPlayerNear(float fX, float fY, float fHalfWidth, int nWorld, TFn fn)
{
    CStreamer* pStreamer = g_pServer->GetStreamer();
    if (!pStreamer)
        return;
    pStreamer->GetPlayerGrid()->ForEachInRange(fX, fY, fHalfWidth,
                                               [&](void* pEntity)
                                               {
                                                   // The grid hands back void pointers. The cast holds
                                                   // because CPlayer::SetPositionRaw enters the player
                                                   // there as a CPlayer pointer.
                                                   CPlayer* pPlayer = static_cast<CPlayer*>(pEntity);
                                                   // A player waiting for deletion gets nothing more.
                                                   // An effect in world 0 reaches players of every
                                                   // world, as IsInWorld accepts 0 for all of them.
                                                   if (!pPlayer->IsDeletePending() && pPlayer->IsInWorld(nWorld))
                                                       fn(pPlayer);
                                               });
}
}

void CServer::CreateExplosion(int nWorld, int32_t nType, CPlayer* pResponsible, uint8_t nFlag, float fX, float fY,
                              float fZ)
{
    // The half-width spans a square: an explosion at x = 1000 asks for the range from 850 to 1150.
    // Only the low byte of nType is sent, and the 0 after the flag means that no vehicle is named,
    // so the position is a world position.
    ForEachPlayerNear(fX, fY, EXPLOSION_HALF_WIDTH, nWorld,
                      [&](CPlayer* pReceiver)
                      { pReceiver->SendExplosion(static_cast<uint8_t>(nType), pResponsible, nFlag, 0, fX, fY, fZ); });
}

void CServer::CreateVehicleExplosion(CVehicle* pVehicle, int32_t nType, CPlayer* pResponsible, float fX, float fY,
                                     float fZ)
{
    if (!pVehicle)
        return;
    const CVector vecOffset(fX, fY, fZ);
    // The offset is given in the vehicle's own axes. Turning it by the rotation and adding the
    // position gives the world point around which receivers are searched.
    const CVector vecAt = pVehicle->GetPosition() + pVehicle->GetRotation().Rotate(vecOffset);
    CStreamer* pStreamer = GetStreamer();
    const uint16_t nVehicleID = static_cast<uint16_t>(pVehicle->GetID());
    ForEachPlayerNear(vecAt.x, vecAt.y, EXPLOSION_HALF_WIDTH, pVehicle->GetWorld(),
                      [&](CPlayer* pReceiver)
                      {
                          // A receiver who has the vehicle streamed gets its ID with the unrotated
                          // offset. For the others the ID would name a vehicle they do not have,
                          // so they get ID 0 and the world point instead.
                          if (pStreamer->IsVehicleStreamed(pReceiver, pVehicle))
                              pReceiver->SendExplosion(static_cast<uint8_t>(nType), pResponsible, 0, nVehicleID,
                                                       vecOffset.x, vecOffset.y, vecOffset.z);
                          else
                              pReceiver->SendExplosion(static_cast<uint8_t>(nType), pResponsible, 0, 0, vecAt.x,
                                                       vecAt.y, vecAt.z);
                      });
}

void CServer::PlaySound(int nWorld, int32_t nSoundId, float fX, float fY, float fZ)
{
    // Sounds are searched for over a wider square than explosions, 200 units each way instead of
    // 150. The ID is cut to 16 bits for the message.
    ForEachPlayerNear(fX, fY, SOUND_HALF_WIDTH, nWorld,
                      [&](CPlayer* pReceiver) { pReceiver->SendSound(static_cast<uint16_t>(nSoundId), fX, fY, fZ); });
}
