#pragma once
// The tests' servers on 127.0.0.1 are the stand-ins' server core.
#include <string>
#include <string_view>

#include "standin/HttpServer.h"

namespace arpg::test {

using Pairs = standin::Pairs;
using HttpRequestRecord = standin::HttpRequestRecord;
using Gate = standin::Gate;
using HttpReply = standin::HttpReply;
using LocalHttpServer = standin::HttpServer;

// A port on 127.0.0.1 that refuses connections: bound while this object lives, never listening.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    int port() const { return port_; }
    std::string Url(std::string_view path = "") const;

private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace arpg::test
