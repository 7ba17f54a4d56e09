/*
 * Builds the plain replies the services share, each helper on top of the last: MethodNotAllowed
 * goes through ResultReply, which goes through JsonReply.
 */
#include "standin/Service.h"

#include <nlohmann/json.hpp>

namespace standin {

// A field sent empty and one not sent look the same to callers.
std::string Field(const HttpRequestRecord& request, std::string_view name) { return request.Param(name).value_or(""); }

HttpReply JsonReply(int status, std::string body) {
    HttpReply reply(status, std::move(body));
    reply.contentType = "application/json";
    return reply;
}

HttpReply ResultReply(int status, int code, std::string_view message) {
    // The ordered type keeps resultCode ahead of resultMessage in the text.
    nlohmann::ordered_json body = {{"resultCode", code}, {"resultMessage", std::string(message)}};
    return JsonReply(status, body.dump());
}

HttpReply MethodNotAllowed(const HttpRequestRecord& request, std::string_view allowed) {
    HttpReply reply = ResultReply(405, 0, "method " + request.method + " not allowed; use " + std::string(allowed));
    reply.headers.emplace_back("Allow", std::string(allowed));
    return reply;
}

} // namespace standin
