/* roomload-floor: the least a relay of the load tool's framing can do per event, as the floor
 * the room server is measured against. The WebSocket upgrade and the room protocol only as far
 * as roomload's clients use them (Hello, JoinOrCreateRoom, RaiseEvent, Ping), no checks beyond
 * what keeps it from reading out of bounds, no limits, no time-outs.
 *
 * One thread takes the new connections through their upgrade and join, then hands each to the
 * worker its room hashes to; the two players of a room meet on one worker and each holds the
 * other. A worker blocks in its own edge-triggered epoll_wait; per ready socket it reads once
 * (again only while a read fills the buffer) and sends what it read to the partner at once,
 * in one frame: one recv and one send per event.
 *
 * Usage: roomload-floor PORT_FILE WORKERS   (listens on a free loopback port, written to
 * PORT_FILE as {"port":P}) */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

enum { InSize = 65536, MaxName = 64, MaxEvents = 256, RoomSlots = 1 << 16 };

struct conn {
    int fd;
    int actor;             /* 1: made the room, 2: joined it */
    int upgraded;
    struct conn* partner;  /* the other player of the room, once both are in */
    char room[MaxName + 1];
    unsigned char* in;
    size_t have;
    unsigned char* out;    /* framed bytes the socket did not take yet */
    size_t outHave, outCap;
};

struct worker {
    int epoll;
    int inbox[2];  /* a pipe of struct conn*: connections handed over after their join */
    struct conn* waiting[RoomSlots];  /* rooms with one player, by name hash (open addressing) */
};

static struct worker* workers;
static struct conn tomb; /* a room slot given back: probing goes on past it */
static int workerCount;

static uint64_t Hash(const char* s) {
    uint64_t h = 1469598103934665603ULL;
    for (; *s; ++s) h = (h ^ (unsigned char)*s) * 1099511628211ULL;
    return h;
}

static void Append(struct conn* c, const void* data, size_t n) {
    if (c->outHave + n > c->outCap) {
        c->outCap = (c->outHave + n) * 2;
        c->out = realloc(c->out, c->outCap);
    }
    memcpy(c->out + c->outHave, data, n);
    c->outHave += n;
}

/* Sends what waits; the rest stays for the next EPOLLOUT. */
static void Send(struct conn* c) {
    if (c->outHave == 0 || c->fd < 0) return;
    ssize_t n = send(c->fd, c->out, c->outHave, MSG_NOSIGNAL);
    if (n <= 0) return;
    memmove(c->out, c->out + n, c->outHave - (size_t)n);
    c->outHave -= (size_t)n;
}

/* ---- msgpack, as far as walking the client's messages goes ---- */

/* The size of the object at p (at most `left` bytes), 0 when it is incomplete or unknown. */
static size_t Skip(const unsigned char* p, size_t left, int depth) {
    if (left == 0 || depth > 16) return 0;
    unsigned char t = p[0];
    size_t head = 1, body = 0, items = 0;
    if (t <= 0x7f || t >= 0xe0 || t == 0xc0 || t == 0xc2 || t == 0xc3) return 1;
    if ((t & 0xe0) == 0xa0) body = t & 31;
    else if ((t & 0xf0) == 0x90) items = t & 15;
    else if ((t & 0xf0) == 0x80) items = 2 * (size_t)(t & 15);
    else switch (t) {
        case 0xcc: case 0xd0: body = 1; break;
        case 0xcd: case 0xd1: body = 2; break;
        case 0xca: case 0xce: case 0xd2: body = 4; break;
        case 0xcb: case 0xcf: case 0xd3: body = 8; break;
        case 0xd4: body = 2; break;
        case 0xd5: body = 3; break;
        case 0xd6: body = 5; break;
        case 0xd7: body = 9; break;
        case 0xd8: body = 17; break;
        case 0xc4: case 0xd9: if (left < 2) return 0; head = 2; body = p[1]; break;
        case 0xda: case 0xc5: if (left < 3) return 0; head = 3; body = (size_t)p[1] << 8 | p[2]; break;
        case 0xdc: if (left < 3) return 0; head = 3; items = (size_t)p[1] << 8 | p[2]; break;
        default: return 0;
    }
    if (items == 0) return head + body <= left ? head + body : 0;
    size_t at = head;
    for (size_t i = 0; i < items; ++i) {
        size_t n = Skip(p + at, left - at, depth + 1);
        if (n == 0) return 0;
        at += n;
    }
    return at;
}

static void Str(unsigned char** w, const char* s) {
    size_t n = strlen(s);
    *(*w)++ = (unsigned char)(0xa0 | n);
    memcpy(*w, s, n);
    *w += n;
}

static void Player(unsigned char** w, int actor) {
    *(*w)++ = 0x94;
    *(*w)++ = (unsigned char)actor;
    Str(w, actor == 1 ? "a" : "b");
    Str(w, "");
    *(*w)++ = 0xc3;
}

