// Server settings and control, world bounds, the auxiliary block, the game
// clock and game settings, and the world option bits.
#include "core/server.h"
#include "pluginapi/functions.h"
#include "pluginapi/slotguard.h"

using SlotGuard::OnServer;

namespace
{
// A setter that takes a text: a null text changes nothing and says so.
template <typename TFn> int32_t SetText(const char* szText, TFn fn)
{
    // Null is turned away before the server is looked up, so an answer of 0 covers both a null
    // text and a missing server; the caller cannot tell them apart.
    if (!szText)
        return 0;
    // The lambda returns nothing, so a server that is there means 1, whatever the setter made of
    // the text. fn receives the server together with the text, which lets the callers below pass
    // lambdas without captures.
    return OnServer(0, [&](CServer& server) { fn(server, szText); });
}

// A text getter: nothing is written to a null buffer or a size that is not
// positive; the answer is 1 whenever the server is there.
int32_t GetText(char* szBuffer, int32_t nSize, void (CServerSettings::*pfnGet)(char*, int) const)
{
    // pfnGet points to a member of CServerSettings but is called on a CServer, so CServer has to
    // stay derived from that class. One helper then serves the name, the password and the game
    // mode.
    return OnServer(0,
                    [&](CServer& server)
                    {
                        // A refused buffer does not show in the result, which is still 1. A caller
                        // that cannot vouch for its buffer or size has to preset the text it reads
                        // afterwards.
                        if (SlotGuard::IsWritable(szBuffer, nSize))
                            (server.*pfnGet)(szBuffer, nSize);
                    });
}

// TValue is deduced from both arguments, so the pointer and the value must have exactly the same
// type. That is why GetAuxSettings casts its unsigned fifth value before passing it here.
template <typename TValue> void WriteOut(TValue* pOut, TValue value)
{
    // A null pointer means that the caller does not want this value; the others are still
    // delivered.
    if (pOut)
        *pOut = value;
}

// A world option bit: 170 goes out only when the bit changes.
template <int nBit> int32_t SetOptionBit(int32_t bEnable)
{
    // Any value but zero counts as on: 1, 2 and -1 all reach the server as 1. The server thus
    // compares plain 0 or 1 with the bit it holds.
    return OnServer(0, [&](CServer& server) { server.SetOptionBit(nBit, bEnable != 0 ? 1 : 0); });
}

template <int nBit> int32_t GetOptionBit()
{
    // An answer of 0 stands for a clear bit and equally for a missing server.
    return OnServer(0, [](CServer& server) { return server.GetOptionBit(nBit); });
}
}

