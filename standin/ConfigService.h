#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "standin/Service.h"

namespace standin {

// The configuration server: key values with their remarks (a value may differ per channel), lists
// with their members, the server notice and the ad order, all read once from its data file and
// never changed while it runs.
class ConfigService : public Service {
public:
    static constexpr std::string_view kKeyData = "getGameChannelKeyData.json";
    static constexpr std::string_view kListData = "getGameChannelTypeData.json";
    static constexpr std::string_view kNotice = "getVersionAndAddressData.json";
    static constexpr std::string_view kAdsOrder = "advertisA.json";

    struct Key {
        std::string key, value, remarks;
        std::map<std::string, std::string> channelValues; // channel -> value in place of `value`
    };
    struct List {
        std::string key;
        std::set<std::string> members;
    };
    struct Data {
        std::vector<Key> keys;
        std::vector<List> lists;
        std::optional<std::string> noticeVersion;
        std::string noticeAddress; // the "dataaddress" text
        std::string adsOrder;      // the ad order's "data" object as JSON text; empty: none
    };

    // Reads the data text; each entry that cannot be used is left out and named in `problems`
    // ("config.json: keys[2]: no \"key\""); text that is not JSON gives no data at all.
    static Data Parse(const std::string& text, const std::string& source, std::vector<std::string>& problems);

    explicit ConfigService(Data data) : data_(std::move(data)) {}

    std::string_view Name() const override { return "configuration"; }
    bool Serves(std::string_view fileName) const override;
    HttpReply Answer(std::string_view fileName, const HttpRequestRecord& request) override;

private:
    HttpReply Keys(const HttpRequestRecord& request) const;
    HttpReply ListContains(const HttpRequestRecord& request) const;
    HttpReply Notice() const;
    HttpReply AdsOrder(const HttpRequestRecord& request) const;

    const Data data_;
};

} // namespace standin
