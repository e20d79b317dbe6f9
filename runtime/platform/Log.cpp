/*
 * Writes diagnostic lines through spdlog once they pass the level check, masking secrets first.
 * Info, Warn and Error send their text through Redact, which applies three patterns and then the
 * values registered with AddSecret. The level is atomic and a mutex guards the list of secrets, so
 * threads may log and register at the same time.
 */
#include "runtime/platform/Log.h"

#include <spdlog/spdlog.h>

#include <atomic>
#include <mutex>
#include <regex>
#include <vector>

namespace Runtime::Log {

namespace {
std::atomic<Level> least{Level::Info};
std::mutex secretsMutex;
std::vector<std::string> secrets;

const std::regex& BearerPattern() {
    static const std::regex r(R"((Bearer)(\s|%20|\+)+[A-Za-z0-9._~+/=-]+)", std::regex::icase);
    return r;
}
const std::regex& JwtPattern() {
    static const std::regex r(R"(eyJ[A-Za-z0-9_-]*\.[A-Za-z0-9_-]+\.[A-Za-z0-9_-]*)");
    return r;
}
// key=value in queries and forms, "key":"value" in JSON, key: value in headers.
const std::regex& KeyValuePattern() {
    static const std::regex r(
        R"(((?:userToken|token|jwtToken|secureKey|authorization|access_token|ticket)\"?\s*[=:]\s*\"?)([^&\"\s,}]+))",
        std::regex::icase);
    return r;
}
}  // namespace

void SetLevel(Level l) { least = l; }
Level CurrentLevel() { return least; }

std::string Redact(std::string_view text) {
    std::string s(text);
    // Bearer tokens go first: in "Authorization: Bearer abc" the key-value pattern's value ends at
    // the space, so run earlier it would mask only "Bearer" and leave abc readable.
    s = std::regex_replace(s, BearerPattern(), "$1 ***");
    s = std::regex_replace(s, JwtPattern(), "***");
    s = std::regex_replace(s, KeyValuePattern(), "$1***");
    std::lock_guard lock(secretsMutex);
    for (auto& secret : secrets) {
        // The loop ends because each replacement shortens the text: AddSecret keeps only values of
        // four characters or more, and the mask has three.
        for (std::size_t pos; !secret.empty() && (pos = s.find(secret)) != std::string::npos;)
            s.replace(pos, secret.size(), "***");
    }
    return s;
}

void AddSecret(std::string secret) {
    if (secret.size() < 4) return;  // too short to mask without mangling ordinary text
    std::lock_guard lock(secretsMutex);
    secrets.push_back(std::move(secret));
}

void Info(std::string_view text) {
    if (least == Level::Info) spdlog::info("{}", Redact(text));
}

void Warn(std::string_view text) {
    if (least != Level::Off) spdlog::warn("{}", Redact(text));
}

void Error(std::string_view text) {
    if (least != Level::Off) spdlog::error("{}", Redact(text));
}

}  // namespace Runtime::Log
