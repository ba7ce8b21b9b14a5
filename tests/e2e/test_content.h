// Scripted content driven through the function table (the life driver) and
// watched on the wire by joined clients: what each client receives, byte for
// byte, and what the plugins are told.
#pragma once

#include "tests/e2e/test_playerlife.h"

namespace ContentTest
{
using namespace PlayerLifeTest;

class CContentTest : public CLifeTest
{
protected:
    // Runs the commands in one typed line, so within one server tick, then
    // waits until that tick has ended (the key-bind flush is at its end).
    // Returns each command's result.
    std::vector<std::string> Run(const std::vector<std::string>& commands, int nTypist = 0)
    {
        std::string strLine;
        for (const std::string& strCommand : commands)
            strLine += (strLine.empty() ? "" : ";") + strCommand;
        const std::string strLast = commands.back() + " -> ";
        const size_t nBefore = CountOf(Calls(), strLast);
        Type(*m_Clients[nTypist], 163, strLine);
        EXPECT_TRUE(WaitFor([&] { return CountOf(Calls(), strLast) > nBefore; })) << strLine;
        WaitTick();
        std::vector<std::string> results;
        const std::string strCalls = Calls();
        size_t nAt = std::string::npos;
        for (auto it = commands.rbegin(); it != commands.rend(); ++it)
        {
            const std::string strNeedle = *it + " -> ";
            nAt = strCalls.rfind(strNeedle, nAt == std::string::npos ? nAt : nAt - 1);
            if (nAt == std::string::npos)
                return results;
            const size_t nStart = nAt + strNeedle.size();
            results.insert(results.begin(), strCalls.substr(nStart, strCalls.find('\n', nStart) - nStart));
        }
        return results;
    }

    std::string RunOne(const std::string& strCommand, int nTypist = 0) { return Run({strCommand}, nTypist).at(0); }

    // Until the server has finished at least one more tick than the one
    // running now.
    void WaitTick()
    {
        const size_t nFrames = CountOf(Events(), "\nOnServerFrame ");
        EXPECT_TRUE(WaitFor([&] { return CountOf(Events(), "\nOnServerFrame ") > nFrames + 1; }));
    }

    // "ID: bytes" of every content message each client got since the last mark.
    std::vector<std::vector<std::string>> Received()
    {
        std::vector<std::vector<std::string>> all;
        for (const std::vector<SReceived>& messages : Mark())
            all.push_back(Describe(ContentOnly(messages)));
        return all;
    }

    static std::vector<SReceived> ContentOnly(const std::vector<SReceived>& messages)
    {
        std::vector<SReceived> kept;
        for (const SReceived& message : messages)
            if (message.nId >= 221 && message.nId <= 236)
                kept.push_back(message);
        return kept;
    }

    // The plugin events about key binds and pools recorded since the last call.
    std::vector<std::string> NewContentEvents()
    {
        std::vector<std::string> lines;
        std::istringstream stream(Events());
        std::string strLine;
        size_t nLine = 0;
        while (std::getline(stream, strLine))
        {
            const bool bContent = strLine.rfind("OnKeyBind", 0) == 0 || strLine.rfind("OnEntityPoolChange", 0) == 0;
            if (bContent && nLine++ >= m_nContentEventsSeen)
                lines.push_back(strLine);
        }
        m_nContentEventsSeen = nLine;
        return lines;
    }

    // A client that joins now; his join data stays in his inbox.
    CGameClient& Arrive(const std::string& strName)
    {
        m_Clients.push_back(std::make_unique<CGameClient>());
        CGameClient& client = *m_Clients.back();
        EXPECT_TRUE(client.Join(m_nPort, strName));
        EXPECT_TRUE(WaitForEvent("OnPlayerJoined " + std::to_string(m_Clients.size() - 1)));
        return client;
    }

    size_t m_nContentEventsSeen = 0;
};
}
