/*
 * Keeps this node's lease and room claims alive in Redis and answers where a room is served. A
 * background thread renews the lease, the claims and the list of live nodes several times per
 * lease, while callers ask Locate over a connection of their own. RoomCreated and RoomRemoved
 * change local state under the mutex, and the next refresh carries it to Redis. The mutex is not
 * held across Redis calls, so things can change in between; the scripts and SET NX therefore make
 * the deciding checks inside Redis. On stop the thread gives back claims and lease before it ends.
 */
#include "RoomDirectory.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <charconv>

namespace Ludo::Room {

namespace {
// Gives back claims still held by ARGV[1].
constexpr const char* ReleaseScript = R"(
local n = 0
for i, key in ipairs(KEYS) do
  if redis.call('GET', key) == ARGV[1] then n = n + redis.call('DEL', key) end
end
return n)";

// Extends the claims of ARGV[1] by ARGV[2] ms, takes back those that ran out
// (Redis lost them, or it was away longer than a lease) and lists the keys
// another node holds meanwhile.
constexpr const char* RefreshScript = R"(
local taken = {}
for i, key in ipairs(KEYS) do
  local holder = redis.call('GET', key)
  if holder == ARGV[1] then redis.call('PEXPIRE', key, ARGV[2])
  elseif not holder then redis.call('SET', key, ARGV[1], 'PX', ARGV[2])
  else taken[#taken + 1] = key end
end
return taken)";

// Removes the claim KEYS[1] of node ARGV[1] if that node's lease KEYS[2] is gone.
constexpr const char* TakeOverScript = R"(
if redis.call('GET', KEYS[1]) == ARGV[1] and redis.call('EXISTS', KEYS[2]) == 0 then
  return redis.call('DEL', KEYS[1])
end
return 0)";

// The views borrow: the strings must stay alive and unchanged until the command has been sent, so
// fill the argument vector completely before calling this.
std::vector<std::string_view> Views(const std::vector<std::string>& strings) {
    return std::vector<std::string_view>(strings.begin(), strings.end());
}

// Succeeds only when the whole text is a number that fits T: for a 16-bit port, an empty text,
// "80x" and "70000" all fail.
template <class T>
bool Number(std::string_view text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

std::string NodeAddress::Encode() const {
    std::string ports;
    // Host alpha, port 7000, 3 rooms and worker ports 7001 and 7002 give alpha|7000|3|7001,7002.
    // Decode relies on this order.
    for (auto p : workerPorts) ports += (ports.empty() ? "" : ",") + std::to_string(p);
    return host + "|" + std::to_string(port) + "|" + std::to_string(load) + "|" + ports;
}

bool NodeAddress::Decode(const std::string& id, const std::string& text, NodeAddress& out) {
    std::vector<std::string_view> parts;
    std::string_view rest(text);
    for (std::size_t bar; (bar = rest.find('|')) != std::string_view::npos; rest.remove_prefix(bar + 1))
        parts.push_back(rest.substr(0, bar));
    parts.push_back(rest);
    if (parts.size() != 4) return false;
    // From here on out is overwritten even if decoding then fails, so its content means nothing
    // after false. The id passed in must not refer to out.id, which this line empties.
    out = NodeAddress{};
    out.id = id;
    out.host = std::string(parts[0]);
    if (!Number(parts[1], out.port) || !Number(parts[2], out.load)) return false;
    for (std::string_view ports = parts[3]; !ports.empty();) {
        auto comma = ports.find(',');
        std::uint16_t p = 0;
        if (!Number(ports.substr(0, comma), p)) return false;
        out.workerPorts.push_back(p);
        ports = comma == std::string_view::npos ? std::string_view{} : ports.substr(comma + 1);
    }
    return !out.workerPorts.empty();
}

// live_ copies self_, which is declared earlier and so initialized first. With this node listed
// from the start, LeastLoaded has an entry to return even before the first refresh.
RoomDirectory::RoomDirectory(DirectorySettings settings, NodeAddress self)
    : settings_(std::move(settings)), self_(std::move(self)), live_{self_} {}

RoomDirectory::~RoomDirectory() { Stop(); }

std::unique_ptr<RedisLink> RoomDirectory::NewLink() const {
    return std::make_unique<RedisLink>(settings_.host, settings_.port, settings_.timeout);
}

void RoomDirectory::Start() {
    thread_ = std::thread([this] { Run(); });
}

void RoomDirectory::Stop() {
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) return;
        // Set under the mutex so that Run cannot miss it between testing the flag and going to
        // sleep.
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void RoomDirectory::Run() {
    auto link = NewLink();
    // A lease of 2000 ms is renewed about every 500 ms, so a failed refresh or two does not yet
    // cost the lease. The floor of 50 ms keeps a very short lease from turning the loop into a
    // busy one.
    auto period = std::chrono::milliseconds(std::max(50, settings_.leaseMs / 4));
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        lock.unlock();
        bool ok = Refresh(*link);
        // Compared before the new state is stored, so a line is logged when the state changes and
        // not at each refresh.
        if (ok != Healthy()) {
            if (ok) spdlog::info("room directory at {}:{} reached: node {} holds its lease", settings_.host,
                                 settings_.port, self_.id);
            else spdlog::error("room directory at {}:{} out of reach ({}): new rooms are refused until it is back",
                               settings_.host, settings_.port, link->LastError());
        }
        healthy_.store(ok, std::memory_order_release);
        lock.lock();
        wake_.wait_for(lock, period, [this] { return stopping_; });
    }
    lock.unlock();
    Release(*link);
}

