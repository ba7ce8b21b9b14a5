// The ServerFunctionTable in slot order. A slot whose subsystem is not built
// yet holds Unbuilt<failure value>: a function of the slot's exact type that
// writes nothing and returns what the slot returns when it cannot act (0, -1
// or 0.0; nothing for the slots without a result), so a plugin calling it
// early sees an ordinary failure rather than a crash.
#include <cstring>
#include <type_traits>

#include "core/pluginmanager.h"
#include "pluginapi/functions.h"

namespace
{
template <typename TFunction, auto nFailure> struct TUnbuilt;

template <auto nFailure, typename TResult, typename... TArgs> struct TUnbuilt<TResult (*)(TArgs...), nFailure>
{
    static TResult Call(TArgs...)
    {
        if constexpr (!std::is_void_v<TResult>)
            return static_cast<TResult>(nFailure);
    }
};

template <auto nFailure, typename TFunction> void Unbuilt(TFunction& pfnSlot)
{
    pfnSlot = &TUnbuilt<TFunction, nFailure>::Call;
}
}

void FillServerFunctionTable(ServerFunctionTable* pTable)
{
    ServerFunctionTable& t = *pTable;
    memset(&t, 0, sizeof(t));
    t.structSize = ORVX_SERVER_FUNCTION_TABLE_SIZE;

    // Version, plugin system, time, log, plugin commands, messages
    t.GetServerVersion = PluginApi::GetServerVersion;           // 0
    t.GetServerSettings = PluginApi::GetServerSettings;         // 1
    t.SetPluginExports = PluginApi::SetPluginExports;           // 2
    t.GetPluginCount = PluginApi::GetPluginCount;               // 3
    t.GetPluginInfo = PluginApi::GetPluginInfo;                 // 4
    t.FindPlugin = PluginApi::FindPlugin;                       // 5
    t.GetPluginExports = PluginApi::GetPluginExports;           // 6
    t.GetCurrentTime = PluginApi::GetCurrentTime;               // 7
    t.LogMessage = PluginApi::LogMessage;                       // 8
    t.SendPluginCommand = PluginApi::SendPluginCommand;         // 9
    t.SendColouredMessage = PluginApi::SendColouredMessage;     // 10
    t.SendStyledMessage = PluginApi::SendStyledMessage;         // 11

    // Server settings and control
    Unbuilt<0>(t.SetServerName);                                // 12
    Unbuilt<0>(t.GetServerName);                                // 13
    Unbuilt<0>(t.SetMaxPlayers);                                // 14
    Unbuilt<0>(t.GetMaxPlayers);                                // 15
    Unbuilt<0>(t.SetServerPassword);                            // 16
    Unbuilt<0>(t.GetServerPassword);                            // 17
    Unbuilt<0>(t.SetGameModeText);                              // 18
    Unbuilt<0>(t.GetGameModeText);                              // 19
    t.ShutdownServer = PluginApi::ShutdownServer;               // 20

    // World bounds and auxiliary settings
    Unbuilt<0>(t.SetWorldBounds);                               // 21
    Unbuilt<0>(t.GetWorldBounds);                               // 22
    Unbuilt<0>(t.SetAuxSettings);                               // 23
    Unbuilt<0>(t.GetAuxSettings);                               // 24

    // Game clock and game settings
    Unbuilt<0>(t.SetTimeRate);                                  // 25
    Unbuilt<0>(t.GetTimeRate);                                  // 26
    Unbuilt<0>(t.SetGameHour);                                  // 27
    Unbuilt<0>(t.GetGameHour);                                  // 28
    Unbuilt<0>(t.SetGameMinute);                                // 29
    Unbuilt<0>(t.GetGameMinute);                                // 30
    Unbuilt<0>(t.SetClockExtra);                                // 31
    Unbuilt<0>(t.GetClockExtra);                                // 32
    Unbuilt<0>(t.SetGameFloat1);                                // 33
    Unbuilt<0>(t.GetGameFloat1);                                // 34
    Unbuilt<0>(t.SetGameFloat2);                                // 35
    Unbuilt<0>(t.GetGameFloat2);                                // 36
    Unbuilt<0>(t.SetGameFloat3);                                // 37
    Unbuilt<0>(t.GetGameFloat3);                                // 38
    Unbuilt<0>(t.SetGameFloat4);                                // 39
    Unbuilt<0>(t.GetGameFloat4);                                // 40
    Unbuilt<0>(t.SetGameByte);                                  // 41
    Unbuilt<0>(t.GetGameByte);                                  // 42

    // Vehicle respawn height
    Unbuilt<0>(t.SetVehicleRespawnHeight);                      // 43
    Unbuilt<0>(t.GetVehicleRespawnHeight);                      // 44

    // World option bits (slot order 0..10, 14, 11, 12, 13; bit 15 is at 345)
    Unbuilt<0>(t.SetServerOptionBit0);                          // 45
    Unbuilt<0>(t.GetServerOptionBit0);                          // 46
    Unbuilt<0>(t.SetServerOptionBit1);                          // 47
    Unbuilt<0>(t.GetServerOptionBit1);                          // 48
    Unbuilt<0>(t.SetServerOptionBit2);                          // 49
    Unbuilt<0>(t.GetServerOptionBit2);                          // 50
    Unbuilt<0>(t.SetServerOptionBit3);                          // 51
    Unbuilt<0>(t.GetServerOptionBit3);                          // 52
    Unbuilt<0>(t.SetServerOptionBit4);                          // 53
    Unbuilt<0>(t.GetServerOptionBit4);                          // 54
    Unbuilt<0>(t.SetServerOptionBit5);                          // 55
    Unbuilt<0>(t.GetServerOptionBit5);                          // 56
    Unbuilt<0>(t.SetServerOptionBit6);                          // 57
    Unbuilt<0>(t.GetServerOptionBit6);                          // 58
    Unbuilt<0>(t.SetServerOptionBit7);                          // 59
    Unbuilt<0>(t.GetServerOptionBit7);                          // 60
    Unbuilt<0>(t.SetServerOptionBit8);                          // 61
    Unbuilt<0>(t.GetServerOptionBit8);                          // 62
    Unbuilt<0>(t.SetServerOptionBit9);                          // 63
    Unbuilt<0>(t.GetServerOptionBit9);                          // 64
    Unbuilt<0>(t.SetServerOptionBit10);                         // 65
    Unbuilt<0>(t.GetServerOptionBit10);                         // 66
    Unbuilt<0>(t.SetServerOptionBit14);                         // 67
    Unbuilt<0>(t.GetServerOptionBit14);                         // 68
    Unbuilt<0>(t.SetServerOptionBit11);                         // 69
    Unbuilt<0>(t.GetServerOptionBit11);                         // 70
    Unbuilt<0>(t.SetServerOptionBit12);                         // 71
    Unbuilt<0>(t.GetServerOptionBit12);                         // 72
    Unbuilt<0>(t.SetServerOptionBit13);                         // 73
    Unbuilt<0>(t.GetServerOptionBit13);                         // 74

    // Announcement switches and the default of player option bit 8
    Unbuilt<0>(t.SetJoinMessages);                              // 75
    Unbuilt<0>(t.GetJoinMessages);                              // 76
    Unbuilt<0>(t.SetDeathMessages);                             // 77
    Unbuilt<0>(t.GetDeathMessages);                             // 78
    Unbuilt<0>(t.SetDefaultPlayerOptionBit8);                   // 79
    Unbuilt<0>(t.GetDefaultPlayerOptionBit8);                   // 80

    // Explosions, sounds, world keys
    Unbuilt<0>(t.CreateExplosion);                              // 81
    Unbuilt<0>(t.PlaySound);                                    // 82
    Unbuilt<0>(t.AddWorldKey);                                  // 83
    Unbuilt<0>(t.RemoveWorldKey);                               // 84
    Unbuilt<0>(t.ClearWorldKeys);                               // 85

    // Weapon data overrides (64-bit values)
    Unbuilt<0>(t.SetWeaponDataField);                           // 86
    Unbuilt<0>(t.GetWeaponDataField);                           // 87
    Unbuilt<0>(t.ResetWeaponDataField);                         // 88
    Unbuilt<0>(t.IsWeaponDataFieldModified);                    // 89
    Unbuilt<0>(t.ResetWeaponDataFields);                        // 90
    Unbuilt<0>(t.ResetAllWeaponDataFields);                     // 91

    // Key binds
    Unbuilt<-1>(t.GetFreeKeyBindId);                            // 92
    Unbuilt<0>(t.GetKeyBindData);                               // 93
    Unbuilt<0>(t.RegisterKeyBind);                              // 94
    Unbuilt<0>(t.RemoveKeyBind);                                // 95
    Unbuilt<0>(t.RemoveAllKeyBinds);                            // 96

    // Map markers
    Unbuilt<-1>(t.AddMapMarker);                                // 97
    Unbuilt<0>(t.RemoveMapMarker);                              // 98
    Unbuilt<0>(t.GetMapMarkerInfo);                             // 99

    // Screen images (player id -1 addresses everybody)
    Unbuilt<-1>(t.AddScreenImage);                              // 100
    Unbuilt<0>(t.RemoveScreenImage);                            // 101
    Unbuilt<0>(t.ShowScreenImage);                              // 102
    Unbuilt<0>(t.HideScreenImage);                              // 103
    Unbuilt<0>(t.UpdateScreenImagePairA);                       // 104
    Unbuilt<0>(t.UpdateScreenImagePairB);                       // 105
    Unbuilt<0>(t.UpdateScreenImageFloat);                       // 106
    Unbuilt<0>(t.UpdateScreenImageByteA);                       // 107
    Unbuilt<0>(t.UpdateScreenImageByteB);                       // 108

    // Screen texts (player id -1 addresses everybody)
    Unbuilt<-1>(t.AddScreenText);                               // 109
    Unbuilt<0>(t.RemoveScreenText);                             // 110
    Unbuilt<0>(t.ShowScreenText);                               // 111
    Unbuilt<0>(t.HideScreenText);                               // 112
    Unbuilt<0>(t.UpdateScreenTextPair);                         // 113
    Unbuilt<0>(t.UpdateScreenTextValue);                        // 114
    Unbuilt<0>(t.UpdateScreenTextFlag);                         // 115

    // Radio streams
    Unbuilt<0>(t.AddRadioStream);                               // 116
    Unbuilt<0>(t.RemoveRadioStream);                            // 117

    // Player classes and the class-selection scene
    Unbuilt<0>(t.SetUseClasses);                                // 118
    Unbuilt<0>(t.GetUseClasses);                                // 119
    Unbuilt<0>(t.GetPlayerClassIndex);                          // 120
    Unbuilt<-1>(t.AddPlayerClass);                              // 121
    Unbuilt<0>(t.SetClassSelectPlayerPos);                      // 122
    Unbuilt<0>(t.SetClassSelectCameraPos);                      // 123
    Unbuilt<0>(t.SetClassSelectCameraLookAt);                   // 124

    // Players: administration, address, lookup
    t.IsPlayerAdmin = PluginApi::IsPlayerAdmin;                 // 125
    t.SetPlayerAdmin = PluginApi::SetPlayerAdmin;               // 126
    t.GetPlayerIP = PluginApi::GetPlayerIP;                     // 127
    t.KickPlayer = PluginApi::KickPlayer;                       // 128
    t.BanPlayer = PluginApi::BanPlayer;                         // 129
    t.BanIP = PluginApi::BanIP;                                 // 130
    t.UnbanIP = PluginApi::UnbanIP;                             // 131
    t.IsIPBanned = PluginApi::IsIPBanned;                       // 132
    t.GetPlayerIdFromName = PluginApi::GetPlayerIdFromName;     // 133

    // Players: presence, worlds, identity
    t.IsPlayerConnected = PluginApi::IsPlayerConnected;         // 134
    Unbuilt<0>(t.IsPlayerSpawned);                              // 135
    Unbuilt<0>(t.IsPlayerStreamedForPlayer);                    // 136
    Unbuilt<0>(t.GetPlayerKey);                                 // 137
    Unbuilt<0>(t.SetPlayerWorld);                               // 138
    Unbuilt<0>(t.GetPlayerWorld);                               // 139
    Unbuilt<0>(t.SetPlayerSecondaryWorld);                      // 140
    Unbuilt<0>(t.GetPlayerSecondaryWorld);                      // 141
    Unbuilt<0>(t.GetPlayerPrivateWorld);                        // 142
    Unbuilt<0>(t.IsPlayerInWorld);                              // 143
    Unbuilt<0>(t.GetPlayerState);                               // 144
    Unbuilt<0>(t.GetPlayerName);                                // 145
    Unbuilt<0>(t.SetPlayerName);                                // 146

    // Players: appearance, spawning, money, score
    Unbuilt<0>(t.SetPlayerSkin);                                // 147
    Unbuilt<0>(t.GetPlayerSkin);                                // 148
    Unbuilt<0>(t.SetPlayerTeam);                                // 149
    Unbuilt<0>(t.GetPlayerTeam);                                // 150
    Unbuilt<0>(t.SetPlayerColour);                              // 151
    Unbuilt<-1>(t.GetPlayerColour);                             // 152
    Unbuilt<0>(t.SpawnPlayer);                                  // 153
    Unbuilt<0>(t.ForcePlayerClassSelection);                    // 154
    Unbuilt<0>(t.ForceAllClassSelection);                       // 155
    Unbuilt<0>(t.GivePlayerMoney);                              // 156
    Unbuilt<0>(t.SetPlayerMoney);                               // 157
    Unbuilt<0>(t.GetPlayerMoney);                               // 158
    Unbuilt<0>(t.SetPlayerScore);                               // 159
    Unbuilt<0>(t.GetPlayerScore);                               // 160

    // Players: connection and client data
    Unbuilt<-1>(t.GetPlayerPing);                               // 161
    Unbuilt<0>(t.GetPlayerClientFlag);                          // 162
    Unbuilt<0>(t.GetPlayerClientDouble);                        // 163
    Unbuilt<0>(t.GetPlayerUniqueIdV1);                          // 164
    Unbuilt<0>(t.GetPlayerScriptByte);                          // 165

    // Players: health, armour, option byte, movement, alpha
    Unbuilt<0>(t.SetPlayerHealth);                              // 166
    Unbuilt<0>(t.GetPlayerHealth);                              // 167
    Unbuilt<0>(t.SetPlayerArmour);                              // 168
    Unbuilt<0>(t.GetPlayerArmour);                              // 169
    Unbuilt<0>(t.SetPlayerOptionByte);                          // 170
    Unbuilt<0>(t.GetPlayerOptionByte);                          // 171
    Unbuilt<0>(t.SetPlayerPosition);                            // 172
    Unbuilt<0>(t.GetPlayerPosition);                            // 173
    Unbuilt<0>(t.SetPlayerSpeed);                               // 174
    Unbuilt<0>(t.GetPlayerSpeed);                               // 175
    Unbuilt<0>(t.AddPlayerSpeed);                               // 176
    Unbuilt<0>(t.SetPlayerHeading);                             // 177
    Unbuilt<0>(t.GetPlayerHeading);                             // 178
    Unbuilt<0>(t.SetPlayerAlpha);                               // 179
    Unbuilt<0>(t.GetPlayerAlpha);                               // 180

    // Players: last sync values
    Unbuilt<0>(t.GetPlayerOnFootFlag0);                         // 181
    Unbuilt<0>(t.GetPlayerOnFootFlag1);                         // 182
    Unbuilt<-1>(t.GetPlayerOnFootCode);                         // 183
    Unbuilt<-1>(t.GetPlayerKeys);                               // 184
    Unbuilt<0>(t.GetPlayerAimDirection);                        // 185
    Unbuilt<0>(t.GetPlayerAimPosition);                         // 186

    // Players: vehicle seat
    Unbuilt<0>(t.PutPlayerInVehicle);                           // 187
    Unbuilt<0>(t.RemovePlayerFromVehicle);                      // 188
    Unbuilt<0>(t.IsPlayerInVehicle);                            // 189
    Unbuilt<-1>(t.GetPlayerVehicleSeat);                        // 190
    Unbuilt<0>(t.GetPlayerVehicleId);                           // 191

    // Players: option flags
    Unbuilt<0>(t.SetPlayerOptionBit0);                          // 192
    Unbuilt<0>(t.GetPlayerOptionBit0);                          // 193
    Unbuilt<0>(t.SetPlayerOptionBit1);                          // 194
    Unbuilt<0>(t.GetPlayerOptionBit1);                          // 195
    Unbuilt<0>(t.SetPlayerOptionBit2);                          // 196
    Unbuilt<0>(t.GetPlayerOptionBit2);                          // 197
    Unbuilt<0>(t.SetPlayerOptionBit3);                          // 198
    Unbuilt<0>(t.GetPlayerOptionBit3);                          // 199
    Unbuilt<0>(t.SetPlayerOptionBit4);                          // 200
    Unbuilt<0>(t.GetPlayerOptionBit4);                          // 201
    Unbuilt<0>(t.SetPlayerOptionBit5);                          // 202
    Unbuilt<0>(t.GetPlayerOptionBit5);                          // 203
    Unbuilt<0>(t.SetPlayerOptionBit6);                          // 204
    Unbuilt<0>(t.GetPlayerOptionBit6);                          // 205
    Unbuilt<0>(t.SetPlayerOptionBit12);                         // 206
    Unbuilt<0>(t.GetPlayerOptionBit12);                         // 207
    Unbuilt<0>(t.SetPlayerOptionBit8);                          // 208
    Unbuilt<0>(t.GetPlayerOptionBit8);                          // 209
    Unbuilt<0>(t.SetPlayerOptionBit7);                          // 210
    Unbuilt<0>(t.GetPlayerOptionBit7);                          // 211

    // Players: weapons
    Unbuilt<0>(t.GivePlayerWeapon);                             // 212
    Unbuilt<0>(t.SetPlayerWeapon);                              // 213
    Unbuilt<0>(t.GetPlayerWeapon);                              // 214
    Unbuilt<0>(t.GetPlayerWeaponAmmo);                          // 215
    Unbuilt<0>(t.SetPlayerWeaponSlot);                          // 216
    Unbuilt<0>(t.GetPlayerWeaponSlot);                          // 217
    Unbuilt<0>(t.GetPlayerSlotWeapon);                          // 218
    Unbuilt<0>(t.GetPlayerSlotAmmo);                            // 219
    Unbuilt<0>(t.RemovePlayerWeapon);                           // 220
    Unbuilt<0>(t.ClearPlayerWeapons);                           // 221

    // Players: camera, relayed event, script byte, surroundings, spectating, redirect
    Unbuilt<0>(t.SetPlayerCamera);                              // 222
    Unbuilt<0>(t.RestorePlayerCamera);                          // 223
    Unbuilt<0>(t.IsPlayerCameraControlled);                     // 224
    Unbuilt<0>(t.SendPlayerEvent167);                           // 225
    Unbuilt<0>(t.SetPlayerScriptByte);                          // 226
    Unbuilt<-1>(t.GetPlayerSurfVehicle);                        // 227
    Unbuilt<-1>(t.GetPlayerSurfObject);                         // 228
    Unbuilt<0>(t.IsPlayerAway);                                 // 229
    Unbuilt<0>(t.GetPlayerSpectateTarget);                      // 230
    Unbuilt<0>(t.SetPlayerSpectateTarget);                      // 231
    Unbuilt<0>(t.RedirectPlayer);                               // 232

    // Vehicles
    Unbuilt<0>(t.CreateVehicle);                                // 233
    Unbuilt<0>(t.DeleteVehicle);                                // 234
    Unbuilt<-1>(t.GetVehicleSyncController);                    // 235
    Unbuilt<-1>(t.GetVehicleSyncType);                          // 236
    Unbuilt<0>(t.IsVehicleStreamedForPlayer);                   // 237
    Unbuilt<0>(t.SetVehicleWorld);                              // 238
    Unbuilt<-1>(t.GetVehicleWorld);                             // 239
    Unbuilt<0>(t.GetVehicleModel);                              // 240
    Unbuilt<-1>(t.GetVehicleOccupant);                          // 241
    Unbuilt<0>(t.RespawnVehicle);                               // 242
    Unbuilt<0>(t.SetVehicleExtraByte);                          // 243
    Unbuilt<0>(t.GetVehicleExtraByte);                          // 244
    Unbuilt<0>(t.ExplodeVehicle);                               // 245
    Unbuilt<0>(t.IsVehicleWrecked);                             // 246
    Unbuilt<0>(t.SetVehiclePosition);                           // 247
    Unbuilt<0>(t.GetVehiclePosition);                           // 248
    Unbuilt<0>(t.SetVehicleRotation);                           // 249
    Unbuilt<0>(t.SetVehicleRotationEuler);                      // 250
    Unbuilt<0>(t.GetVehicleRotation);                           // 251
    Unbuilt<0>(t.GetVehicleRotationEuler);                      // 252
    Unbuilt<0>(t.SetVehicleSpeed);                              // 253
    Unbuilt<0>(t.GetVehicleSpeed);                              // 254
    Unbuilt<0>(t.AddVehicleSpeed);                              // 255
    Unbuilt<0>(t.SetVehicleRelativeSpeed);                      // 256
    Unbuilt<0>(t.GetVehicleRelativeSpeed);                      // 257
    Unbuilt<0>(t.AddVehicleRelativeSpeed);                      // 258
    Unbuilt<0>(t.SetVehicleTurnSpeed);                          // 259
    Unbuilt<0>(t.GetVehicleTurnSpeed);                          // 260
    Unbuilt<0>(t.AddVehicleTurnSpeed);                          // 261
    Unbuilt<0>(t.SetVehicleRelativeTurnSpeed);                  // 262
    Unbuilt<0>(t.GetVehicleRelativeTurnSpeed);                  // 263
    Unbuilt<0>(t.AddVehicleRelativeTurnSpeed);                  // 264
    Unbuilt<0>(t.SetVehicleSpawnPosition);                      // 265
    Unbuilt<0>(t.GetVehicleSpawnPosition);                      // 266
    Unbuilt<0>(t.SetVehicleSpawnRotation);                      // 267
    Unbuilt<0>(t.SetVehicleSpawnRotationEuler);                 // 268
    Unbuilt<0>(t.GetVehicleSpawnRotation);                      // 269
    Unbuilt<0>(t.GetVehicleSpawnRotationEuler);                 // 270
    Unbuilt<0>(t.SetVehicleIdleRespawnTime);                    // 271
    Unbuilt<0>(t.GetVehicleIdleRespawnTime);                    // 272
    Unbuilt<0>(t.SetVehicleHealth);                             // 273
    Unbuilt<0>(t.GetVehicleHealth);                             // 274
    Unbuilt<0>(t.SetVehicleColours);                            // 275
    Unbuilt<0>(t.GetVehicleColours);                            // 276
    Unbuilt<0>(t.SetVehicleLocked);                             // 277
    Unbuilt<0>(t.IsVehicleLocked);                              // 278
    Unbuilt<0>(t.SetVehicleDamagePart);                         // 279
    Unbuilt<0>(t.GetVehicleDamagePart);                         // 280
    Unbuilt<0>(t.SetVehicleUpperDamagePart);                    // 281
    Unbuilt<0>(t.GetVehicleUpperDamagePart);                    // 282
    Unbuilt<0>(t.SetVehicleDamage);                             // 283
    Unbuilt<0>(t.GetVehicleDamage);                             // 284
    Unbuilt<0>(t.SetVehicleFlagBit1);                           // 285
    Unbuilt<0>(t.GetVehicleFlagBit1);                           // 286
    Unbuilt<0>(t.SetVehicleFlagBit0);                           // 287
    Unbuilt<0>(t.GetVehicleFlagBit0);                           // 288
    Unbuilt<0>(t.SetVehicleRadio);                              // 289
    Unbuilt<-1>(t.GetVehicleRadio);                             // 290
    Unbuilt<0>(t.SetVehicleRadioLocked);                        // 291
    Unbuilt<0>(t.IsVehicleRadioLocked);                         // 292
    Unbuilt<-1>(t.GetVehicleFlagBit2);                          // 293
    Unbuilt<0>(t.SetVehicleFlagBit2);                           // 294
    Unbuilt<0>(t.GetVehicleSyncFloats);                         // 295

    // Vehicle handling rules (64-bit values)
    Unbuilt<0>(t.ResetAllHandlingRules);                        // 296
    Unbuilt<0>(t.IsHandlingRuleSet);                            // 297
    Unbuilt<0>(t.SetHandlingRule);                              // 298
    Unbuilt<0>(t.GetHandlingRule);                              // 299
    Unbuilt<0>(t.ResetHandlingRule);                            // 300
    Unbuilt<0>(t.ResetModelHandlingRules);                      // 301
    Unbuilt<0>(t.IsInstHandlingRuleSet);                        // 302
    Unbuilt<0>(t.SetInstHandlingRule);                          // 303
    Unbuilt<0>(t.GetInstHandlingRule);                          // 304
    Unbuilt<0>(t.ResetInstHandlingRule);                        // 305
    Unbuilt<0>(t.ResetInstHandlingRules);                       // 306

    // Pickups
    Unbuilt<-1>(t.CreatePickup);                                // 307
    Unbuilt<0>(t.DeletePickup);                                 // 308
    Unbuilt<0>(t.IsPickupStreamedForPlayer);                    // 309
    Unbuilt<0>(t.SetPickupWorld);                               // 310
    Unbuilt<-1>(t.GetPickupWorld);                              // 311
    Unbuilt<0>(t.GetPickupAlpha);                               // 312
    Unbuilt<0>(t.SetPickupAlpha);                               // 313
    Unbuilt<0>(t.IsPickupAutomatic);                            // 314
    Unbuilt<0>(t.SetPickupAutomatic);                           // 315
    Unbuilt<0>(t.SetPickupRespawnTime);                         // 316
    Unbuilt<-1>(t.GetPickupRespawnTime);                        // 317
    Unbuilt<0>(t.RefreshPickup);                                // 318
    Unbuilt<0>(t.GetPickupPosition);                            // 319
    Unbuilt<0>(t.SetPickupPosition);                            // 320
    Unbuilt<0>(t.GetPickupModel);                               // 321
    Unbuilt<0>(t.GetPickupQuantity);                            // 322

    // Objects
    Unbuilt<-1>(t.CreateObject);                                // 323
    Unbuilt<0>(t.DeleteObject);                                 // 324
    Unbuilt<0>(t.IsObjectStreamedForPlayer);                    // 325
    Unbuilt<0>(t.GetObjectModel);                               // 326
    Unbuilt<0>(t.SetObjectWorld);                               // 327
    Unbuilt<-1>(t.GetObjectWorld);                              // 328
    Unbuilt<0>(t.SetObjectAlpha);                               // 329
    Unbuilt<0>(t.GetObjectAlpha);                               // 330
    Unbuilt<0>(t.MoveObjectTo);                                 // 331
    Unbuilt<0>(t.MoveObjectBy);                                 // 332
    Unbuilt<0>(t.SetObjectPosition);                            // 333
    Unbuilt<0>(t.GetObjectPosition);                            // 334
    Unbuilt<0>(t.RotateObjectTo);                               // 335
    Unbuilt<0>(t.RotateObjectToEuler);                          // 336
    Unbuilt<0>(t.RotateObjectBy);                               // 337
    Unbuilt<0>(t.RotateObjectByEuler);                          // 338
    Unbuilt<0>(t.GetObjectRotation);                            // 339
    Unbuilt<0>(t.GetObjectRotationEuler);                       // 340
    Unbuilt<0>(t.SetObjectReportBit0);                          // 341
    Unbuilt<0>(t.GetObjectReportBit0);                          // 342
    Unbuilt<0>(t.SetObjectReportBit1);                          // 343
    Unbuilt<0>(t.GetObjectReportBit1);                          // 344

    // World option bit 15
    Unbuilt<0>(t.SetServerOptionBit15);                         // 345
    Unbuilt<0>(t.GetServerOptionBit15);                         // 346

    // Vehicle flag bit 3
    Unbuilt<0>(t.SetVehicleFlagBit3);                           // 347
    Unbuilt<0>(t.GetVehicleFlagBit3);                           // 348

    // Second unique id of a player
    Unbuilt<0>(t.GetPlayerUniqueIdV2);                          // 349

    // Checkpoints
    Unbuilt<-1>(t.CreateCheckpoint);                            // 350
    Unbuilt<0>(t.DeleteCheckpoint);                             // 351
    Unbuilt<0>(t.IsCheckpointStreamedForPlayer);                // 352
    Unbuilt<0>(t.SetCheckpointWorld);                           // 353
    Unbuilt<-1>(t.GetCheckpointWorld);                          // 354
    Unbuilt<0>(t.SetCheckpointColour);                          // 355
    Unbuilt<0>(t.GetCheckpointColour);                          // 356
    Unbuilt<0>(t.SetCheckpointPosition);                        // 357
    Unbuilt<0>(t.GetCheckpointPosition);                        // 358
    Unbuilt<0>(t.SetCheckpointRadius);                          // 359
    Unbuilt<0>(t.GetCheckpointRadius);                          // 360
    Unbuilt<-1>(t.GetCheckpointOwner);                          // 361

    // Spheres
    Unbuilt<-1>(t.CreateSphere);                                // 362
    Unbuilt<0>(t.DeleteSphere);                                 // 363
    Unbuilt<0>(t.IsSphereStreamedForPlayer);                    // 364
    Unbuilt<0>(t.SetSphereWorld);                               // 365
    Unbuilt<-1>(t.GetSphereWorld);                              // 366
    Unbuilt<0>(t.SetSphereColour);                              // 367
    Unbuilt<0>(t.GetSphereColour);                              // 368
    Unbuilt<0>(t.SetSpherePosition);                            // 369
    Unbuilt<0>(t.GetSpherePosition);                            // 370
    Unbuilt<0>(t.SetSphereRadius);                              // 371
    Unbuilt<0>(t.GetSphereRadius);                              // 372
    Unbuilt<-1>(t.GetSphereOwner);                              // 373
}
