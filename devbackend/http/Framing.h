#pragma once
// Request framing checked before a body is read: a request whose length can be read two
// ways is refused, so that no proxy in front and this server ever disagree on where the
// next request starts.
#include <boost/beast/http/fields.hpp>

#include <optional>
#include <string>

namespace DevBackend {

// Why a request head's framing is refused, or nothing: one Content-Length of digits only, or
// one Transfer-Encoding that is exactly "chunked", never both.
std::optional<std::string> FramingFault(const boost::beast::http::fields& head);

}  // namespace DevBackend
