/*
 * Answers requests for the browser edition from files in one folder. Serve turns the requested
 * name into a file: IsServableName vets it, ContentType supplies the type, and ReadRegularFile
 * loads the precompressed copy or the plain one whole into memory. Nothing is kept between
 * requests, so a replaced file shows on the next one. Serve changes no member, so it may run on
 * several threads at once.
 */
#include "http/WebEdition.h"

#include <httplib.h>

#include <fstream>
#include <sstream>

namespace DevBackend {

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool AcceptsGzip(const httplib::Request& request) {
  const std::string accepted = request.get_header_value("Accept-Encoding");
  return accepted.find("gzip") != std::string::npos;
}

// A regular file (not a link) read whole; false when there is none.
bool ReadRegularFile(const std::filesystem::path& file, std::string& out) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a link fails this test even when it points to a
  // regular file. A missing file also ends here, through the error code instead of an exception.
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ec))) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

void NotFound(httplib::Response& response) {
  response.status = 404;
  response.set_content(R"({"status":false,"response_code":404,"message":"Not found"})",
                       "application/json; charset=utf-8");
}

}  // namespace

WebEdition::WebEdition(std::filesystem::path folder, std::string hostOrigins) : folder(std::move(folder)) {
  pagePolicy =
      "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
      "img-src 'self' data: blob:; connect-src 'self' wss: ws://127.0.0.1:* ws://localhost:* ws://[::1]:*; "
      "base-uri 'none'; form-action 'none'; frame-ancestors " +
      (hostOrigins.empty() ? std::string("'none'") : hostOrigins);
}

std::string WebEdition::ContentType(const std::string& name) {
  if (EndsWith(name, ".html")) return "text/html; charset=utf-8";
  if (EndsWith(name, ".js")) return "text/javascript; charset=utf-8";
  if (EndsWith(name, ".wasm")) return "application/wasm";
  if (EndsWith(name, ".data")) return "application/octet-stream";
  if (EndsWith(name, ".toml")) return "text/plain; charset=utf-8";
  if (EndsWith(name, ".png")) return "image/png";
  return "";
}

bool WebEdition::IsServableName(const std::string& name) {
  // The leading dot rules out "..", and the loop below admits no slash, so a name that passes
  // cannot lead out of the folder.
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  for (char c : name) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                 c == '-' || c == '_';
    if (!plain) return false;
  }
  return !ContentType(name).empty();
}

void WebEdition::Serve(const std::string& requested, const httplib::Request& request,
                       httplib::Response& response) const {
  const std::string name = requested.empty() ? "index.html" : requested;
  if (!IsServableName(name)) return NotFound(response);
  std::string body;
  const std::string type = ContentType(name);
  // For "app.js" this tries "app.js.gz" and keeps the type of "app.js"; with no such copy the
  // plain file is read.
  const bool zipped = AcceptsGzip(request) && ReadRegularFile(folder / (name + ".gz"), body);
  if (!zipped && !ReadRegularFile(folder / name, body)) return NotFound(response);
  response.status = 200;
  if (zipped) response.set_header("Content-Encoding", "gzip");
  // Sent with the plain file too, so that a shared cache does not hand a gzip copy to a client
  // that cannot read it.
  response.set_header("Vary", "Accept-Encoding");
  response.set_header("Cache-Control", "no-cache");  // a new build is taken at once
  response.set_header("X-Content-Type-Options", "nosniff");
  response.set_header("Referrer-Policy", "no-referrer");
  response.set_header("Cross-Origin-Opener-Policy", "same-origin");
  if (EndsWith(name, ".html")) response.set_header("Content-Security-Policy", pagePolicy);
  response.set_content(std::move(body), type);
}

}  // namespace DevBackend
