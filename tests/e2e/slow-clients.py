#!/usr/bin/env python3
"""Holds slow connections open on both servers and measures how the servers treat them.

On the backend (HTTPS): connections that send nothing, half a TLS ClientHello, a request
head a byte a second, and a request whose body never comes. On the room server: connections
that send nothing, half an upgrade request, an upgrade request a byte a second, and upgraded
connections that send nothing or half a frame. Meanwhile both servers are asked something
every half second, the way everyone else would.

Prints "held" once every connection is open (the caller starts its contest then), and at the
end one JSON line: for each kind the latest time a server closed one, the kinds left open,
and the slowest answer to the others. Exits 1 when a connection outlived its bound or an
answer took longer than --prompt seconds.

Usage: slow-clients.py BACKEND_PORT ROOM_PORT [--count N] [--backend-bound S] [--room-bound S]
"""
import argparse
import base64
import json
import os
import socket
import ssl
import sys
import threading
import time

HOST = "127.0.0.1"


def tls_context():
    # This is the misbehaving client of the test: it needs no trust in the server.
    context = ssl.create_default_context()
    context.check_hostname = False
    context.verify_mode = ssl.CERT_NONE
    return context


def open_tls(port):
    return tls_context().wrap_socket(socket.create_connection((HOST, port), timeout=10))


UPGRADE = ("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: " + base64.b64encode(os.urandom(16)).decode() +
           "\r\n\r\n").encode()


def upgraded(port):
    s = socket.create_connection((HOST, port), timeout=10)
    s.sendall(UPGRADE)
    answer = b""
    while b"\r\n\r\n" not in answer:
        chunk = s.recv(4096)
        if not chunk:
            raise RuntimeError("the upgrade was refused")
        answer += chunk
    if b" 101 " not in answer.split(b"\r\n")[0]:
        raise RuntimeError("the upgrade was refused: %r" % answer[:40])
    return s


# kind -> (server, opener, bytes sent a byte a second afterwards)
KINDS = {
    "backend-silent": ("backend", lambda p: socket.create_connection((HOST, p)), None),
    "backend-half-hello": ("backend", lambda p: send(socket.create_connection((HOST, p)),
                                                     b"\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03"), None),
    "backend-dribbled-head": ("backend", open_tls, b"GET /api/app/version HTTP/1.1\r\nHost: 127.0.0.1\r\n" * 4),
    "backend-half-body": ("backend", lambda p: send(open_tls(p),
                          b"POST /api/auth/uploadZVResult HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                          b"Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 200\r\n\r\nuser"),
                          None),
    "room-silent": ("room", lambda p: socket.create_connection((HOST, p)), None),
    "room-half-upgrade": ("room", lambda p: send(socket.create_connection((HOST, p)), UPGRADE[:40]), None),
    "room-dribbled-upgrade": ("room", lambda p: socket.create_connection((HOST, p)), UPGRADE),
    "room-upgraded-silent": ("room", upgraded, None),
    "room-half-frame": ("room", lambda p: send(upgraded(p), b"\x82\x85"), None),
}


def send(s, data):
    s.sendall(data)
    return s


class Held:
    def __init__(self, kind, sock, dribble):
        self.kind, self.sock, self.dribble = kind, sock, dribble
        self.opened = time.time()
        self.closed_after = None  # seconds from its opening to the server's close


def watch(held, lock, stop):
    """Reads each connection until the server closes it; dribbles where asked."""
    next_byte = time.time() + 1
    while not stop.is_set():
        with lock:
            current = list(held)
        now = time.time()
        for h in current:
            if h.closed_after is not None:
                continue
            try:
                if not h.sock.recv(4096):
                    h.closed_after = now - h.opened
            except (BlockingIOError, ssl.SSLWantReadError):
                pass
            except OSError:
                h.closed_after = now - h.opened
            if h.dribble and now >= next_byte and h.closed_after is None:
                try:
                    h.sock.send(h.dribble[:1])
                    h.dribble = h.dribble[1:]
                except (BlockingIOError, ssl.SSLWantWriteError, ssl.SSLWantReadError):
                    pass
                except OSError:
                    h.closed_after = now - h.opened
        if now >= next_byte:
            next_byte = now + 1
        time.sleep(0.02)


def ask_backend(port):
    s = open_tls(port)
    s.sendall(b"GET /api/nothing HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
    ok = s.recv(64).startswith(b"HTTP/1.1 ")
    s.close()
    return ok


def ask_room(port):
    s = socket.create_connection((HOST, port), timeout=10)
    s.sendall(b"GET /stats HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
    ok = s.recv(64).startswith(b"HTTP/1.1 200")
    s.close()
    return ok


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("backend_port", type=int)
    parser.add_argument("room_port", type=int)
    parser.add_argument("--count", type=int, default=20, help="connections of each kind")
    parser.add_argument("--backend-bound", type=float, default=12)
    parser.add_argument("--room-bound", type=float, default=17)
    parser.add_argument("--prompt", type=float, default=2, help="slowest answer allowed to others")
    args = parser.parse_args()
    ports = {"backend": args.backend_port, "room": args.room_port}
    bounds = {"backend": args.backend_bound, "room": args.room_bound}

    held = []
    lock = threading.Lock()
    stop = threading.Event()
    watcher = threading.Thread(target=watch, args=(held, lock, stop))
    watcher.start()
    slowest = {"backend": 0.0, "room": 0.0}
    failures = []

    def probe():
        # Everyone else: one request to each server every half second, from the first slow
        # connection on.
        while not stop.is_set():
            for server, ask in (("backend", ask_backend), ("room", ask_room)):
                t = time.time()
                try:
                    if not ask(ports[server]):
                        failures.append("%s answered something else" % server)
                except OSError as e:
                    failures.append("%s did not answer: %s" % (server, e))
                slowest[server] = max(slowest[server], time.time() - t)
            stop.wait(0.5)

    prober = threading.Thread(target=probe)
    prober.start()
    for kind, (server, opener, dribble) in KINDS.items():
        for _ in range(args.count):
            try:
                sock = opener(ports[server])
            except OSError as e:
                failures.append("%s could not be opened: %s" % (kind, e))
                continue
            sock.setblocking(False)
            with lock:
                held.append(Held(kind, sock, dribble))
    print("held %d connections" % len(held), flush=True)

    deadline = time.time() + max(bounds.values()) + 4
    while time.time() < deadline and any(h.closed_after is None for h in held):
        time.sleep(0.2)
    stop.set()
    watcher.join()
    prober.join()

    closed = {}
    left_open = {}
    for h in held:
        if h.closed_after is None:
            left_open[h.kind] = left_open.get(h.kind, 0) + 1
        else:
            closed[h.kind] = round(max(closed.get(h.kind, 0), h.closed_after), 1)
        h.sock.close()
    for kind, after in closed.items():
        if after > bounds[KINDS[kind][0]]:
            failures.append("%s stayed %.1f s" % (kind, after))
    for kind, n in left_open.items():
        failures.append("%d %s left open" % (n, kind))
    for server, seconds in slowest.items():
        if seconds > args.prompt:
            failures.append("%s took %.1f s to answer" % (server, seconds))
    print(json.dumps({"closed_after_s": closed, "left_open": left_open,
                      "slowest_answer_s": {k: round(v, 2) for k, v in slowest.items()},
                      "failures": sorted(set(failures))}), flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
