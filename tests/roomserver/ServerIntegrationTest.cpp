// The real server over loopback, driven by the real client library.
#include "RoomTestClients.h"
#include "ServerProcess.h"
#include "StatsPage.h"
#include "net/room/WsRoomClient.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

namespace Ludo::Room::Testing {
namespace {

using namespace Ludo::Net;
namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

// Two Device clients meet in one room, then events go both ways, a scene load is shared and the
// server is stopped. The checks depend on a having joined first: it is actor 1 and master, and b
// is actor 2.
TEST(ServerIntegration, TwoClientsRelayEventsAcrossWorkers) {
    ServerProcess server({"--threads", "3"});  // rooms live on different workers: joins are redirected
    Device a(server.Address()), b(server.Address());
    a.client.SetAutomaticallySyncScene(true);
    b.client.SetAutomaticallySyncScene(true);
    MeetIn(a, b, "duel");
    EXPECT_TRUE(a.client.IsMasterClient());
    EXPECT_EQ(b.client.LocalActorNumber(), 2);
    // The order wraps around: after actor 2, the highest number in the room, comes actor 1 again.
    EXPECT_EQ(b.client.NextPlayer(2)->actorNumber, 1);

    // The loop index goes in as the first element, so the receiving side can tell loss, repeats
    // and reordering apart. The other elements cover a float, a string, a bool and a player
    // reference.
    for (int i = 0; i < 50; ++i)
        a.client.RaiseEvent(2, RoomArray{RoomValue(i), RoomValue(i / 15.0f), RoomValue("GM1"), RoomValue(true),
                                         RoomValue(PlayerRef{2})});
    b.client.RaiseEvent(9, RoomValue(0));  // a bare value
    // Waiting for exact counts means both directions are finished before any content is looked at.
    ASSERT_TRUE(PollUntil({&a, &b}, [&] { return b.log.events.size() == 50 && a.log.events.size() == 1; }));
    for (int i = 0; i < 50; ++i) {
        const auto& e = b.log.events[i];
        EXPECT_EQ(e.senderActor, 1);
        EXPECT_EQ(*e.content.AsArray()->at(0).AsInt(), i);
        // The PlayerRef{2} sent by a has to come out at b as a player with the same actor number,
        // which here is b itself.
        EXPECT_EQ(e.content.AsArray()->at(4).AsPlayer()->actorNumber, 2);
    }
    EXPECT_EQ(a.log.events[0].code, 9);
    EXPECT_EQ(*a.log.events[0].content.AsInt(), 0);

    // Both clients are waited for, so the caller has to log the scene as well as the other player.
    // Both switched scene syncing on before they met.
    a.client.LoadSceneForAll("ZorvaniLudo");
    ASSERT_TRUE(PollUntil({&a, &b}, [&] { return !b.log.scenes.empty() && !a.log.scenes.empty(); }));
    EXPECT_EQ(b.log.scenes[0], "ZorvaniLudo");
    EXPECT_EQ(server.Stop(), 0);  // clean exit on SIGTERM
}

// A player who goes silent passes through two stages for the others: inactive first, then left.
// The last room option is 1000 here; the tests that pass 0 wait straight for the left entry.
TEST(ServerIntegration, CutOffClientIsSeenInactiveThenLeft) {
    ServerProcess server({"--timeout-ms", "600", "--ping-interval-ms", "200"});
    Device a(server.Address()), b(server.Address());
    MeetIn(a, b, "cut", {true, true, 2, 1000});
    b.client.SimulateNetworkLoss(true);
    ASSERT_TRUE(PollUntil({&a, &b}, [&] { return a.log.Saw("inactive 2"); }, 3000));
    // Checked between the two waits, because the log keeps its entries: after the second wait the
    // order of the two could no longer be told.
    EXPECT_FALSE(a.log.Saw("left 2"));
    ASSERT_TRUE(PollUntil({&a, &b}, [&] { return a.log.Saw("left 2"); }, 3000));
    EXPECT_EQ(a.client.PlayerCount(), 1);
    // The player who stayed must not be disconnected along with the one who was cut off.
    EXPECT_EQ(a.log.cause, DisconnectCause::None);
}

TEST(ServerIntegration, DroppedClientRejoinsWithItsActorNumber) {
    ServerProcess server({"--timeout-ms", "600", "--ping-interval-ms", "200", "--threads", "2"});
    // b gets 1000 as its own limit, longer than the server's 600 ms, so the server gives up on b
    // before b gives up on the server.
    Device a(server.Address()), b(server.Address(), 1000);
    MeetIn(a, b, "back", {true, true, 2, 10000});
    b.client.SimulateNetworkLoss(true);
    ASSERT_TRUE(PollUntil({&a, &b}, [&] { return b.log.cause == DisconnectCause::ServerTimeout; }, 3000));
    // No polling is needed: the server's 600 ms ran out before b's 1000, so a has heard of it by
    // the time b reports its own time-out.
    ASSERT_TRUE(a.log.Saw("inactive 2"));
    // The flag is still set from the first join. Without the reset, the wait below would take that
    // old join for the new one.
    b.log.joined = false;
    ASSERT_TRUE(b.client.ReconnectAndRejoin());
    ASSERT_TRUE(PollUntil({&a, &b}, [&] { return b.log.joined && a.log.Saw("active 2"); }));
    EXPECT_EQ(b.client.LocalActorNumber(), 2);
    // The room raised no events before this one, so a non-empty log at b proves that the rejoined
    // connection receives again.
    a.client.RaiseEvent(1, RoomArray{RoomValue(6)});
    ASSERT_TRUE(PollUntil({&a, &b}, [&] { return !b.log.events.empty(); }));
}

TEST(ServerIntegration, StoppedServerGivesAServerTimeout) {
    ServerProcess server;
    Device a(server.Address(), 800);
    ASSERT_TRUE(PollUntil({&a}, [&] { return a.log.master; }));
    server.Pause();
    // A paused server announces nothing, so the client has to conclude from the silence alone that
    // it is gone.
    ASSERT_TRUE(PollUntil({&a}, [&] { return a.log.cause != DisconnectCause::None; }, 3000));
    // EXPECT lets the test run on after a mismatch, so Resume below is still reached.
    EXPECT_EQ(a.log.cause, DisconnectCause::ServerTimeout);
    EXPECT_EQ(a.client.State(), ClientState::Disconnected);
    server.Resume();
}

TEST(ServerIntegration, UnknownApplicationIsRefused) {
    ServerProcess server;
    Device a(server.Address(), 10000, "someone-else");
    ASSERT_TRUE(PollUntil({&a}, [&] { return a.log.cause != DisconnectCause::None; }));
    EXPECT_EQ(a.log.cause, DisconnectCause::InvalidApplication);
    // The refusal has to come before the client is reported as connected to the master, not after
    // it.
    EXPECT_FALSE(a.log.master);
}

// A bare WebSocket peer that can send anything.
struct RawPeer {
    // Declared before ws because the stream is built on it: members are constructed in this order
    // and destroyed in reverse, so the context outlives the stream.
    net::io_context ioc;
    websocket::stream<beast::tcp_stream> ws{ioc};
    // receiveBuffer: a small one makes the server's writes to this peer stop short.
    explicit RawPeer(std::uint16_t port, int receiveBuffer = 0) {
        auto& socket = beast::get_lowest_layer(ws).socket();
        // The socket is opened by hand because an option can only be set on an open socket, and
        // the receive buffer has to be set before connecting to shape the window that TCP
        // negotiates.
        socket.open(net::ip::tcp::v4());
        if (receiveBuffer > 0) socket.set_option(net::socket_base::receive_buffer_size(receiveBuffer));
        beast::get_lowest_layer(ws).connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
        ws.handshake("127.0.0.1", "/");
        ws.binary(true);
        // Hello goes out before anything a test sends. Its answer is not read here, so the reading
        // loops have to pass over messages they are not waiting for.
        std::string hello;
        EncodeClient(In::Hello{"test", "1", "", ""}, hello);
        ws.write(net::buffer(hello));
    }
    // Reads until the server closes; returns the code of its Disconnected message.
    ErrorCode ReadUntilClosed(websocket::close_code& closeCode) {
        beast::get_lowest_layer(ws).expires_after(std::chrono::seconds(5));
        // Stays Ok if the connection ends without a Disconnected message, which lets a caller tell
        // a silent close from an explained one.
        ErrorCode said = ErrorCode::Ok;
        msgpack::zone zone;
        for (;;) {
            beast::flat_buffer in;
            beast::error_code ec;
            ws.read(in, ec);
            // The close itself ends the loop: once the server's close frame has been handled, read
            // reports an error instead of a message.
            if (ec) break;
            auto data = in.cdata();
            std::string_view bytes(static_cast<const char*>(data.data()), data.size());
            // One WebSocket message may hold several protocol messages. DecodeServer moves offset
            // past the one it read, so the loop has no step of its own; a failed decode gives up
            // on this WebSocket message only.
            for (std::size_t offset = 0; offset < bytes.size();) {
                ServerMessage m;
                if (DecodeServer(bytes, offset, m, zone) != ErrorCode::Ok) break;
                if (auto* d = std::get_if<Out::Disconnected>(&m)) said = d->code;
            }
        }
        // Taken from the server's close frame. If the connection ended without one, the code is
        // none.
        closeCode = static_cast<websocket::close_code>(ws.reason().code);
        return said;
    }
};

// One kind of misbehaviour and the two answers expected for it: the code in the protocol's
// Disconnected message and the code in the WebSocket close frame. The name becomes part of the
// test's name.
struct BadInputCase {
    const char* name;
    std::function<void(RawPeer&)> send;
    ErrorCode said;
    websocket::close_code closeCode;
};

class BadInput : public ::testing::TestWithParam<BadInputCase> {};

// Runs once per case. Two well-behaved players share the only worker with the bad peer, and after
// that peer is closed they must still be able to exchange an event.
TEST_P(BadInput, ClosesThatConnectionOnlyWithAnError) {
    ServerProcess server({"--threads", "1"});  // everyone on one worker: nobody else may notice
    Device a(server.Address()), b(server.Address());
    MeetIn(a, b, "calm");
    RawPeer bad(server.Port());
    GetParam().send(bad);
    websocket::close_code code{};
    // Has to run before the next check, because this call is what fills in code.
    EXPECT_EQ(bad.ReadUntilClosed(code), GetParam().said);
    EXPECT_EQ(code, GetParam().closeCode);

    a.client.RaiseEvent(1, RoomArray{RoomValue(3)});
    ASSERT_TRUE(PollUntil({&a, &b}, [&] { return b.log.events.size() == 1; }));
    EXPECT_EQ(a.client.State(), ClientState::Joined);
}

// Takes ints because values above 0x7f in a braced list would be a narrowing error where char is
// signed.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

// The cases range from unacceptable content to broken WebSocket rules. The last argument turns
// each name into the test's suffix, so names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(ServerIntegration, BadInput, ::testing::Values(
    BadInputCase{"Oversized", [](RawPeer& p) { p.ws.write(net::buffer(std::string(9000, '\x90'))); },
                 ErrorCode::MessageTooBig, websocket::close_code::too_big},
    BadInputCase{"MalformedMsgpack", [](RawPeer& p) { p.ws.write(net::buffer(Bytes({0x93, 0x09, 0xc1}))); },
                 ErrorCode::MalformedMessage, websocket::close_code::protocol_error},
    BadInputCase{"UnknownOp", [](RawPeer& p) { p.ws.write(net::buffer(Bytes({0x91, 0x63}))); },
                 ErrorCode::UnknownOp, websocket::close_code::protocol_error},
    BadInputCase{"Flood", [](RawPeer& p) {
                     // All 600 pings are joined into a single WebSocket message, so the limit has
                     // to count protocol messages; counting WebSocket messages would see just one.
                     std::string pings;
                     for (int i = 0; i < 600; ++i) EncodeClient(In::Ping{i}, pings);
                     p.ws.write(net::buffer(pings));
                 },
                 ErrorCode::RateLimited, websocket::close_code::policy_error},
    BadInputCase{"UnmaskedFrame", [](RawPeer& p) {
                     // Written to the TCP socket beneath the stream, since the stream would mask
                     // the frame as the WebSocket standard demands of clients.
                     net::write(beast::get_lowest_layer(p.ws).socket(), net::buffer(Bytes({0x82, 0x02, 0x91, 0x02})));
                 },
                 ErrorCode::MalformedMessage, websocket::close_code::protocol_error},
    BadInputCase{"TextMessage", [](RawPeer& p) {
                     // Undoes the binary mode set by the constructor, so the bytes below go out in
                     // a text message.
                     p.ws.text(true);
                     p.ws.write(net::buffer(Bytes({0x92, 0x02, 0x01})));
                 },
                 ErrorCode::MalformedMessage, websocket::close_code::protocol_error}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServerIntegration, WebSocketPingsFragmentsAndCloseAreAnswered) {
    ServerProcess server;
    RawPeer peer(server.Port());
    bool ponged = false;
    // Beast handles control frames inside read calls, so this runs from the reading loop below and
    // not when the pong reaches the socket.
    peer.ws.control_callback([&](websocket::frame_type kind, beast::string_view) {
        if (kind == websocket::frame_type::pong) ponged = true;
    });
    peer.ws.ping({});
    // One protocol message split over three frames.
    std::string ping;
    EncodeClient(In::Ping{4242}, ping);
    // The cuts fall after bytes 1 and 3, inside the encoded message, so the server has to join the
    // frames before decoding. The false marks a frame that is not the last; the substr temporaries
    // live until each blocking call returns.
    peer.ws.write_some(false, net::buffer(ping.substr(0, 1)));
    peer.ws.write_some(false, net::buffer(ping.substr(1, 2)));
    peer.ws.write_some(true, net::buffer(ping.substr(3)));
    beast::get_lowest_layer(peer.ws).expires_after(std::chrono::seconds(5));
    // Zero stands for no answer yet, which works because the time sent, 4242, is not zero.
    std::int64_t answered = 0;
    msgpack::zone zone;
    while (answered == 0) {
        beast::flat_buffer in;
        peer.ws.read(in);
        auto data = in.cdata();
        std::string_view bytes(static_cast<const char*>(data.data()), data.size());
        for (std::size_t offset = 0; offset < bytes.size();) {
            ServerMessage m;
            ASSERT_EQ(DecodeServer(bytes, offset, m, zone), ErrorCode::Ok);
            // The pong message returns the client's own number. Other messages, such as the answer
            // to Hello, are passed over.
            if (auto* p = std::get_if<Out::Pong>(&m)) answered = p->clientTime;
        }
    }
    EXPECT_EQ(answered, 4242);
    EXPECT_TRUE(ponged);
    beast::error_code ec;
    peer.ws.close(websocket::close_code::normal, ec);  // returns once the server's close arrived
    EXPECT_FALSE(ec) << ec.message();
}

TEST(ServerIntegration, AReaderTooSlowIsDroppedInsteadOfBuffered) {
    // The rate limits are raised so that the fast sender is not cut off for flooding: the Flood
    // case shows that 600 messages at once are too many otherwise. Only the 65536-byte send queue
    // is left to overflow.
    ServerProcess server({"--threads", "1", "--max-send-queue-bytes", "65536", "--messages-per-second", "5000",
                          "--message-burst", "5000", "--bytes-per-second", "1e9", "--byte-burst", "1e9"});
    RawPeer slow(server.Port());  // joins and then never reads
    std::string join;
    EncodeClient(In::JoinOrCreateRoom{"slow", {true, true, 2, 0}}, join);
    // Sent before a connects so that this peer enters the room first as actor 1, the number
    // awaited in the log below.
    slow.ws.write(net::buffer(join));
    Device a(server.Address());
    ASSERT_TRUE(PollUntil({&a}, [&] { return a.log.master; }));
    a.client.JoinOrCreateRoom("slow", {true, true, 2, 0});
    ASSERT_TRUE(PollUntil({&a}, [&] { return a.client.PlayerCount() == 2; }));
    // Large enough that no more than nine fit in the queue (9 x 7000 = 63000), yet smaller than
    // the 9000 bytes refused in the Oversized case.
    std::string big(7000, 'x');
    int sent = 0;
    // Sends from inside the condition, 20 events per check, so the client is polled between
    // batches. It ends once the peer is reported gone; the cap of 4000 events, 28 MB, bounds what
    // is sent if that does not happen.
    ASSERT_TRUE(PollUntil({&a}, [&] {
        for (int i = 0; i < 20 && sent < 4000; ++i, ++sent) a.client.RaiseEvent(1, RoomValue(big));
        return a.log.Saw("left 1");
    }, 10000));
    websocket::close_code code{};
    // The peer reads for the first time here. Events that were already on their way come first and
    // are skipped until the reason for the drop turns up.
    EXPECT_EQ(slow.ReadUntilClosed(code), ErrorCode::SendQueueFull);
    EXPECT_EQ(a.client.State(), ClientState::Joined);
}

TEST(ServerIntegration, AReaderThatFallsBehindGetsEverythingInOrderOnceItReads) {
    // The queue limit of 16000000 bytes is well above the total sent, about 1500 x 3011 = 4.5
    // million, so falling behind must not get this peer dropped.
    ServerProcess server({"--threads", "1", "--max-send-queue-bytes", "16000000", "--messages-per-second", "5000",
                          "--message-burst", "5000", "--bytes-per-second", "1e9", "--byte-burst", "1e9"});
    RawPeer late(server.Port(), 4096);  // joins, then reads only once everything was sent
    std::string join;
    EncodeClient(In::JoinOrCreateRoom{"late", {true, true, 2, 0}}, join);
    late.ws.write(net::buffer(join));
    Device a(server.Address());
    ASSERT_TRUE(PollUntil({&a}, [&] { return a.log.master; }));
    a.client.JoinOrCreateRoom("late", {true, true, 2, 0});
    ASSERT_TRUE(PollUntil({&a}, [&] { return a.client.PlayerCount() == 2; }));
    // Far more than the socket buffers hold: most of it waits in the server for the peer.
    const int count = 1500;
    // Each event differs by number and by filler letter: Marked(27) is "event 27 " followed by
    // 3000 times 'b'. A lost, repeated, swapped or shortened event therefore fails the search
    // below.
    auto Marked = [](int i) { return "event " + std::to_string(i) + " " + std::string(3000, static_cast<char>('a' + i % 26)); };
    int sent = 0;
    ASSERT_TRUE(PollUntil({&a}, [&] {
        for (int i = 0; i < 50 && sent < count; ++i, ++sent) a.client.RaiseEvent(1, RoomValue(Marked(sent)));
        return sent == count;
    }, 10000));
    // The condition never holds, so this simply polls for 300 ms to let the last events leave the
    // client while the peer is still not reading. That is why the result is not asserted.
    PollUntil({&a}, [] { return false; }, 300);

    beast::get_lowest_layer(late.ws).expires_after(std::chrono::seconds(10));
    msgpack::zone zone;
    int received = 0;
    while (received < count) {
        beast::flat_buffer in;
        beast::error_code ec;
        late.ws.read(in, ec);
        ASSERT_FALSE(ec) << ec.message() << " after " << received << " events";
        auto data = in.cdata();
        std::string_view bytes(static_cast<const char*>(data.data()), data.size());
        for (std::size_t offset = 0; offset < bytes.size();) {
            ServerMessage m;
            ASSERT_EQ(DecodeServer(bytes, offset, m, zone), ErrorCode::Ok);
            auto* e = std::get_if<Out::Event>(&m);
            // Safe to skip ahead, as DecodeServer has already moved offset past this message.
            if (!e) continue;
            auto expected = Marked(received);
            // The content is still in encoded form, so the text is looked for inside it and not
            // compared as a whole. received is both the count so far and the index of the next
            // event, which makes this a check of order too.
            ASSERT_NE(e->content.find(expected), std::string_view::npos) << "event " << received;
            ++received;
        }
    }
    EXPECT_EQ(a.client.State(), ClientState::Joined);
}

TEST(ServerIntegration, AMessageRightBeforeAHangUpIsRelayedAndTheHangUpSeen) {
    // Heartbeats far apart: a failed write to the gone peer would not give the hang-up away.
    ServerProcess server({"--threads", "1", "--ping-interval-ms", "5000", "--timeout-ms", "20000"});
    Device a(server.Address());
    ASSERT_TRUE(PollUntil({&a}, [&] { return a.log.master; }));
    a.client.JoinOrCreateRoom("bye", {true, true, 2, 0});
    ASSERT_TRUE(PollUntil({&a}, [&] { return a.log.joined; }));
    // Connects after a has joined, so it becomes actor 2 in the room.
    RawPeer leaving(server.Port());
    std::string join;
    EncodeClient(In::JoinOrCreateRoom{"bye", {true, true, 2, 0}}, join);
    leaving.ws.write(net::buffer(join));
    ASSERT_TRUE(PollUntil({&a}, [&] { return a.client.PlayerCount() == 2; }));

    // The last message and the end of the peer's sending in one segment (corked until then).
    std::string last, content;
    // Encoded in two steps: the value first, and its bytes then travel as the content of the
    // RaiseEvent message.
    EncodeValue(RoomValue(7), content);
    EncodeClient(In::RaiseEvent{5, content}, last);
    auto& socket = beast::get_lowest_layer(leaving.ws).socket();
    int on = 1;
    // TCP_CORK, a Linux option, holds back segments that are not full. It has to be set before the
    // write; otherwise the small message would leave at once and the end of sending would follow
    // separately.
    ASSERT_EQ(setsockopt(socket.native_handle(), IPPROTO_TCP, TCP_CORK, &on, sizeof on), 0);
    leaving.ws.write(net::buffer(last));
    // Ends only the sending side and sends no WebSocket close frame, so the server sees a plain
    // end of stream directly behind the last message.
    socket.shutdown(net::socket_base::shutdown_send);
    // Well before any silence runs out.
    ASSERT_TRUE(PollUntil({&a}, [&] { return a.log.events.size() == 1 && a.log.Saw("left 2"); }, 3000));
    EXPECT_EQ(a.log.events[0].code, 5);
}

TEST(ServerIntegration, NodeLimitsAreAnsweredNotCrashedOn) {
    ServerProcess server({"--max-connections", "1"});
    Device a(server.Address());
    // a has to be connected before b is created, or b might take the only place.
    ASSERT_TRUE(PollUntil({&a}, [&] { return a.log.master; }));
    Device b(server.Address());
    ASSERT_TRUE(PollUntil({&a, &b}, [&] { return b.log.cause != DisconnectCause::None; }));
    EXPECT_EQ(b.log.cause, DisconnectCause::MaxConnectionsReached);

    // An upgrade request beyond its bound is refused before any WebSocket exists.
    net::io_context ioc;
    beast::tcp_stream stream(ioc);
    stream.connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), server.Port()));
    // The closing blank line makes the request complete, so the refusal comes from its size and
    // not from waiting for the rest.
    std::string request = "GET / HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(9000, 'p') + "\r\n\r\n";
    net::write(stream, net::buffer(request));
    beast::flat_buffer buffer;
    beast::http::response<beast::http::string_body> res;
    beast::http::read(stream, buffer, res);
    // This is status 431, read as an ordinary HTTP response.
    EXPECT_EQ(res.result(), beast::http::status::request_header_fields_too_large);
    EXPECT_TRUE(a.client.IsConnectedAndReady());
}

