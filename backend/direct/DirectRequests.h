#pragma once
// What the direct score and profile requests of the home and match screens share. They go
// to the test API root, bypass the request frame, carry the certificate check but no
// client key, and read their replies as generic JSON.
#include <nlohmann/json.hpp>

#include <string>

#include "net/http/HttpRequest.h"

namespace Com::Zorvani::Pavrelo::DirectRequests {

// The path of an integer update by its field name; empty for any other name.
std::string PathForField(const std::string& updateField);

// The public operations run only while the secret store holds "Guest_jwt" (even empty).
bool HasGuestToken();

// A pinned request to the test API root (an empty path with `emptyUrl` gives no URL at all).
Net::HttpRequest ToTestRoot(Net::HttpMethod method, const std::string& path, bool withAuthorization);

struct Outcome {
    enum class Kind { HttpError, NotOk, Ok };
    Kind kind = Kind::NotOk;
    std::string errorText;  // for HttpError
    nlohmann::json reply;   // the parsed reply for Ok
};

// HttpError on no reply or an HTTP error status; Ok when "response_code", written as text,
// is "200"; NotOk otherwise.
Outcome Classify(const Net::HttpResponse& response);

inline constexpr const char* kHttpErrorLine = "Error!Looks like there is some http error, Please try again! ";
inline constexpr const char* kIssueLine = "Error!Looks like there is some issue, Please try again!";

}  // namespace Com::Zorvani::Pavrelo::DirectRequests
