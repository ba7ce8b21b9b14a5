#pragma once

// Message identifiers and framing constants shared by the server and the test client.

namespace Protocol
{
// RakNet's own identifiers that the framing cares about.
constexpr int ID_RAKNET_NEW_INCOMING_CONNECTION = 19;
constexpr int ID_RAKNET_DISCONNECTION_NOTIFICATION = 21;
constexpr int ID_RAKNET_CONNECTION_LOST = 22;
constexpr int ID_RAKNET_TIMESTAMP = 27;

// A timestamp header is one byte 27 and eight bytes of time.
constexpr int TIMESTAMP_HEADER_SIZE = 9;

// Game messages start here; ids 256 and up travel as two bytes, the lead
// byte being 133 + (id >> 8).
constexpr int FIRST_GAME_MESSAGE_ID = 145;
constexpr int LAST_HANDLED_MESSAGE_ID = 344;
constexpr int HANDLER_COUNT = LAST_HANDLED_MESSAGE_ID - FIRST_GAME_MESSAGE_ID + 1;
constexpr int TWO_BYTE_ID_BIAS = 133;
constexpr int FIRST_TWO_BYTE_LEAD = 134;
constexpr int LAST_TWO_BYTE_LEAD = 144;

// Internal messages, never accepted from the wire.
constexpr int ID_CONNECTION_CLOSED = 145;
constexpr int ID_CONNECTION_OPENED = 146;
constexpr int ID_FILE_PUSHES_COMPLETE = 256;

// Outbound identifiers built so far.
constexpr int ID_SERVER_NAME = 173;

// Ordering channels.
constexpr char CHANNEL_GAME = 0;
constexpr char CHANNEL_FILES = 1;
}