// Shows both sides of the precedence: the file's app_ids and threads give way to flags, while its
// timeout_ms, for which no flag is passed, takes effect.
TEST(ServerIntegration, SettingsFromATomlFileWithFlagsOnTop) {
    // The process id keeps test runs at the same time from sharing a file.
    std::string file = "/tmp/roomserver-settings-" + std::to_string(getpid()) + ".toml";
    // The fixture's --app-id flag wins over the file's list, as --threads does.
    std::ofstream(file) << "app_ids = [\"from-file\"]\ntimeout_ms = 400\nthreads = 5\n";
    ServerProcess server({"--config", file, "--threads", "1"});
    // The file can go only once the server has read it, so this depends on the constructor above
    // returning after that.
    std::remove(file.c_str());
    Device refused(server.Address(), 10000, "from-file");
    ASSERT_TRUE(PollUntil({&refused}, [&] { return refused.log.cause == DisconnectCause::InvalidApplication; }));
    Device a(server.Address());
    ASSERT_TRUE(PollUntil({&a}, [&] { return a.log.master; }));
    a.client.JoinOrCreateRoom("any", {});  // one worker (the flag won): no redirect needed
    ASSERT_TRUE(PollUntil({&a}, [&] { return a.log.joined; }));
    // Nothing is sent for longer than the file's time-out (our pings are 200 ms apart, so
    // starve them by not polling): the server drops us for silence.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    // The 700 ms sleep outlasts the 400 ms from the file; polling again lets the client pick up
    // what the server sent meanwhile.
    ASSERT_TRUE(PollUntil({&a}, [&] { return a.log.cause != DisconnectCause::None; }));
    // ClientTimeout is the server's verdict on a silent client, whereas ServerTimeout in the
    // earlier tests is the client's own verdict on a silent server.
    EXPECT_EQ(a.log.cause, DisconnectCause::ClientTimeout);
}

