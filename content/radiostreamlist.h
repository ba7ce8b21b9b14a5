#pragma once

// The radio streams that plugins create; empty until the first is added.
class CRadioStreamList
{
public:
    CRadioStreamList() = default;
    ~CRadioStreamList() = default;
};
