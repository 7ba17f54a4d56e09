#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Vrel {

// Splits a duration in milliseconds into days, hours, minutes, seconds and milliseconds (only
// the wanted parts; an unwanted part's time stays in the next smaller wanted one) and writes
// them as text. One formatter serves one caller at a time: it reuses its text buffer.
class TimestampFormator {
public:
    TimestampFormator() = default;
    TimestampFormator(int64_t timestampMillseconds, bool needSecond, bool needMinute, bool needHour, bool needDay,
                      bool needMillisecond);

    void Format(bool needSecond, bool needMinute, bool needHour, bool needDay, bool needMillisecond);
    void RefreshFormat();
    void RefreshFormat(int64_t timestampMillseconds);

    // Each wanted part takes the next delimiter (the last one repeats). With ":" first the parts
    // are separated ("05:10:07"); with units ("d", "h", "m", "s") each unit follows its part.
    // autoComplementDigit: two digits for hours, minutes and seconds, three for milliseconds.
    // ignoreLeftZero: leading zero parts are dropped (each still uses up its delimiter).
    std::string ToFormatString(const std::vector<std::string>& delims = {}, bool autoComplementDigit = true,
                               bool ignoreLeftZero = false);

    int64_t Timestamp = 0;
    bool NeedSecond = false;
    bool NeedMinute = false;
    bool NeedHour = false;
    bool NeedDay = false;
    bool NeedMillisecond = false;
    int32_t S = 0;
    int32_t M = 0;
    int32_t H = 0;
    int32_t D = 0;
    int64_t MS = 0;

private:
    std::string _tempStringBuilder;
};

} // namespace Vrel
