// What a node tells its operators: GET /stats (JSON), GET /metrics (the Prometheus text
// format) and the log's periodic summary line.
#include "Node.h"

#include <spdlog/spdlog.h>

namespace Ludo::Room {

// ErrorCode and CloseCause values share one slot range, so two switches cover it: 41 ends in the
// first as "Lost", and what that one lets through is tried as an ErrorCode. A new cause needs its
// case here, or the metrics and the summary line leave it out.
const char* CauseLabel(int slot) {
    switch (slot) {
    case CauseSlot(CloseCause::PeerClosed): return "PeerClosed";
    case CauseSlot(CloseCause::Lost): return "Lost";
    case CauseSlot(CloseCause::IdleTimeout): return "IdleTimeout";
    }
    switch (static_cast<ErrorCode>(slot)) {
    case ErrorCode::Ok: return "Disconnect";
    case ErrorCode::MalformedMessage: return "MalformedMessage";
    case ErrorCode::UnknownOp: return "UnknownOp";
    case ErrorCode::BadArguments: return "BadArguments";
    case ErrorCode::MessageTooBig: return "MessageTooBig";
    case ErrorCode::RateLimited: return "RateLimited";
    case ErrorCode::InvalidName: return "InvalidName";
    case ErrorCode::UnknownApplication: return "UnknownApplication";
    case ErrorCode::NotWelcomed: return "NotWelcomed";
    case ErrorCode::ServerFull: return "ServerFull";
    case ErrorCode::TooManyRooms: return "TooManyRooms";
    case ErrorCode::ClientTimeout: return "ClientTimeout";
    case ErrorCode::ServerShutdown: return "ServerShutdown";
    case ErrorCode::Replaced: return "Replaced";
    case ErrorCode::SendQueueFull: return "SendQueueFull";
    default: return nullptr;
    }
}

namespace {
struct Totals {
    long connections = 0, opened = 0, rooms = 0, in = 0, out = 0, drops = 0, refused = 0;
    std::array<long, CloseCauseSlots> closes{};
};

// Each counter is read by itself while the workers go on counting, so the totals are no picture of
// one instant: a session opened meanwhile may be in one sum and missing from another.
template <class Workers>
Totals Sum(const Workers& workers) {
    Totals t;
    auto get = [](const std::atomic<long>& a) { return a.load(std::memory_order_relaxed); };
    for (const auto& w : workers) {
        auto& s = w->Stats();
        t.connections += get(s.connections);
        t.opened += get(s.opened);
        t.rooms += get(s.rooms);
        t.in += get(s.messagesIn);
        t.out += get(s.messagesOut);
        t.drops += get(s.drops);
        t.refused += get(s.refused);
        for (int i = 0; i < CloseCauseSlots; ++i) t.closes[i] += get(s.closes[i]);
    }
    return t;
}
}  // namespace

std::string Node::StatsJson() const {
    auto t = Sum(workers_);
    // "nodes": the live nodes this one knows of (1 for a node alone).
    long nodes = directory_ ? directory_->LiveNodes() : 1;
    // Doubled braces are fmt's escape for a literal brace. Values fill the placeholders by
    // position, so both lists must change together.
    return fmt::format(
               R"({{"connections":{},"rooms":{},"messages_in":{},"messages_out":{},"drops":{},"workers":{},"nodes":{}}})",
               t.connections, t.rooms, t.in, t.out, t.drops, workers_.size(), nodes) + "\n";
}

std::string Node::MetricsText() const {
    auto t = Sum(workers_);
    std::string out;
    // {0} puts the name in three places; the arguments after it run help, type, value, so {1} is
    // the help and {2} the type.
    auto metric = [&out](const char* name, const char* type, const char* help, long value) {
        out += fmt::format("# HELP {0} {1}\n# TYPE {0} {2}\n{0} {3}\n", name, help, type, value);
    };
    metric("ludo_room_connections", "gauge", "Open WebSocket sessions.", t.connections);
    metric("ludo_room_connections_max", "gauge", "Sessions the node holds at most.", limits_->Max());
    metric("ludo_room_connections_opened_total", "counter", "WebSocket sessions opened.", t.opened);
    metric("ludo_room_connections_refused_total", "counter",
           "Connections closed as accepted, past the descriptor reserve.", t.refused);
    metric("ludo_room_rooms", "gauge", "Rooms held.", t.rooms);
    metric("ludo_room_messages_in_total", "counter", "Protocol messages received.", t.in);
    metric("ludo_room_messages_out_total", "counter", "Protocol messages sent.", t.out);
    metric("ludo_room_drops_total", "counter", "Sessions closed for a fault, a limit or silence.", t.drops);
    // Written apart from `metric` because HELP and TYPE stand once, before the samples of all
    // labels.
    out += "# HELP ludo_room_closes_total Sessions ended, by cause.\n# TYPE ludo_room_closes_total counter\n";
    // A labelled cause is written even at 0, so its series exists before the first such close.
    for (int i = 0; i < CloseCauseSlots; ++i)
        if (const char* label = CauseLabel(i))
            out += fmt::format("ludo_room_closes_total{{cause=\"{}\"}} {}\n", label, t.closes[i]);
    return out;
}

void Node::LogSummary(std::int64_t nowMs) {
    if (settings_.logSummarySeconds <= 0) return;
    // An atMs of 0 means no interval has begun: this call starts it, and the next line then
    // returns on a difference of 0.
    if (lastSummary_.atMs == 0) lastSummary_.atMs = nowMs;
    // Widened before the multiplication, since more than 2147483 seconds times 1000 would overflow
    // 32 bits.
    if (nowMs - lastSummary_.atMs < std::int64_t(settings_.logSummarySeconds) * 1000) return;
    auto t = Sum(workers_);
    std::string closes;
    for (int i = 0; i < CloseCauseSlots; ++i) {
        // The counters run on without a reset, so the interval's share is a difference: 12 now
        // less 9 at the last line gives 3.
        long n = t.closes[i] - lastSummary_.closes[i];
        if (n > 0 && CauseLabel(i)) closes += fmt::format("{}{} {}", closes.empty() ? "" : ", ", CauseLabel(i), n);
    }
    // Opened, refused and closed count since the last line; connections and rooms are the present
    // state. The seconds are those really passed, rounded down: 61500 ms shows as 61.
    spdlog::info("last {} s: {} sessions opened, {} refused at accept, closed: {}; now {} connections, {} rooms",
                 (nowMs - lastSummary_.atMs) / 1000, t.opened - lastSummary_.opened, t.refused - lastSummary_.refused,
                 closes.empty() ? "none" : closes, t.connections, t.rooms);
    // Keeps the very totals just logged; a fresh Sum here would lose what was counted in between.
    lastSummary_ = {nowMs, t.opened, t.refused, t.closes};
}

}  // namespace Ludo::Room
