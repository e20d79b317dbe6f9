/*
 * Queues Redis commands, reads their replies in order and copies them into RedisReply values that
 * own their data. Command is a Pipeline of one, and Pipeline calls Connect first, so the
 * connection is opened on demand. Connection failures go through Drop, which leaves context_ null
 * so that the next call connects afresh; an error reply fails the call but keeps the connection.
 */
#include "RedisLink.h"

#include <hiredis/hiredis.h>

namespace Ludo::Room {

namespace {
// 1500 ms becomes 1 s and 500000 us.
timeval ToTimeval(std::chrono::milliseconds ms) {
    return timeval{static_cast<time_t>(ms.count() / 1000), static_cast<suseconds_t>((ms.count() % 1000) * 1000)};
}

// Copies texts and nested arrays because the caller frees r afterwards. One element that cannot be
// converted fails the whole array.
bool Convert(const redisReply* r, RedisReply& out) {
    switch (r->type) {
    case REDIS_REPLY_NIL: out.kind = RedisReply::Kind::Nil; return true;
    case REDIS_REPLY_INTEGER: out.kind = RedisReply::Kind::Integer; out.integer = r->integer; return true;
    case REDIS_REPLY_STRING: out.kind = RedisReply::Kind::String; out.text.assign(r->str, r->len); return true;
    case REDIS_REPLY_STATUS: out.kind = RedisReply::Kind::Status; out.text.assign(r->str, r->len); return true;
    case REDIS_REPLY_ARRAY:
        out.kind = RedisReply::Kind::Array;
        out.items.resize(r->elements);
        for (std::size_t i = 0; i < r->elements; ++i)
            if (!Convert(r->element[i], out.items[i])) return false;
        return true;
    default: return false;  // an error reply
    }
}
}  // namespace

RedisLink::RedisLink(std::string host, int port, std::chrono::milliseconds timeout)
    : host_(std::move(host)), port_(port), timeout_(timeout) {}

RedisLink::~RedisLink() {
    if (context_) redisFree(context_);
}

bool RedisLink::Connect() {
    if (context_) return true;
    context_ = redisConnectWithTimeout(host_.c_str(), port_, ToTimeval(timeout_));
    if (!context_ || context_->err) {
        Drop(context_ ? context_->errstr : "cannot allocate a connection");
        return false;
    }
    // The time-out given above covers connecting only; this one limits later reads and writes.
    redisSetTimeout(context_, ToTimeval(timeout_));
    redisEnableKeepAlive(context_);
    return true;
}

void RedisLink::Drop(const char* why) {
    // why may point into context_->errstr, so it is copied before the free.
    error_ = why;
    if (context_) redisFree(context_);
    context_ = nullptr;
}

std::optional<std::vector<RedisReply>> RedisLink::Pipeline(const std::vector<std::vector<std::string_view>>& commands) {
    if (!Connect()) return std::nullopt;
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const auto& args : commands) {
        argv.clear();
        lengths.clear();
        for (auto a : args) {
            // The views need no closing null byte, as their lengths go along. hiredis copies the
            // arguments into its output buffer, so both arrays can be reused.
            argv.push_back(a.data());
            lengths.push_back(a.size());
        }
        if (redisAppendCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data()) != REDIS_OK) {
            // Also discards the commands queued so far, which would otherwise go out with the next
            // batch.
            Drop(context_->errstr);
            return std::nullopt;
        }
    }
    std::vector<RedisReply> replies(commands.size());
    bool failed = false;
    for (auto& out : replies) {
        void* raw = nullptr;
        // The first call writes out the whole queue before it waits for a reply.
        if (redisGetReply(context_, &raw) != REDIS_OK || !raw) {
            Drop(context_->errstr[0] ? context_->errstr : "no reply");
            return std::nullopt;
        }
        auto* reply = static_cast<redisReply*>(raw);
        if (!Convert(reply, out)) {
            if (reply->type == REDIS_REPLY_ERROR) error_.assign(reply->str, reply->len);
            failed = true;  // read the remaining replies so the connection stays in step
        }
        freeReplyObject(reply);
    }
    if (failed) return std::nullopt;
    return replies;
}

std::optional<RedisReply> RedisLink::Command(const std::vector<std::string_view>& args) {
    auto replies = Pipeline({args});
    if (!replies) return std::nullopt;
    return std::move(replies->front());
}

}  // namespace Ludo::Room
