#pragma once
// The bytes of one non-blocking socket, in the clear or through TLS (OpenSSL straight on the
// descriptor), for a connection driven by its worker's edge-triggered poller: every call does
// what it can now and says when it has to wait for the socket.
#include <openssl/ssl.h>
#include <sys/types.h>
#include <sys/uio.h>

#include <cstddef>
#include <string>

namespace Ludo::Room {

class Transport {
public:
    // Owns `fd` (closed with the transport); `tls` null: in the clear.
    Transport(int fd, SSL_CTX* tls);
    ~Transport();
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    enum class Status {
        Done,     // went through (a read: bytes came)
        Again,    // wait for the socket (readable, or writable with WantsWrite)
        Closed,   // the peer ended the stream
        Failed,   // an error; `Error()` says which
    };

    bool IsTls() const { return ssl_ != nullptr; }
    int Fd() const { return fd_; }
    // TLS: the handshake, as far as it goes now. In the clear: Done at once.
    Status Handshake();
    // Up to `size` bytes into `data`; `got` says how many.
    Status Read(void* data, std::size_t size, std::size_t& got);
    // As much of the buffers as the socket takes; `sent` says how much.
    Status Write(const iovec* parts, int count, std::size_t& sent);
    // TLS holds decrypted bytes not handed out yet: read again before waiting.
    bool HasBuffered() const { return ssl_ && SSL_pending(ssl_) > 0; }
    // The last call waits for the socket to be writable (a TLS read may need to write).
    bool WantsWrite() const { return wantsWrite_; }
    const std::string& Error() const { return error_; }
    // Ends the sending side (TLS: close_notify first), then closes the descriptor.
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

private:
    Status FromSsl(int result);

    int fd_;
    SSL* ssl_ = nullptr;
    bool wantsWrite_ = false;
    std::string error_;
    std::string gather_;  // TLS: the parts of a write, made one record's worth of bytes
};

}  // namespace Ludo::Room
