// Player slots of the player's life: appearance, spawning and classes,
// money and score, health and movement, option flags, weapons, camera, the
// relayed event, his last sync values, and the server-wide switches,
// explosions and sounds.
#include "core/server.h"
#include "players/player.h"
#include "players/playerlife.h"
#include "players/playerpool.h"
#include "pluginapi/functions.h"
#include "pluginapi/slotguard.h"

using SlotGuard::FindPlayer;
using SlotGuard::OnServer;

namespace
{
// A setter or action: 1 when the player exists, whatever the operation did.
template <typename TFn> int32_t ActOn(int32_t nPlayerId, TFn fn)
{
    // Turns the reference OnPlayer supplies into the pointer the lambdas below take. What fn does
    // or returns is dropped, so a caller cannot learn from the answer whether the operation had
    // any effect.
    return SlotGuard::OnPlayer(nPlayerId, 0, [&](CPlayer& player) { fn(&player); });
}

// A getter: the value, or what the slot answers for an absent player.
template <typename TResult, typename TFn> TResult ReadFrom(int32_t nPlayerId, TResult absent, TFn fn)
{
    // The type of absent decides the type of the result, and the getter's value is cast to it. A
    // float slot must therefore pass 0.0f: with a plain 0, a health of 99.5 would be cut to 99.
    // The player is const here, so a getter cannot change him.
    return SlotGuard::OnPlayer(nPlayerId, absent,
                               [&](const CPlayer& player) { return static_cast<TResult>(fn(&player)); });
}

bool IsFinitePoint(float fX, float fY, float fZ)
{
    // One NaN or infinite coordinate is enough to refuse the whole point.
    return IsFiniteFloat(fX) && IsFiniteFloat(fY) && IsFiniteFloat(fZ);
}

// Chosen per slot in ReadVector. Position and speed use the default, Zero; the two aim slots ask
// for Untouched. The returned 0 for an absent player is the same in both modes.
enum class EAbsentOut : uint8_t
{
    Zero,     // an absent player's out-pointers receive 0.0
    Untouched // nothing is written for an absent player
};

// A vector into three out-pointers; null ones are skipped.
int32_t ReadVector(int32_t nPlayerId, float* pX, float* pY, float* pZ, const CVector& (CPlayer::*pfnGet)() const,
                   EAbsentOut eAbsent = EAbsentOut::Zero)
{
    const CPlayer* pPlayer = FindPlayer(nPlayerId);
    // Has to leave before the writes below, which would otherwise put zeros into the caller's
    // variables.
    if (!pPlayer && eAbsent == EAbsentOut::Untouched)
        return 0;
    // Copied once, so the three components come from a single call of the getter. An absent player
    // gets the default vector instead: with pX set and pY null, *pX becomes 0.0, y is skipped and
    // the result is 0.
    const CVector vecValue = pPlayer ? (pPlayer->*pfnGet)() : CVector();
    if (pX)
        *pX = vecValue.x;
    if (pY)
        *pY = vecValue.y;
    if (pZ)
        *pZ = vecValue.z;
    return pPlayer ? 1 : 0;
}

// Option bits. Bits 8 and 7 are kept inverted, so a value set reads back
// unchanged and the default (flag clear) reads 1.
template <uint16_t nMask, bool bStoreInverted> int32_t SetOptionBit(int32_t nPlayerId, int32_t bValue)
{
    // The comparison works as an exclusive or. For a plain bit, bValue 5 gives true != false, so
    // the bit is set. For an inverted one, bValue 1 gives true != true, so the bit is cleared, and
    // bValue 0 sets it.
    return ActOn(nPlayerId, [&](CPlayer* p) { p->SetOption(nMask, (bValue != 0) != bStoreInverted); });
}

template <uint16_t nMask, bool bReadInverted> int32_t GetOptionBit(int32_t nPlayerId)
{
    // Undoes SetOptionBit, provided both are instantiated with the same mask and the same
    // inversion. For an inverted bit a clear flag gives false != true, which reads 1. Comparing
    // with 0 first reduces any mask to 0 or 1, so 0x1000 does not leak out as 4096. An absent
    // player reads 0 even where the default is 1.
    return ReadFrom(nPlayerId, 0, [](const CPlayer* p) { return (p->GetOption(nMask) != 0) != bReadInverted ? 1 : 0; });
}

constexpr uint16_t OPTION_BIT7 = 0x80;
constexpr uint16_t OPTION_BIT8 = 0x100;
}

