#pragma once

// Player slots are 0..99; the network server takes as many connections, the
// query reply lists as many names and the streamer as many viewers.
constexpr int MAX_PLAYERS = 100;
