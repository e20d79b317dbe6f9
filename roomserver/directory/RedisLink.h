#pragma once
// One blocking connection to Redis (hiredis), for one thread. Commands go as
// argument vectors, so names from clients never become command text. Every
// failure (no connection, time-out, an error reply) closes the connection; the
// next command reconnects.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct redisContext;

namespace Ludo::Room {

struct RedisReply {
    enum class Kind { Nil, Integer, String, Array, Status } kind = Kind::Nil;
    std::int64_t integer = 0;
    std::string text;
    std::vector<RedisReply> items;
};

class RedisLink {
public:
    RedisLink(std::string host, int port, std::chrono::milliseconds timeout);
    ~RedisLink();
    RedisLink(const RedisLink&) = delete;
    RedisLink& operator=(const RedisLink&) = delete;

    // nullopt when Redis could not be reached or answered with an error.
    std::optional<RedisReply> Command(const std::vector<std::string_view>& args);
    // Several commands in one round trip; nullopt if any of them failed.
    std::optional<std::vector<RedisReply>> Pipeline(const std::vector<std::vector<std::string_view>>& commands);
    const std::string& LastError() const { return error_; }

private:
    bool Connect();
    void Drop(const char* why);

    std::string host_;
    int port_;
    std::chrono::milliseconds timeout_;
    redisContext* context_ = nullptr;
    std::string error_;
};

}  // namespace Ludo::Room