/* One unmasked binary frame around `n` bytes of messages. */
static void Frame(struct conn* c, const unsigned char* messages, size_t n) {
    unsigned char head[4] = {0x82};
    size_t headSize = 2;
    if (n < 126) {
        head[1] = (unsigned char)n;
    } else {
        head[1] = 126;
        head[2] = (unsigned char)(n >> 8);
        head[3] = (unsigned char)n;
        headSize = 4;
    }
    Append(c, head, headSize);
    Append(c, messages, n);
}

/* [105, [room, [false,true,2,0], 1, "", players], created, localActor, token] */
static void Joined(struct conn* c) {
    unsigned char m[256], *w = m;
    *w++ = 0x95;
    *w++ = 105;
    *w++ = 0x95;
    Str(&w, c->room);
    *w++ = 0x94; *w++ = 0xc2; *w++ = 0xc3; *w++ = 2; *w++ = 0;
    *w++ = 1;
    Str(&w, "");
    *w++ = (unsigned char)(0x90 | c->actor);
    for (int a = 1; a <= c->actor; ++a) Player(&w, a);
    *w++ = c->actor == 1 ? 0xc3 : 0xc2;
    *w++ = (unsigned char)c->actor;
    Str(&w, "t");
    Frame(c, m, (size_t)(w - m));
}

static void Entered(struct conn* c) {
    unsigned char m[32], *w = m;
    *w++ = 0x92;
    *w++ = 108;
    Player(&w, 2);
    Frame(c, m, (size_t)(w - m));
}

/* Every whole client frame in c->in: RaiseEvent goes to the partner as Event, in one frame of
 * its own per call; with `join` set, reading stops at the frame that carries the join (its
 * room name copied out). Returns 1 when the join was seen. */
static int Frames(struct conn* c, int join) {
    unsigned char relay[InSize + 64];
    size_t relayed = 0, at = 0;
    int joined = 0;
    while (c->have - at >= 6) {
        unsigned char* f = c->in + at;
        size_t len = f[1] & 0x7f, head = 2;
        if (len == 126) {
            if (c->have - at < 8) break;
            len = (size_t)f[2] << 8 | f[3];
            head = 4;
        } else if (len == 127) {
            break; /* no message of the load is that large */
        }
        if (c->have - at < head + 4 + len) break;
        unsigned char* mask = f + head;
        unsigned char* p = mask + 4;
        for (size_t i = 0; i < len; ++i) p[i] ^= mask[i & 3];
        at += head + 4 + len;
        if ((f[0] & 0x0f) != 2) continue;
        for (size_t m = 0; m < len;) {
            size_t size = Skip(p + m, len - m, 0);
            if (size == 0 || (p[m] & 0xf0) != 0x90) break;
            const unsigned char* q = p + m;
            if (q[1] == 2 && size >= 3) {
                /* Ping [2, t]: Pong [102, t] back, as the protocol answers it */
                unsigned char pong[16];
                size_t n = size - 2 < sizeof pong - 2 ? size - 2 : sizeof pong - 2;
                pong[0] = 0x92;
                pong[1] = 102;
                memcpy(pong + 2, q + 2, n);
                Frame(c, pong, n + 2);
                Send(c);
            } else if (q[1] == 9 && size >= 4 && relayed + size + 4 < sizeof relay) {
                size_t code = q[2] == 0xcc ? 2 : 1;
                relay[relayed++] = 0x94;
                relay[relayed++] = 0x71;
                memcpy(relay + relayed, q + 2, code);
                relayed += code;
                relay[relayed++] = (unsigned char)c->actor;
                memcpy(relay + relayed, q + 2 + code, size - 2 - code);
                relayed += size - 2 - code;
            } else if (q[1] == 5 && join && (q[2] & 0xe0) == 0xa0) {
                size_t n = q[2] & 31;
                memcpy(c->room, q + 3, n);
                c->room[n] = 0;
                joined = 1;
            }
            m += size;
        }
        if (joined) break;
    }
    memmove(c->in, c->in + at, c->have - at);
    c->have -= at;
    if (relayed && c->partner) {
        Frame(c->partner, relay, relayed);
        Send(c->partner);
    }
    return joined;
}

static void Close(struct conn* c) {
    if (c->fd < 0) return;
    close(c->fd);
    c->fd = -1;
    if (c->partner) c->partner->partner = NULL;
    c->partner = NULL;
    /* The struct is left: an event already taken may name it (a floor never reuses it). */
}

/* ---- the workers ---- */

static void Meet(struct worker* w, struct conn* c) {
    uint64_t slot = Hash(c->room) & (RoomSlots - 1);
    while (w->waiting[slot] && (w->waiting[slot] == &tomb || strcmp(w->waiting[slot]->room, c->room) != 0))
        slot = (slot + 1) & (RoomSlots - 1);
    struct conn* first = w->waiting[slot];
    if (first && first->fd >= 0) {
        w->waiting[slot] = &tomb;
        c->actor = 2;
        c->partner = first;
        first->partner = c;
        Joined(c);
        Entered(first);
        Send(first);
    } else {
        w->waiting[slot] = c;
        c->actor = 1;
        Joined(c);
    }
    Send(c);
}