bool RoomDirectory::Refresh(RedisLink& link) {
    std::vector<std::string> rooms, released;
    NodeAddress me = self_;
    {
        std::lock_guard lock(mutex_);
        for (const auto& r : rooms_) rooms.push_back(RoomKey(r));
        released.swap(released_);
        me.load = static_cast<long>(rooms_.size());
    }
    std::string lease = std::to_string(settings_.leaseMs);
    std::string nodeKey = NodeKey(me.id), value = me.Encode(), nodes = settings_.prefix + "nodes";
    std::vector<std::vector<std::string_view>> commands{{"SET", nodeKey, value, "PX", lease}, {"SADD", nodes, me.id}};
    // These own the strings that the views in commands point to, so they are declared outside the
    // blocks below and live until Pipeline has returned.
    std::vector<std::string> releaseArgs, refreshArgs;
    // Releases go ahead of the claims' refresh: a name put back after a failed attempt may belong
    // to a room created again meanwhile, and the refresh script then takes its claim anew.
    if (!released.empty()) {
        releaseArgs = {"EVAL", ReleaseScript, std::to_string(released.size())};
        for (const auto& r : released) releaseArgs.push_back(RoomKey(r));
        releaseArgs.push_back(me.id);
        commands.push_back(Views(releaseArgs));
    }
    if (!rooms.empty()) {
        refreshArgs = {"EVAL", RefreshScript, std::to_string(rooms.size())};
        refreshArgs.insert(refreshArgs.end(), rooms.begin(), rooms.end());
        refreshArgs.push_back(me.id);
        refreshArgs.push_back(lease);
        commands.push_back(Views(refreshArgs));
    }
    commands.push_back({"SMEMBERS", nodes});
    auto replies = link.Pipeline(commands);
    if (!replies) {
        std::lock_guard lock(mutex_);
        released_.insert(released_.end(), released.begin(), released.end());  // try again next time
        return false;
    }
    // When rooms were sent, the refresh script is the last command but one, just before SMEMBERS,
    // and its reply lists the keys held by others.
    if (!rooms.empty())
        for (const auto& key : (*replies)[replies->size() - 2].items)
            spdlog::warn("room claim {} is held by another node: new players of that room go there", key.text);

    // Every live node's lease; members whose lease ran out leave the set.
    std::vector<std::string> ids, getArgs{"MGET"};
    for (const auto& member : replies->back().items) {
        ids.push_back(member.text);
        getArgs.push_back(NodeKey(member.text));
    }
    std::vector<NodeAddress> live;
    if (!ids.empty()) {
        auto values = link.Command(Views(getArgs));
        if (!values) return false;
        std::vector<std::string> gone{"SREM", nodes};
        for (std::size_t i = 0; i < ids.size() && i < values->items.size(); ++i) {
            NodeAddress n;
            const auto& v = values->items[i];
            // A lease that ran out reads as Nil, and its node leaves the set. One that cannot be
            // decoded keeps its node in the set but out of the live list.
            if (v.kind == RedisReply::Kind::String && NodeAddress::Decode(ids[i], v.text, n)) live.push_back(n);
            else if (v.kind == RedisReply::Kind::Nil) gone.push_back(ids[i]);
        }
        // The command and its key fill the first two places, so more than 2 entries means at least
        // one node to remove.
        if (gone.size() > 2 && !link.Command(Views(gone))) return false;
    }
    // This node stays listed even if its own lease did not come back. LeastLoaded dereferences its
    // pick without a check and so needs a list that is not empty.
    if (std::none_of(live.begin(), live.end(), [&](const NodeAddress& n) { return n.id == me.id; })) live.push_back(me);
    std::lock_guard lock(mutex_);
    live_ = std::move(live);
    return true;
}

void RoomDirectory::Release(RedisLink& link) {
    std::vector<std::string> args{"EVAL", ReleaseScript, "0"};
    {
        std::lock_guard lock(mutex_);
        for (const auto& r : rooms_) args.push_back(RoomKey(r));
        for (const auto& r : released_) args.push_back(RoomKey(r));
    }
    // EVAL, the script and the count take the first three places, so two rooms give 5 - 3 = 2
    // keys. The node id is added after counting; otherwise the script would see it as a key and
    // not as ARGV[1].
    args[2] = std::to_string(args.size() - 3);
    args.push_back(self_.id);
    // The result is not looked at: if Redis is away, the lease and the claims run out by
    // themselves.
    link.Pipeline({Views(args), {"DEL", NodeKey(self_.id)}, {"SREM", settings_.prefix + "nodes", self_.id}});
}

