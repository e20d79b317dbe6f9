#pragma once
// The one string the host app hands the game: the bearer token (sent unchanged as the
// backend's "userToken" and authorization, "Bearer " included), a colon and the contest id.
// Kept apart from the bridge object so that the bridge and the tools read it the same way.
#include <optional>
#include <string>
#include <string_view>

namespace Com::Zorvani::Pavrelo {

struct HostMessage {
    std::string jwtToken;
    std::string contestId;

    // Split at every ":": the first piece is the token, the second the contest id, further
    // pieces are dropped. A message without a colon holds nothing (the bridge ignores it).
    static std::optional<HostMessage> Parse(std::string_view data) {
        const std::size_t first = data.find(':');
        if (first == std::string_view::npos) return std::nullopt;
        std::string_view rest = data.substr(first + 1);
        return HostMessage{std::string(data.substr(0, first)), std::string(rest.substr(0, rest.find(':')))};
    }
};

}  // namespace Com::Zorvani::Pavrelo
