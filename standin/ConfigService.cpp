#include "standin/ConfigService.h"

#include <nlohmann/json.hpp>

namespace standin {
namespace {

using Json = nlohmann::ordered_json;

// The servers' success form: {"resultCode": 1, "data": {"data": [...]}}.
HttpReply Success(Json inner) {
    Json body = {{"resultCode", 1}, {"resultMessage", "ok"}, {"data", {{"data", std::move(inner)}}}};
    return JsonReply(200, body.dump());
}

// The first of `names` the form lacks; empty when it has them all.
std::string Missing(const HttpRequestRecord& request, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names)
        if (Field(request, name).empty()) return std::string(name);
    return {};
}

HttpReply BadRequest(const std::string& missing) {
    return ResultReply(400, 10010, "missing form field \"" + missing + "\"");
}

// A cell as text: texts as they are, numbers and flags written out.
std::optional<std::string> Text(const Json& cell) {
    if (cell.is_string()) return cell.get<std::string>();
    if (cell.is_number() || cell.is_boolean()) return cell.dump();
    return std::nullopt;
}

} // namespace

ConfigService::Data ConfigService::Parse(const std::string& text, const std::string& source,
                                         std::vector<std::string>& problems) {
    Data data;
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        problems.push_back(source + ": not a JSON object; the configuration server answers with no data");
        return data;
    }
    auto where = [&](const char* list, size_t i) { return source + ": " + list + "[" + std::to_string(i) + "]: "; };
    if (const auto it = root.find("keys"); it != root.end()) {
        if (!it->is_array())
            problems.push_back(source + ": \"keys\" is not a list");
        else
            for (size_t i = 0; i < it->size(); ++i) {
                const Json& e = (*it)[i];
                Key key;
                std::optional<std::string> name = e.is_object() && e.contains("key") ? Text(e["key"]) : std::nullopt;
                std::optional<std::string> value =
                    e.is_object() && e.contains("value") ? Text(e["value"]) : std::nullopt;
                if (!name || name->empty()) {
                    problems.push_back(where("keys", i) + "no \"key\"");
                    continue;
                }
                if (!value) {
                    problems.push_back(where("keys", i) + "\"" + *name + "\" has no text \"value\"");
                    continue;
                }
                key.key = *name;
                key.value = *value;
                if (e.contains("remarks")) key.remarks = Text(e["remarks"]).value_or("");
                if (const auto ch = e.find("channels"); ch != e.end() && ch->is_object()) {
                    for (const auto& [channel, v] : ch->items()) {
                        if (auto t = Text(v))
                            key.channelValues[channel] = *t;
                        else
                            problems.push_back(where("keys", i) + "channel \"" + channel + "\" has no text value");
                    }
                }
                data.keys.push_back(std::move(key));
            }
    }
    if (const auto it = root.find("lists"); it != root.end()) {
        if (!it->is_array())
            problems.push_back(source + ": \"lists\" is not a list");
        else
            for (size_t i = 0; i < it->size(); ++i) {
                const Json& e = (*it)[i];
                std::optional<std::string> name = e.is_object() && e.contains("key") ? Text(e["key"]) : std::nullopt;
                if (!name || name->empty() || !e.contains("members") || !e["members"].is_array()) {
                    problems.push_back(where("lists", i) + "needs a \"key\" and a list \"members\"");
                    continue;
                }
                List list{*name, {}};
                for (const Json& m : e["members"])
                    if (auto t = Text(m)) list.members.insert(*t);
                data.lists.push_back(std::move(list));
            }
    }
    if (const auto it = root.find("notice"); it != root.end() && !it->is_null()) {
        if (!it->is_object() || !it->contains("version") || !Text((*it)["version"]))
            problems.push_back(source + ": \"notice\" needs a \"version\"");
        else {
            data.noticeVersion = *Text((*it)["version"]);
            if (const auto a = it->find("dataaddress"); a != it->end())
                data.noticeAddress = a->is_string() ? a->get<std::string>() : a->dump();
        }
    }
    if (const auto it = root.find("adsOrder"); it != root.end() && !it->is_null()) {
        if (!it->is_object())
            problems.push_back(source + ": \"adsOrder\" is not an object");
        else
            data.adsOrder = it->dump();
    }
    return data;
}

bool ConfigService::Serves(std::string_view fileName) const {
    return fileName == kKeyData || fileName == kListData || fileName == kNotice || fileName == kAdsOrder;
}

HttpReply ConfigService::Answer(std::string_view fileName, const HttpRequestRecord& request) {
    if (request.method != "POST") return MethodNotAllowed(request, "POST");
    if (fileName == kAdsOrder) return AdsOrder(request);
    if (std::string missing = Missing(request, {"gameid", "channel"}); !missing.empty()) return BadRequest(missing);
    if (fileName == kKeyData) return Keys(request);
    if (fileName == kListData) return ListContains(request);
    return Notice();
}

HttpReply ConfigService::Keys(const HttpRequestRecord& request) const {
    const std::string channel = Field(request, "channel");
    const std::string wanted = Field(request, "key");
    Json pairs = Json::array();
    for (const Key& key : data_.keys) {
        if (!wanted.empty() && key.key != wanted) continue;
        const auto own = key.channelValues.find(channel);
        pairs.push_back({{"key", key.key},
                         {"value", own != key.channelValues.end() ? own->second : key.value},
                         {"remarks", key.remarks}});
    }
    return Success(std::move(pairs));
}

HttpReply ConfigService::ListContains(const HttpRequestRecord& request) const {
    if (std::string missing = Missing(request, {"key", "gameData"}); !missing.empty()) return BadRequest(missing);
    const std::string key = Field(request, "key"), member = Field(request, "gameData");
    Json found = Json::array();
    for (const List& list : data_.lists)
        if (list.key == key && list.members.count(member)) found.push_back({{"key", key}, {"value", member}});
    return Success(std::move(found));
}

HttpReply ConfigService::Notice() const {
    Json payload = Json::array();
    if (data_.noticeVersion)
        payload.push_back({{"version", *data_.noticeVersion}, {"dataaddress", data_.noticeAddress}});
    return Success(std::move(payload));
}

HttpReply ConfigService::AdsOrder(const HttpRequestRecord& request) const {
    if (std::string missing = Missing(request, {"gameId", "table"}); !missing.empty()) return BadRequest(missing);
    Json body = {{"resultCode", 1}, {"data", data_.adsOrder.empty() ? Json::object() : Json::parse(data_.adsOrder)}};
    return JsonReply(200, body.dump());
}

} // namespace standin
