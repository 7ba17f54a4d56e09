/*
 * Turns condition texts into numbers, giving none for a text that does not parse, and doubles into
 * 32-bit integer text, throwing when they do not fit.
 */
#include "framework/condition/ConditionNumber.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "framework/tools/NumberText.h"

namespace Vrel {

std::optional<double> ParseConditionNumber(std::string_view text) {
    double value = 0;
    if (!NumberText::ParseFloat(text, value, true)) return std::nullopt;
    return value;
}

std::string ConditionNumberToIntText(double value) {
    if (std::isnan(value)) throw std::overflow_error("VrelCondition：数值不是一个数字，无法转换为32位整数！");
    double r = std::floor(value);
    double diff = value - r;
    // 3.5 has the odd floor 3 and becomes 4; 2.5 stays 2; -2.5 has floor -3 and becomes -2.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
    if (r < -2147483648.0 || r > 2147483647.0) {
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof(buf), value);
        throw std::overflow_error("VrelCondition：数值超出32位整数范围！数值：" + std::string(buf, res.ptr));
    }
    return std::to_string(static_cast<long long>(r));
}

} // namespace Vrel
