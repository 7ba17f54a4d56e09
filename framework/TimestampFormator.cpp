/*
 * Turns a millisecond count into text in two stages. RefreshFormat splits Timestamp into the part
 * fields according to the Need flags, and ToFormatString only reads those fields. Code that sets
 * Timestamp or a flag directly must therefore call RefreshFormat before asking for text.
 */
#include "framework/TimestampFormator.h"

#include <string>

namespace Vrel {
namespace {
const std::vector<std::string> kDefaultDelims{":"};

void AppendDigits(std::string& out, int64_t value, int digits, bool complement) {
    int64_t limit = digits == 3 ? 999 : 99;
    // Padding covers only values that fit the width: 7 becomes "07" or "007", while 120 hours,
    // possible when days are not wanted, are written in full.
    if (complement && value >= 0 && value <= limit) {
        if (digits == 3) out.push_back(static_cast<char>('0' + value / 100));
        out.push_back(static_cast<char>('0' + (value / 10) % 10));
        out.push_back(static_cast<char>('0' + value % 10));
    } else {
        out += std::to_string(value);
    }
}
} // namespace

TimestampFormator::TimestampFormator(int64_t timestampMillseconds, bool needSecond, bool needMinute, bool needHour,
                                     bool needDay, bool needMillisecond)
    : Timestamp(timestampMillseconds), NeedSecond(needSecond), NeedMinute(needMinute), NeedHour(needHour),
      NeedDay(needDay), NeedMillisecond(needMillisecond) {
    RefreshFormat();
}

void TimestampFormator::Format(bool needSecond, bool needMinute, bool needHour, bool needDay, bool needMillisecond) {
    NeedSecond = needSecond;
    NeedMinute = needMinute;
    NeedHour = needHour;
    NeedDay = needDay;
    NeedMillisecond = needMillisecond;
    RefreshFormat();
}

void TimestampFormator::RefreshFormat(int64_t timestampMillseconds) {
    Timestamp = timestampMillseconds;
    RefreshFormat();
}

// Works from the largest unit down, each wanted part leaving its remainder to the next. 90061000
// ms gives 1 day, 1 h, 1 min, 1 s; with only minutes and seconds wanted it gives 1501 min, 1 s.
// Fields of unwanted parts keep their old values.
void TimestampFormator::RefreshFormat() {
    int64_t r = Timestamp;
    if (NeedDay) {
        D = static_cast<int32_t>(r / 86400000);
        r %= 86400000;
    }
    if (NeedHour) {
        H = static_cast<int32_t>(r / 3600000);
        r %= 3600000;
    }
    if (NeedMinute) {
        M = static_cast<int32_t>(r / 60000);
        r %= 60000;
    }
    if (NeedSecond) {
        S = static_cast<int32_t>(r / 1000);
        r %= 1000;
    }
    if (NeedMillisecond) MS = r;
}

std::string TimestampFormator::ToFormatString(const std::vector<std::string>& delimsIn, bool autoComplementDigit,
                                              bool ignoreLeftZero) {
    const std::vector<std::string>& delims = delimsIn.empty() ? kDefaultDelims : delimsIn;
    const size_t n = delims.size();
    // While stop is false a delimiter follows even the last part, as units need; once true,
    // delimiters only separate.
    bool stop = delims[0] == ":";
    size_t slot = 0;
    bool written = false;
    auto advance = [&] {
        if (slot >= n - 1) stop = true;
        if (slot < n - 1) ++slot;
    };
    std::string& out = _tempStringBuilder;
    out.clear();

    struct Part {
        bool wanted;
        int64_t value;
        bool smallerWanted;
        bool isDay;
    };
    const Part parts[] = {
        {NeedDay, D, NeedHour || NeedMinute || NeedSecond || NeedMillisecond, true},
        {NeedHour, H, NeedMinute || NeedSecond || NeedMillisecond, false},
        {NeedMinute, M, NeedSecond || NeedMillisecond, false},
        {NeedSecond, S, NeedMillisecond, false},
    };
    for (const Part& p : parts) {
        if (!p.wanted) continue;
        // If every wanted part is zero and milliseconds are not wanted, the result is empty.
        if (ignoreLeftZero && !written && p.value == 0) {
            advance();
            continue;
        }
        if (p.isDay)
            out += std::to_string(p.value);
        else
            AppendDigits(out, p.value, 2, autoComplementDigit);
        written = true;
        if (!stop || p.smallerWanted) {
            out += delims[slot];
            advance();
        } else {
            stop = true;
        }
    }
    if (NeedMillisecond) {
        AppendDigits(out, MS, 3, autoComplementDigit);
        // With "d", "h", "m", "s", "ms" and all parts wanted, slot has reached "ms" here and stop
        // is still false.
        if (!stop) out += delims[slot];
    }
    std::string result = out;
    out.clear();
    return result;
}

} // namespace Vrel
