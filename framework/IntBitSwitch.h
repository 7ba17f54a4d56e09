#pragma once
#include <cstdint>

namespace Vrel {

// 32 on/off switches in one integer; switch n is bit (n modulo 32), so -1 is bit 31.
class IntBitSwitch {
public:
    int32_t nowFlagStatus = 0;

    // True when the status changed.
    bool SetSwitch(int switchType, bool enable) {
        const uint32_t before = static_cast<uint32_t>(nowFlagStatus);
        const uint32_t bit = 1u << (static_cast<uint32_t>(switchType) & 31u);
        const uint32_t after = enable ? (before | bit) : (before & ~bit);
        nowFlagStatus = static_cast<int32_t>(after);
        return after != before;
    }
    bool IsSwitchEnabled(int switchType) const {
        return (static_cast<uint32_t>(nowFlagStatus) >> (static_cast<uint32_t>(switchType) & 31u)) & 1u;
    }
};

} // namespace Vrel
