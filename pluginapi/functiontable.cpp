// The ServerFunctionTable in slot order, one function per slot.
#include <cstring>

#include "core/pluginmanager.h"
#include "pluginapi/functions.h"
#include "pluginapi/functions_zones.h"

// Fills the caller's table with the address of the server function behind each slot, so that
// whoever holds the table can call into the server through it. The table is cleared, stamped with
// its size and then assigned member by member. pTable must point to a whole writable
// ServerFunctionTable, and whatever it held before is lost. The member name decides where a
// pointer lands, so the layout comes from the struct, and the trailing slot numbers are only an
// aid to the reader.
void FillServerFunctionTable(ServerFunctionTable* pTable)
{
    // Being a reference and not a pointer, t makes sizeof(t) below measure the whole struct.
    ServerFunctionTable& t = *pTable;
    // Clearing has to come first, as it would wipe anything set earlier. A slot that is declared
    // but gets no line below stays all zero bits, which reads as a null pointer on the usual
    // platforms, instead of holding stray memory.
    memset(&t, 0, sizeof(t));
    // The size comes from the constant and not from sizeof(t), so the constant has to be kept in
    // step when the struct grows.
    t.structSize = ORVX_SERVER_FUNCTION_TABLE_SIZE;

    // Version, plugin system, time, log, plugin commands, messages
    t.GetServerVersion = PluginApi::GetServerVersion;       // 0
    // The compiler checks each assignment against the type of its slot, so a function with other
    // parameters or another return type is rejected. Two functions of the same type can be swapped
    // without any complaint, which is why the names left and right have to agree.
    t.GetServerSettings = PluginApi::GetServerSettings;     // 1
    // The matching getter is not the next slot but 6, with the plugin lookups in between.
    t.SetPluginExports = PluginApi::SetPluginExports;       // 2
    t.GetPluginCount = PluginApi::GetPluginCount;           // 3
    t.GetPluginInfo = PluginApi::GetPluginInfo;             // 4
    t.FindPlugin = PluginApi::FindPlugin;                   // 5
    t.GetPluginExports = PluginApi::GetPluginExports;       // 6
    // The Windows headers also define GetCurrentTime as a macro that takes parentheses. Named
    // without them, as here, it is not expanded.
    t.GetCurrentTime = PluginApi::GetCurrentTime;           // 7
    t.LogMessage = PluginApi::LogMessage;                   // 8
    t.SendPluginCommand = PluginApi::SendPluginCommand;     // 9
    t.SendColouredMessage = PluginApi::SendColouredMessage; // 10
    t.SendStyledMessage = PluginApi::SendStyledMessage;     // 11

    // Server settings and control
    t.SetServerName = PluginApi::SetServerName;         // 12
    // Setter and getter alternate from 12 to 19 with the setter on the even number, as with
    // SetMaxPlayers at 14 and GetMaxPlayers at 15.
    t.GetServerName = PluginApi::GetServerName;         // 13
    t.SetMaxPlayers = PluginApi::SetMaxPlayers;         // 14
    t.GetMaxPlayers = PluginApi::GetMaxPlayers;         // 15
    t.SetServerPassword = PluginApi::SetServerPassword; // 16
    t.GetServerPassword = PluginApi::GetServerPassword; // 17
    t.SetGameModeText = PluginApi::SetGameModeText;     // 18
    t.GetGameModeText = PluginApi::GetGameModeText;     // 19
    // This slot has no partner, so the parity turns over after it: from 21 to 79 the setters sit
    // on odd numbers and each getter is one higher.
    t.ShutdownServer = PluginApi::ShutdownServer;       // 20

    // World bounds and auxiliary settings
    t.SetWorldBounds = PluginApi::SetWorldBounds; // 21
    t.GetWorldBounds = PluginApi::GetWorldBounds; // 22
    t.SetAuxSettings = PluginApi::SetAuxSettings; // 23
    t.GetAuxSettings = PluginApi::GetAuxSettings; // 24

    // Game clock and game settings
    t.SetTimeRate = PluginApi::SetTimeRate;     // 25
    // Nine pairs fill slots 25 to 42. Counting them from 0, pair k has its setter at 25 + 2k, so
    // SetClockExtra, pair 3, lands on 31.
    t.GetTimeRate = PluginApi::GetTimeRate;     // 26
    t.SetGameHour = PluginApi::SetGameHour;     // 27
    t.GetGameHour = PluginApi::GetGameHour;     // 28
    t.SetGameMinute = PluginApi::SetGameMinute; // 29
    t.GetGameMinute = PluginApi::GetGameMinute; // 30
    t.SetClockExtra = PluginApi::SetClockExtra; // 31
    t.GetClockExtra = PluginApi::GetClockExtra; // 32
    t.SetGameFloat1 = PluginApi::SetGameFloat1; // 33
    // The four numbered floats follow 31 + 2n for the setter: float 1 is at 33 and float 4 at 39.
    // Only the digit tells these lines apart, so it has to match on both sides.
    t.GetGameFloat1 = PluginApi::GetGameFloat1; // 34
    t.SetGameFloat2 = PluginApi::SetGameFloat2; // 35
    t.GetGameFloat2 = PluginApi::GetGameFloat2; // 36
    t.SetGameFloat3 = PluginApi::SetGameFloat3; // 37
    t.GetGameFloat3 = PluginApi::GetGameFloat3; // 38
    t.SetGameFloat4 = PluginApi::SetGameFloat4; // 39
    t.GetGameFloat4 = PluginApi::GetGameFloat4; // 40
    t.SetGameByte = PluginApi::SetGameByte;     // 41
    t.GetGameByte = PluginApi::GetGameByte;     // 42

    // Vehicle respawn height
    t.SetVehicleRespawnHeight = PluginApi::SetVehicleRespawnHeight; // 43
    // This pair stands apart from the main vehicle block, which begins at 233.
    t.GetVehicleRespawnHeight = PluginApi::GetVehicleRespawnHeight; // 44

    // World option bits (slot order 0..10, 14, 11, 12, 13; bit 15 is at 345)
    t.SetServerOptionBit0 = PluginApi::SetServerOptionBit0;   // 45
    // For bits 0 to 10 the setter of bit n is at 45 + 2n and the getter one higher, so bit 7 has
    // 59 and 60.
    t.GetServerOptionBit0 = PluginApi::GetServerOptionBit0;   // 46
    t.SetServerOptionBit1 = PluginApi::SetServerOptionBit1;   // 47
    t.GetServerOptionBit1 = PluginApi::GetServerOptionBit1;   // 48
    t.SetServerOptionBit2 = PluginApi::SetServerOptionBit2;   // 49
    t.GetServerOptionBit2 = PluginApi::GetServerOptionBit2;   // 50
    t.SetServerOptionBit3 = PluginApi::SetServerOptionBit3;   // 51
    t.GetServerOptionBit3 = PluginApi::GetServerOptionBit3;   // 52
    t.SetServerOptionBit4 = PluginApi::SetServerOptionBit4;   // 53
    t.GetServerOptionBit4 = PluginApi::GetServerOptionBit4;   // 54
    t.SetServerOptionBit5 = PluginApi::SetServerOptionBit5;   // 55
    t.GetServerOptionBit5 = PluginApi::GetServerOptionBit5;   // 56
    t.SetServerOptionBit6 = PluginApi::SetServerOptionBit6;   // 57
    t.GetServerOptionBit6 = PluginApi::GetServerOptionBit6;   // 58
    t.SetServerOptionBit7 = PluginApi::SetServerOptionBit7;   // 59
    t.GetServerOptionBit7 = PluginApi::GetServerOptionBit7;   // 60
    t.SetServerOptionBit8 = PluginApi::SetServerOptionBit8;   // 61
    t.GetServerOptionBit8 = PluginApi::GetServerOptionBit8;   // 62
    t.SetServerOptionBit9 = PluginApi::SetServerOptionBit9;   // 63
    t.GetServerOptionBit9 = PluginApi::GetServerOptionBit9;   // 64
    t.SetServerOptionBit10 = PluginApi::SetServerOptionBit10; // 65
    t.GetServerOptionBit10 = PluginApi::GetServerOptionBit10; // 66
    // Bit 14 takes the place where bit 11 would be expected. The lines could be sorted by bit
    // without changing the table, since they assign by name, but the struct members must keep this
    // order because callers find a slot by its offset.
    t.SetServerOptionBit14 = PluginApi::SetServerOptionBit14; // 67
    t.GetServerOptionBit14 = PluginApi::GetServerOptionBit14; // 68
    // Behind bit 14 the rule shifts by one pair to 47 + 2n: bit 11 is at 69 and bit 13 at 73.
    t.SetServerOptionBit11 = PluginApi::SetServerOptionBit11; // 69
    t.GetServerOptionBit11 = PluginApi::GetServerOptionBit11; // 70
    t.SetServerOptionBit12 = PluginApi::SetServerOptionBit12; // 71
    t.GetServerOptionBit12 = PluginApi::GetServerOptionBit12; // 72
    t.SetServerOptionBit13 = PluginApi::SetServerOptionBit13; // 73
    t.GetServerOptionBit13 = PluginApi::GetServerOptionBit13; // 74

    // Announcement switches and the default of player option bit 8
    t.SetJoinMessages = PluginApi::SetJoinMessages;                       // 75
    t.GetJoinMessages = PluginApi::GetJoinMessages;                       // 76
    t.SetDeathMessages = PluginApi::SetDeathMessages;                     // 77
    t.GetDeathMessages = PluginApi::GetDeathMessages;                     // 78
    // Not to be confused with SetPlayerOptionBit8 at 208: the names differ by one word, but they
    // are separate slots with separate functions.
    t.SetDefaultPlayerOptionBit8 = PluginApi::SetDefaultPlayerOptionBit8; // 79
    t.GetDefaultPlayerOptionBit8 = PluginApi::GetDefaultPlayerOptionBit8; // 80

    // Explosions, sounds, world keys
    t.CreateExplosion = PluginApi::CreateExplosion; // 81
    // PlaySound is a plain macro in the Windows multimedia headers. If those are included, it
    // rewrites both names on this line, so the struct and the function must have been declared
    // under the same macro for the line to compile.
    t.PlaySound = PluginApi::PlaySound;             // 82
    t.AddWorldKey = PluginApi::AddWorldKey;         // 83
    t.RemoveWorldKey = PluginApi::RemoveWorldKey;   // 84
    t.ClearWorldKeys = PluginApi::ClearWorldKeys;   // 85

    // Weapon data overrides (64-bit values)
    t.SetWeaponDataField = PluginApi::SetWeaponDataField;               // 86
    t.GetWeaponDataField = PluginApi::GetWeaponDataField;               // 87
    t.ResetWeaponDataField = PluginApi::ResetWeaponDataField;           // 88
    t.IsWeaponDataFieldModified = PluginApi::IsWeaponDataFieldModified; // 89
    // The names of 90 and 91 differ only by the word All, so check both sides when touching either
    // line.
    t.ResetWeaponDataFields = PluginApi::ResetWeaponDataFields;         // 90
    t.ResetAllWeaponDataFields = PluginApi::ResetAllWeaponDataFields;   // 91

    // Key binds
    t.GetFreeKeyBindId = PluginApi::GetFreeKeyBindId;   // 92
    // This group has no setter and getter rhythm; the parity found in the settings above does not
    // help to find a slot here.
    t.GetKeyBindData = PluginApi::GetKeyBindData;       // 93
    t.RegisterKeyBind = PluginApi::RegisterKeyBind;     // 94
    t.RemoveKeyBind = PluginApi::RemoveKeyBind;         // 95
    t.RemoveAllKeyBinds = PluginApi::RemoveAllKeyBinds; // 96

    // Map markers
    t.AddMapMarker = PluginApi::AddMapMarker;         // 97
    t.RemoveMapMarker = PluginApi::RemoveMapMarker;   // 98
    t.GetMapMarkerInfo = PluginApi::GetMapMarkerInfo; // 99

    // Screen images (player id -1 addresses everybody)
    t.AddScreenImage = PluginApi::AddScreenImage;                 // 100
    // Add, remove, show and hide come in the same order for texts, nine slots further on:
    // HideScreenImage is 103 and HideScreenText is 112.
    t.RemoveScreenImage = PluginApi::RemoveScreenImage;           // 101
    t.ShowScreenImage = PluginApi::ShowScreenImage;               // 102
    t.HideScreenImage = PluginApi::HideScreenImage;               // 103
    t.UpdateScreenImagePairA = PluginApi::UpdateScreenImagePairA; // 104
    // The A and B updates, here and at 107 and 108, differ only in their last letter, and that
    // letter has to be the same on both sides.
    t.UpdateScreenImagePairB = PluginApi::UpdateScreenImagePairB; // 105
    t.UpdateScreenImageFloat = PluginApi::UpdateScreenImageFloat; // 106
    t.UpdateScreenImageByteA = PluginApi::UpdateScreenImageByteA; // 107
    t.UpdateScreenImageByteB = PluginApi::UpdateScreenImageByteB; // 108

    // Screen texts (player id -1 addresses everybody)
    t.AddScreenText = PluginApi::AddScreenText;                 // 109
    t.RemoveScreenText = PluginApi::RemoveScreenText;           // 110
    t.ShowScreenText = PluginApi::ShowScreenText;               // 111
    t.HideScreenText = PluginApi::HideScreenText;               // 112
    // The offset of nine from the images ends here, because images have five update slots and
    // texts have three.
    t.UpdateScreenTextPair = PluginApi::UpdateScreenTextPair;   // 113
    t.UpdateScreenTextValue = PluginApi::UpdateScreenTextValue; // 114
    t.UpdateScreenTextFlag = PluginApi::UpdateScreenTextFlag;   // 115

    // Radio streams
    t.AddRadioStream = PluginApi::AddRadioStream;       // 116
    // These two slots are separate from the vehicle radio functions at 289 to 292.
    t.RemoveRadioStream = PluginApi::RemoveRadioStream; // 117

    // Player classes and the class-selection scene
    t.SetUseClasses = PluginApi::SetUseClasses;                           // 118
    t.GetUseClasses = PluginApi::GetUseClasses;                           // 119
    t.GetPlayerClassIndex = PluginApi::GetPlayerClassIndex;               // 120
    t.AddPlayerClass = PluginApi::AddPlayerClass;                         // 121
    // Three setters follow one another up to 124, so the slot after a setter is not its getter in
    // this part.
    t.SetClassSelectPlayerPos = PluginApi::SetClassSelectPlayerPos;       // 122
    t.SetClassSelectCameraPos = PluginApi::SetClassSelectCameraPos;       // 123
    t.SetClassSelectCameraLookAt = PluginApi::SetClassSelectCameraLookAt; // 124

    // Players: administration, address, lookup
    t.IsPlayerAdmin = PluginApi::IsPlayerAdmin;             // 125
    // The query comes before the setter here, the reverse of the pairs in the settings groups.
    t.SetPlayerAdmin = PluginApi::SetPlayerAdmin;           // 126
    t.GetPlayerIP = PluginApi::GetPlayerIP;                 // 127
    t.KickPlayer = PluginApi::KickPlayer;                   // 128
    t.BanPlayer = PluginApi::BanPlayer;                     // 129
    t.BanIP = PluginApi::BanIP;                             // 130
    t.UnbanIP = PluginApi::UnbanIP;                         // 131
    t.IsIPBanned = PluginApi::IsIPBanned;                   // 132
    t.GetPlayerIdFromName = PluginApi::GetPlayerIdFromName; // 133

    // Players: presence, worlds, identity
    t.IsPlayerConnected = PluginApi::IsPlayerConnected;                 // 134
    t.IsPlayerSpawned = PluginApi::IsPlayerSpawned;                     // 135
    t.IsPlayerStreamedForPlayer = PluginApi::IsPlayerStreamedForPlayer; // 136
    t.GetPlayerKey = PluginApi::GetPlayerKey;                           // 137
    t.SetPlayerWorld = PluginApi::SetPlayerWorld;                       // 138
    t.GetPlayerWorld = PluginApi::GetPlayerWorld;                       // 139
    // The two world pairs at 138 to 141 put the setter first. The private world at 142 has a
    // getter slot only, so the numbering moves on by one from there.
    t.SetPlayerSecondaryWorld = PluginApi::SetPlayerSecondaryWorld;     // 140
    t.GetPlayerSecondaryWorld = PluginApi::GetPlayerSecondaryWorld;     // 141
    t.GetPlayerPrivateWorld = PluginApi::GetPlayerPrivateWorld;         // 142
    t.IsPlayerInWorld = PluginApi::IsPlayerInWorld;                     // 143
    t.GetPlayerState = PluginApi::GetPlayerState;                       // 144
    t.GetPlayerName = PluginApi::GetPlayerName;                         // 145
    // The name pair has its getter first, at 145, while the skin pair right after it starts with
    // the setter at 147. Filling a slot by the pattern of its neighbours would swap these two.
    t.SetPlayerName = PluginApi::SetPlayerName;                         // 146

    // Players: appearance, spawning, money, score
    t.SetPlayerSkin = PluginApi::SetPlayerSkin;                         // 147
    t.GetPlayerSkin = PluginApi::GetPlayerSkin;                         // 148
    t.SetPlayerTeam = PluginApi::SetPlayerTeam;                         // 149
    t.GetPlayerTeam = PluginApi::GetPlayerTeam;                         // 150
    t.SetPlayerColour = PluginApi::SetPlayerColour;                     // 151
    t.GetPlayerColour = PluginApi::GetPlayerColour;                     // 152
    // Slots 153 to 156 are single actions without getters. The setter and getter pairs resume with
    // the money at 157.
    t.SpawnPlayer = PluginApi::SpawnPlayer;                             // 153
    t.ForcePlayerClassSelection = PluginApi::ForcePlayerClassSelection; // 154
    t.ForceAllClassSelection = PluginApi::ForceAllClassSelection;       // 155
    // Giving and setting money are neighbouring slots. GetPlayerMoney at 158 forms a pair with
    // 157, not with this one.
    t.GivePlayerMoney = PluginApi::GivePlayerMoney;                     // 156
    t.SetPlayerMoney = PluginApi::SetPlayerMoney;                       // 157
    t.GetPlayerMoney = PluginApi::GetPlayerMoney;                       // 158
    t.SetPlayerScore = PluginApi::SetPlayerScore;                       // 159
    t.GetPlayerScore = PluginApi::GetPlayerScore;                       // 160

    // Players: connection and client data
    t.GetPlayerPing = PluginApi::GetPlayerPing;                 // 161
    t.GetPlayerClientFlag = PluginApi::GetPlayerClientFlag;     // 162
    t.GetPlayerClientDouble = PluginApi::GetPlayerClientDouble; // 163
    // The V2 counterpart is not next to this slot but far down the table, at 349.
    t.GetPlayerUniqueIdV1 = PluginApi::GetPlayerUniqueIdV1;     // 164
    // The setter for this getter is 61 slots later, at 226.
    t.GetPlayerScriptByte = PluginApi::GetPlayerScriptByte;     // 165

    // Players: health, armour, option byte, movement, alpha
    t.SetPlayerHealth = PluginApi::SetPlayerHealth;         // 166
    // Pairs run from 166 to 175 with the setter on the even number.
    t.GetPlayerHealth = PluginApi::GetPlayerHealth;         // 167
    t.SetPlayerArmour = PluginApi::SetPlayerArmour;         // 168
    t.GetPlayerArmour = PluginApi::GetPlayerArmour;         // 169
    t.SetPlayerOptionByte = PluginApi::SetPlayerOptionByte; // 170
    t.GetPlayerOptionByte = PluginApi::GetPlayerOptionByte; // 171
    t.SetPlayerPosition = PluginApi::SetPlayerPosition;     // 172
    t.GetPlayerPosition = PluginApi::GetPlayerPosition;     // 173
    t.SetPlayerSpeed = PluginApi::SetPlayerSpeed;           // 174
    t.GetPlayerSpeed = PluginApi::GetPlayerSpeed;           // 175
    // This third speed function turns the parity over, so the heading and alpha setters that
    // follow are on the odd numbers 177 and 179.
    t.AddPlayerSpeed = PluginApi::AddPlayerSpeed;           // 176
    t.SetPlayerHeading = PluginApi::SetPlayerHeading;       // 177
    t.GetPlayerHeading = PluginApi::GetPlayerHeading;       // 178
    t.SetPlayerAlpha = PluginApi::SetPlayerAlpha;           // 179
    t.GetPlayerAlpha = PluginApi::GetPlayerAlpha;           // 180

    // Players: last sync values
    t.GetPlayerOnFootFlag0 = PluginApi::GetPlayerOnFootFlag0;   // 181
    // Slots 181 to 186 are getters only, so the numbers run on without setters between them.
    t.GetPlayerOnFootFlag1 = PluginApi::GetPlayerOnFootFlag1;   // 182
    t.GetPlayerOnFootCode = PluginApi::GetPlayerOnFootCode;     // 183
    t.GetPlayerKeys = PluginApi::GetPlayerKeys;                 // 184
    t.GetPlayerAimDirection = PluginApi::GetPlayerAimDirection; // 185
    t.GetPlayerAimPosition = PluginApi::GetPlayerAimPosition;   // 186

    // Players: vehicle seat
    t.PutPlayerInVehicle = PluginApi::PutPlayerInVehicle;           // 187
    t.RemovePlayerFromVehicle = PluginApi::RemovePlayerFromVehicle; // 188
    t.IsPlayerInVehicle = PluginApi::IsPlayerInVehicle;             // 189
    t.GetPlayerVehicleSeat = PluginApi::GetPlayerVehicleSeat;       // 190
    t.GetPlayerVehicleId = PluginApi::GetPlayerVehicleId;           // 191

    // Players: option flags
    t.SetPlayerOptionBit0 = PluginApi::SetPlayerOptionBit0;   // 192
    // For bits 0 to 6 the setter of bit n is at 192 + 2n, which puts bit 6 at 204.
    t.GetPlayerOptionBit0 = PluginApi::GetPlayerOptionBit0;   // 193
    t.SetPlayerOptionBit1 = PluginApi::SetPlayerOptionBit1;   // 194
    t.GetPlayerOptionBit1 = PluginApi::GetPlayerOptionBit1;   // 195
    t.SetPlayerOptionBit2 = PluginApi::SetPlayerOptionBit2;   // 196
    t.GetPlayerOptionBit2 = PluginApi::GetPlayerOptionBit2;   // 197
    t.SetPlayerOptionBit3 = PluginApi::SetPlayerOptionBit3;   // 198
    t.GetPlayerOptionBit3 = PluginApi::GetPlayerOptionBit3;   // 199
    t.SetPlayerOptionBit4 = PluginApi::SetPlayerOptionBit4;   // 200
    t.GetPlayerOptionBit4 = PluginApi::GetPlayerOptionBit4;   // 201
    t.SetPlayerOptionBit5 = PluginApi::SetPlayerOptionBit5;   // 202
    t.GetPlayerOptionBit5 = PluginApi::GetPlayerOptionBit5;   // 203
    t.SetPlayerOptionBit6 = PluginApi::SetPlayerOptionBit6;   // 204
    t.GetPlayerOptionBit6 = PluginApi::GetPlayerOptionBit6;   // 205
    // From here the order is bit 12, bit 8, bit 7. The rule for the lower bits would give 206 for
    // bit 7, but that slot belongs to bit 12 and bit 7 is at 210.
    t.SetPlayerOptionBit12 = PluginApi::SetPlayerOptionBit12; // 206
    t.GetPlayerOptionBit12 = PluginApi::GetPlayerOptionBit12; // 207
    t.SetPlayerOptionBit8 = PluginApi::SetPlayerOptionBit8;   // 208
    t.GetPlayerOptionBit8 = PluginApi::GetPlayerOptionBit8;   // 209
    t.SetPlayerOptionBit7 = PluginApi::SetPlayerOptionBit7;   // 210
    t.GetPlayerOptionBit7 = PluginApi::GetPlayerOptionBit7;   // 211

    // Players: weapons
    t.GivePlayerWeapon = PluginApi::GivePlayerWeapon;       // 212
    t.SetPlayerWeapon = PluginApi::SetPlayerWeapon;         // 213
    t.GetPlayerWeapon = PluginApi::GetPlayerWeapon;         // 214
    t.GetPlayerWeaponAmmo = PluginApi::GetPlayerWeaponAmmo; // 215
    t.SetPlayerWeaponSlot = PluginApi::SetPlayerWeaponSlot; // 216
    // Mind the word order: GetPlayerWeaponSlot is 217, while GetPlayerSlotWeapon is the next slot,
    // 218.
    t.GetPlayerWeaponSlot = PluginApi::GetPlayerWeaponSlot; // 217
    t.GetPlayerSlotWeapon = PluginApi::GetPlayerSlotWeapon; // 218
    t.GetPlayerSlotAmmo = PluginApi::GetPlayerSlotAmmo;     // 219
    t.RemovePlayerWeapon = PluginApi::RemovePlayerWeapon;   // 220
    t.ClearPlayerWeapons = PluginApi::ClearPlayerWeapons;   // 221

    // Players: camera, relayed event, script byte, surroundings, spectating, redirect
    t.SetPlayerCamera = PluginApi::SetPlayerCamera;                   // 222
    t.RestorePlayerCamera = PluginApi::RestorePlayerCamera;           // 223
    t.IsPlayerCameraControlled = PluginApi::IsPlayerCameraControlled; // 224
    // The 167 is part of the function's name and not its slot number: this is slot 225, and slot
    // 167 is GetPlayerHealth.
    t.SendPlayerEvent167 = PluginApi::SendPlayerEvent167;             // 225
    // The getter that belongs to this setter is at 165, among the connection and client data.
    t.SetPlayerScriptByte = PluginApi::SetPlayerScriptByte;           // 226
    t.GetPlayerSurfVehicle = PluginApi::GetPlayerSurfVehicle;         // 227
    t.GetPlayerSurfObject = PluginApi::GetPlayerSurfObject;           // 228
    t.IsPlayerAway = PluginApi::IsPlayerAway;                         // 229
    // The getter comes first in this pair, with the setter at 231.
    t.GetPlayerSpectateTarget = PluginApi::GetPlayerSpectateTarget;   // 230
    t.SetPlayerSpectateTarget = PluginApi::SetPlayerSpectateTarget;   // 231
    t.RedirectPlayer = PluginApi::RedirectPlayer;                     // 232

    // Vehicles
    t.CreateVehicle = PluginApi::CreateVehicle;                               // 233
    // The vehicle block is the longest in the table, with 63 slots from 233 to 295. Create, delete
    // and the streaming query are not consecutive here as they are for pickups and objects,
    // because two sync queries stand in between.
    t.DeleteVehicle = PluginApi::DeleteVehicle;                               // 234
    t.GetVehicleSyncController = PluginApi::GetVehicleSyncController;         // 235
    t.GetVehicleSyncType = PluginApi::GetVehicleSyncType;                     // 236
    t.IsVehicleStreamedForPlayer = PluginApi::IsVehicleStreamedForPlayer;     // 237
    t.SetVehicleWorld = PluginApi::SetVehicleWorld;                           // 238
    t.GetVehicleWorld = PluginApi::GetVehicleWorld;                           // 239
    t.GetVehicleModel = PluginApi::GetVehicleModel;                           // 240
    t.GetVehicleOccupant = PluginApi::GetVehicleOccupant;                     // 241
    t.RespawnVehicle = PluginApi::RespawnVehicle;                             // 242
    t.SetVehicleExtraByte = PluginApi::SetVehicleExtraByte;                   // 243
    t.GetVehicleExtraByte = PluginApi::GetVehicleExtraByte;                   // 244
    t.ExplodeVehicle = PluginApi::ExplodeVehicle;                             // 245
    t.IsVehicleWrecked = PluginApi::IsVehicleWrecked;                         // 246
    t.SetVehiclePosition = PluginApi::SetVehiclePosition;                     // 247
    t.GetVehiclePosition = PluginApi::GetVehiclePosition;                     // 248
    // Rotation takes four slots: setter, Euler setter, getter, Euler getter. The spawn rotation
    // repeats that order 18 slots later, so 249 corresponds to 267 and 252 to 270.
    t.SetVehicleRotation = PluginApi::SetVehicleRotation;                     // 249
    t.SetVehicleRotationEuler = PluginApi::SetVehicleRotationEuler;           // 250
    t.GetVehicleRotation = PluginApi::GetVehicleRotation;                     // 251
    t.GetVehicleRotationEuler = PluginApi::GetVehicleRotationEuler;           // 252
    // Four triplets of set, get and add fill 253 to 264, in the order plain, relative, turn and
    // relative turn. Triplet k, counted from 0, starts at 253 + 3k, so the turn speed, triplet 2,
    // starts at 259.
    t.SetVehicleSpeed = PluginApi::SetVehicleSpeed;                           // 253
    t.GetVehicleSpeed = PluginApi::GetVehicleSpeed;                           // 254
    t.AddVehicleSpeed = PluginApi::AddVehicleSpeed;                           // 255
    t.SetVehicleRelativeSpeed = PluginApi::SetVehicleRelativeSpeed;           // 256
    t.GetVehicleRelativeSpeed = PluginApi::GetVehicleRelativeSpeed;           // 257
    t.AddVehicleRelativeSpeed = PluginApi::AddVehicleRelativeSpeed;           // 258
    t.SetVehicleTurnSpeed = PluginApi::SetVehicleTurnSpeed;                   // 259
    t.GetVehicleTurnSpeed = PluginApi::GetVehicleTurnSpeed;                   // 260
    t.AddVehicleTurnSpeed = PluginApi::AddVehicleTurnSpeed;                   // 261
    t.SetVehicleRelativeTurnSpeed = PluginApi::SetVehicleRelativeTurnSpeed;   // 262
    t.GetVehicleRelativeTurnSpeed = PluginApi::GetVehicleRelativeTurnSpeed;   // 263
    t.AddVehicleRelativeTurnSpeed = PluginApi::AddVehicleRelativeTurnSpeed;   // 264
    // Pairs resume here, with the spawn rotation at 267 to 270 as a group of four between them.
    t.SetVehicleSpawnPosition = PluginApi::SetVehicleSpawnPosition;           // 265
    t.GetVehicleSpawnPosition = PluginApi::GetVehicleSpawnPosition;           // 266
    t.SetVehicleSpawnRotation = PluginApi::SetVehicleSpawnRotation;           // 267
    t.SetVehicleSpawnRotationEuler = PluginApi::SetVehicleSpawnRotationEuler; // 268
    t.GetVehicleSpawnRotation = PluginApi::GetVehicleSpawnRotation;           // 269
    t.GetVehicleSpawnRotationEuler = PluginApi::GetVehicleSpawnRotationEuler; // 270
    t.SetVehicleIdleRespawnTime = PluginApi::SetVehicleIdleRespawnTime;       // 271
    t.GetVehicleIdleRespawnTime = PluginApi::GetVehicleIdleRespawnTime;       // 272
    t.SetVehicleHealth = PluginApi::SetVehicleHealth;                         // 273
    t.GetVehicleHealth = PluginApi::GetVehicleHealth;                         // 274
    t.SetVehicleColours = PluginApi::SetVehicleColours;                       // 275
    t.GetVehicleColours = PluginApi::GetVehicleColours;                       // 276
    t.SetVehicleLocked = PluginApi::SetVehicleLocked;                         // 277
    // The reading half of this pair is named Is and not Get, as with the radio lock at 292.
    t.IsVehicleLocked = PluginApi::IsVehicleLocked;                           // 278
    t.SetVehicleDamagePart = PluginApi::SetVehicleDamagePart;                 // 279
    t.GetVehicleDamagePart = PluginApi::GetVehicleDamagePart;                 // 280
    // Three damage pairs with similar names follow one another: part at 279, upper part at 281 and
    // the whole value at 283.
    t.SetVehicleUpperDamagePart = PluginApi::SetVehicleUpperDamagePart;       // 281
    t.GetVehicleUpperDamagePart = PluginApi::GetVehicleUpperDamagePart;       // 282
    t.SetVehicleDamage = PluginApi::SetVehicleDamage;                         // 283
    t.GetVehicleDamage = PluginApi::GetVehicleDamage;                         // 284
    // Bit 1 comes before bit 0, so the slot number does not rise with the bit number here.
    t.SetVehicleFlagBit1 = PluginApi::SetVehicleFlagBit1;                     // 285
    t.GetVehicleFlagBit1 = PluginApi::GetVehicleFlagBit1;                     // 286
    t.SetVehicleFlagBit0 = PluginApi::SetVehicleFlagBit0;                     // 287
    t.GetVehicleFlagBit0 = PluginApi::GetVehicleFlagBit0;                     // 288
    t.SetVehicleRadio = PluginApi::SetVehicleRadio;                           // 289
    t.GetVehicleRadio = PluginApi::GetVehicleRadio;                           // 290
    t.SetVehicleRadioLocked = PluginApi::SetVehicleRadioLocked;               // 291
    t.IsVehicleRadioLocked = PluginApi::IsVehicleRadioLocked;                 // 292
    // For bit 2 the getter comes first, unlike bits 1 and 0 just above. Bit 3 is not in this block
    // but at 347 and 348, where the setter is first again.
    t.GetVehicleFlagBit2 = PluginApi::GetVehicleFlagBit2;                     // 293
    t.SetVehicleFlagBit2 = PluginApi::SetVehicleFlagBit2;                     // 294
    t.GetVehicleSyncFloats = PluginApi::GetVehicleSyncFloats;                 // 295

    // Vehicle handling rules (64-bit values)
    t.ResetAllHandlingRules = PluginApi::ResetAllHandlingRules;     // 296
    // Slots 297 to 301 query, set, get, reset one and reset several. The Inst functions repeat
    // this order five slots later, so SetHandlingRule at 298 has its counterpart at 303.
    t.IsHandlingRuleSet = PluginApi::IsHandlingRuleSet;             // 297
    t.SetHandlingRule = PluginApi::SetHandlingRule;                 // 298
    t.GetHandlingRule = PluginApi::GetHandlingRule;                 // 299
    t.ResetHandlingRule = PluginApi::ResetHandlingRule;             // 300
    t.ResetModelHandlingRules = PluginApi::ResetModelHandlingRules; // 301
    t.IsInstHandlingRuleSet = PluginApi::IsInstHandlingRuleSet;     // 302
    t.SetInstHandlingRule = PluginApi::SetInstHandlingRule;         // 303
    t.GetInstHandlingRule = PluginApi::GetInstHandlingRule;         // 304
    // This name and the next one differ only by the final s, yet they are different slots, 305 and
    // 306.
    t.ResetInstHandlingRule = PluginApi::ResetInstHandlingRule;     // 305
    t.ResetInstHandlingRules = PluginApi::ResetInstHandlingRules;   // 306

    // Pickups
    t.CreatePickup = PluginApi::CreatePickup;                           // 307
    // Create, delete, streaming query, world setter and world getter open this group in the same
    // order as the checkpoints at 350 and the spheres at 362.
    t.DeletePickup = PluginApi::DeletePickup;                           // 308
    t.IsPickupStreamedForPlayer = PluginApi::IsPickupStreamedForPlayer; // 309
    t.SetPickupWorld = PluginApi::SetPickupWorld;                       // 310
    t.GetPickupWorld = PluginApi::GetPickupWorld;                       // 311
    // The order inside the pairs changes within this group: alpha, automatic and position have the
    // reader first, at 312, 314 and 319, while the respawn time has its setter first, at 316.
    t.GetPickupAlpha = PluginApi::GetPickupAlpha;                       // 312
    t.SetPickupAlpha = PluginApi::SetPickupAlpha;                       // 313
    t.IsPickupAutomatic = PluginApi::IsPickupAutomatic;                 // 314
    t.SetPickupAutomatic = PluginApi::SetPickupAutomatic;               // 315
    t.SetPickupRespawnTime = PluginApi::SetPickupRespawnTime;           // 316
    t.GetPickupRespawnTime = PluginApi::GetPickupRespawnTime;           // 317
    t.RefreshPickup = PluginApi::RefreshPickup;                         // 318
    t.GetPickupPosition = PluginApi::GetPickupPosition;                 // 319
    t.SetPickupPosition = PluginApi::SetPickupPosition;                 // 320
    t.GetPickupModel = PluginApi::GetPickupModel;                       // 321
    t.GetPickupQuantity = PluginApi::GetPickupQuantity;                 // 322

    // Objects
    t.CreateObject = PluginApi::CreateObject;                           // 323
    t.DeleteObject = PluginApi::DeleteObject;                           // 324
    t.IsObjectStreamedForPlayer = PluginApi::IsObjectStreamedForPlayer; // 325
    // The model getter stands before the world pair here, so the world setter is the fifth slot of
    // the group and not the fourth as for pickups.
    t.GetObjectModel = PluginApi::GetObjectModel;                       // 326
    t.SetObjectWorld = PluginApi::SetObjectWorld;                       // 327
    t.GetObjectWorld = PluginApi::GetObjectWorld;                       // 328
    t.SetObjectAlpha = PluginApi::SetObjectAlpha;                       // 329
    t.GetObjectAlpha = PluginApi::GetObjectAlpha;                       // 330
    t.MoveObjectTo = PluginApi::MoveObjectTo;                           // 331
    // The To and By forms have neighbouring slots, both for moving and for rotating, and only that
    // last word tells them apart.
    t.MoveObjectBy = PluginApi::MoveObjectBy;                           // 332
    t.SetObjectPosition = PluginApi::SetObjectPosition;                 // 333
    t.GetObjectPosition = PluginApi::GetObjectPosition;                 // 334
    // Rotation has no slot named Set. The order is To, To with Euler angles, By, By with Euler
    // angles, and then the two getters at 339 and 340.
    t.RotateObjectTo = PluginApi::RotateObjectTo;                       // 335
    t.RotateObjectToEuler = PluginApi::RotateObjectToEuler;             // 336
    t.RotateObjectBy = PluginApi::RotateObjectBy;                       // 337
    t.RotateObjectByEuler = PluginApi::RotateObjectByEuler;             // 338
    t.GetObjectRotation = PluginApi::GetObjectRotation;                 // 339
    t.GetObjectRotationEuler = PluginApi::GetObjectRotationEuler;       // 340
    // Two pairs, with the setter of report bit n at 341 + 2n.
    t.SetObjectReportBit0 = PluginApi::SetObjectReportBit0;             // 341
    t.GetObjectReportBit0 = PluginApi::GetObjectReportBit0;             // 342
    t.SetObjectReportBit1 = PluginApi::SetObjectReportBit1;             // 343
    t.GetObjectReportBit1 = PluginApi::GetObjectReportBit1;             // 344

    // World option bit 15
    t.SetServerOptionBit15 = PluginApi::SetServerOptionBit15; // 345
    // The rule for world option bits 11 to 13 does not reach this pair: 47 + 2n would give 77 for
    // bit 15, and that slot is SetDeathMessages.
    t.GetServerOptionBit15 = PluginApi::GetServerOptionBit15; // 346

    // Vehicle flag bit 3
    t.SetVehicleFlagBit3 = PluginApi::SetVehicleFlagBit3; // 347
    // This pair is apart from the other vehicle flag bits, which are at 285 to 288 and at 293 and
    // 294.
    t.GetVehicleFlagBit3 = PluginApi::GetVehicleFlagBit3; // 348

    // Second unique id of a player
    t.GetPlayerUniqueIdV2 = PluginApi::GetPlayerUniqueIdV2; // 349

    // Checkpoints
    t.CreateCheckpoint = PluginApi::CreateCheckpoint;                                  // 350
    // A static member has no this pointer, so its address fits a plain function slot. The header
    // only announces the instantiation, so this address is resolved at link time from
    // functions_zones.cpp.
    t.DeleteCheckpoint = PluginApi::CheckpointSlots::Delete;                           // 351
    t.IsCheckpointStreamedForPlayer = PluginApi::CheckpointSlots::IsStreamedForPlayer; // 352
    t.SetCheckpointWorld = PluginApi::CheckpointSlots::SetWorld;                       // 353
    t.GetCheckpointWorld = PluginApi::CheckpointSlots::GetWorld;                       // 354
    // The colour functions are free functions and not members of CheckpointSlots, because a
    // checkpoint's colour takes an alpha that a sphere's does not.
    t.SetCheckpointColour = PluginApi::SetCheckpointColour;                            // 355
    t.GetCheckpointColour = PluginApi::GetCheckpointColour;                            // 356
    t.SetCheckpointPosition = PluginApi::CheckpointSlots::SetPosition;                 // 357
    t.GetCheckpointPosition = PluginApi::CheckpointSlots::GetPosition;                 // 358
    t.SetCheckpointRadius = PluginApi::CheckpointSlots::SetRadius;                     // 359
    // This is the one checkpoint slot that returns a float; the other eleven return int32_t.
    t.GetCheckpointRadius = PluginApi::CheckpointSlots::GetRadius;                     // 360
    t.GetCheckpointOwner = PluginApi::CheckpointSlots::GetOwner;                       // 361

    // Spheres
    t.CreateSphere = PluginApi::CreateSphere;                                  // 362
    // Each sphere slot is its checkpoint counterpart plus 12, so Delete goes from 351 to 363. The
    // shared members have the same types for both kinds, so writing CheckpointSlots here would
    // still compile and then act on the wrong pool.
    t.DeleteSphere = PluginApi::SphereSlots::Delete;                           // 363
    t.IsSphereStreamedForPlayer = PluginApi::SphereSlots::IsStreamedForPlayer; // 364
    t.SetSphereWorld = PluginApi::SphereSlots::SetWorld;                       // 365
    t.GetSphereWorld = PluginApi::SphereSlots::GetWorld;                       // 366
    // A mix-up with the checkpoint version is caught by the compiler here, as this one takes four
    // parameters and the other five.
    t.SetSphereColour = PluginApi::SetSphereColour;                            // 367
    t.GetSphereColour = PluginApi::GetSphereColour;                            // 368
    t.SetSpherePosition = PluginApi::SphereSlots::SetPosition;                 // 369
    t.GetSpherePosition = PluginApi::SphereSlots::GetPosition;                 // 370
    t.SetSphereRadius = PluginApi::SphereSlots::SetRadius;                     // 371
    t.GetSphereRadius = PluginApi::SphereSlots::GetRadius;                     // 372
    // The last slot: numbers 0 to 373 make 374 functions. A new one belongs after it, because
    // inserting a member in the middle of the struct would move the later slots for code already
    // compiled against the layout.
    t.GetSphereOwner = PluginApi::SphereSlots::GetOwner;                       // 373
}
