// roomload: M matches of two clients against a room server, and the same
// workload against nats-server, with one-way latency and server CPU per event.
#include "Fleet.h"
#include "NatsLoadClient.h"
#include "Proc.h"
#include "WsLoadClient.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <fstream>
#include <iostream>
#include <regex>
#include <thread>

using namespace RoomLoad;

namespace {

struct Measured {
    RunResult result;
    double serverCpu = 0, serverRss = 0, toolCpu = 0;
};

bool IsLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

Measured Drive(RunOptions options, const ClientFactory& factory, pid_t server, const char* name) {
    Measured m;
    Fleet fleet(options, factory);
    if (!fleet.Connect(120)) std::cerr << name << ": not every client got into its match in time\n";
    double cpu0 = 0, own0 = 0;
    fleet.Send([&](bool start) {
        if (start) {
            cpu0 = ProcessCpuSeconds(server);
            own0 = OwnCpuSeconds();
        } else {
            m.serverCpu = ProcessCpuSeconds(server) - cpu0;
            m.toolCpu = OwnCpuSeconds() - own0;
            m.serverRss = ProcessRssMb(server);
        }
    });
    m.result = fleet.Collect();
    return m;
}

std::string Line(const char* target, const RunOptions& o, const Measured& m) {
    const auto& r = m.result;
    double perEvent = r.delivered ? m.serverCpu / static_cast<double>(r.delivered) * 1e6 : 0;
    return fmt::format(
        R"({{"target":"{}","matches":{},"seconds":{},"sent":{},"delivered":{},"missing":{},"p50_us":{},"p99_us":{},)"
        R"("p999_us":{},"server_cpu_s":{:.3f},"server_rss_mb":{:.1f},"tool_cpu_s":{:.3f},"server_cpu_us_per_event":{:.3f},)"
        R"("events_per_s":{:.0f},"out_of_order":{},"ready_clients":{}}})",
        target, o.matches, o.seconds, r.sent, r.delivered, r.missing, r.histogram.QuantileUs(0.5),
        r.histogram.QuantileUs(0.99), r.histogram.QuantileUs(0.999), m.serverCpu, m.serverRss, m.toolCpu, perEvent,
        static_cast<double>(r.delivered) / o.seconds, r.outOfOrder, r.readyClients);
}

bool WaitForPort(std::uint16_t port, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        net::io_context ioc;
        tcp::socket s(ioc);
        boost::system::error_code ec;
        s.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port), ec);
        if (!ec) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    RunOptions o;
    o.threads = std::max(1u, std::thread::hardware_concurrency() / 3);
    std::string server, startServer, peer = "nats", natsPath = "nats-server";
    int serverThreads = 0;
    CLI::App app{"Load generator for the room server, side by side with nats-server"};
    app.add_option("--matches", o.matches, "matches of two clients");
    app.add_option("--seconds", o.seconds, "seconds of sending");
    app.add_option("--rate", o.rate, "events per second per client");
    app.add_option("--server", server, "ws://HOST:PORT of a running room server (loopback only)");
    app.add_option("--start-server", startServer, "path of ludo-roomserver to start on a loopback port");
    app.add_option("--server-threads", serverThreads, "worker threads of the started server (0: its default)");
    app.add_option("--peer", peer, "nats or none")->check(CLI::IsMember({"nats", "none"}));
    app.add_option("--nats-server", natsPath, "nats-server executable");
    app.add_option("--threads", o.threads, "threads of this tool");
    app.add_option("--app-id", o.appId, "application id the room server accepts");
    app.add_flag("--idle", o.idle, "only hold the connections open in rooms and report RSS per connection");
    CLI11_PARSE(app, argc, argv);
    if (server.empty() == startServer.empty()) {
        std::cerr << "roomload: give exactly one of --server and --start-server\n";
        return 2;
    }
    RaiseDescriptorLimit();

    std::unique_ptr<Child> child;
    pid_t serverPid = -1;
    if (!startServer.empty()) {
        std::string portFile = "/tmp/roomload-" + std::to_string(getpid()) + ".ports";
        std::vector<std::string> args{startServer, "--listen-address", "127.0.0.1", "--port", "0", "--port-file", portFile,
                                      "--app-id", o.appId, "--log-level", "warn", "--max-connections", "100000"};
        if (serverThreads > 0) args.insert(args.end(), {"--threads", std::to_string(serverThreads)});
        child = std::make_unique<Child>(args);
        serverPid = child->Pid();
        std::smatch match;
        std::string text;
        for (int i = 0; i < 200 && !std::regex_search(text, match, std::regex(R"("port":(\d+))")); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::ifstream in(portFile);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        std::remove(portFile.c_str());
        if (match.empty()) {
            std::cerr << "roomload: the room server did not start\n";
            return 1;
        }
        o.port = static_cast<std::uint16_t>(std::stoi(match[1]));
    } else {
        std::smatch match;
        if (!std::regex_match(server, match, std::regex(R"(ws://\[?([^\]]+?)\]?:(\d+)/?)")) || !IsLoopback(match[1])) {
            std::cerr << "roomload: --server must be ws://HOST:PORT on a loopback address\n";
            return 2;
        }
        o.host = match[1] == "localhost" ? "127.0.0.1" : std::string(match[1]);
        o.port = static_cast<std::uint16_t>(std::stoi(match[2]));
        serverPid = FindListener(o.port);
    }

    std::string prefix = "load-" + std::to_string(getpid()) + "-";
    auto wsFactory = [&](ThreadState& t, int m, int side) { return MakeWsClient(t, m, side, o, prefix); };

    if (o.idle) {
        double before = ProcessRssMb(serverPid);
        Fleet fleet(o, wsFactory);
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
        return 0;
    }

    Measured ours = Drive(o, wsFactory, serverPid, "roomserver");
    child.reset();
    std::string oursLine = Line("roomserver", o, ours);

    if (peer == "none") {
        std::cout << oursLine << std::endl;
        return 0;
    }
    RunOptions n = o;
    n.host = "127.0.0.1";
    n.port = FreeLoopbackPort();
    Child nats({natsPath, "-a", "127.0.0.1", "-p", std::to_string(n.port)});
    if (!WaitForPort(n.port, 10)) {
        std::cerr << "roomload: nats-server did not start\n";
        return 1;
    }
    Measured theirs = Drive(n, [&](ThreadState& t, int m, int side) { return MakeNatsClient(t, m, side, n); },
                            nats.Pid(), "nats");
    nats.Stop();
    std::cout << oursLine << "\n" << Line("nats", n, theirs) << std::endl;
    auto perEvent = [](const Measured& m) {
        return m.result.delivered ? m.serverCpu / static_cast<double>(m.result.delivered) : 0.0;
    };
    double cpuRatio = perEvent(theirs) > 0 ? perEvent(ours) / perEvent(theirs) : 0;
    double p99Ratio = theirs.result.histogram.QuantileUs(0.99) > 0
                          ? ours.result.histogram.QuantileUs(0.99) / theirs.result.histogram.QuantileUs(0.99)
                          : 0;
    std::cout << fmt::format(R"({{"ratio_cpu_per_event":{:.3f},"ratio_p99":{:.3f}}})", cpuRatio, p99Ratio) << std::endl;
    return 0;
}
