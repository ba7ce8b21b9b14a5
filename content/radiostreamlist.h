#pragma once

class CPlayer;

// The radio streams that plugins create; empty until the first is added.
class CRadioStreamList
{
public:
    CRadioStreamList() = default;
    ~CRadioStreamList() = default;

    // Message 225 for every entry; with no entries nothing is sent.
    void SendAllTo(CPlayer*) {}
};
