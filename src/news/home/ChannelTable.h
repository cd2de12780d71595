#pragma once

#include <array>
#include <cstddef>

// A fixed-size per-channel table: reads outside it give 0, writes outside it are dropped.
class ChannelTable {
public:
    static constexpr int kSize = 100;

    int at(int i) const { return inRange(i) ? m_values[size_t(i)] : 0; }
    void set(int i, int value) {
        if (inRange(i))
            m_values[size_t(i)] = value;
    }
    static bool inRange(int i) { return i >= 0 && i < kSize; }

private:
    std::array<int, kSize> m_values{};
};
