#pragma once
#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace Net {

// One libcurl multi handle driven through the socket interface: an epoll set holds the
// sockets curl wants watched, and one timer holds curl's next deadline. Driving it costs a
// single non-blocking epoll_wait when nothing happened, however many transfers are open.
// The multi handle keeps the connection pool: connections are reused while it lives.
class CurlMulti {
public:
    CurlMulti();
    ~CurlMulti();
    CurlMulti(const CurlMulti&) = delete;
    CurlMulti& operator=(const CurlMulti&) = delete;

    bool Add(CURL* easy);
    void Remove(CURL* easy);
    std::size_t Count() const { return count_; }

    // Lets curl work on ready sockets and due timers; appends the transfers that ended.
    void Drive(std::vector<std::pair<CURL*, CURLcode>>& finished);

private:
    static int OnSocket(CURL* easy, curl_socket_t s, int what, void* self, void* socketData);
    static int OnTimer(CURLM* multi, long timeoutMs, void* self);

    CURLM* multi_ = nullptr;
    int epoll_ = -1;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    std::size_t count_ = 0;
};

}  // namespace Net
