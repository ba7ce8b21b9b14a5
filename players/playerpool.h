#pragma once

// The players, one slot per connection index. Players arrive with the join
// handshake; until then the pool is empty and its passes have nothing to do.
class CPlayerPool
{
public:
    static constexpr int MAX_PLAYERS = 100;

    CPlayerPool() = default;
    ~CPlayerPool() = default;

    void Process() {}
    void RemoveAll() {}
    int GetCount() const { return 0; }
};