static void Readable(struct conn* c) {
    for (;;) {
        ssize_t n = recv(c->fd, c->in + c->have, InSize - c->have, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n <= 0) {
            Close(c);
            return;
        }
        int full = (size_t)n == InSize - c->have;
        c->have += (size_t)n;
        Frames(c, 0);
        if (!full) return; /* a read that left room took all there was */
    }
}

static void* Work(void* arg) {
    struct worker* w = arg;
    struct epoll_event events[MaxEvents];
    for (;;) {
        int n = epoll_wait(w->epoll, events, MaxEvents, -1);
        for (int i = 0; i < n; ++i) {
            if (events[i].data.ptr == NULL) {
                struct conn* c;
                while (read(w->inbox[0], &c, sizeof c) == (ssize_t)sizeof c) {
                    struct epoll_event e = {EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET, {.ptr = c}};
                    epoll_ctl(w->epoll, EPOLL_CTL_ADD, c->fd, &e);
                    Meet(w, c);
                    if (c->have) Frames(c, 0);
                }
                continue;
            }
            struct conn* c = events[i].data.ptr;
            if (c->fd < 0) continue;
            if (events[i].events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) Readable(c);
            if (c->fd >= 0 && (events[i].events & EPOLLOUT)) Send(c);
        }
    }
    return NULL;
}

/* ---- the door: accept, upgrade, join, hand over ---- */

static void Door(int listener) {
    int ep = epoll_create1(0);
    struct epoll_event e = {EPOLLIN, {.ptr = NULL}};
    epoll_ctl(ep, EPOLL_CTL_ADD, listener, &e);
    struct epoll_event events[MaxEvents];
    static const char upgrade[] =
        "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n";
    for (;;) {
        int n = epoll_wait(ep, events, MaxEvents, -1);
        for (int i = 0; i < n; ++i) {
            struct conn* c = events[i].data.ptr;
            if (!c) {
                int fd;
                while ((fd = accept4(listener, NULL, NULL, SOCK_NONBLOCK)) >= 0) {
                    int on = 1;
                    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                    c = calloc(1, sizeof *c);
                    c->fd = fd;
                    c->in = malloc(InSize);
                    struct epoll_event ce = {EPOLLIN | EPOLLRDHUP, {.ptr = c}};
                    epoll_ctl(ep, EPOLL_CTL_ADD, fd, &ce);
                }
                continue;
            }
            ssize_t got = recv(c->fd, c->in + c->have, InSize - c->have, 0);
            if (got <= 0) {
                if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
                epoll_ctl(ep, EPOLL_CTL_DEL, c->fd, NULL);
                close(c->fd);
                free(c->in);
                free(c);
                continue;
            }
            c->have += (size_t)got;
            if (!c->upgraded) {
                unsigned char* end = memmem(c->in, c->have, "\r\n\r\n", 4);
                if (!end) continue;
                size_t used = (size_t)(end - c->in) + 4;
                memmove(c->in, c->in + used, c->have - used);
                c->have -= used;
                send(c->fd, upgrade, sizeof upgrade - 1, MSG_NOSIGNAL);
                c->upgraded = 1;
            }
            if (!Frames(c, 1)) continue;
            epoll_ctl(ep, EPOLL_CTL_DEL, c->fd, NULL);
            struct worker* w = &workers[Hash(c->room) % (uint64_t)workerCount];
            if (write(w->inbox[1], &c, sizeof c) != (ssize_t)sizeof c) Close(c);
        }
    }
}

int main(int argc, char** argv) {
    if (argc != 3 || atoi(argv[2]) < 1) {
        fprintf(stderr, "usage: roomload-floor PORT_FILE WORKERS\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    workerCount = atoi(argv[2]);
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    struct sockaddr_in a = {.sin_family = AF_INET, .sin_addr.s_addr = htonl(INADDR_LOOPBACK)};
    socklen_t len = sizeof a;
    if (bind(listener, (struct sockaddr*)&a, sizeof a) != 0 || listen(listener, 4096) != 0 ||
        getsockname(listener, (struct sockaddr*)&a, &len) != 0) {
        perror("roomload-floor: listen");
        return 1;
    }
    workers = calloc((size_t)workerCount, sizeof *workers);
    for (int k = 0; k < workerCount; ++k) {
        struct worker* w = &workers[k];
        w->epoll = epoll_create1(0);
        if (pipe2(w->inbox, O_NONBLOCK) != 0) return 1;
        struct epoll_event e = {EPOLLIN, {.ptr = NULL}};
        epoll_ctl(w->epoll, EPOLL_CTL_ADD, w->inbox[0], &e);
        pthread_t t;
        pthread_create(&t, NULL, Work, w);
    }
    char tmp[4096];
    snprintf(tmp, sizeof tmp, "%s.tmp", argv[1]);
    FILE* f = fopen(tmp, "w");
    if (!f) return 1;
    fprintf(f, "{\"port\":%d}\n", ntohs(a.sin_port));
    fclose(f);
    rename(tmp, argv[1]);
    Door(listener);
    return 0;
}
