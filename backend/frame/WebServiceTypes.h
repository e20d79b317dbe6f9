#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Com::Zorvani::Pavrelo {

// Which endpoint a request is; travels back with its reply.
enum class WebServiceType {
    WS_USER_LOGIN = 0,
    WS_APP_UPGRADE = 1,
    WS_USER_PROFILE = 2,
    WS_SPIN_WHEEL = 3,
    WS_UPDATE_USER_PROFILE = 4,
    WS_CHECK_USER_EXISTENCE = 5,
    WS_APPUPDATE = 6,
    WS_UPDATE_USER_COINS = 7,
    WS_REFER_A_FREIND = 8,
    WS_COIN_DEDUCTION = 9,
    WS_LEADERBOARD = 10,
    WS_LEADERBOARD_RULES = 11,
    WS_GAME_DETAILS = 12,
    WS_TOKEN_CAPTURE = 13,
    WS_GAME_WIN = 14,
    WS_GAME_LOSS = 15,
    WS_CONVERT_COINS = 16,
    WS_UPDATE_SPIN = 17,
    WS_REWARDS_INFO = 18,
    WS_PUSH_NOTIFICATION = 19,
    WS_CLAIM_REWARDS = 20,
    WS_CLAIMED_REWARDS = 21,
    WS_TRANSACTION = 22,
    WS_QUICKSILVER = 23,
    WS_CREATEVOUCHER = 24,
    WS_GIFTSADS = 25,
    WS_LEADERREWARDS = 26,
    WS_LEADERRULES = 27,
    WS_GAME_STATUS = 28,
    WS_CANCEL_GAME = 29,
    WS_USERRANK = 30,
    WS_VERIFY_USER = 31,
    WS_ZVResult = 32,
    WS_ClientTimeOut = 33,
    // The backend's own matchmaking (docs/backend.md): a quick match, a friends room made or
    // joined, the seat as it stands, leaving it.
    WS_MATCH_QUICK = 34,
    WS_MATCH_CREATE_ROOM = 35,
    WS_MATCH_JOIN_ROOM = 36,
    WS_MATCH_SEAT = 37,
    WS_MATCH_LEAVE = 38,
};

// The outcome handed to a reply callback: a reply came (whatever its HTTP status), none came
// (no connection, a refused server key, nothing sent), or none came within the deadline.
enum class WebServiceSuccessType { WS_SUCCESS = 0, WS_ERROR = 1, WS_TIMEOUT = 2 };

using WebServiceDelegate = std::function<void(WebServiceType, WebServiceSuccessType, std::string)>;

// Form fields in the order they were added. A value may be absent (as opposed to empty):
// such a form cannot be sent.
class OrderedForm {
public:
    using Entry = std::pair<std::string, std::optional<std::string>>;
    // Adds a field at the end, or replaces the value of an existing one in its place.
    void Add(std::string key, std::optional<std::string> value);
    const std::vector<Entry>& Entries() const { return entries_; }
    std::size_t Count() const { return entries_.size(); }

private:
    std::vector<Entry> entries_;
};

// The description of one request.
struct WebServiceData {
    WebServiceType webServiceType = WebServiceType::WS_USER_LOGIN;
    std::string apiRequestURL;           // complete and absolute, query included
    std::optional<OrderedForm> postData;  // POST form; not set for a GET
    WebServiceDelegate callback;
    // The whole request, connecting included, ends WS_TIMEOUT when it has no reply by then.
    std::chrono::milliseconds deadline{30'000};
};

}  // namespace Com::Zorvani::Pavrelo
