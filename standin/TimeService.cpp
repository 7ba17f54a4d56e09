/*
 * Answers a GET for either time file with the engine clock's instant as decimal text.
 */
#include "standin/TimeService.h"

#include <cstdio>

#include "engine/core/Clock.h"

namespace standin {

bool TimeService::Serves(std::string_view fileName) const {
    return fileName == kPublicSource || fileName == kMakerSource;
}

std::string TimeService::TimeText(int64_t unixMs) {
    int64_t seconds = unixMs / 1000, ms = unixMs % 1000;
    // Division truncates toward zero, so -1 ms splits into 0 and -1; borrowing a second makes it
    // -1 and 999.
    if (ms < 0) {
        ms += 1000;
        --seconds;
    }
    char text[40];
    // Scaling by ten fills four digits: 1005 ms prints as "1.0050".
    std::snprintf(text, sizeof text, "%lld.%04lld", static_cast<long long>(seconds), static_cast<long long>(ms * 10));
    return text;
}

HttpReply TimeService::Answer(std::string_view, const HttpRequestRecord& request) {
    if (request.method != "GET") return MethodNotAllowed(request, "GET");
    // The clock is atomic state, safe to read from this thread.
    return HttpReply(200, TimeText(engine::Clock::NowMs()));
}

} // namespace standin