namespace PluginApi
{
int32_t SetServerName(const char* szName)
{
    // Only a null pointer is stopped on the way; an empty text is passed on to the server like any
    // other.
    return SetText(szName, [](CServer& server, const char* szText) { server.SetServerName(szText); });
}

int32_t GetServerName(char* szBuffer, int32_t nSize)
{
    return GetText(szBuffer, nSize, &CServerSettings::GetServerName);
}

int32_t SetMaxPlayers(int32_t nMaxPlayers)
{
    // The number goes on unchecked and the answer is 1 whatever the server did with it.
    // GetMaxPlayers shows the value that holds afterwards.
    return OnServer(0, [&](CServer& server) { server.SetMaxPlayers(nMaxPlayers); });
}

int32_t GetMaxPlayers()
{
    // The server's own number is returned here, not the 1 of the setters; 0 is also the answer
    // without a server.
    return OnServer(0, [](CServer& server) { return server.GetMaxPlayers(); });
}

int32_t SetServerPassword(const char* szPassword)
{
    // A null pointer does not clear the password: SetText answers 0 and leaves the old one in
    // place.
    return SetText(szPassword, [](CServer& server, const char* szText) { server.SetPassword(szText); });
}

int32_t GetServerPassword(char* szBuffer, int32_t nSize)
{
    return GetText(szBuffer, nSize, &CServerSettings::GetPassword);
}

int32_t SetGameModeText(const char* szText)
{
    // The text is stored through SetGameMode and read back by GetGameModeText through GetGameMode,
    // so the two have to keep naming the same setting.
    return SetText(szText, [](CServer& server, const char* szGameMode) { server.SetGameMode(szGameMode); });
}

int32_t GetGameModeText(char* szBuffer, int32_t nSize)
{
    return GetText(szBuffer, nSize, &CServerSettings::GetGameMode);
}

// The main loop tests the flag before every tick, so the tick under way ends first.
int32_t ShutdownServer()
{
    // Relaxed order is enough because the flag is all that is handed over; no other data is
    // written beside it that the main loop would have to see. The call returns at once with 1
    // while the server is still running, and without a server the flag stays untouched.
    return OnServer(0, [](CServer&) { g_bStopRequested.store(1, std::memory_order_relaxed); });
}

// World bounds and the auxiliary block.

int32_t SetWorldBounds(float fMaxX, float fMinX, float fMaxY, float fMinY)
{
    // The maximum comes before the minimum on each axis. All four are floats, so a swapped pair
    // would compile without a word; GetWorldBounds uses the same order.
    return OnServer(0, [&](CServer& server) { server.SetWorldBounds(fMaxX, fMinX, fMaxY, fMinY); });
}

int32_t GetWorldBounds(float* pMaxX, float* pMinX, float* pMaxY, float* pMinY)
{
    return OnServer(0, [&](CServer& server) { server.GetWorldBounds(pMaxX, pMinX, pMaxY, pMinY); });
}

int32_t SetAuxSettings(int32_t nAux1, int32_t nAux2, float fAux3, float fAux4, int32_t nAux5, int32_t nAux6,
                       int32_t nAux7)
{
    // The seven values are gathered in one block, so the server takes them over in a single call
    // and not one by one.
    AuxSettingsBlock block;
    block.m_nAux1 = nAux1;
    block.m_nAux2 = nAux2;
    block.m_fAux3 = fAux3;
    block.m_fAux4 = fAux4;
    // The fifth value is unsigned in the block. A negative number keeps its bit pattern: -1 is
    // stored as 4294967295, and GetAuxSettings casts it back to -1.
    block.m_nAux5 = static_cast<uint32_t>(nAux5);
    block.m_nAux6 = nAux6;
    block.m_nAux7 = nAux7;
    return OnServer(0, [&](CServer& server) { server.SetAuxSettings(block); });
}

int32_t GetAuxSettings(int32_t* pAux1, int32_t* pAux2, float* pAux3, float* pAux4, int32_t* pAux5, int32_t* pAux6,
                       int32_t* pAux7)
{
    return OnServer(0,
                    [&](CServer& server)
                    {
                        // The server fills a local block first, and the values are then dealt out
                        // one by one, so a null pointer skips just its own value. Without a server
                        // none of the targets is written.
                        AuxSettingsBlock block;
                        server.GetAuxSettings(block);
                        WriteOut(pAux1, block.m_nAux1);
                        WriteOut(pAux2, block.m_nAux2);
                        WriteOut(pAux3, block.m_fAux3);
                        WriteOut(pAux4, block.m_fAux4);
                        WriteOut(pAux5, static_cast<int32_t>(block.m_nAux5));
                        WriteOut(pAux6, block.m_nAux6);
                        WriteOut(pAux7, block.m_nAux7);
                    });
}

// The game clock: every setter sends 171, also with the value it already had.

int32_t SetTimeRate(int32_t nRate)
{
    // The server's current time goes along with the new rate, as it does in the other setters of
    // the clock.
    return OnServer(0, [&](CServer& server) { server.SetTimeRate(nRate, server.GetTime()); });
}

int32_t GetTimeRate()
{
    return OnServer(0, [](CServer& server) { return static_cast<int32_t>(server.GetTimeRate()); });
}

// An hour or minute the clock has no place for changes nothing and sends nothing.
int32_t SetGameHour(int32_t nHour)
{
    // Here the lambda returns the result of SetHour, so the caller sees the clock's own answer and
    // not the fixed 1 that SetTimeRate gives.
    return OnServer(0, [&](CServer& server) { return server.SetHour(nHour, server.GetTime()); });
}

int32_t GetGameHour()
{
    // Hour 0 and a missing server give the same answer, 0.
    return OnServer(0, [](CServer& server) { return server.GetHour(); });
}

int32_t SetGameMinute(int32_t nMinute)
{
    // As with the hour, the result of SetMinute is passed through, so it must not be replaced by a
    // lambda that returns nothing.
    return OnServer(0, [&](CServer& server) { return server.SetMinute(nMinute, server.GetTime()); });
}

int32_t GetGameMinute()
{
    return OnServer(0, [](CServer& server) { return server.GetMinute(); });
}

int32_t SetClockExtra(int32_t nValue)
{
    // The cast keeps the low eight bits only: 255 stays 255, 256 becomes 0 and -1 becomes 255.
    // Nothing reports a value that was cut.
    return OnServer(0, [&](CServer& server) { server.SetClockExtra(static_cast<uint8_t>(nValue), server.GetTime()); });
}

int32_t GetClockExtra()
{
    return OnServer(0, [](CServer& server) { return server.GetClockExtra(); });
}

// Game settings: every setter sends 170, also with the value it already had.

int32_t SetGameFloat1(float fValue)
{
    return OnServer(0, [&](CServer& server) { server.SetGameFloat1(fValue); });
}

float GetGameFloat1()
{
    // 0.0 is the answer without a server and may just as well be the stored value, so it proves
    // nothing about the server.
    return OnServer(0.0f, [](CServer& server) { return server.GetGameFloat1(); });
}

int32_t SetGameFloat2(float fValue)
{
    return OnServer(0, [&](CServer& server) { server.SetGameFloat2(fValue); });
}

float GetGameFloat2()
{
    return OnServer(0.0f, [](CServer& server) { return server.GetGameFloat2(); });
}

int32_t SetGameFloat3(float fValue)
{
    return OnServer(0, [&](CServer& server) { server.SetGameFloat3(fValue); });
}

float GetGameFloat3()
{
    return OnServer(0.0f, [](CServer& server) { return server.GetGameFloat3(); });
}

int32_t SetGameFloat4(float fValue)
{
    return OnServer(0, [&](CServer& server) { server.SetGameFloat4(fValue); });
}

float GetGameFloat4()
{
    return OnServer(0.0f, [](CServer& server) { return server.GetGameFloat4(); });
}

int32_t SetGameByte(int32_t nValue)
{
    // Cut to eight bits like the clock's extra value: 300 arrives as 44, which is 300 - 256.
    return OnServer(0, [&](CServer& server) { server.SetGameByte(static_cast<uint8_t>(nValue)); });
}

int32_t GetGameByte()
{
    return OnServer(0, [](CServer& server) { return server.GetGameByte(); });
}

// World option bits, in slot order: 0..10, 14, 11, 12, 13 (bit 15 sits after the objects).

int32_t SetServerOptionBit0(int32_t bEnable)
{
    // The bit is a template argument, so each slot is an ordinary function with its bit fixed at
    // compile time. A wrong digit would still compile and switch another bit; the number in the
    // name, the setter and the getter must agree.
    return SetOptionBit<0>(bEnable);
}
int32_t GetServerOptionBit0()
{
    return GetOptionBit<0>();
}
int32_t SetServerOptionBit1(int32_t bEnable)
{
    return SetOptionBit<1>(bEnable);
}
int32_t GetServerOptionBit1()
{
    return GetOptionBit<1>();
}
int32_t SetServerOptionBit2(int32_t bEnable)
{
    return SetOptionBit<2>(bEnable);
}
int32_t GetServerOptionBit2()
{
    return GetOptionBit<2>();
}
int32_t SetServerOptionBit3(int32_t bEnable)
{
    return SetOptionBit<3>(bEnable);
}
int32_t GetServerOptionBit3()
{
    return GetOptionBit<3>();
}
int32_t SetServerOptionBit4(int32_t bEnable)
{
    return SetOptionBit<4>(bEnable);
}
int32_t GetServerOptionBit4()
{
    return GetOptionBit<4>();
}
int32_t SetServerOptionBit5(int32_t bEnable)
{
    return SetOptionBit<5>(bEnable);
}
int32_t GetServerOptionBit5()
{
    return GetOptionBit<5>();
}
int32_t SetServerOptionBit6(int32_t bEnable)
{
    return SetOptionBit<6>(bEnable);
}
int32_t GetServerOptionBit6()
{
    return GetOptionBit<6>();
}
int32_t SetServerOptionBit7(int32_t bEnable)
{
    return SetOptionBit<7>(bEnable);
}
int32_t GetServerOptionBit7()
{
    return GetOptionBit<7>();
}
int32_t SetServerOptionBit8(int32_t bEnable)
{
    return SetOptionBit<8>(bEnable);
}
int32_t GetServerOptionBit8()
{
    return GetOptionBit<8>();
}
int32_t SetServerOptionBit9(int32_t bEnable)
{
    return SetOptionBit<9>(bEnable);
}
int32_t GetServerOptionBit9()
{
    return GetOptionBit<9>();
}
int32_t SetServerOptionBit10(int32_t bEnable)
{
    return SetOptionBit<10>(bEnable);
}
int32_t GetServerOptionBit10()
{
    return GetOptionBit<10>();
}
// The functions follow the slots and not the bits, so bit 14 stands between 10 and 11. Go by the
// number in the name, not by the position, when changing one of these.
int32_t SetServerOptionBit14(int32_t bEnable)
{
    return SetOptionBit<14>(bEnable);
}
int32_t GetServerOptionBit14()
{
    return GetOptionBit<14>();
}
int32_t SetServerOptionBit11(int32_t bEnable)
{
    return SetOptionBit<11>(bEnable);
}
int32_t GetServerOptionBit11()
{
    return GetOptionBit<11>();
}
int32_t SetServerOptionBit12(int32_t bEnable)
{
    return SetOptionBit<12>(bEnable);
}
int32_t GetServerOptionBit12()
{
    return GetOptionBit<12>();
}
int32_t SetServerOptionBit13(int32_t bEnable)
{
    return SetOptionBit<13>(bEnable);
}
int32_t GetServerOptionBit13()
{
    return GetOptionBit<13>();
}
int32_t SetServerOptionBit15(int32_t bEnable)
{
    return SetOptionBit<15>(bEnable);
}
int32_t GetServerOptionBit15()
{
    return GetOptionBit<15>();
}
}
