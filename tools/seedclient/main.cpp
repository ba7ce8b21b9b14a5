// A test client session for recording fuzz seeds (tests/fuzz/seeds.py
// record): it joins the server on 127.0.0.1:PORT, spawns and sends one or
// more of each message a client sends in play, with the delivery a client
// uses, then quits. Bounded: every wait has its timeout.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BitStream.h"
#include "net/protocol.h"
#include "net/syncdata.h"
#include "tools/testclient/gameclient.h"

namespace
{
constexpr int WAIT_MS = 3000;

// Sends one sync record, with the aim record behind it when bAim is set. UNRELIABLE_SEQUENCED
// means a lost one is not repeated and one overtaken by a newer one is dropped.
void SendSync(CGameClient& client, int nId, float fX, bool bAim)
{
    OnFootSyncData record;
    record.m_vecPosition.x = fX;
    record.m_vecPosition.y = 100.0f;
    record.m_vecPosition.z = 10.0f;
    record.m_nHealth = 100;
    RakNet::BitStream stream;
    CTestClient::WriteMessageId(stream, nId);
    stream.Write(static_cast<uint32_t>(0));
    stream.Write(record);
    if (bAim)
        stream.Write(AimSyncData());
    client.Send(stream, UNRELIABLE_SEQUENCED);
}

// Puts the length in front of the text as two bytes, high byte first: 3000 characters are 0x0BB8,
// so the bytes 0B B8 lead. Two bytes hold lengths up to 65535.
std::string Sized16(const std::string& strText)
{
    return std::string{static_cast<char>(strText.size() >> 8), static_cast<char>(strText.size())} + strText;
}
}

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: orvx-seedclient PORT\n");
        return 2;
    }
    CGameClient client;
    // WAIT_MS applies to connecting and to the join info separately, so a failing join can take
    // longer than one WAIT_MS.
    if (!client.IsStarted() || !client.Join(static_cast<uint16_t>(atoi(argv[1])), "Seeder", WAIT_MS))
    {
        fprintf(stderr, "orvx-seedclient: could not join\n");
        return 1;
    }
    client.SendMessage(Protocol::ID_CLASS_REQUEST, std::string(1, '\x01'));
    client.SendMessage(Protocol::ID_SPAWN_REQUEST);
    // The result is not checked: when no spawn message comes in time, the session goes on and
    // still sends the rest.
    client.WaitFor(Protocol::ID_PLAYER_SPAWN, nullptr, WAIT_MS);
    client.SendMessage(Protocol::ID_PLAYER_SPAWNED);
    // i = 0, 3, 6 and 9 send the aim form and the other six the plain one, while x moves from 100
    // to 109.
    for (int i = 0; i < 10; i++)
        SendSync(client, i % 3 ? Protocol::ID_PLAYER_ONFOOT_SYNC : Protocol::ID_PLAYER_AIM_SYNC, 100.0f + i,
                 i % 3 == 0);
    client.SendMessage(Protocol::ID_CHAT_SEND, Sized16("hello everybody"));
    client.SendMessage(Protocol::ID_PLAYER_COMMAND, Sized16("/help"));
    client.SendMessage(Protocol::ID_PRIVATE_MESSAGE_SEND, std::string(1, '\x00') + Sized16("psst"));
    client.SendMessage(Protocol::ID_PLAYER_LIST_REQUEST);
    client.SendMessage(Protocol::ID_CLIENT_FLAG_ON);
    client.SendMessage(Protocol::ID_CLIENT_FLAG_OFF);
    // Big enough to travel split.
    client.SendMessage(Protocol::ID_CLIENT_DATA, Sized16(std::string(3000, 'd')));
    // The explicit length keeps the zero bytes; built from the bare literal, this string would end
    // at its first zero and be empty.
    client.SendMessage(Protocol::ID_KEY_BIND_REPORT, std::string("\x00\x01", 2));
    client.SendMessage(Protocol::ID_PLAYER_BYTE_PAIR_RELAY, std::string("\x01\x02", 2));
    client.SendMessage(Protocol::ID_VEHICLE_ENTRY_REQUEST, std::string("\x00\x01\x00\x00\x00", 5));
    client.SendMessage(Protocol::ID_VEHICLE_ENTRY_END);
    client.SendMessage(Protocol::ID_DEATH_REPORT, std::string("\x19\xff\x03", 3));
    client.SendMessage(Protocol::ID_CLASS_REQUEST, std::string(1, '\xff'));
    client.SendMessage(Protocol::ID_SPAWN_REQUEST);
    // Lets the messages above get through before the quit ends the session.
    client.WaitForSendsAcknowledged(WAIT_MS);
    client.SendMessage(Protocol::ID_PLAYER_QUIT, std::string(1, '\x01'));
    // Keeps the peer running until the server closes the connection; the destructor would
    // otherwise shut it down at once.
    client.WaitForDisconnect(WAIT_MS);
    return 0;
}
