/*
 * Names the numbers that both ends of the connection must agree on: framing bytes, message ids,
 * join constants, reason codes and ordering channels. The first byte of a game message shows its
 * form: 134 to 144 leads a two-byte id, while 145 to 255 is a whole id by itself. Ids are grouped
 * by direction and subject, and the two directions reuse the same numbers, so a number has a
 * meaning only together with its direction. Changing a value breaks every peer built with the old
 * one.
 */
#pragma once

#include <cstdint>

// Message identifiers and framing constants shared by the server and the test client.

namespace Protocol
{
// RakNet's own identifiers that the framing cares about.
constexpr int ID_RAKNET_NEW_INCOMING_CONNECTION = 19;
// The remote side closed the connection on purpose; ID_RAKNET_CONNECTION_LOST is the case where it
// stopped responding.
constexpr int ID_RAKNET_DISCONNECTION_NOTIFICATION = 21;
constexpr int ID_RAKNET_CONNECTION_LOST = 22;
// The header precedes the message id, so in a timestamped packet the id starts at byte 9 instead
// of byte 0.
constexpr int ID_RAKNET_TIMESTAMP = 27;

// A timestamp header is one byte 27 and eight bytes of time.
constexpr int TIMESTAMP_HEADER_SIZE = 9;

// Game messages start here; ids 256 and up travel as two bytes, the lead
// byte being 133 + (id >> 8).
constexpr int FIRST_GAME_MESSAGE_ID = 145;
// The highest id with a handler slot. It is above 255, so it travels as two bytes: 133 + (344 >>
// 8) = 134, then 344 & 255 = 88.
constexpr int LAST_HANDLED_MESSAGE_ID = 344;
// Both ends are included: 344 - 145 + 1 = 200. The handler array in CNetServer is declared with a
// literal 200, so the two have to change together.
constexpr int HANDLER_COUNT = LAST_HANDLED_MESSAGE_ID - FIRST_GAME_MESSAGE_ID + 1;
// The smallest two-byte id, 256, has 256 >> 8 = 1 and so leads with 134, which is
// FIRST_TWO_BYTE_LEAD.
constexpr int TWO_BYTE_ID_BIAS = 133;
constexpr int FIRST_TWO_BYTE_LEAD = 134;
// One below FIRST_GAME_MESSAGE_ID, so a lead byte can't be mistaken for a one-byte id. It stands
// for id >> 8 = 11, which leaves room for ids up to 3071.
constexpr int LAST_TWO_BYTE_LEAD = 144;

// Internal messages, never accepted from the wire.
constexpr int ID_CONNECTION_CLOSED = 145;
// Together with ID_CONNECTION_CLOSED this takes the first two game numbers, so the client's own
// messages start at 147.
constexpr int ID_CONNECTION_OPENED = 146;
// Shares 256 with ID_SERVER_REDIRECT. The two don't clash because this one is raised inside the
// server and the other is sent to clients.
constexpr int ID_FILE_PUSHES_COMPLETE = 256;

// Join handshake.
constexpr uint32_t JOIN_HANDSHAKE_CONSTANT = 0x3C1F8E2D;
// Lies inside the range from MIN_CLIENT_VERSION to MAX_CLIENT_VERSION; keep it there when any of
// the three moves.
constexpr uint32_t SERVER_VERSION = 66215;
constexpr uint32_t MIN_CLIENT_VERSION = 66210;
constexpr uint32_t MAX_CLIENT_VERSION = 66219;
// Equal to SQueryData::MAX_NAME_LENGTH, so a name of the full 24 bytes also fits the
// server-browser player list uncut. Raising only this one would shorten names there.
constexpr int MAX_JOIN_NAME_LENGTH = 24;

// One byte wide, with each value written out so that adding a reason doesn't renumber the others.
// No reason is 0, and 7 is followed directly by 8 for the missing unique id.
enum EJoinRefusalReason : uint8_t
{
    JOIN_REFUSED_WRONG_MAGIC = 1,
    JOIN_REFUSED_OLD_VERSION = 2,
    JOIN_REFUSED_NEW_VERSION = 3,
    JOIN_REFUSED_BAD_NAME = 4,
    JOIN_REFUSED_NAME_IN_USE = 5,
    JOIN_REFUSED_ERROR = 6,
    JOIN_REFUSED_LOGIN_FAILED = 7,
    JOIN_REFUSED_NO_UNIQUE_ID = 8
};

// Unlike the join refusals, 0 is a real reason here (a timeout), so it can't double as "no
// reason".
enum EDisconnectReason : uint8_t
{
    DISCONNECT_TIMEOUT = 0,
    DISCONNECT_QUIT = 1,
    DISCONNECT_KICKED = 2,
    DISCONNECT_CRASHED = 3,
    DISCONNECT_CHEATING = 4
};

// Client to server. The sync ids and 168, 169 carry the relays to viewers
// under the same numbers.
constexpr int ID_PLAYER_ONFOOT_SYNC = 147;
constexpr int ID_PLAYER_AIM_SYNC = 148;
constexpr int ID_PLAYER_DRIVER_SYNC = 149;
constexpr int ID_PLAYER_PASSENGER_SYNC = 150;
constexpr int ID_VEHICLE_UNOCCUPIED_SYNC = 151;
constexpr int ID_JOIN_REQUEST = 152;
constexpr int ID_PLAYER_QUIT = 153;
constexpr int ID_CLIENT_DATA = 154;
constexpr int ID_CLIENT_FLAG_ON = 155;
constexpr int ID_CLIENT_FLAG_OFF = 156;
constexpr int ID_PLAYER_LIST_REQUEST = 157;
constexpr int ID_ADMIN_LOGIN = 158;
constexpr int ID_ADMIN_KICK = 159;
constexpr int ID_ADMIN_BAN = 160;
constexpr int ID_CHAT_SEND = 161;
constexpr int ID_PRIVATE_MESSAGE_SEND = 162;
constexpr int ID_PLAYER_COMMAND = 163;
constexpr int ID_CLASS_REQUEST = 164;
constexpr int ID_SPAWN_REQUEST = 165;
constexpr int ID_PLAYER_SPAWNED = 166;
constexpr int ID_DEATH_REPORT = 167;
constexpr int ID_PLAYER_BYTE_PAIR_RELAY = 168;
// This and 168 keep their numbers when relayed to viewers, which is why the server-to-client list
// below goes from 167 straight to 170.
constexpr int ID_PLAYER_VALUE_RELAY = 169;
constexpr int ID_VEHICLE_ENTRY_REQUEST = 170;
constexpr int ID_VEHICLE_ENTRY_END = 171;
constexpr int ID_PLAYER_BYTE_TRIPLE = 172;
constexpr int ID_SHOT_REPORT = 173;
constexpr int ID_PROJECTILE_LAUNCH = 174;
constexpr int ID_PROJECTILE_EXPLODE = 175;
constexpr int ID_WEAPON_REMOVED = 176;
constexpr int ID_PICKUP_CLAIM = 177;
constexpr int ID_VEHICLE_EXPLODED = 178;
constexpr int ID_VEHICLE_FLAG_REPORT = 179;
constexpr int ID_VEHICLE_RADIO_CHANGE = 180;
constexpr int ID_OBJECT_SHOT_REPORT = 181;
constexpr int ID_OBJECT_TOUCH_REPORT = 182;
constexpr int ID_KEY_BIND_REPORT = 183;
constexpr int ID_FILE_REQUEST = 184;
constexpr int ID_CLIENT_DOUBLE_REPORT = 185;
constexpr int ID_CHECKPOINT_REPORT = 186;
constexpr int ID_SPHERE_REPORT = 187;

// Server to client.
constexpr int ID_PLAYER_JOINED = 152;
// The same number as ID_PLAYER_QUIT: 153 is a quit when a client sends it and a departure notice
// when the server does.
constexpr int ID_PLAYER_LEFT = 153;
constexpr int ID_PLAYER_NAME_CHANGE = 154;
constexpr int ID_PLAYER_DEATH = 155;
constexpr int ID_PLAYER_STREAM_IN = 156;
constexpr int ID_PLAYER_STREAM_OUT = 157;
constexpr int ID_PLAYER_TEAM = 158;
constexpr int ID_PLAYER_SKIN = 159;
constexpr int ID_PLAYER_COLOUR = 160;
constexpr int ID_PLAYER_ALPHA = 161;
// 162 is not free: it is ID_PLAYER_ENTERING_VEHICLE, listed with the vehicle messages.
constexpr int ID_VEHICLE_ENTRY_REFUSED = 163;
constexpr int ID_PLAYER_BYTE_TRIPLE_RELAY = 164;
constexpr int ID_REMOTE_PLAYER_OPTIONS = 166;
constexpr int ID_PLAYER_BYTE_PAIR = 167;
constexpr int ID_GAME_SETTINGS = 170;
constexpr int ID_GAME_CLOCK = 171;
constexpr int ID_AUX_SETTINGS = 172;
constexpr int ID_SERVER_NAME = 173;
constexpr int ID_JOIN_INFO = 174;
constexpr int ID_JOIN_REFUSED = 175;
constexpr int ID_SPECTATE_TARGET = 176;
constexpr int ID_REQUEST_PROCESSED = 177;
constexpr int ID_KICK_BAN_NOTICE = 178;
constexpr int ID_PLAYER_HEALTH = 179;
constexpr int ID_PLAYER_ARMOUR = 180;
constexpr int ID_PLAYER_SPAWN = 181;
constexpr int ID_FORCE_CLASS_SELECTION = 182;
constexpr int ID_PLAYER_MONEY = 183;
constexpr int ID_PLAYER_POSITION = 184;
constexpr int ID_PLAYER_SPEED = 185;
constexpr int ID_PLAYER_SPEED_ADD = 186;
constexpr int ID_PLAYER_HEADING = 187;
constexpr int ID_PLAYER_SCRIPT_BYTE = 188;
constexpr int ID_PLAYER_WEAPONS_CLEAR = 189;
constexpr int ID_PLAYER_WEAPON_SLOT = 190;
constexpr int ID_PLAYER_WEAPON_SET = 191;
constexpr int ID_PLAYER_WEAPON_REMOVE = 192;
constexpr int ID_PLAYER_OPTIONS = 193;
constexpr int ID_PLAYER_CAMERA = 194;
constexpr int ID_PLAYER_CAMERA_RESTORE = 195;
constexpr int ID_PLAYER_LIST = 196;
constexpr int ID_RADAR_POSITIONS = 197;
constexpr int ID_PLAYER_SHOT = 198;
constexpr int ID_PLAYER_PROJECTILE = 199;
constexpr int ID_EXPLOSION = 200;
constexpr int ID_SOUND = 201;
constexpr int ID_SERVER_MESSAGE = 202;
constexpr int ID_STYLED_MESSAGE = 203;
constexpr int ID_CHAT_MESSAGE = 204;
constexpr int ID_PRIVATE_MESSAGE = 205;
constexpr int ID_WORLD_KEY_SET = 219;
// The first id that needs two bytes: it goes out as 134 followed by 0.
constexpr int ID_SERVER_REDIRECT = 256;

// Scripted content.
constexpr int ID_KEY_BINDS = 221;
constexpr int ID_WEAPON_DATA = 222;
constexpr int ID_MAP_MARKER_SHOW = 223;
constexpr int ID_MAP_MARKER_HIDE = 224;
constexpr int ID_RADIO_STREAM = 225;
constexpr int ID_SCREEN_IMAGE_SHOW = 226;
constexpr int ID_SCREEN_IMAGE_HIDE = 227;
constexpr int ID_SCREEN_IMAGE_PAIR_A = 228;
constexpr int ID_SCREEN_IMAGE_PAIR_B = 229;
constexpr int ID_SCREEN_IMAGE_FLOAT = 230;
constexpr int ID_SCREEN_IMAGE_BYTE_A = 231;
// A screen text's flag update travels under this id too.
constexpr int ID_SCREEN_IMAGE_BYTE_B = 232;
constexpr int ID_SCREEN_TEXT_SHOW = 233;
constexpr int ID_SCREEN_TEXT_HIDE = 234;
constexpr int ID_SCREEN_TEXT_PAIR = 235;
constexpr int ID_SCREEN_TEXT_VALUE = 236;

// Vehicles, server to client.
constexpr int ID_PLAYER_ENTERING_VEHICLE = 162;
// Fills the place between ID_WORLD_KEY_SET (219) and ID_KEY_BINDS (221). Since the lists follow
// subjects and not numbers, check all the server-to-client groups before taking a number.
constexpr int ID_HANDLING_RULES = 220;
constexpr int ID_VEHICLE_STREAM_IN = 238;
constexpr int ID_VEHICLE_STREAM_OUT = 239;
constexpr int ID_VEHICLE_POSITION = 240;
constexpr int ID_VEHICLE_ROTATION = 241;
constexpr int ID_VEHICLE_COLOURS = 242;
constexpr int ID_VEHICLE_SPEED = 243;
constexpr int ID_VEHICLE_SPEED_ADD = 244;
constexpr int ID_VEHICLE_RELATIVE_SPEED_ADD = 245;
constexpr int ID_VEHICLE_TURN_SPEED = 246;
constexpr int ID_VEHICLE_TURN_SPEED_ADD = 247;
constexpr int ID_VEHICLE_RELATIVE_TURN_SPEED_ADD = 248;
constexpr int ID_VEHICLE_HEALTH = 249;
constexpr int ID_VEHICLE_DAMAGE = 250;
constexpr int ID_VEHICLE_FLAGS = 251;
constexpr int ID_VEHICLE_SYNC_LOST = 252;
constexpr int ID_VEHICLE_SYNC_GAINED = 253;
constexpr int ID_VEHICLE_EXPLODE = 254;
// 255 is the last id that fits in one byte; whatever comes after it needs the two-byte form.
constexpr int ID_VEHICLE_RADIO = 255;

// Map objects, pickups, checkpoints and spheres, server to client.
constexpr int ID_OBJECT_STREAM_IN = 206;
constexpr int ID_OBJECT_STREAM_OUT = 207;
constexpr int ID_OBJECT_ALPHA = 208;
constexpr int ID_OBJECT_REPORT_FLAGS = 209;
constexpr int ID_OBJECT_ROTATE_TO = 210;
constexpr int ID_OBJECT_MOVE_TO = 211;
constexpr int ID_OBJECT_ROTATION = 212;
constexpr int ID_OBJECT_POSITION = 213;
constexpr int ID_PICKUP_STREAM_IN = 214;
constexpr int ID_PICKUP_STREAM_OUT = 215;
constexpr int ID_PICKUP_ALPHA = 216;
constexpr int ID_PICKUP_POSITION = 217;
constexpr int ID_PICKUP_REFRESH = 218;
// The checkpoint and sphere ids are above 255 and so cost one byte more per message: 260 travels
// as 134, 4.
constexpr int ID_CHECKPOINT_STREAM_IN = 260;
constexpr int ID_CHECKPOINT_STREAM_OUT = 261;
constexpr int ID_CHECKPOINT_GEOMETRY = 262;
constexpr int ID_CHECKPOINT_COLOUR = 263;
constexpr int ID_SPHERE_STREAM_IN = 265;
constexpr int ID_SPHERE_STREAM_OUT = 266;
constexpr int ID_SPHERE_GEOMETRY = 267;
constexpr int ID_SPHERE_COLOUR = 268;

// Ordering channels.
constexpr char CHANNEL_GAME = 0;
// RakNet orders each channel separately, so a large file under way here doesn't hold back ordered
// game messages on channel 0.
constexpr char CHANNEL_FILES = 1;
}
