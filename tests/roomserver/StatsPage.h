#pragma once
// The operators' pages a room-server node serves on its game port (/stats, /metrics), fetched
// over plain HTTP from a loopback address.
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace Ludo::Room::Testing {

inline boost::beast::http::response<boost::beast::http::string_body> FetchStats(int port, const char* path = "/stats",
                                                                                const char* from = "127.0.0.1") {
    namespace net = boost::asio;
    namespace beast = boost::beast;
    net::io_context ioc;
    beast::tcp_stream stream(ioc);
    stream.socket().open(net::ip::tcp::v4());
    stream.socket().bind(net::ip::tcp::endpoint(net::ip::make_address(from), 0));
    stream.connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
    beast::http::request<beast::http::empty_body> req{beast::http::verb::get, path, 11};
    req.set(beast::http::field::host, "127.0.0.1");
    beast::http::write(stream, req);
    beast::flat_buffer buffer;
    beast::http::response<beast::http::string_body> res;
    beast::http::read(stream, buffer, res);
    return res;
}

}  // namespace Ludo::Room::Testing
