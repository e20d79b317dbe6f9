/*
 * Turns the results of recv, sendmsg and OpenSSL into one set of statuses, so that a caller
 * handles clear and TLS connections alike. A TLS connection completes its handshake before data
 * flows. After Again the caller waits for the socket, in the direction WantsWrite gives, and
 * repeats the call. The three TLS paths share FromSsl, while the clear paths read errno
 * themselves.
 */
#include "Transport.h"

#include <openssl/err.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Ludo::Room {

Transport::Transport(int fd, SSL_CTX* tls) : fd_(fd) {
    if (!tls) return;
    ssl_ = SSL_new(tls);
    if (!ssl_ || SSL_set_fd(ssl_, fd) != 1) {
        error_ = "no TLS session";
        if (ssl_) SSL_free(ssl_);
        ssl_ = nullptr;
        return;
    }
    // A write may take part of the buffer, and the buffer may move between tries.
    SSL_set_mode(ssl_, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER | SSL_MODE_RELEASE_BUFFERS);
    // Takes the server's side; SSL_do_handshake needs the role set beforehand.
    SSL_set_accept_state(ssl_);
}

Transport::~Transport() { Close(); }

// Must directly follow the failed call, since SSL_get_error also looks at this thread's error
// queue.
Transport::Status Transport::FromSsl(int result) {
    int error = SSL_get_error(ssl_, result);
    wantsWrite_ = error == SSL_ERROR_WANT_WRITE;
    switch (error) {
    case SSL_ERROR_WANT_READ:
    case SSL_ERROR_WANT_WRITE:
        return Status::Again;
    case SSL_ERROR_ZERO_RETURN:
        return Status::Closed;
    case SSL_ERROR_SYSCALL:
        if (errno == EAGAIN || errno == EWOULDBLOCK) return Status::Again;
        error_ = errno ? std::strerror(errno) : "the peer ended the stream";
        return errno ? Status::Failed : Status::Closed;
    default: {
        char text[256];
        ERR_error_string_n(ERR_get_error(), text, sizeof text);
        // The queue belongs to the thread, not the connection: leftovers could make a later call
        // on another session look failed.
        ERR_clear_error();
        error_ = text;
        return Status::Failed;
    }
    }
}

Transport::Status Transport::Handshake() {
    if (!ssl_) return fd_ >= 0 ? Status::Done : Status::Failed;
    ERR_clear_error();
    int r = SSL_do_handshake(ssl_);
    if (r == 1) return Status::Done;
    return FromSsl(r);
}

// `size` must be above 0, or in the clear a recv of 0 bytes would pass for the end of the stream.
Transport::Status Transport::Read(void* data, std::size_t size, std::size_t& got) {
    got = 0;
    wantsWrite_ = false;
    if (ssl_) {
        ERR_clear_error();
        int r = SSL_read(ssl_, data, static_cast<int>(size));
        if (r > 0) {
            got = static_cast<std::size_t>(r);
            return Status::Done;
        }
        return FromSsl(r);
    }
    for (;;) {
        ssize_t n = ::recv(fd_, data, size, 0);
        if (n > 0) {
            got = static_cast<std::size_t>(n);
            return Status::Done;
        }
        if (n == 0) return Status::Closed;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return Status::Again;
        error_ = std::strerror(errno);
        return Status::Failed;
    }
}

Transport::Status Transport::Write(const iovec* parts, int count, std::size_t& sent) {
    sent = 0;
    wantsWrite_ = false;
    if (ssl_) {
        const void* data = parts[0].iov_base;
        std::size_t size = parts[0].iov_len;
        // SSL_write takes one buffer, so several parts are joined first: 4 and 100 bytes become
        // one write of 104. A single part goes out uncopied.
        if (count > 1) {
            gather_.clear();
            for (int i = 0; i < count; ++i) gather_.append(static_cast<const char*>(parts[i].iov_base), parts[i].iov_len);
            data = gather_.data();
            size = gather_.size();
        }
        if (size == 0) return Status::Done;
        ERR_clear_error();
        // After Again, OpenSSL expects the retry to begin with the same bytes and be no shorter.
        int r = SSL_write(ssl_, data, static_cast<int>(size));
        if (r > 0) {
            sent = static_cast<std::size_t>(r);
            return Status::Done;
        }
        Status s = FromSsl(r);
        if (s == Status::Again) wantsWrite_ = true;
        return s;
    }
    msghdr message{};
    message.msg_iov = const_cast<iovec*>(parts);
    message.msg_iovlen = static_cast<std::size_t>(count);
    for (;;) {
        // MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE instead of raising SIGPIPE,
        // which by default ends the process.
        ssize_t n = ::sendmsg(fd_, &message, MSG_NOSIGNAL);
        if (n >= 0) {
            sent = static_cast<std::size_t>(n);
            return Status::Done;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            wantsWrite_ = true;
            return Status::Again;
        }
        error_ = std::strerror(errno);
        return Status::Failed;
    }
}

// May run twice, as the destructor calls it too. TLS goes first because its close_notify needs the
// open descriptor.
void Transport::Close() {
    if (ssl_) {
        if (fd_ >= 0) SSL_shutdown(ssl_);  // one try: a close_notify if the socket takes it
        SSL_free(ssl_);
        ssl_ = nullptr;
    }
    if (fd_ >= 0) {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        // Keeps a second Close from closing a number the system may have given to another
        // connection.
        fd_ = -1;
    }
}

}  // namespace Ludo::Room
