#pragma once
#include <string>
#include <string_view>

#include "standin/HttpServer.h"

namespace standin {

// One stand-in server: answers a fixed table of file names (the last part of a request's path),
// whatever folder the game's address puts before them. Answer runs on the server's threads.
class Service {
public:
    virtual ~Service() = default;
    virtual std::string_view Name() const = 0;
    virtual bool Serves(std::string_view fileName) const = 0;
    virtual HttpReply Answer(std::string_view fileName, const HttpRequestRecord& request) = 0;
};

// The text of a form or query field; empty when absent.
std::string Field(const HttpRequestRecord& request, std::string_view name);
// A JSON reply.
HttpReply JsonReply(int status, std::string body);
// The servers' own error answer: {"resultCode": code, "resultMessage": message}.
HttpReply ResultReply(int status, int code, std::string_view message);
// 405 for a method the file does not take.
HttpReply MethodNotAllowed(const HttpRequestRecord& request, std::string_view allowed);

} // namespace standin
