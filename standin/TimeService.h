#pragma once
#include "standin/Service.h"

namespace standin {

// Both time sources: a GET answers "<Unix seconds>.<four digits of 1/10000 s>" on the engine's
// clock (tests set it), as the game's clock expects of them.
class TimeService : public Service {
public:
    static constexpr std::string_view kPublicSource = "ts.php";
    static constexpr std::string_view kMakerSource = "getServerTime.json";

    std::string_view Name() const override { return "time"; }
    bool Serves(std::string_view fileName) const override;
    HttpReply Answer(std::string_view fileName, const HttpRequestRecord& request) override;

    // The answer for that instant.
    static std::string TimeText(int64_t unixMs);
};

} // namespace standin
