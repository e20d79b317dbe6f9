/*
 * Connects curl's multi socket interface to an epoll set. Curl reports the sockets it wants
 * watched through OnSocket and its next deadline through OnTimer; Drive feeds readiness and expiry
 * back to curl and collects the ended transfers. Add and Remove keep the count that lets an idle
 * Drive return early.
 */
#include "net/http/CurlMulti.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <cerrno>

namespace Net {

CurlMulti::CurlMulti() {
    multi_ = curl_multi_init();
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &CurlMulti::OnSocket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &CurlMulti::OnTimer);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
}

CurlMulti::~CurlMulti() {
    // This comes before closing epoll_, so any OnSocket call made during cleanup still finds the
    // set open.
    curl_multi_cleanup(multi_);  // closes the pooled connections
    if (epoll_ >= 0) close(epoll_);
}

bool CurlMulti::Add(CURL* easy) {
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) return false;
    ++count_;
    return true;
}

void CurlMulti::Remove(CURL* easy) {
    if (curl_multi_remove_handle(multi_, easy) == CURLM_OK && count_ > 0) --count_;
}

int CurlMulti::OnSocket(CURL*, curl_socket_t s, int what, void* self, void*) {
    auto* m = static_cast<CurlMulti*>(self);
    if (what == CURL_POLL_REMOVE) {
        epoll_ctl(m->epoll_, EPOLL_CTL_DEL, s, nullptr);
        return 0;
    }
    epoll_event ev{};
    if (what & CURL_POLL_IN) ev.events |= EPOLLIN;
    if (what & CURL_POLL_OUT) ev.events |= EPOLLOUT;
    ev.data.fd = s;
    // Curl doesn't say whether a socket is new, so modify is tried first and ENOENT leads to an
    // add.
    if (epoll_ctl(m->epoll_, EPOLL_CTL_MOD, s, &ev) != 0 && errno == ENOENT)
        epoll_ctl(m->epoll_, EPOLL_CTL_ADD, s, &ev);
    return 0;
}

// A negative timeout means no timer; 0 makes the deadline due at the next Drive.
int CurlMulti::OnTimer(CURLM*, long timeoutMs, void* self) {
    auto* m = static_cast<CurlMulti*>(self);
    if (timeoutMs < 0) m->deadline_.reset();
    else m->deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    return 0;
}

void CurlMulti::Drive(std::vector<std::pair<CURL*, CURLcode>>& finished) {
    if (count_ == 0 && !deadline_) return;
    int running = 0;
    epoll_event events[64];
    // With 100 sockets ready, 64 are handled now; the set is level-triggered, so the rest are
    // reported again next time.
    int n = epoll_wait(epoll_, events, 64, 0);
    for (int i = 0; i < n; ++i) {
        int flags = 0;
        if (events[i].events & (EPOLLIN | EPOLLHUP)) flags |= CURL_CSELECT_IN;
        if (events[i].events & EPOLLOUT) flags |= CURL_CSELECT_OUT;
        if (events[i].events & EPOLLERR) flags |= CURL_CSELECT_ERR;
        curl_multi_socket_action(multi_, events[i].data.fd, flags, &running);
    }
    if (deadline_ && std::chrono::steady_clock::now() >= *deadline_) {
        // Clearing it after the call would erase the deadline OnTimer may just have stored.
        deadline_.reset();  // curl sets the next one while it runs
        curl_multi_socket_action(multi_, CURL_SOCKET_TIMEOUT, 0, &running);
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left))
        if (msg->msg == CURLMSG_DONE) finished.emplace_back(msg->easy_handle, msg->data.result);
}

}  // namespace Net
