#pragma once
// A refusal an endpoint answers with: the HTTP status, the reply's code and message.
#include <stdexcept>
#include <string>

namespace DevBackend {

struct ApiError : std::runtime_error {
  int httpStatus;
  int code;
  ApiError(int httpStatus, int code, const std::string& message)
      : std::runtime_error(message), httpStatus(httpStatus), code(code) {}
};

// Codes the game knows: 803 the sign-in is no longer valid, 805 the player is blocked.
constexpr int SessionExpiredCode = 803;
constexpr int BlockedCode = 805;

inline ApiError BadRequest(const std::string& message) { return ApiError(400, 400, message); }
inline ApiError NotFound(const std::string& message) { return ApiError(404, 404, message); }
inline ApiError Conflict(const std::string& message) { return ApiError(409, 409, message); }
inline ApiError Forbidden(const std::string& message) { return ApiError(403, 403, message); }

}  // namespace DevBackend