bool RoomDirectory::ServesHere(const std::string& room) {
    std::lock_guard lock(mutex_);
    return rooms_.count(room) > 0;
}

void RoomDirectory::RoomCreated(const std::string& room) {
    std::lock_guard lock(mutex_);
    rooms_.insert(room);
    // Withdraws a release still waiting, so that the next refresh does not give back the claim of
    // a room that exists again.
    released_.erase(std::remove(released_.begin(), released_.end(), room), released_.end());
}

void RoomDirectory::RoomRemoved(const std::string& room) {
    std::lock_guard lock(mutex_);
    if (rooms_.erase(room)) released_.push_back(room);
}

bool RoomDirectory::FindNode(RedisLink& link, const std::string& id, NodeAddress& out) {
    // Asked of Redis every time: the list of live nodes is only as fresh as the last refresh,
    // and a join sent to a node whose lease has just run out would fail to connect.
    auto value = link.Command({"GET", NodeKey(id)});
    if (value && value->kind == RedisReply::Kind::String && NodeAddress::Decode(id, value->text, out)) return true;
    // Without a reply nothing is known about the node, and the list stays as it is. This node
    // itself is not dropped, which keeps the list from becoming empty.
    if (value) {  // no lease, or one that cannot be read: not a node to send anyone to
        std::lock_guard lock(mutex_);
        std::erase_if(live_, [&](const NodeAddress& n) { return n.id == id && id != self_.id; });
    }
    return false;
}

long RoomDirectory::LiveNodes() {
    std::lock_guard lock(mutex_);
    return static_cast<long>(live_.size());
}

NodeAddress RoomDirectory::LeastLoaded() {
    std::lock_guard lock(mutex_);
    auto best = live_.begin();
    for (auto it = live_.begin(); it != live_.end(); ++it) {
        bool self = it->id == self_.id;
        // Ties go to this node: with loads 3, 3 and 5 and this node second, it is chosen over the
        // first.
        if (it->load < best->load || (it->load == best->load && self)) best = it;
    }
    ++best->load;  // until the next refresh brings the real figure
    return *best;
}

RoomDirectory::Answer RoomDirectory::Locate(RedisLink& link, const std::string& room, bool mayCreate) {
    using Kind = Answer::Kind;
    // A default Answer is Unavailable, so each empty return in this method means that no usable
    // answer was had, not that the room is absent.
    if (!Healthy()) return {};
    std::string key = RoomKey(room);
    auto holder = link.Command({"GET", key});
    if (!holder) return {};
    if (holder->kind == RedisReply::Kind::String) {
        if (holder->text == self_.id) return {Kind::Here, {}};
        Answer there{Kind::Elsewhere, {}};
        if (FindNode(link, holder->text, there.node)) return there;
        // The holder's lease ran out: its claim is stale.
        if (!link.Command({"EVAL", TakeOverScript, "2", key, NodeKey(holder->text), holder->text})) return {};
    }
    if (!mayCreate) return {Kind::Absent, {}};
    NodeAddress target = LeastLoaded();
    // A node the last refresh saw may be gone since: claim only for one whose lease still holds
    // (FindNode drops a node without one from the list, so the next choice is another).
    while (target.id != self_.id) {
        // A copy, because FindNode resets target while decoding and would otherwise wipe the very
        // id it was given.
        const std::string id = target.id;
        if (FindNode(link, id, target)) break;
        // FindNode returns false for a missing lease and for a silent Redis alike. In the second
        // case the list has not shrunk, and without this check the loop could keep trying nodes
        // while Redis is away.
        if (!link.Command({"PING"})) return {};
        target = LeastLoaded();
    }
    // NX lets one of several nodes claiming at the same moment win. The claim is given one lease
    // of life; the chosen node's refreshes extend it once RoomCreated has been called there.
    auto claimed = link.Command({"SET", key, target.id, "NX", "PX", std::to_string(settings_.leaseMs)});
    if (!claimed) return {};
    // Redis answers a successful SET with a status and one held back by NX with Nil, which leads
    // on to looking up the winner.
    if (claimed->kind == RedisReply::Kind::Status) {
        if (target.id == self_.id) return {Kind::Here, {}};
        return {Kind::Elsewhere, target};
    }
    // Another node claimed it first.
    holder = link.Command({"GET", key});
    if (!holder || holder->kind != RedisReply::Kind::String) return {};
    if (holder->text == self_.id) return {Kind::Here, {}};
    Answer there{Kind::Elsewhere, {}};
    if (FindNode(link, holder->text, there.node)) return there;
    return {};
}

}  // namespace Ludo::Room