namespace PluginApi
{
// Server-wide switches, explosions and sounds.

int32_t SetJoinMessages(int32_t bEnable)
{
    // Any non-zero value switches it on, so 2 or -1 reads back as 1. The other server switches
    // below treat their argument the same way.
    return OnServer(0, [&](CServer& server) { server.SetJoinMessages(bEnable != 0); });
}

int32_t GetJoinMessages()
{
    // 0 stands both for switched off and for no server to ask.
    return OnServer(0, [](CServer& server) { return server.GetJoinMessages() ? 1 : 0; });
}

int32_t SetDeathMessages(int32_t bEnable)
{
    return OnServer(0, [&](CServer& server) { server.SetDeathMessages(bEnable != 0); });
}

int32_t GetDeathMessages()
{
    return OnServer(0, [](CServer& server) { return server.GetDeathMessages() ? 1 : 0; });
}

// Kept inverted, so a value set here reads back unchanged.
int32_t SetDefaultPlayerOptionBit8(int32_t bEnable)
{
    // Enabling with 1 stores false, and the getter below turns that false back into 1. The
    // comparison here and the swapped 0 and 1 there must change together, or a value would read
    // back reversed.
    return OnServer(0, [&](CServer& server) { server.SetDefaultOptionBit8(bEnable == 0); });
}

int32_t GetDefaultPlayerOptionBit8()
{
    return OnServer(0, [](CServer& server) { return server.GetDefaultOptionBit8() ? 0 : 1; });
}

// An id that names no player means nobody is responsible. A point that is
// not finite is refused: it has no grid cell and no place on a client.
int32_t CreateExplosion(int32_t nWorld, int32_t nType, float fX, float fY, float fZ, int32_t nResponsibleId,
                        int32_t nFlag)
{
    // Tested before the server is asked for, so a refused point has no effect and answers 0, the
    // same as a missing server.
    if (!IsFinitePoint(fX, fY, fZ))
        return 0;
    return OnServer(0,
                    [&](CServer& server) {
                        // FindPlayer may give null here, and that null is passed on purposely as
                        // nobody responsible; the explosion is still created. The flag keeps only
                        // its low 8 bits, so 256 arrives as 0.
                        server.CreateExplosion(nWorld, nType, FindPlayer(nResponsibleId), static_cast<uint8_t>(nFlag),
                                               fX, fY, fZ);
                    });
}

int32_t PlaySound(int32_t nWorld, int32_t nSoundId, float fX, float fY, float fZ)
{
    // The same refusal as in CreateExplosion: a single bad coordinate means no sound is sent.
    if (!IsFinitePoint(fX, fY, fZ))
        return 0;
    return OnServer(0, [&](CServer& server) { server.PlaySound(nWorld, nSoundId, fX, fY, fZ); });
}

// Classes and the class-selection scene.

int32_t SetUseClasses(int32_t bEnable)
{
    return OnServer(0, [&](CServer& server) { server.SetUseClasses(bEnable != 0); });
}

int32_t GetUseClasses()
{
    return OnServer(0, [](CServer& server) { return server.GetUseClasses() ? 1 : 0; });
}

int32_t GetPlayerClassIndex(int32_t nPlayerId)
{
    return ReadFrom(nPlayerId, 0, [](const CPlayer* p) { return p->GetClassIndex(); });
}

int32_t AddPlayerClass(int32_t nSkin, int32_t nColour, int32_t nTeam, float fX, float fY, float fZ, float fHeading,
                       int32_t nWeapon1, int32_t nAmmo1, int32_t nWeapon2, int32_t nAmmo2, int32_t nWeapon3,
                       int32_t nAmmo3)
{
    // The record is filled completely before the server is involved, so AddPlayerClass sees all
    // the arguments at once. A new field in PlayerClassData that this slot should carry needs its
    // own line here.
    PlayerClassData data;
    // Skin and team are narrowed to one byte, so 256 becomes 0 and -1 becomes 255. The colour
    // below keeps all its bits.
    data.m_nSkin = static_cast<uint8_t>(nSkin);
    data.m_nTeam = static_cast<uint8_t>(nTeam);
    data.m_nColour = nColour;
    // Packed: written field by field.
    data.m_vecSpawnPos.x = fX;
    data.m_vecSpawnPos.y = fY;
    data.m_vecSpawnPos.z = fZ;
    data.m_fSpawnHeading = fHeading;
    // The two arrays pair each weapon with its ammo by index, so their order has to match: entry 0
    // holds nWeapon1 and nAmmo1.
    const int32_t anWeapons[] = {nWeapon1, nWeapon2, nWeapon3};
    const int32_t anAmmo[] = {nAmmo1, nAmmo2, nAmmo3};
    for (int i = 0; i < 3; i++)
    {
        data.m_aWeapon[i] = static_cast<uint8_t>(anWeapons[i]);
        // Ammo has 16 bits where the weapon has 8: 70000 is stored as 4464, and -1 as 65535.
        data.m_aAmmo[i] = static_cast<uint16_t>(anAmmo[i]);
    }
    // -1 rather than 0 for a missing server, so that a class index of 0 would not look like a
    // failure.
    return OnServer(-1, [&](CServer& server) { return server.AddPlayerClass(data); });
}

int32_t SetClassSelectPlayerPos(float fX, float fY, float fZ)
{
    return OnServer(0, [&](CServer& server) { server.SetClassSelectPlayerPos(fX, fY, fZ); });
}

int32_t SetClassSelectCameraPos(float fX, float fY, float fZ)
{
    return OnServer(0, [&](CServer& server) { server.SetClassSelectCameraPos(fX, fY, fZ); });
}

int32_t SetClassSelectCameraLookAt(float fX, float fY, float fZ)
{
    return OnServer(0, [&](CServer& server) { server.SetClassSelectCameraLookAt(fX, fY, fZ); });
}

// Presence, appearance, spawning, money and score.

int32_t IsPlayerSpawned(int32_t nPlayerId)
{
    return ReadFrom(nPlayerId, 0, [](const CPlayer* p) { return p->IsSpawned() ? 1 : 0; });
}

int32_t GetPlayerState(int32_t nPlayerId)
{
    // An absent player also answers 0, so a caller who must tell the two apart has to ask
    // IsPlayerConnected first.
    return ReadFrom(nPlayerId, 0, [](const CPlayer* p) { return p->GetState(); });
}

int32_t SetPlayerSkin(int32_t nPlayerId, int32_t nSkin)
{
    // Only the low byte is kept: 300 arrives as skin 44. SetPlayerTeam narrows its value in the
    // same way.
    return ActOn(nPlayerId, [&](CPlayer* p) { p->SetSkin(static_cast<uint8_t>(nSkin)); });
}

int32_t GetPlayerSkin(int32_t nPlayerId)
{
    return ReadFrom(nPlayerId, 0, [](const CPlayer* p) { return p->GetSkin(); });
}

int32_t SetPlayerTeam(int32_t nPlayerId, int32_t nTeam)
{
    return ActOn(nPlayerId, [&](CPlayer* p) { p->SetTeam(static_cast<uint8_t>(nTeam)); });
}

int32_t GetPlayerTeam(int32_t nPlayerId)
{
    return ReadFrom(nPlayerId, 0, [](const CPlayer* p) { return p->GetTeam(); });
}

int32_t SetPlayerColour(int32_t nPlayerId, uint32_t nColour)
{
    return ActOn(nPlayerId, [&](CPlayer* p) { p->SetColour(nColour); });
}

// A colour never set is still 0xFFFFFFFF, which reads as -1 as well.
int32_t GetPlayerColour(int32_t nPlayerId)
{
    // The cast keeps the bit pattern, so a colour with the top bit set reads negative: 0xFF0000FF
    // comes back as -16776961. A negative result alone is no sign of failure, and casting it to
    // uint32_t gives the colour again.
    return ReadFrom(nPlayerId, -1, [](const CPlayer* p) { return static_cast<int32_t>(p->GetColour()); });
}

// 1 whether or not he spawned.
int32_t SpawnPlayer(int32_t nPlayerId)
{
    return ActOn(nPlayerId, [](CPlayer* p) { p->Spawn(); });
}

int32_t ForcePlayerClassSelection(int32_t nPlayerId)
{
    return ActOn(nPlayerId, [](CPlayer* p) { p->ForceClassSelection(); });
}

int32_t ForceAllClassSelection()
{
    return OnServer(0,
                    [](CServer&)
                    {
                        // OnServer serves only as a guard here, which is why its argument has no
                        // name. Every id is tried and ActOn passes over the empty ones. Its
                        // answers are dropped, so the result does not tell how many players were
                        // reached.
                        for (int i = 0; i < MAX_PLAYERS; i++)
                            ActOn(i, [](CPlayer* p) { p->ForceClassSelection(); });
                    });
}

int32_t GivePlayerMoney(int32_t nPlayerId, int32_t nAmount)
{
    return ActOn(nPlayerId, [&](CPlayer* p) { p->GiveMoney(nAmount); });
}

int32_t SetPlayerMoney(int32_t nPlayerId, int32_t nMoney)
{
    return ActOn(nPlayerId, [&](CPlayer* p) { p->SetMoney(nMoney); });
}

int32_t GetPlayerMoney(int32_t nPlayerId)
{
    return ReadFrom(nPlayerId, 0, [](const CPlayer* p) { return p->GetMoney(); });
}

int32_t SetPlayerScore(int32_t nPlayerId, int32_t nScore)
{
    return ActOn(nPlayerId, [&](CPlayer* p) { p->SetScore(nScore); });
}

int32_t GetPlayerScore(int32_t nPlayerId)
{
    return ReadFrom(nPlayerId, 0, [](const CPlayer* p) { return p->GetScore(); });
}

int32_t GetPlayerScriptByte(int32_t nPlayerId)
{
    return ReadFrom(nPlayerId, 0, [](const CPlayer* p) { return p->GetScriptByte(); });
}

int32_t SetPlayerScriptByte(int32_t nPlayerId, int32_t nValue)
{
    // Stored as one byte, so 256 reads back as 0 and -1 as 255.
    return ActOn(nPlayerId, [&](CPlayer* p) { p->SetScriptByte(static_cast<uint8_t>(nValue)); });
}

// Health, armour, option byte, movement and alpha.

int32_t SetPlayerHealth(int32_t nPlayerId, float fHealth)
{
    // The float goes through FloatToByte before SetHealth sees it, so the value read back need not
    // equal the one passed in. Armour uses the same conversion.
    return ActOn(nPlayerId, [&](CPlayer* p) { p->SetHealth(PlayerLife::FloatToByte(fHealth), true); });
}

float GetPlayerHealth(int32_t nPlayerId)
{
    // The 0.0f makes this a float slot. It is also what an absent player answers, so it does not
    // by itself mean a player without health.
    return ReadFrom(nPlayerId, 0.0f, [](const CPlayer* p) { return p->GetHealth(); });
}

int32_t SetPlayerArmour(int32_t nPlayerId, float fArmour)
{
    return ActOn(nPlayerId, [&](CPlayer* p) { p->SetArmour(PlayerLife::FloatToByte(fArmour), true); });
}

float GetPlayerArmour(int32_t nPlayerId)
{
    return ReadFrom(nPlayerId, 0.0f, [](const CPlayer* p) { return p->GetArmour(); });
}

int32_t SetPlayerOptionByte(int32_t nPlayerId, int32_t nValue)
{
    return ActOn(nPlayerId, [&](CPlayer* p) { p->SetOptionByte(static_cast<uint8_t>(nValue)); });
}

int32_t GetPlayerOptionByte(int32_t nPlayerId)
{
    return ReadFrom(nPlayerId, 0, [](const CPlayer* p) { return p->GetOptionByte(); });
}

int32_t SetPlayerPosition(int32_t nPlayerId, float fX, float fY, float fZ)
{
    return ActOn(nPlayerId, [&](CPlayer* p) { p->SetPosition(fX, fY, fZ); });
}

int32_t GetPlayerPosition(int32_t nPlayerId, float* pX, float* pY, float* pZ)
{
    // For an absent player the three values become 0.0. A present player can have those
    // coordinates too, so only the returned 1 or 0 tells the cases apart.
    return ReadVector(nPlayerId, pX, pY, pZ, &CPlayer::GetPosition);
}

int32_t SetPlayerSpeed(int32_t nPlayerId, float fX, float fY, float fZ)
{
    return ActOn(nPlayerId, [&](CPlayer* p) { p->SetSpeed(fX, fY, fZ); });
}

int32_t GetPlayerSpeed(int32_t nPlayerId, float* pX, float* pY, float* pZ)
{
    // Zero speed is ordinary for a player at rest, so here too the return value, not the vector,
    // shows whether he exists.
    return ReadVector(nPlayerId, pX, pY, pZ, &CPlayer::GetSpeed);
}

int32_t AddPlayerSpeed(int32_t nPlayerId, float fX, float fY, float fZ)
{
    return ActOn(nPlayerId, [&](CPlayer* p) { p->AddSpeed(fX, fY, fZ); });
}

int32_t SetPlayerHeading(int32_t nPlayerId, float fHeading)
{
    return ActOn(nPlayerId, [&](CPlayer* p) { p->SetHeading(fHeading); });
}

float GetPlayerHeading(int32_t nPlayerId)
{
    return ReadFrom(nPlayerId, 0.0f, [](const CPlayer* p) { return p->GetHeading(); });
}

int32_t SetPlayerAlpha(int32_t nPlayerId, int32_t nAlpha, int32_t nFadeTime)
{
    // Unlike SetPickupAlpha, nothing is narrowed here: both integers reach CPlayer::SetAlpha in
    // full.
    return ActOn(nPlayerId, [&](CPlayer* p) { p->SetAlpha(nAlpha, nFadeTime); });
}

int32_t GetPlayerAlpha(int32_t nPlayerId)
{
    return ReadFrom(nPlayerId, 0, [](const CPlayer* p) { return p->GetAlpha(); });
}

// Option flags.

// clang-format off
int32_t SetPlayerOptionBit0(int32_t nId, int32_t bValue) { return SetOptionBit<0x1, false>(nId, bValue); }
// Each pair in this block names its mask twice, once to set and once to read. The two must stay
// equal, as must the false that marks the bit as stored plainly.
int32_t GetPlayerOptionBit0(int32_t nId) { return GetOptionBit<0x1, false>(nId); }
int32_t SetPlayerOptionBit1(int32_t nId, int32_t bValue) { return SetOptionBit<0x2, false>(nId, bValue); }
int32_t GetPlayerOptionBit1(int32_t nId) { return GetOptionBit<0x2, false>(nId); }
int32_t SetPlayerOptionBit2(int32_t nId, int32_t bValue) { return SetOptionBit<0x4, false>(nId, bValue); }
int32_t GetPlayerOptionBit2(int32_t nId) { return GetOptionBit<0x4, false>(nId); }
int32_t SetPlayerOptionBit3(int32_t nId, int32_t bValue) { return SetOptionBit<0x8, false>(nId, bValue); }
int32_t GetPlayerOptionBit3(int32_t nId) { return GetOptionBit<0x8, false>(nId); }
int32_t SetPlayerOptionBit4(int32_t nId, int32_t bValue) { return SetOptionBit<0x10, false>(nId, bValue); }
int32_t GetPlayerOptionBit4(int32_t nId) { return GetOptionBit<0x10, false>(nId); }
int32_t SetPlayerOptionBit5(int32_t nId, int32_t bValue) { return SetOptionBit<0x20, false>(nId, bValue); }
int32_t GetPlayerOptionBit5(int32_t nId) { return GetOptionBit<0x20, false>(nId); }
int32_t SetPlayerOptionBit6(int32_t nId, int32_t bValue) { return SetOptionBit<0x40, false>(nId, bValue); }
int32_t GetPlayerOptionBit6(int32_t nId) { return GetOptionBit<0x40, false>(nId); }
// 0x1000 is 1 << 12. The run goes from bit 6 to bit 12 because bits 7 and 8 are stored inverted
// and handled below.
int32_t SetPlayerOptionBit12(int32_t nId, int32_t bValue) { return SetOptionBit<0x1000, false>(nId, bValue); }
int32_t GetPlayerOptionBit12(int32_t nId) { return GetOptionBit<0x1000, false>(nId); }
// clang-format on
int32_t SetPlayerOptionBit8(int32_t nId, int32_t bValue)
{
    // Passing 1 clears 0x100 and passing 0 sets it, so code that reads the raw flag through
    // GetOption sees the opposite of what the plugin passed.
    return SetOptionBit<OPTION_BIT8, true>(nId, bValue);
}
int32_t GetPlayerOptionBit8(int32_t nId)
{
    return GetOptionBit<OPTION_BIT8, true>(nId);
}
int32_t SetPlayerOptionBit7(int32_t nId, int32_t bValue)
{
    return SetOptionBit<OPTION_BIT7, true>(nId, bValue);
}
int32_t GetPlayerOptionBit7(int32_t nId)
{
    // The true has to match the one in the setter above. With false here, a player whose flag is
    // clear would read 0 instead of 1.
    return GetOptionBit<OPTION_BIT7, true>(nId);
}

// Weapons.

int32_t GivePlayerWeapon(int32_t nPlayerId, int32_t nWeapon, int32_t nAmmo)
{
    return ActOn(nPlayerId, [&](CPlayer* p) { p->GiveWeapon(nWeapon, nAmmo, true); });
}

int32_t SetPlayerWeapon(int32_t nPlayerId, int32_t nWeapon, int32_t nAmmo)
{
    return ActOn(nPlayerId, [&](CPlayer* p) { p->SetWeapon(nWeapon, nAmmo, true); });
}

int32_t GetPlayerWeapon(int32_t nPlayerId)
{
    return ReadFrom(nPlayerId, 0, [](const CPlayer* p) { return p->GetCurrentWeapon(); });
}

// The slot's count, not the copy taken when the slot was selected.
int32_t GetPlayerWeaponAmmo(int32_t nPlayerId)
{
    // Gives the same number as GetPlayerSlotAmmo called with the result of GetPlayerWeaponSlot,
    // but with a single player lookup.
    return ReadFrom(nPlayerId, 0, [](const CPlayer* p) { return p->GetSlotAmmo(p->GetCurrentWeaponSlot()); });
}

int32_t SetPlayerWeaponSlot(int32_t nPlayerId, int32_t nSlot)
{
    return ActOn(nPlayerId, [&](CPlayer* p) { p->SetWeaponSlot(nSlot); });
}

int32_t GetPlayerWeaponSlot(int32_t nPlayerId)
{
    return ReadFrom(nPlayerId, 0, [](const CPlayer* p) { return p->GetCurrentWeaponSlot(); });
}

int32_t GetPlayerSlotWeapon(int32_t nPlayerId, int32_t nSlot)
{
    // The slot number is passed on as it came, so GetSlotWeapon decides the answer for a slot out
    // of range. An absent player answers 0.
    return ReadFrom(nPlayerId, 0, [&](const CPlayer* p) { return p->GetSlotWeapon(nSlot); });
}

int32_t GetPlayerSlotAmmo(int32_t nPlayerId, int32_t nSlot)
{
    return ReadFrom(nPlayerId, 0, [&](const CPlayer* p) { return p->GetSlotAmmo(nSlot); });
}

int32_t RemovePlayerWeapon(int32_t nPlayerId, int32_t nWeapon)
{
    return ActOn(nPlayerId, [&](CPlayer* p) { p->RemoveWeapon(nWeapon, true); });
}

int32_t ClearPlayerWeapons(int32_t nPlayerId)
{
    return ActOn(nPlayerId, [](CPlayer* p) { p->ClearWeapons(true); });
}

// Camera and the relayed event.

int32_t SetPlayerCamera(int32_t nPlayerId, float fX, float fY, float fZ, float fLookX, float fLookY, float fLookZ)
{
    // The first three floats are the camera's position, the last three the point it looks at; both
    // reach the player in one call.
    return ActOn(nPlayerId, [&](CPlayer* p) { p->SetCamera(CVector(fX, fY, fZ), CVector(fLookX, fLookY, fLookZ)); });
}

int32_t RestorePlayerCamera(int32_t nPlayerId)
{
    return ActOn(nPlayerId, [](CPlayer* p) { p->RestoreCamera(); });
}

int32_t IsPlayerCameraControlled(int32_t nPlayerId)
{
    return ReadFrom(nPlayerId, 0, [](const CPlayer* p) { return p->IsCameraControlled() ? 1 : 0; });
}

int32_t SendPlayerEvent167(int32_t nPlayerId, int32_t nA, int32_t nB)
{
    return ActOn(nPlayerId, [&](CPlayer* p) { p->BroadcastEvent167(nA, nB); });
}

// Last sync values.

int32_t GetPlayerOnFootFlag0(int32_t nPlayerId)
{
    // Lowest bit alone: flags of 0x03 answer 1 here and 1 in the next slot, while 0x02 answers 0
    // here and 1 there.
    return ReadFrom(nPlayerId, 0, [](const CPlayer* p) { return p->GetOnFootFlags() & 0x01; });
}

int32_t GetPlayerOnFootFlag1(int32_t nPlayerId)
{
    // Shifted down before masking, so the answer is 0 or 1 and not 2.
    return ReadFrom(nPlayerId, 0, [](const CPlayer* p) { return (p->GetOnFootFlags() >> 1) & 0x01; });
}

int32_t GetPlayerOnFootCode(int32_t nPlayerId)
{
    // Absent is -1 here, unlike in the flag slots above, so a code of 0 from a present player
    // stays distinct. GetPlayerKeys does the same.
    return ReadFrom(nPlayerId, -1, [](const CPlayer* p) { return p->GetOnFootCode(); });
}

int32_t GetPlayerKeys(int32_t nPlayerId)
{
    return ReadFrom(nPlayerId, -1, [](const CPlayer* p) { return p->GetKeys(); });
}

int32_t GetPlayerAimDirection(int32_t nPlayerId, float* pX, float* pY, float* pZ)
{
    // For an absent player the caller's variables keep their earlier contents, so the return value
    // must be checked before they are used.
    return ReadVector(nPlayerId, pX, pY, pZ, &CPlayer::GetAimDirection, EAbsentOut::Untouched);
}

int32_t GetPlayerAimPosition(int32_t nPlayerId, float* pX, float* pY, float* pZ)
{
    return ReadVector(nPlayerId, pX, pY, pZ, &CPlayer::GetAimPosition, EAbsentOut::Untouched);
}
}