TEST(ServerIntegration, OperatorsPagesOnTheSamePortForListedPeersOnly) {
    ServerProcess server({"--stats-from", "127.0.0.1", "--threads", "1"});
    Device a(server.Address());
    ASSERT_TRUE(PollUntil({&a}, [&] { return a.log.master; }));
    RawPeer flood(server.Port());
    std::string pings;
    for (int i = 0; i < 600; ++i) EncodeClient(In::Ping{i}, pings);
    flood.ws.write(net::buffer(pings));
    websocket::close_code code{};
    // Waits for the drop so that the counters read below include it. The reason itself is checked
    // by the Flood case.
    flood.ReadUntilClosed(code);

    const auto stats = FetchStats(server.Port());
    EXPECT_EQ(stats.result(), beast::http::status::ok);
    // One connection is left after the flooding peer was dropped, and there are no rooms because a
    // never joined one.
    for (const char* key : {"\"connections\":1", "\"rooms\":0", "\"messages_in\"", "\"messages_out\"", "\"drops\":1"})
        EXPECT_NE(stats.body().find(key), std::string::npos) << key << " in " << stats.body();
    const auto metrics = FetchStats(server.Port(), "/metrics");
    EXPECT_EQ(metrics.result(), beast::http::status::ok);
    EXPECT_EQ(metrics[beast::http::field::content_type], "text/plain; version=0.0.4");
    // The two opened connections are a and the flooding peer; the page request made before this
    // one is not counted. The line break after a value pins it down: "1\n" would not match 10.
    for (const char* line : {"# TYPE ludo_room_connections gauge\nludo_room_connections 1\n",
                             "ludo_room_connections_opened_total 2\n", "# TYPE ludo_room_messages_in_total counter",
                             "ludo_room_closes_total{cause=\"RateLimited\"} 1\n", "ludo_room_rooms 0\n"})
        EXPECT_NE(metrics.body().find(line), std::string::npos) << line << " in " << metrics.body();
    for (const char* page : {"/stats", "/metrics"})
        EXPECT_EQ(FetchStats(server.Port(), page, "127.0.0.2").result(), beast::http::status::forbidden) << page;
}

}  // namespace
}  // namespace Ludo::Room::Testing
