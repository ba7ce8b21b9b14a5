/*
 * Declares the functions that fill the table through which plugins call the server. Values cross
 * that boundary as fixed-width integers, floats, doubles and pointers: things are named by int32_t
 * IDs, and switches travel as int32_t rather than bool. A result comes back as the return value or
 * through pointers to the caller's memory. Several parameters are wider than the fields the server
 * stores, so a value can fit the signature and still not fit the setting. Each signature has to
 * match the type of its slot, so a change here must be made together with the table.
 */
#pragma once

#include "orvx_plugin.h"

// The built functions of the ServerFunctionTable, by family. Every slot not
// listed here still holds a function of its exact type that answers with the
// slot's failure value (functiontable.cpp).
namespace PluginApi
{
// Version, plugin system, time, log, plugin commands, messages (slots 0-11).
uint32_t GetServerVersion();
int32_t GetServerSettings(ServerSettingsBlock* pSettings);
// The block is described only by an untyped pointer and a byte count; GetPluginExports hands out
// the same two things by plugin ID.
int32_t SetPluginExports(int32_t nPluginId, void* pExports, uint32_t nSize);
uint32_t GetPluginCount();
int32_t GetPluginInfo(int32_t nPluginId, PluginRecord* pRecord);
int32_t FindPlugin(const char* szName);
// The pointer carries no type, so the size written through pSize is all a reading plugin has to
// tell whether the block is as large as the structure it expects.
void* GetPluginExports(int32_t nPluginId, uint32_t* pSize);
// The time goes through a 64-bit pointer because the return value is only an int32_t, which could
// count milliseconds for no more than about 24.8 days.
int32_t GetCurrentTime(uint64_t* pnMilliseconds);
// The attribute makes the compiler check the arguments against the format: 1 is the position of
// szFormat, 2 that of the first value. Text that may contain a percent sign belongs in an argument
// for "%s", never in szFormat itself.
int32_t LogMessage(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
int32_t SendPluginCommand(uint32_t nCommand, const char* szFormat, ...) __attribute__((format(printf, 2, 3)));
// Two parameters precede the format, hence positions 3 and 4. Adding or removing a leading
// parameter means changing both numbers, or the compiler checks the wrong argument.
int32_t SendColouredMessage(int32_t nPlayerId, uint32_t nColour, const char* szFormat, ...)
    __attribute__((format(printf, 3, 4)));
int32_t SendStyledMessage(int32_t nPlayerId, int32_t nStyle, const char* szFormat, ...)
    __attribute__((format(printf, 3, 4)));

// Server settings and control, world bounds, auxiliary block, game clock and
// game settings, world option bits (slots 12-42, 45-74, 345-346).
int32_t SetServerName(const char* szName);
// The caller owns szBuffer and gives its capacity in nSize. The other text getters, such as
// GetServerPassword, GetPlayerIP and GetPlayerName, take the same pair.
int32_t GetServerName(char* szBuffer, int32_t nSize);
int32_t SetMaxPlayers(int32_t nMaxPlayers);
int32_t GetMaxPlayers();
int32_t SetServerPassword(const char* szPassword);
int32_t GetServerPassword(char* szBuffer, int32_t nSize);
int32_t SetGameModeText(const char* szText);
int32_t GetGameModeText(char* szBuffer, int32_t nSize);
int32_t ShutdownServer();
// The maximum comes before the minimum on each axis, X before Y, in the order of
// CWorldSettings::m_afWorldBounds. The defaults there read 1550, -2350, 1950, -1950. All four are
// floats, so a swapped pair compiles and gives an inverted box.
int32_t SetWorldBounds(float fMaxX, float fMinX, float fMaxY, float fMinY);
// Same order as the setter. CWorldSettings::GetWorldBounds skips null pointers, so at that level a
// caller can ask for a single bound.
int32_t GetWorldBounds(float* pMaxX, float* pMinX, float* pMaxY, float* pMinY);
// The seven values follow the field order of AuxSettingsBlock. nAux5 is signed here but unsigned
// in the block: the 32 bits are the same, yet 0xFF000000 shows up as -16777216 on this side.
int32_t SetAuxSettings(int32_t nAux1, int32_t nAux2, float fAux3, float fAux4, int32_t nAux5, int32_t nAux6,
                       int32_t nAux7);
// The setter takes the whole block, so to change one value a plugin reads all seven here, alters
// one and passes all seven back.
int32_t GetAuxSettings(int32_t* pAux1, int32_t* pAux2, float* pAux3, float* pAux4, int32_t* pAux5, int32_t* pAux6,
                       int32_t* pAux7);
// The rate is real milliseconds per game minute: at 1000 a game day of 1440 minutes lasts 24 real
// minutes, and 0 stops the clock. CWorldSettings::SetTimeRate clamps to 0..32767, so a later
// GetTimeRate may differ from what was passed.
int32_t SetTimeRate(int32_t nRate);
int32_t GetTimeRate();
// CWorldSettings::SetHour takes 0..23 and refuses the rest instead of wrapping, so 24 is not
// midnight. SetMinute treats 60 the same way.
int32_t SetGameHour(int32_t nHour);
int32_t GetGameHour();
int32_t SetGameMinute(int32_t nMinute);
int32_t GetGameMinute();
// The stored field is a single byte, so only 0..255 can be kept out of the int32_t range.
int32_t SetClockExtra(int32_t nValue);
int32_t GetClockExtra();
int32_t SetGameFloat1(float fValue);
// The return value is the setting itself, which leaves no room for a separate status. The same
// holds for every getter here that returns float or double.
float GetGameFloat1();
int32_t SetGameFloat2(float fValue);
float GetGameFloat2();
int32_t SetGameFloat3(float fValue);
float GetGameFloat3();
int32_t SetGameFloat4(float fValue);
float GetGameFloat4();
// Wider than the byte that stores it, like SetClockExtra: 256 narrowed to uint8_t would be 0.
int32_t SetGameByte(int32_t nValue);
int32_t GetGameByte();
// Bit n stands for mask 1 << n in the option flags of GameSettingsBlock. Their default, 0x2620,
// has bits 5, 9, 10 and 13 on and the others off.
int32_t SetServerOptionBit0(int32_t bEnable);
int32_t GetServerOptionBit0();
int32_t SetServerOptionBit1(int32_t bEnable);
int32_t GetServerOptionBit1();
int32_t SetServerOptionBit2(int32_t bEnable);
int32_t GetServerOptionBit2();
int32_t SetServerOptionBit3(int32_t bEnable);
int32_t GetServerOptionBit3();
int32_t SetServerOptionBit4(int32_t bEnable);
int32_t GetServerOptionBit4();
int32_t SetServerOptionBit5(int32_t bEnable);
int32_t GetServerOptionBit5();
// PlayerSync::MaskDriverKeys takes a world option bit 6 as an argument; when it is set, drivers
// lose key bit 0x200 whatever their own option flags say.
int32_t SetServerOptionBit6(int32_t bEnable);
int32_t GetServerOptionBit6();
int32_t SetServerOptionBit7(int32_t bEnable);
int32_t GetServerOptionBit7();
int32_t SetServerOptionBit8(int32_t bEnable);
int32_t GetServerOptionBit8();
int32_t SetServerOptionBit9(int32_t bEnable);
int32_t GetServerOptionBit9();
int32_t SetServerOptionBit10(int32_t bEnable);
int32_t GetServerOptionBit10();
// Bit 14 stands between 10 and 11, so the list is not in bit order. Go by the name, not by the
// position.
int32_t SetServerOptionBit14(int32_t bEnable);
int32_t GetServerOptionBit14();
int32_t SetServerOptionBit11(int32_t bEnable);
int32_t GetServerOptionBit11();
int32_t SetServerOptionBit12(int32_t bEnable);
int32_t GetServerOptionBit12();
int32_t SetServerOptionBit13(int32_t bEnable);
int32_t GetServerOptionBit13();
int32_t SetServerOptionBit15(int32_t bEnable);
int32_t GetServerOptionBit15();

// Content: weapon data overrides, key binds, map markers, screen images and
// texts, radio streams (slots 86-117).
int32_t SetWeaponDataField(int32_t nWeapon, int32_t nField, double dValue);
double GetWeaponDataField(int32_t nWeapon, int32_t nField);
// Resetting comes in three widths: one field of one weapon, all fields of one weapon, and
// everything.
int32_t ResetWeaponDataField(int32_t nWeapon, int32_t nField);
int32_t IsWeaponDataFieldModified(int32_t nWeapon, int32_t nField);
int32_t ResetWeaponDataFields(int32_t nWeapon);
int32_t ResetAllWeaponDataFields();
int32_t GetFreeKeyBindId();
int32_t GetKeyBindData(int32_t nBindId, int32_t* pOnRelease, uint32_t* pKey1, uint32_t* pKey2, uint32_t* pKey3);
// The caller chooses the bind ID, and GetFreeKeyBindId exists to supply one. The release flag
// comes before the three keys, as it does in GetKeyBindData.
int32_t RegisterKeyBind(int32_t nBindId, int32_t bOnRelease, uint32_t nKey1, uint32_t nKey2, uint32_t nKey3);
int32_t RemoveKeyBind(int32_t nBindId);
void RemoveAllKeyBinds();
int32_t AddMapMarker(int32_t nIndex, int32_t nWorld, int32_t nValue1, int32_t nValue2, int32_t nValue3, float fX,
                     float fY, float fZ);
void RemoveMapMarker(int32_t nIndex);
// The order differs from AddMapMarker: here the position comes before the three values, there the
// values come first. The pointer types differ, so the compiler catches a mix-up.
int32_t GetMapMarkerInfo(int32_t nIndex, int32_t* pWorld, float* pX, float* pY, float* pZ, int32_t* pValue1,
                         int32_t* pValue2, int32_t* pValue3);
// The two pairs, the float and the two byte values each have an UpdateScreenImage function of
// their own below, so one part can be changed without giving the rest again.
int32_t AddScreenImage(int32_t nImageId, const char* szText, int32_t nPairAFirst, int32_t nPairASecond,
                       int32_t nPairBFirst, int32_t nPairBSecond, float fValue, int32_t nByteA, int32_t bByteB);
void RemoveScreenImage(int32_t nImageId);
// Like the hide, update and remove calls for images and texts, this returns nothing, so a plugin
// cannot learn from the call whether the ID was known.
void ShowScreenImage(int32_t nImageId, int32_t nPlayerId);
void HideScreenImage(int32_t nImageId, int32_t nPlayerId);
void UpdateScreenImagePairA(int32_t nImageId, int32_t nPlayerId, int32_t nFirst, int32_t nSecond);
void UpdateScreenImagePairB(int32_t nImageId, int32_t nPlayerId, int32_t nFirst, int32_t nSecond);
void UpdateScreenImageFloat(int32_t nImageId, int32_t nPlayerId, float fValue);
void UpdateScreenImageByteA(int32_t nImageId, int32_t nPlayerId, int32_t nByteA);
void UpdateScreenImageByteB(int32_t nImageId, int32_t nPlayerId, int32_t bByteB);
// A text has one pair, one value and one flag, where an image has two pairs, a float and two byte
// values.
int32_t AddScreenText(int32_t nTextId, const char* szText, int32_t nPairFirst, int32_t nPairSecond, int32_t nValue,
                      int32_t bFlag);
void RemoveScreenText(int32_t nTextId);
void ShowScreenText(int32_t nTextId, int32_t nPlayerId);
void HideScreenText(int32_t nTextId, int32_t nPlayerId);
void UpdateScreenTextPair(int32_t nTextId, int32_t nPlayerId, int32_t nFirst, int32_t nSecond);
void UpdateScreenTextValue(int32_t nTextId, int32_t nPlayerId, int32_t nValue);
void UpdateScreenTextFlag(int32_t nTextId, int32_t nPlayerId, int32_t bFlag);
int32_t AddRadioStream(int32_t nStreamId, const char* szName, const char* szText, int32_t bFlag);
// Reports a result, unlike RemoveScreenImage and RemoveScreenText.
int32_t RemoveRadioStream(int32_t nStreamId);

// Players: administration, address, kick and ban, lookup, presence.
int32_t IsPlayerAdmin(int32_t nPlayerId);
int32_t SetPlayerAdmin(int32_t nPlayerId, int32_t bAdmin);
int32_t GetPlayerIP(int32_t nPlayerId, char* szBuffer, int32_t nSize);
int32_t KickPlayer(int32_t nPlayerId);
int32_t BanPlayer(int32_t nPlayerId);
// Takes the address as text, so no player ID is needed. Lifting a ban works by address too; there
// is no counterpart that takes a player ID.
int32_t BanIP(const char* szAddress);
int32_t UnbanIP(const char* szAddress);
int32_t IsIPBanned(const char* szAddress);
int32_t GetPlayerIdFromName(const char* szName);
int32_t IsPlayerConnected(int32_t nPlayerId);
int32_t GetPlayerKey(int32_t nPlayerId);
int32_t GetPlayerName(int32_t nPlayerId, char* szBuffer, int32_t nSize);
int32_t SetPlayerName(int32_t nPlayerId, const char* szName);
int32_t GetPlayerPing(int32_t nPlayerId);
int32_t GetPlayerClientFlag(int32_t nPlayerId);
double GetPlayerClientDouble(int32_t nPlayerId);
int32_t GetPlayerUniqueIdV1(int32_t nPlayerId, char* szBuffer, int32_t nSize);
int32_t GetPlayerUniqueIdV2(int32_t nPlayerId, char* szBuffer, int32_t nSize);
int32_t IsPlayerAway(int32_t nPlayerId);
int32_t RedirectPlayer(int32_t nPlayerId, const char* szFirst, int32_t nValue, const char* szSecond,
                       const char* szThird, const char* szFourth);

// Streaming: world keys, who sees whom, player worlds, spectating.
int32_t AddWorldKey(int32_t a, int32_t b, int32_t c, int32_t d);
// Takes all four values again, because a world key is identified by its contents and not by an
// index.
int32_t RemoveWorldKey(int32_t a, int32_t b, int32_t c, int32_t d);
int32_t ClearWorldKeys();
// The player being seen comes first and the one who sees second. Both are plain int32_t, so
// swapped arguments compile and ask the opposite question.
int32_t IsPlayerStreamedForPlayer(int32_t nPlayerId, int32_t nViewerId);
int32_t SetPlayerWorld(int32_t nPlayerId, int32_t nWorld);
int32_t GetPlayerWorld(int32_t nPlayerId);
int32_t SetPlayerSecondaryWorld(int32_t nPlayerId, int32_t nWorld);
int32_t GetPlayerSecondaryWorld(int32_t nPlayerId);
// The private world can only be read here, while the primary and secondary worlds have setters as
// well.
int32_t GetPlayerPrivateWorld(int32_t nPlayerId);
int32_t IsPlayerInWorld(int32_t nPlayerId, int32_t nWorld);
int32_t GetPlayerSpectateTarget(int32_t nPlayerId);
int32_t SetPlayerSpectateTarget(int32_t nPlayerId, int32_t nTargetId);

// Player life: switches, explosions and sounds, classes, appearance, spawning,
// money, health and movement, option flags, weapons, camera, relayed event,
// last sync values.
int32_t SetJoinMessages(int32_t bEnable);
int32_t GetJoinMessages();
int32_t SetDeathMessages(int32_t bEnable);
int32_t GetDeathMessages();
// In CWorldSettings this default is read when a player joins, so changing it leaves players
// already present as they are. SetPlayerOptionBit8 is the call for one player.
int32_t SetDefaultPlayerOptionBit8(int32_t bEnable);
int32_t GetDefaultPlayerOptionBit8();
int32_t CreateExplosion(int32_t nWorld, int32_t nType, float fX, float fY, float fZ, int32_t nResponsibleId,
                        int32_t nFlag);
int32_t PlaySound(int32_t nWorld, int32_t nSoundId, float fX, float fY, float fZ);
int32_t SetUseClasses(int32_t bEnable);
int32_t GetUseClasses();
int32_t GetPlayerClassIndex(int32_t nPlayerId);
// Colour comes before team here, but PlayerClassData stores team before colour; both are int32_t,
// so the compiler will not notice a swap. Skin, team and weapons are stored in one byte and
// ammunition in two: 70000 rounds narrowed to uint16_t would be 4464.
// CWorldSettings::AddPlayerClass returns the new index, or -1 once 50 classes exist, and classes
// are never removed.
int32_t AddPlayerClass(int32_t nSkin, int32_t nColour, int32_t nTeam, float fX, float fY, float fZ, float fHeading,
                       int32_t nWeapon1, int32_t nAmmo1, int32_t nWeapon2, int32_t nAmmo2, int32_t nWeapon3,
                       int32_t nAmmo3);
// CWorldSettings clamps this point, and the two camera points, to the world before keeping them.
int32_t SetClassSelectPlayerPos(float fX, float fY, float fZ);
int32_t SetClassSelectCameraPos(float fX, float fY, float fZ);
int32_t SetClassSelectCameraLookAt(float fX, float fY, float fZ);
int32_t IsPlayerSpawned(int32_t nPlayerId);
int32_t GetPlayerState(int32_t nPlayerId);
int32_t SetPlayerSkin(int32_t nPlayerId, int32_t nSkin);
int32_t GetPlayerSkin(int32_t nPlayerId);
int32_t SetPlayerTeam(int32_t nPlayerId, int32_t nTeam);
int32_t GetPlayerTeam(int32_t nPlayerId);
int32_t SetPlayerColour(int32_t nPlayerId, uint32_t nColour);
// Returns as signed what the setter takes as unsigned, so a colour with its top bit set comes back
// negative. Convert it to uint32_t before comparing or printing it.
int32_t GetPlayerColour(int32_t nPlayerId);
int32_t SpawnPlayer(int32_t nPlayerId);
int32_t ForcePlayerClassSelection(int32_t nPlayerId);
int32_t ForceAllClassSelection();
int32_t GivePlayerMoney(int32_t nPlayerId, int32_t nAmount);
int32_t SetPlayerMoney(int32_t nPlayerId, int32_t nMoney);
int32_t GetPlayerMoney(int32_t nPlayerId);
int32_t SetPlayerScore(int32_t nPlayerId, int32_t nScore);
int32_t GetPlayerScore(int32_t nPlayerId);
int32_t GetPlayerScriptByte(int32_t nPlayerId);
int32_t SetPlayerScriptByte(int32_t nPlayerId, int32_t nValue);
int32_t SetPlayerHealth(int32_t nPlayerId, float fHealth);
float GetPlayerHealth(int32_t nPlayerId);
int32_t SetPlayerArmour(int32_t nPlayerId, float fArmour);
float GetPlayerArmour(int32_t nPlayerId);
int32_t SetPlayerOptionByte(int32_t nPlayerId, int32_t nValue);
int32_t GetPlayerOptionByte(int32_t nPlayerId);
int32_t SetPlayerPosition(int32_t nPlayerId, float fX, float fY, float fZ);
int32_t GetPlayerPosition(int32_t nPlayerId, float* pX, float* pY, float* pZ);
int32_t SetPlayerSpeed(int32_t nPlayerId, float fX, float fY, float fZ);
int32_t GetPlayerSpeed(int32_t nPlayerId, float* pX, float* pY, float* pZ);
int32_t AddPlayerSpeed(int32_t nPlayerId, float fX, float fY, float fZ);
int32_t SetPlayerHeading(int32_t nPlayerId, float fHeading);
float GetPlayerHeading(int32_t nPlayerId);
int32_t SetPlayerAlpha(int32_t nPlayerId, int32_t nAlpha, int32_t nFadeTime);
int32_t GetPlayerAlpha(int32_t nPlayerId);
// Bit 1 is mask 0x2 and bit 6 is 0x40, the two values MaskDriverKeys looks for in a player's
// option flags before it lets key bit 0x200 through.
int32_t SetPlayerOptionBit0(int32_t nId, int32_t bValue);
int32_t GetPlayerOptionBit0(int32_t nPlayerId);
int32_t SetPlayerOptionBit1(int32_t nId, int32_t bValue);
int32_t GetPlayerOptionBit1(int32_t nPlayerId);
int32_t SetPlayerOptionBit2(int32_t nId, int32_t bValue);
int32_t GetPlayerOptionBit2(int32_t nPlayerId);
int32_t SetPlayerOptionBit3(int32_t nId, int32_t bValue);
int32_t GetPlayerOptionBit3(int32_t nPlayerId);
int32_t SetPlayerOptionBit4(int32_t nId, int32_t bValue);
int32_t GetPlayerOptionBit4(int32_t nPlayerId);
int32_t SetPlayerOptionBit5(int32_t nId, int32_t bValue);
int32_t GetPlayerOptionBit5(int32_t nPlayerId);
int32_t SetPlayerOptionBit6(int32_t nId, int32_t bValue);
int32_t GetPlayerOptionBit6(int32_t nPlayerId);
// The order here is 12, 8, 7, and bits 9 to 11 and 13 to 15 have no function of their own in this
// list.
int32_t SetPlayerOptionBit12(int32_t nId, int32_t bValue);
int32_t GetPlayerOptionBit12(int32_t nPlayerId);
int32_t SetPlayerOptionBit8(int32_t nId, int32_t bValue);
int32_t GetPlayerOptionBit8(int32_t nPlayerId);
int32_t SetPlayerOptionBit7(int32_t nId, int32_t bValue);
int32_t GetPlayerOptionBit7(int32_t nPlayerId);
int32_t GivePlayerWeapon(int32_t nPlayerId, int32_t nWeapon, int32_t nAmmo);
int32_t SetPlayerWeapon(int32_t nPlayerId, int32_t nWeapon, int32_t nAmmo);
int32_t GetPlayerWeapon(int32_t nPlayerId);
int32_t GetPlayerWeaponAmmo(int32_t nPlayerId);
int32_t SetPlayerWeaponSlot(int32_t nPlayerId, int32_t nSlot);
int32_t GetPlayerWeaponSlot(int32_t nPlayerId);
// Reads a given slot; GetPlayerWeapon and GetPlayerWeaponAmmo take no slot number.
int32_t GetPlayerSlotWeapon(int32_t nPlayerId, int32_t nSlot);
int32_t GetPlayerSlotAmmo(int32_t nPlayerId, int32_t nSlot);
int32_t RemovePlayerWeapon(int32_t nPlayerId, int32_t nWeapon);
int32_t ClearPlayerWeapons(int32_t nPlayerId);
// Two points, not a point and angles: the camera's place first, then the spot it looks at.
int32_t SetPlayerCamera(int32_t nPlayerId, float fX, float fY, float fZ, float fLookX, float fLookY, float fLookZ);
int32_t RestorePlayerCamera(int32_t nPlayerId);
int32_t IsPlayerCameraControlled(int32_t nPlayerId);
int32_t SendPlayerEvent167(int32_t nPlayerId, int32_t nA, int32_t nB);

// Vehicles: respawn height, seats, vehicle state and sync, handling rules.
int32_t SetVehicleRespawnHeight(float fHeight);
float GetVehicleRespawnHeight();
// In SeatRules::PlacementFor seat 0 is the driver and 1..3 are passenger seats 0..2, so seat 1
// there means passenger seat 0. That function fails for a seat the kind of vehicle lacks. nForce
// comes before nDirect, and swapping them compiles.
int32_t PutPlayerInVehicle(int32_t nPlayerId, int32_t nVehicleId, int32_t nSeat, int32_t nForce, int32_t nDirect);
int32_t RemovePlayerFromVehicle(int32_t nPlayerId);
int32_t IsPlayerInVehicle(int32_t nPlayerId);
int32_t GetPlayerVehicleSeat(int32_t nPlayerId);
int32_t GetPlayerVehicleId(int32_t nPlayerId);
int32_t GetPlayerSurfVehicle(int32_t nPlayerId);
int32_t CreateVehicle(int32_t nModel, int32_t nWorld, int32_t nColour1, int32_t nColour2, float fX, float fY, float fZ,
                      float fAngle);
int32_t DeleteVehicle(int32_t nVehicleId);
int32_t GetVehicleSyncController(int32_t nVehicleId);
int32_t GetVehicleSyncType(int32_t nVehicleId);
int32_t IsVehicleStreamedForPlayer(int32_t nVehicleId, int32_t nPlayerId);
int32_t SetVehicleWorld(int32_t nVehicleId, int32_t nWorld);
int32_t GetVehicleWorld(int32_t nVehicleId);
int32_t GetVehicleModel(int32_t nVehicleId);
int32_t GetVehicleOccupant(int32_t nVehicleId, int32_t nSeat);
int32_t RespawnVehicle(int32_t nVehicleId);
int32_t SetVehicleExtraByte(int32_t nVehicleId, int32_t nValue);
int32_t GetVehicleExtraByte(int32_t nVehicleId);
int32_t ExplodeVehicle(int32_t nVehicleId);
int32_t IsVehicleWrecked(int32_t nVehicleId);
// The occupant switch stands between the ID and the coordinates, so the argument list of
// SetPlayerPosition does not carry over. An int passed in its place converts silently.
int32_t SetVehiclePosition(int32_t nVehicleId, int32_t nRemoveOccupants, float fX, float fY, float fZ);
int32_t GetVehiclePosition(int32_t nVehicleId, float* pX, float* pY, float* pZ);
// A quaternion with w last, as in the other four-value rotation calls. The Euler variants take
// three angles.
int32_t SetVehicleRotation(int32_t nVehicleId, float fX, float fY, float fZ, float fW);
int32_t SetVehicleRotationEuler(int32_t nVehicleId, float fX, float fY, float fZ);
int32_t GetVehicleRotation(int32_t nVehicleId, float* pX, float* pY, float* pZ, float* pW);
int32_t GetVehicleRotationEuler(int32_t nVehicleId, float* pX, float* pY, float* pZ);
int32_t SetVehicleSpeed(int32_t nVehicleId, float fX, float fY, float fZ);
int32_t GetVehicleSpeed(int32_t nVehicleId, float* pX, float* pY, float* pZ);
int32_t AddVehicleSpeed(int32_t nVehicleId, float fX, float fY, float fZ);
int32_t SetVehicleRelativeSpeed(int32_t nVehicleId, float fX, float fY, float fZ);
int32_t GetVehicleRelativeSpeed(int32_t nVehicleId, float* pX, float* pY, float* pZ);
int32_t AddVehicleRelativeSpeed(int32_t nVehicleId, float fX, float fY, float fZ);
int32_t SetVehicleTurnSpeed(int32_t nVehicleId, float fX, float fY, float fZ);
int32_t GetVehicleTurnSpeed(int32_t nVehicleId, float* pX, float* pY, float* pZ);
int32_t AddVehicleTurnSpeed(int32_t nVehicleId, float fX, float fY, float fZ);
int32_t SetVehicleRelativeTurnSpeed(int32_t nVehicleId, float fX, float fY, float fZ);
int32_t GetVehicleRelativeTurnSpeed(int32_t nVehicleId, float* pX, float* pY, float* pZ);
int32_t AddVehicleRelativeTurnSpeed(int32_t nVehicleId, float fX, float fY, float fZ);
int32_t SetVehicleSpawnPosition(int32_t nVehicleId, float fX, float fY, float fZ);
// The fourth pointer has no counterpart in SetVehicleSpawnPosition but is part of the signature,
// so callers have to pass something for it.
int32_t GetVehicleSpawnPosition(int32_t nVehicleId, float* pX, float* pY, float* pZ, float* pUnused);
int32_t SetVehicleSpawnRotation(int32_t nVehicleId, float fX, float fY, float fZ, float fW);
int32_t SetVehicleSpawnRotationEuler(int32_t nVehicleId, float fX, float fY, float fZ);
int32_t GetVehicleSpawnRotation(int32_t nVehicleId, float* pX, float* pY, float* pZ, float* pW);
int32_t GetVehicleSpawnRotationEuler(int32_t nVehicleId, float* pX, float* pY, float* pZ);
int32_t SetVehicleIdleRespawnTime(int32_t nVehicleId, int32_t nMilliseconds);
int32_t GetVehicleIdleRespawnTime(int32_t nVehicleId);
int32_t SetVehicleHealth(int32_t nVehicleId, float fHealth);
float GetVehicleHealth(int32_t nVehicleId);
int32_t SetVehicleColours(int32_t nVehicleId, int32_t nColour1, int32_t nColour2);
// Both colours come back through pointers, which leaves the return value free for the result of
// the call.
int32_t GetVehicleColours(int32_t nVehicleId, int32_t* pColour1, int32_t* pColour2);
int32_t SetVehicleLocked(int32_t nVehicleId, int32_t bLocked);
int32_t IsVehicleLocked(int32_t nVehicleId);
int32_t SetVehicleDamagePart(int32_t nVehicleId, int32_t nIndex, int32_t nValue);
int32_t GetVehicleDamagePart(int32_t nVehicleId, int32_t nIndex);
int32_t SetVehicleUpperDamagePart(int32_t nVehicleId, int32_t nIndex, int32_t nValue);
int32_t GetVehicleUpperDamagePart(int32_t nVehicleId, int32_t nIndex);
int32_t SetVehicleDamage(int32_t nVehicleId, int32_t nDamage);
int32_t GetVehicleDamage(int32_t nVehicleId);
int32_t SetVehicleFlagBit0(int32_t nVehicleId, int32_t bEnable);
int32_t GetVehicleFlagBit0(int32_t nVehicleId);
int32_t SetVehicleFlagBit1(int32_t nVehicleId, int32_t bEnable);
int32_t GetVehicleFlagBit1(int32_t nVehicleId);
int32_t SetVehicleFlagBit2(int32_t nVehicleId, int32_t bEnable);
int32_t GetVehicleFlagBit2(int32_t nVehicleId);
int32_t SetVehicleFlagBit3(int32_t nVehicleId, int32_t bEnable);
int32_t GetVehicleFlagBit3(int32_t nVehicleId);
int32_t SetVehicleRadio(int32_t nVehicleId, int32_t nStation);
int32_t GetVehicleRadio(int32_t nVehicleId);
int32_t SetVehicleRadioLocked(int32_t nVehicleId, int32_t bLocked);
int32_t IsVehicleRadioLocked(int32_t nVehicleId);
int32_t GetVehicleSyncFloats(int32_t nVehicleId, float* pA, float* pB);
int32_t ResetAllHandlingRules();
// Rules exist at two levels: these functions take a model number, the Inst ones a vehicle ID. Both
// are int32_t, so passing one for the other compiles and addresses the wrong thing.
int32_t IsHandlingRuleSet(int32_t nModel, int32_t nRule);
int32_t SetHandlingRule(int32_t nModel, int32_t nRule, double dValue);
// The returned number alone cannot tell a rule that was set from one that was not;
// IsHandlingRuleSet answers that.
double GetHandlingRule(int32_t nModel, int32_t nRule);
int32_t ResetHandlingRule(int32_t nModel, int32_t nRule);
int32_t ResetModelHandlingRules(int32_t nModel);
int32_t IsInstHandlingRuleSet(int32_t nVehicleId, int32_t nRule);
int32_t SetInstHandlingRule(int32_t nVehicleId, int32_t nRule, double dValue);
double GetInstHandlingRule(int32_t nVehicleId, int32_t nRule);
int32_t ResetInstHandlingRule(int32_t nVehicleId, int32_t nRule);
int32_t ResetInstHandlingRules(int32_t nVehicleId);
int32_t GetPlayerOnFootFlag0(int32_t nPlayerId);
int32_t GetPlayerOnFootFlag1(int32_t nPlayerId);
int32_t GetPlayerOnFootCode(int32_t nPlayerId);
int32_t GetPlayerKeys(int32_t nPlayerId);
// Has the same parameters as GetPlayerAimPosition, so only the name tells a direction from a
// point.
int32_t GetPlayerAimDirection(int32_t nPlayerId, float* pX, float* pY, float* pZ);
int32_t GetPlayerAimPosition(int32_t nPlayerId, float* pX, float* pY, float* pZ);
// Pickups (307-322).
int32_t CreatePickup(int32_t nModel, int32_t nWorld, int32_t nQuantity, int32_t nAlpha, int32_t bAutomatic, float fX,
                     float fY, float fZ);
int32_t DeletePickup(int32_t nPickupId);
int32_t IsPickupStreamedForPlayer(int32_t nPickupId, int32_t nPlayerId);
int32_t SetPickupWorld(int32_t nPickupId, int32_t nWorld);
int32_t GetPickupWorld(int32_t nPickupId);
int32_t GetPickupAlpha(int32_t nPickupId);
int32_t SetPickupAlpha(int32_t nPickupId, int32_t nAlpha);
int32_t IsPickupAutomatic(int32_t nPickupId);
int32_t SetPickupAutomatic(int32_t nPickupId, int32_t bAutomatic);
// Milliseconds in an int32_t reach at most 2147483647, a little under 25 days.
int32_t SetPickupRespawnTime(int32_t nPickupId, int32_t nMilliseconds);
int32_t GetPickupRespawnTime(int32_t nPickupId);
int32_t RefreshPickup(int32_t nPickupId);
int32_t GetPickupPosition(int32_t nPickupId, float* pX, float* pY, float* pZ);
int32_t SetPickupPosition(int32_t nPickupId, float fX, float fY, float fZ);
int32_t GetPickupModel(int32_t nPickupId);
int32_t GetPickupQuantity(int32_t nPickupId);
// Map objects (323-344) and the object a player stands on (228).
int32_t GetPlayerSurfObject(int32_t nPlayerId);
int32_t CreateObject(int32_t nModel, int32_t nWorld, int32_t nAlpha, float fX, float fY, float fZ);
int32_t DeleteObject(int32_t nObjectId);
int32_t IsObjectStreamedForPlayer(int32_t nObjectId, int32_t nPlayerId);
int32_t GetObjectModel(int32_t nObjectId);
int32_t SetObjectWorld(int32_t nObjectId, int32_t nWorld);
int32_t GetObjectWorld(int32_t nObjectId);
int32_t SetObjectAlpha(int32_t nObjectId, int32_t nAlpha, int32_t nFadeTime);
int32_t GetObjectAlpha(int32_t nObjectId);
// The duration comes before the coordinates. MoveObjectBy has the same parameter list, so the
// compiler cannot tell a target from an offset.
int32_t MoveObjectTo(int32_t nObjectId, int32_t nDuration, float fX, float fY, float fZ);
int32_t MoveObjectBy(int32_t nObjectId, int32_t nDuration, float fX, float fY, float fZ);
int32_t SetObjectPosition(int32_t nObjectId, float fX, float fY, float fZ);
int32_t GetObjectPosition(int32_t nObjectId, float* pX, float* pY, float* pZ);
// The four rotation calls differ in two ways: To or By, and a quaternion or three Euler angles.
// Only the second shows in the parameter list.
int32_t RotateObjectTo(int32_t nObjectId, int32_t nDuration, float fX, float fY, float fZ, float fW);
int32_t RotateObjectToEuler(int32_t nObjectId, int32_t nDuration, float fX, float fY, float fZ);
int32_t RotateObjectBy(int32_t nObjectId, int32_t nDuration, float fX, float fY, float fZ, float fW);
int32_t RotateObjectByEuler(int32_t nObjectId, int32_t nDuration, float fX, float fY, float fZ);
int32_t GetObjectRotation(int32_t nObjectId, float* pX, float* pY, float* pZ, float* pW);
int32_t GetObjectRotationEuler(int32_t nObjectId, float* pX, float* pY, float* pZ);
int32_t SetObjectReportBit0(int32_t nObjectId, int32_t bEnable);
int32_t GetObjectReportBit0(int32_t nObjectId);
int32_t SetObjectReportBit1(int32_t nObjectId, int32_t bEnable);
int32_t GetObjectReportBit1(int32_t nObjectId);
}
