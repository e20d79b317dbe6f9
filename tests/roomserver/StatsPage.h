#pragma once
// The /stats page a room-server node serves on its game port, fetched over plain HTTP.
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace Ludo::Room::Testing {

inline boost::beast::http::response<boost::beast::http::string_body> FetchStats(int port) {
    namespace net = boost::asio;
    namespace beast = boost::beast;
    net::io_context ioc;
    beast::tcp_stream stream(ioc);
    stream.connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
    beast::http::request<beast::http::empty_body> req{beast::http::verb::get, "/stats", 11};
    req.set(beast::http::field::host, "127.0.0.1");
    beast::http::write(stream, req);
    beast::flat_buffer buffer;
    beast::http::response<beast::http::string_body> res;
    beast::http::read(stream, buffer, res);
    return res;
}

}  // namespace Ludo::Room::Testing
