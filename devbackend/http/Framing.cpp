#include "http/Framing.h"

#include <boost/beast/core/string.hpp>

namespace DevBackend {

namespace http = boost::beast::http;

std::optional<std::string> FramingFault(const http::fields& head) {
  size_t lengths = head.count(http::field::content_length);
  size_t encodings = head.count(http::field::transfer_encoding);
  if (lengths > 1) return "Content-Length is given more than once";
  if (encodings > 1) return "Transfer-Encoding is given more than once";
  if (lengths && encodings) return "Content-Length and Transfer-Encoding are both given";
  if (lengths) {
    auto value = head[http::field::content_length];
    if (value.empty() || value.find_first_not_of("0123456789") != boost::beast::string_view::npos)
      return "Content-Length is not a number";
  }
  if (encodings && !boost::beast::iequals(head[http::field::transfer_encoding], "chunked"))
    return "only the chunked Transfer-Encoding is understood";
  return std::nullopt;
}

}  // namespace DevBackend
