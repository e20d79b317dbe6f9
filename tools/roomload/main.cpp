// roomload: M matches of two clients against a room server, and the same
// workload against nats-server, with one-way latency and server CPU per event;
// or, with --nodes N, one node against N nodes sharing a Redis room directory.
#include "Fleet.h"
#include "NatsLoadClient.h"
#include "Proc.h"
#include "WsLoadClient.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <iostream>
#include <regex>
#include <thread>

#include <unistd.h>

using namespace RoomLoad;

namespace {

// Numbers of one Drive call, filled in by its window callback. The two event counts belong to
// different stretches of sending, so each is only meaningful against the cost taken over the same
// stretch.
struct Measured {
    RunResult result;
    // CPU seconds used by the servers and by this process between Window::Start and Window::End;
    // serverRss is a sum in MB read at the end.
    double serverCpu = 0, serverRss = 0, toolCpu = 0;
    std::uint64_t windowEvents = 0;          // delivered within the measured window
    long long syscalls = -1;                 // the server's, in the counting window (-1: not counted)
    std::uint64_t countedEvents = 0;         // delivered within the counting window
    double loadAverage = 0;

    // Turns CPU seconds into microseconds per delivered event: 1.5 s over 500000 events gives 3.0.
    // With no events it is 0.
    double CpuUsPerEvent() const { return windowEvents ? serverCpu / double(windowEvents) * 1e6 : 0; }
    // Gives -1 when nothing was counted or delivered, and both printers turn a negative value into
    // null. 12000 calls over 8000 events give 1.5.
    double SyscallsPerEvent() const { return syscalls >= 0 && countedEvents ? double(syscalls) / double(countedEvents) : -1; }
};

// Seconds of sending after the measured window in which the servers' system calls are counted.
double syscallSeconds = 2;

bool IsLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

// Adds up the CPU seconds of the processes so far; callers subtract two readings. A negative
// reading counts as 0, so that it cannot lower the sum of the others.
double CpuOf(const std::vector<pid_t>& pids) {
    double sum = 0;
    for (auto p : pids) sum += std::max(0.0, ProcessCpuSeconds(p));
    return sum;
}

// A node lost on purpose during a run: when, and which ports were its.
struct Loss {
    // Counted from Window::Start, when the killer thread begins to sleep.
    double atSeconds = 0;
    // Borrowed: the StartedNode that owns the process must outlive the Drive call.
    Child* node = nullptr;
    std::vector<std::uint16_t> ports;
    // Written by the killer thread, so it may be read only after that thread is joined.
    std::int64_t killedAtUs = 0;
};

// Runs one complete measurement: connects the fleet, sends, samples the servers at the window
// edges and collects the result. The servers must already be listening and stay up until it
// returns, except for the node named in loss. When endings is given, it receives a pair of last
// port and failure time for the clients.
Measured Drive(RunOptions options, const ClientFactory& factory, std::vector<pid_t> servers, const char* name,
               Loss* loss = nullptr, std::vector<std::pair<std::uint16_t, std::int64_t>>* endings = nullptr) {
    Measured m;
    Fleet fleet(options, factory);
    // A late client is only reported and the run goes on; ready_clients in the printed line tells
    // how many took part.
    if (!fleet.Connect(120)) std::cerr << name << ": not every client got into its match in time\n";
    // Readings from the start of the window, subtracted at its end, so that the cost of connecting
    // stays out of the figures.
    double cpu0 = 0, own0 = 0;
    // Serves both windows in turn: CountStart overwrites it, which works because End has already
    // worked out windowEvents.
    std::uint64_t delivered0 = 0;
    std::thread killer;
    std::unique_ptr<SyscallCounter> counter;
    using Window = Fleet::Window;
    // The callback takes its samples at the window edges. With a loss the counting time is 0, so
    // syscalls stays -1 and is printed as null.
    fleet.Send(
        [&](Window w) {
            switch (w) {
            case Window::Start:
                cpu0 = CpuOf(servers);
                own0 = OwnCpuSeconds();
                delivered0 = fleet.Delivered();
                // The kill waits on a thread of its own, because sleeping inside the callback
                // would hold up its caller.
                if (loss)
                    killer = std::thread([loss] {
                        std::this_thread::sleep_for(std::chrono::duration<double>(loss->atSeconds));
                        // Taken before the kill, so the disconnect times worked out from it
                        // include the time the kill itself takes.
                        loss->killedAtUs = NowUs();
                        loss->node->Kill();
                    });
                break;
            case Window::End:
                // Joined before sampling, so that the kill is over and killedAtUs is written.
                if (killer.joinable()) killer.join();
                m.serverCpu = CpuOf(servers) - cpu0;
                m.toolCpu = OwnCpuSeconds() - own0;
                m.windowEvents = fleet.Delivered() - delivered0;
                m.serverRss = 0;
                // Memory is a level and not a difference: the sum over the servers at this moment,
                // with negative readings counted as 0.
                for (auto p : servers) m.serverRss += std::max(0.0, ProcessRssMb(p));
                break;
            case Window::CountStart:
                // Created only after End has read the CPU, so whatever the counting costs the
                // servers does not enter serverCpu.
                counter = std::make_unique<SyscallCounter>(servers);
                delivered0 = fleet.Delivered();
                break;
            case Window::CountEnd:
                m.syscalls = counter->Count();
                m.countedEvents = fleet.Delivered() - delivered0;
                counter.reset();
                break;
            }
        },
        loss ? 0 : syscallSeconds);
    m.loadAverage = LoadAverage();
    // Covers a run in which End did not join the thread; destroying a std::thread that is still
    // joinable ends the program.
    if (killer.joinable()) killer.join();
    m.result = fleet.Collect();
    // Taken out here because the fleet is gone when this call returns.
    if (endings) *endings = fleet.Endings();
    return m;
}

// Makes one JSON object on one line. The options must be those the target was driven with, because
// matches, seconds and the node count come from them; an empty port list counts as one node.
// Doubled braces are fmt's way to write a literal one. events_per_s uses the measured window only:
// 600000 events in 10 s give 60000.
std::string Line(const char* target, const RunOptions& o, const Measured& m) {
    const auto& r = m.result;
    double syscalls = m.SyscallsPerEvent();
    return fmt::format(
        R"({{"target":"{}","matches":{},"seconds":{},"sent":{},"delivered":{},"missing":{},"p50_us":{},"p99_us":{},)"
        R"("p999_us":{},"server_cpu_s":{:.3f},"server_rss_mb":{:.1f},"tool_cpu_s":{:.3f},"server_cpu_us_per_event":{:.3f},)"
        R"("syscalls_per_event":{},"events_per_s":{:.0f},"out_of_order":{},"ready_clients":{},"nodes":{},)"
        R"("load_avg":{:.2f}}})",
        target, o.matches, o.seconds, r.sent, r.delivered, r.missing, r.histogram.QuantileUs(0.5),
        r.histogram.QuantileUs(0.99), r.histogram.QuantileUs(0.999), m.serverCpu, m.serverRss, m.toolCpu,
        m.CpuUsPerEvent(), syscalls < 0 ? std::string("null") : fmt::format("{:.3f}", syscalls),
        static_cast<double>(m.windowEvents) / o.seconds, r.outOfOrder, r.readyClients,
        std::max<std::size_t>(1, o.ports.size()), m.loadAverage);
}

// Ours and nats-server divided by the floor: CPU and system calls per event, p50 and p99.
std::string FloorRatios(int matches, const std::vector<std::pair<const char*, const Measured*>>& others,
                        const Measured& floor) {
    // Needs a floor above 0 and a value that is not negative, otherwise it gives null, which keeps
    // infinity out of the JSON. 6.0 against a floor of 4.0 gives 1.500; uncounted system calls,
    // being -1, give null on either side.
    auto ratio = [](double a, double b) { return b > 0 && a >= 0 ? fmt::format("{:.3f}", a / b) : std::string("null"); };
    std::string out = fmt::format(R"({{"matches":{},"vs_floor":{{)", matches);
    bool first = true;
    for (auto [name, m] : others) {
        out += fmt::format(R"({}"{}":{{"cpu_per_event":{},"syscalls_per_event":{},"p50":{},"p99":{}}})",
                           first ? "" : ",", name, ratio(m->CpuUsPerEvent(), floor.CpuUsPerEvent()),
                           ratio(m->SyscallsPerEvent(), floor.SyscallsPerEvent()),
                           ratio(m->result.histogram.QuantileUs(0.5), floor.result.histogram.QuantileUs(0.5)),
                           ratio(m->result.histogram.QuantileUs(0.99), floor.result.histogram.QuantileUs(0.99)));
        first = false;
    }
    // This is a plain string and not a format string, so both braces are printed: one closes
    // vs_floor, the other the whole object.
    return out + "}}";
}

// The floor relay started on a loopback port with `threads` workers.
std::optional<std::pair<std::unique_ptr<Child>, std::uint16_t>> StartFloor(const std::string& path, int threads) {
    // The process id keeps two runs of the tool from reading each other's port file.
    std::string portFile = "/tmp/roomload-floor-" + std::to_string(getpid()) + ".port";
    auto child = std::make_unique<Child>(std::vector<std::string>{path, portFile, std::to_string(std::max(1, threads))});
    std::smatch match;
    std::string text;
    // Polls the file for the port the relay reports, up to 200 times 25 ms apart, so about 5 s.
    // The search comes before the sleep and the next read, so after a hit text is left alone;
    // match points into it.
    for (int i = 0; i < 200 && !std::regex_search(text, match, std::regex(R"("port":(\d+))")); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::ifstream in(portFile);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::remove(portFile.c_str());
    // No port in time: the child is still owned here and goes away with this return.
    if (match.empty()) return std::nullopt;
    return std::pair{std::move(child), static_cast<std::uint16_t>(std::stoi(match[1]))};
}

// roomload-floor beside this executable.
std::string FloorBesideMe() {
    char self[4096];
    // readlink writes no terminating zero, so the string is built from the returned length.
    auto n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string();
    // Keeps the path up to its last slash: /opt/bin/roomload gives /opt/bin/roomload-floor. If the
    // link could not be read, path is empty, npos + 1 wraps to 0 and the bare name remains.
    return path.substr(0, path.rfind('/') + 1) + "roomload-floor";
}

bool WaitForPort(std::uint16_t port, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        net::io_context ioc;
        tcp::socket s(ioc);
        boost::system::error_code ec;
        // The overload with an error code is needed: a refused connection is normal while the
        // server starts and must not throw.
        s.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port), ec);
        if (!ec) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// A started ludo-roomserver node (pinned to `cores` when not empty).
struct StartedNode {
    std::unique_ptr<Child> child;
    std::uint16_t port = 0;
    std::vector<std::uint16_t> ports;  // entry and workers
};

// Starts a node on a port it picks itself and reads back its entry and worker ports. Empty cores
// means no pinning, empty redis a node without a shared directory, and 0 threads the server's
// default. Gives nullopt when no complete port file appears within about 10 s (200 tries, 50 ms
// apart).
std::optional<StartedNode> StartNode(const std::string& path, const std::string& appId, int threads,
                                     const std::string& cores, const std::string& redis, int index) {
    // The index keeps the nodes of one run apart, the process id keeps runs apart.
    std::string portFile = "/tmp/roomload-" + std::to_string(getpid()) + "-" + std::to_string(index) + ".ports";
    std::vector<std::string> args;
    // taskset replaces itself with the command it is given, so the child's process id is the
    // server's and CPU is read from the right process.
    if (!cores.empty()) args = {"taskset", "-c", cores};
    args.insert(args.end(), {path, "--listen-address", "127.0.0.1", "--port", "0", "--port-file", portFile, "--app-id", appId,
                             "--log-level", "warn", "--max-connections", "100000",
                             // every client comes from loopback: no per-address quota
                             "--max-connections-per-address", "0", "--max-rooms-per-address", "0"});
    if (threads > 0) args.insert(args.end(), {"--threads", std::to_string(threads)});
    if (!redis.empty()) args.insert(args.end(), {"--redis", redis, "--node-id", "load-node-" + std::to_string(index)});
    StartedNode node;
    node.child = std::make_unique<Child>(args);
    std::smatch match;
    std::string text;
    // The pattern includes the closing bracket of the worker list, so a half-written file is not
    // taken for a complete one.
    for (int i = 0; i < 200 && !std::regex_search(text, match, std::regex(R"("port":(\d+),"workers":\[([0-9,]*)\])"));
         ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream in(portFile);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::remove(portFile.c_str());
    if (match.empty()) return std::nullopt;
    node.port = static_cast<std::uint16_t>(std::stoi(match[1]));
    // The entry port goes first, then the workers: port 7000 with workers 7001,7002 gives 7000,
    // 7001, 7002. An empty list leaves the entry port alone.
    node.ports.push_back(node.port);
    std::stringstream workers(match[2]);
    for (std::string p; std::getline(workers, p, ',');) node.ports.push_back(static_cast<std::uint16_t>(std::stoi(p)));
    return node;
}

// One node alone against N nodes sharing a directory, with N times the matches.
int RunNodes(RunOptions o, int nodes, const std::string& path, double killAt, const std::string& redisPath,
             const std::string& prefix) {
    int cores = static_cast<int>(std::thread::hardware_concurrency());
    // Splits the cores into one share more than there are nodes: 16 cores and 3 nodes give 4 each,
    // 0-3, 4-7 and 8-11, with 12-15 left over. The lower limit of 1 also covers an unknown core
    // count, which is reported as 0.
    int perNode = std::max(1, cores / (nodes + 1));  // the rest is the tool's and Redis's
    bool pin = cores >= nodes + 1;                   // too few cores: the nodes share them
    auto CoreRange = [pin](int first, int count) {
        return pin ? std::to_string(first) + "-" + std::to_string(first + count - 1) : std::string();
    };
    // The returned lambda refers to the options and the prefix and copies neither, so both must
    // outlive the Drive call that uses it.
    auto factory = [&](RunOptions& run) {
        return [&run, &prefix](ThreadState& t, int m, int side) { return MakeWsClient(t, m, side, run, prefix); };
    };

    RunOptions one = o;
    // The lone node gets the same cores and threads as one node of the cluster, so the comparison
    // is about the number of nodes and the directory.
    auto alone = StartNode(path, o.appId, perNode, CoreRange(0, perNode), "", 0);
    // The comma operator prints first and then makes 1 the returned exit code.
    if (!alone) return std::cerr << "roomload: the room server did not start\n", 1;
    one.port = alone->port;
    Measured single = Drive(one, factory(one), {alone->child->Pid()}, "one node");
    // Must stop before the cluster starts, because node 0 is given the same cores.
    alone->child->Stop();

    std::uint16_t redisPort = FreeLoopbackPort();
    // Runs without snapshots or an append-only file, so no disk writing for persistence disturbs
    // the measurement.
    Child redis({redisPath, "--port", std::to_string(redisPort), "--bind", "127.0.0.1", "--save", "", "--appendonly",
                 "no", "--logfile", "/dev/null"});
    if (!WaitForPort(redisPort, 10)) return std::cerr << "roomload: redis-server did not start\n", 1;
    std::vector<StartedNode> started;
    RunOptions many = o;
    // Keeps the load per node equal to that of the lone node: 100 matches become 300 on 3 nodes.
    many.matches = o.matches * nodes;
    std::vector<pid_t> pids;
    for (int k = 0; k < nodes; ++k) {
        auto node = StartNode(path, o.appId, perNode, CoreRange(k * perNode, perNode),
                              "127.0.0.1:" + std::to_string(redisPort), k);
        if (!node) return std::cerr << "roomload: node " << k << " did not start\n", 1;
        // The number of ports collected here is also what Line prints as the node count.
        many.ports.push_back(node->port);
        pids.push_back(node->child->Pid());
        started.push_back(std::move(*node));
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));  // every node sees the others' leases
    Loss loss;
    if (killAt > 0) {
        loss.atSeconds = killAt;
        // A plain pointer is enough: the vector gets no more elements and owns the child until
        // after Drive.
        loss.node = started.back().child.get();
        loss.ports = started.back().ports;
        pids.pop_back();  // its CPU is not counted: it is gone by the end
    }
    std::vector<std::pair<std::uint16_t, std::int64_t>> endings;
    Measured cluster = Drive(many, factory(many), pids, "nodes", killAt > 0 ? &loss : nullptr, &endings);
    for (auto& n : started) n.child->Stop();
    redis.Stop();

    std::cout << Line("roomserver", one, single) << "\n" << Line("roomserver-nodes", many, cluster) << std::endl;
    // Everything the cluster delivered over everything the lone node delivered, or 0 when the
    // latter is nothing: 2700000 against 1000000 gives 2.700.
    double ratio = single.result.delivered ? static_cast<double>(cluster.result.delivered) /
                                                 static_cast<double>(single.result.delivered)
                                           : 0;
    std::string lost;
    if (killAt > 0) {
        // Clients last connected to the lost node, and how long each took to notice.
        int onLost = 0, noticed = 0;
        std::int64_t slowestUs = 0;
        for (auto [port, failedAt] : endings) {
            // The port may be the node's entry or one of its workers, so the whole list is
            // searched.
            if (std::find(loss.ports.begin(), loss.ports.end(), port) == loss.ports.end()) continue;
            ++onLost;
            // A time of 0 means no failure was recorded: the client counts as one on the lost
            // node, but not as one that noticed.
            if (failedAt == 0) continue;
            ++noticed;
            // Both times are in microseconds and the slowest is printed in milliseconds: 250000
            // becomes 250.0.
            slowestUs = std::max(slowestUs, failedAt - loss.killedAtUs);
        }
        lost = fmt::format(R"(,"killed_node_clients":{},"killed_node_clients_disconnected":{},)"
                           R"("slowest_disconnect_ms":{:.1f},"missing_in_unbroken_matches":{})",
                           onLost, noticed, slowestUs / 1000.0, cluster.result.missingUnbroken);
    }
    // lost brings its own leading comma and is empty without a kill, so the object is valid either
    // way.
    std::cout << fmt::format(R"({{"nodes":{},"ratio_events_per_s":{:.3f},"cores_per_node":{}{}}})", nodes, ratio,
                             perNode, lost)
              << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    RunOptions o;
    // Uses a third of the cores and leaves the rest to the servers: 8 cores give 2 threads. The
    // limit of 1 covers small machines and an unknown core count.
    o.threads = std::max(1u, std::thread::hardware_concurrency() / 3);
    std::string server, startServer, peer = "nats", natsPath = "nats-server", redisPath = "redis-server";
    std::string floorPath = FloorBesideMe();
    bool floor = false;
    int serverThreads = 0, nodes = 1;
    double killAt = 0;
    std::vector<int> sizes{o.matches};
    CLI::App app{"Load generator for the room server, side by side with nats-server"};
    app.add_option("--matches", sizes, "matches of two clients; several sizes run one after the other");
    app.add_option("--seconds", o.seconds, "seconds of sending");
    app.add_option("--rate", o.rate, "events per second per client");
    app.add_option("--server", server, "ws://HOST:PORT of a running room server (loopback only)");
    app.add_option("--start-server", startServer, "path of ludo-roomserver to start on a loopback port");
    app.add_option("--server-threads", serverThreads,
                   "worker threads of the started server, and GOMAXPROCS of nats-server, so that both run on as "
                   "many threads (0: each its default)");
    app.add_option("--peer", peer, "nats or none")->check(CLI::IsMember({"nats", "none"}));
    app.add_option("--nats-server", natsPath, "nats-server executable");
    app.add_option("--nodes", nodes, "with --start-server: one node, then this many sharing a Redis directory "
                                     "(each on its own cores, with as many matches each)")
        ->check(CLI::Range(1, 16));
    app.add_option("--kill-node-at", killAt, "with --nodes: seconds into sending when the last node is killed");
    app.add_option("--redis-server", redisPath, "redis-server executable");
    app.add_option("--threads", o.threads, "threads of this tool");
    app.add_option("--app-id", o.appId, "application id the room server accepts");
    app.add_flag("--idle", o.idle, "only hold the connections open in rooms and report RSS per connection");
    app.add_flag("--floor", floor, "also measure the floor: a minimal relay of the same framing (roomload-floor), "
                                   "first, with --server-threads workers, and print the others' ratios to it");
    app.add_option("--floor-relay", floorPath, "the floor relay's executable (default: beside roomload)");
    app.add_option("--syscall-seconds", syscallSeconds,
                   "seconds of sending after the measured window in which the servers' system calls are counted "
                   "(0: not counted)");
    // On --help or a bad option this macro returns from main by itself.
    CLI11_PARSE(app, argc, argv);
    // Equal emptiness means that neither or both were given. Wrong usage exits with 2, a program
    // that does not start with 1.
    if (server.empty() == startServer.empty()) {
        std::cerr << "roomload: give exactly one of --server and --start-server\n";
        return 2;
    }
    if ((nodes > 1 || killAt > 0) && (startServer.empty() || o.idle)) {
        std::cerr << "roomload: --nodes and --kill-node-at need --start-server (and no --idle)\n";
        return 2;
    }
    // Done before the first socket is opened or child started, as each client needs a descriptor.
    RaiseDescriptorLimit();
    std::string prefix = "load-" + std::to_string(getpid()) + "-";

    for (int size : sizes) {
        o.matches = size;
        if (nodes > 1 || killAt > 0) {
            // A kill time alone still means two nodes, so that one survives. A failure ends the
            // run without trying the remaining sizes.
            if (int rc = RunNodes(o, std::max(nodes, 2), startServer, killAt, redisPath, prefix + std::to_string(size) + "-"))
                return rc;
            continue;
        }
        // Stays empty with --server, when the process belongs to someone else.
        std::unique_ptr<Child> child;
        pid_t serverPid = -1;
        // Each target gets its own copy of the options, so the host and port of one do not carry
        // over to the next.
        RunOptions run = o;
        if (!startServer.empty()) {
            auto node = StartNode(startServer, o.appId, serverThreads, "", "", 0);
            if (!node) {
                std::cerr << "roomload: the room server did not start\n";
                return 1;
            }
            child = std::move(node->child);
            serverPid = child->Pid();
            run.port = node->port;
        } else {
            std::smatch match;
            if (!std::regex_match(server, match, std::regex(R"(ws://\[?([^\]]+?)\]?:(\d+)/?)")) || !IsLoopback(match[1])) {
                std::cerr << "roomload: --server must be ws://HOST:PORT on a loopback address\n";
                return 2;
            }
            run.host = match[1] == "localhost" ? "127.0.0.1" : std::string(match[1]);
            run.port = static_cast<std::uint16_t>(std::stoi(match[2]));
            // This process was not started here, so its id is looked up from the port it listens
            // on.
            serverPid = FindListener(run.port);
        }
        std::string roomPrefix = prefix + std::to_string(size) + "-";
        auto wsFactory = [&](ThreadState& t, int m, int side) { return MakeWsClient(t, m, side, run, roomPrefix); };

        // The floor first, while the room server waits idle (its CPU is not counted then).
        std::optional<Measured> floorMeasured;
        // Idle runs skip the floor, which is about cost per event. Without --server-threads the
        // relay gets 4 workers.
        if (floor && !o.idle) {
            auto started = StartFloor(floorPath, serverThreads > 0 ? serverThreads : 4);
            if (!started) {
                std::cerr << "roomload: the floor relay (" << floorPath << ") did not start\n";
                return 1;
            }
            RunOptions f = o;
            f.host = "127.0.0.1";
            f.port = started->second;
            floorMeasured = Drive(f, [&](ThreadState& t, int m, int side) { return MakeWsClient(t, m, side, f, roomPrefix); },
                                  {started->first->Pid()}, "floor");
            started->first->Stop();
            std::cout << Line("floor", f, *floorMeasured) << std::endl;
        }

        if (o.idle) {
            // Memory is read before the first client connects and again after a 3 s hold, while
            // the connections are still open. The growth is shared among the ready clients: 50 to
            // 90 MB over 2000 connections is 40 * 1024 / 2000 = 20.48 KiB each.
            double before = ProcessRssMb(serverPid);
            Fleet fleet(run, wsFactory);
            bool all = fleet.Connect(120);
            fleet.Hold(3);
            double after = ProcessRssMb(serverPid);
            auto r = fleet.Collect();
            int n = r.readyClients;
            std::cout << fmt::format(
                R"({{"target":"roomserver","mode":"idle","connections":{},"all_ready":{},"server_rss_mb":{:.1f},)"
                R"("server_rss_before_mb":{:.1f},"rss_per_connection_kib":{:.2f}}})",
                n, all, after, before, n ? (after - before) * 1024.0 / n : 0.0)
                      << std::endl;
            continue;
        }

        Measured ours = Drive(run, wsFactory, {serverPid}, "roomserver");
        // Lets go of a server started here before nats-server runs, so the two are not measured
        // side by side. With --server there is nothing to release.
        child.reset();
        std::string oursLine = Line("roomserver", run, ours);
        if (peer == "none") {
            std::cout << oursLine << std::endl;
            if (floorMeasured) std::cout << FloorRatios(size, {{"roomserver", &ours}}, *floorMeasured) << std::endl;
            continue;
        }
        RunOptions n = o;
        n.host = "127.0.0.1";
        n.port = FreeLoopbackPort();
        std::vector<std::string> natsEnv;
        // Without a thread count no variable is passed and nats-server uses its default.
        if (serverThreads > 0) natsEnv.push_back("GOMAXPROCS=" + std::to_string(serverThreads));
        Child nats({natsPath, "-a", "127.0.0.1", "-p", std::to_string(n.port)}, natsEnv);
        if (!WaitForPort(n.port, 10)) {
            std::cerr << "roomload: nats-server did not start\n";
            return 1;
        }
        Measured theirs = Drive(n, [&](ThreadState& t, int m, int side) { return MakeNatsClient(t, m, side, n); },
                                {nats.Pid()}, "nats");
        nats.Stop();
        std::cout << oursLine << "\n" << Line("nats", n, theirs) << std::endl;
        // Room server over nats-server, so below 1 the room server is cheaper: 3.0 against 4.0
        // gives 0.750. This ratio and the two after it are 0 when the nats figure is not positive.
        double cpuRatio = theirs.CpuUsPerEvent() > 0 ? ours.CpuUsPerEvent() / theirs.CpuUsPerEvent() : 0;
        double p99Ratio = theirs.result.histogram.QuantileUs(0.99) > 0
                              ? ours.result.histogram.QuantileUs(0.99) / theirs.result.histogram.QuantileUs(0.99)
                              : 0;
        // Compares the tool's own CPU in the two runs; a value far from 1 means that the two kinds
        // of client did not load the machine alike.
        double toolRatio = theirs.toolCpu > 0 ? ours.toolCpu / theirs.toolCpu : 0;
        std::cout << fmt::format(R"({{"matches":{},"ratio_cpu_per_event":{:.3f},"ratio_p99":{:.3f},"ratio_tool_cpu":{:.3f}}})",
                                 size, cpuRatio, p99Ratio, toolRatio)
                  << std::endl;
        if (floorMeasured)
            std::cout << FloorRatios(size, {{"roomserver", &ours}, {"nats", &theirs}}, *floorMeasured) << std::endl;
    }
    return 0;
}
