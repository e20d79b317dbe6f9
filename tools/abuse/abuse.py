#!/usr/bin/env python3
"""Attacks on the two servers from outside, measured, with honest clients at work meanwhile.

Each attack starts the server it needs on loopback (the binary given), runs the attackers
from 127.0.0.2 and an honest client from 127.0.0.1 in a process of its own, and prints one
JSON line of figures: the server's memory, what it holds, and the honest client's latency.
With --check it also says PASS, or FAIL with the reasons, and exits 1 on a failure.

  ping-flood    connections that send WebSocket pings as fast as they can and never read
  ttl-flood     connections that each make a room with a 23-day player time-to-live and drop
  descriptors   more connections than the room server's descriptor limit holds
  held-backend  HTTPS connections kept alive, each asking for a logo now and then

Usage: abuse.py ATTACK --roomserver EXE | --backend EXE --gen-certs SCRIPT [options]
"""
import argparse
import asyncio
import base64
import json
import multiprocessing
import os
import re
import resource
import shutil
import signal
import socket
import ssl
import struct
import subprocess
import sys
import tempfile
import time

HONEST = "127.0.0.1"
ATTACKER = "127.0.0.2"
APP = "test"

# ---- msgpack: the forms the room protocol uses ----


def pack(v):
    if v is True:
        return b"\xc3"
    if v is False:
        return b"\xc2"
    if isinstance(v, int):
        if 0 <= v < 128:
            return bytes([v])
        if -32 <= v < 0:
            return struct.pack("b", v)
        if 0 <= v < 1 << 32:
            return b"\xce" + struct.pack(">I", v)
        if -(1 << 31) <= v < 0:
            return b"\xd2" + struct.pack(">i", v)
        return b"\xd3" + struct.pack(">q", v)
    if isinstance(v, str):
        data = v.encode()
        if len(data) < 32:
            return bytes([0xA0 | len(data)]) + data
        return b"\xda" + struct.pack(">H", len(data)) + data
    if isinstance(v, list):
        body = b"".join(pack(x) for x in v)
        if len(v) < 16:
            return bytes([0x90 | len(v)]) + body
        return b"\xdc" + struct.pack(">H", len(v)) + body
    raise TypeError(v)


def unpack(b, i=0):
    t = b[i]
    if t < 0x80:
        return t, i + 1
    if t >= 0xE0:
        return t - 256, i + 1
    if 0xA0 <= t < 0xC0:
        n = t & 31
        return b[i + 1:i + 1 + n].decode(errors="replace"), i + 1 + n
    if 0x90 <= t < 0xA0:
        return unpack_array(b, i + 1, t & 15)
    fixed = {0xCC: ">B", 0xCD: ">H", 0xCE: ">I", 0xCF: ">Q", 0xD0: ">b", 0xD1: ">h", 0xD2: ">i", 0xD3: ">q",
             0xCA: ">f"}
    if t in fixed:
        size = struct.calcsize(fixed[t])
        return struct.unpack(fixed[t], b[i + 1:i + 1 + size])[0], i + 1 + size
    if t in (0xC2, 0xC3):
        return t == 0xC3, i + 1
    if t in (0xD9, 0xDA, 0xDB):
        size = {0xD9: 1, 0xDA: 2, 0xDB: 4}[t]
        n = int.from_bytes(b[i + 1:i + 1 + size], "big")
        start = i + 1 + size
        return b[start:start + n].decode(errors="replace"), start + n
    if t in (0xDC, 0xDD):
        size = 2 if t == 0xDC else 4
        return unpack_array(b, i + 1 + size, int.from_bytes(b[i + 1:i + 1 + size], "big"))
    if t == 0xD6:  # fixext 4: a room player
        return ("player", struct.unpack(">i", b[i + 2:i + 6])[0]), i + 6
    raise ValueError("msgpack type %x" % t)


def unpack_array(b, i, n):
    out = []
    for _ in range(n):
        v, i = unpack(b, i)
        out.append(v)
    return out, i


def messages(payload):
    i = 0
    while i < len(payload):
        m, i = unpack(payload, i)
        yield m


# ---- WebSocket (client side) ----

MASK = b"\x5a\xa5\x3c\xc3"


def frame(opcode, payload):
    n = len(payload)
    head = bytes([0x80 | opcode])
    if n < 126:
        head += bytes([0x80 | n])
    elif n < 65536:
        head += bytes([0xFE]) + struct.pack(">H", n)
    else:
        head += bytes([0xFF]) + struct.pack(">Q", n)
    masked = bytes(c ^ MASK[k % 4] for k, c in enumerate(payload))
    return head + MASK + masked


class Closed(Exception):
    pass


IP_BIND_ADDRESS_NO_PORT = 24


async def connect(port, source, timeout, tls=None):
    """A connection from `source`: the port is picked at connect (for the whole 4-tuple), so
    that tens of thousands of connections from one address do not run out of ports."""
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.setsockopt(socket.SOL_IP, IP_BIND_ADDRESS_NO_PORT, 1)
    sock.bind((source, 0))
    sock.setblocking(False)
    try:
        await asyncio.wait_for(asyncio.get_running_loop().sock_connect(sock, ("127.0.0.1", port)), timeout)
        return await asyncio.wait_for(asyncio.open_connection(
            sock=sock, ssl=tls, server_hostname="" if tls else None), timeout)
    except BaseException:
        sock.close()
        raise


class RoomClient:
    """One connection to the room server: the upgrade, Hello, joins (following redirects)."""

    def __init__(self, port, source):
        self.port, self.source = port, source
        self.reader = self.writer = None
        self.inbox = []
        self.disconnected = None  # the Disconnected code, once said
        self.close_code = None

    async def open(self, port=None, timeout=10):
        port = port or self.port
        self.reader, self.writer = await connect(port, self.source, timeout)
        key = base64.b64encode(os.urandom(16)).decode()
        self.writer.write(("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                           "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: %s\r\n\r\n" % key).encode())
        try:
            head = await asyncio.wait_for(self.reader.readuntil(b"\r\n\r\n"), timeout)
        except (asyncio.IncompleteReadError, ConnectionError) as e:
            raise Closed("closed during the upgrade: %s" % e)
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise Closed("upgrade refused: %r" % head[:40])

    def send(self, *items):
        self.writer.write(frame(2, b"".join(pack(list(m)) for m in items)))

    async def frame(self):
        try:
            b0, b1 = await self.reader.readexactly(2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", await self.reader.readexactly(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", await self.reader.readexactly(8))[0]
            payload = await self.reader.readexactly(n)
        except (asyncio.IncompleteReadError, ConnectionError) as e:
            raise Closed(str(e))
        return b0 & 15, payload

    async def next(self, timeout=10):
        """The next protocol message (pings answered, the close seen)."""
        while not self.inbox:
            opcode, payload = await asyncio.wait_for(self.frame(), timeout)
            if opcode == 8:
                self.close_code = struct.unpack(">H", payload[:2])[0] if len(payload) >= 2 else 1005
                raise Closed("closed with %s" % self.close_code)
            if opcode == 9:
                self.writer.write(frame(10, payload))
                continue
            if opcode == 2:
                for m in messages(payload):
                    if m[0] == 117:
                        self.disconnected = m[1]
                    self.inbox.append(m)
        return self.inbox.pop(0)

    async def expect(self, ops, timeout=10):
        while True:
            m = await self.next(timeout)
            if m[0] in ops or m[0] == 117:
                return m

    async def hello(self, user=""):
        self.send([1, APP, "1", user, user])
        m = await self.expect((101,))
        if m[0] != 101:
            raise Closed("refused: %s" % m)

    async def join(self, room, ttl=0, create=True):
        """JoinOrCreateRoom (or JoinRoom), following redirects: the answer message."""
        while True:
            self.send([5, room, [True, True, 2, ttl]] if create else [6, room])
            m = await self.expect((105, 106, 115))
            if m[0] != 115:
                return m
            self.abort()
            await self.open(m[2])
            await self.hello()

    def abort(self):
        if self.writer:
            self.writer.transport.abort()


# ---- processes ----


def start_roomserver(exe, flags, fd_limit=None):
    port_file = tempfile.mktemp(prefix="abuse-ports-")
    args = [exe, "--listen-address", "127.0.0.1", "--port", "0", "--app-id", APP, "--port-file", port_file,
            "--log-level", "warn"] + flags

    def limit():
        if fd_limit:
            resource.setrlimit(resource.RLIMIT_NOFILE, (fd_limit, fd_limit))

    env = dict(os.environ)
    if "ASAN_OPTIONS" in env:  # freed memory held back by the sanitizer is not the server's
        env["ASAN_OPTIONS"] += ":quarantine_size_mb=16"
    log = open(port_file + ".log", "w+")
    os.remove(log.name)  # read back through the open file; nothing is left behind
    proc = subprocess.Popen(args, preexec_fn=limit, stdout=log, stderr=log, env=env)
    for _ in range(400):
        try:
            ports = json.load(open(port_file))
            os.remove(port_file)
            proc.log = log
            return proc, ports["port"]
        except (OSError, ValueError):
            time.sleep(0.025)
    proc.kill()
    raise SystemExit("abuse: the room server did not start")


def rss_mb(pid):
    try:
        for line in open("/proc/%d/status" % pid):
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    except OSError:
        pass
    return 0.0


def fetch(port, path, timeout=3):
    """GET a plain HTTP page of the room server: (status, body, seconds), status 0 when unanswered."""
    start = time.time()
    try:
        s = socket.create_connection(("127.0.0.1", port), timeout=timeout, source_address=(HONEST, 0))
        s.sendall(("GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" % path).encode())
        data = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            data += chunk
        s.close()
        status = int(data.split(b" ", 2)[1]) if data.startswith(b"HTTP/1.1 ") else 0
        return status, data.split(b"\r\n\r\n", 1)[-1].decode(errors="replace"), time.time() - start
    except (OSError, ValueError):
        return 0, "", time.time() - start


def stats(port):
    status, body, _ = fetch(port, "/stats")
    return json.loads(body) if status == 200 else {}


def stop(proc):
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def quantile(values, q):
    if not values:
        return None
    values = sorted(values)
    return round(values[min(len(values) - 1, int(q * len(values)))], 2)


def latency(values, sent, received, failures=0):
    return {"sent": sent, "received": received, "failures": failures, "p50_ms": quantile(values, 0.5),
            "p99_ms": quantile(values, 0.99), "max_ms": round(max(values), 2) if values else None}


# ---- the honest room pair ----


def honest_pair(port, seconds, out):
    """Two honest clients in a room of their own: one event every 10 ms, one-way latency."""
    async def run():
        a, b = RoomClient(port, HONEST), RoomClient(port, HONEST)
        room = "honest-%d" % os.getpid()
        lat, sent, got = [], 0, 0
        try:
            for c in (a, b):
                await c.open()
                await c.hello()
            if (await a.join(room))[0] != 105 or (await b.join(room, create=False))[0] != 105:
                return {"sent": 0, "received": 0, "failures": 1, "error": "the honest pair could not meet"}

            async def receive():
                nonlocal got
                while True:
                    m = await b.next(30)
                    if m[0] == 113:
                        lat.append((time.monotonic_ns() - int(m[3])) / 1e6)
                        got += 1

            reader = asyncio.ensure_future(receive())
            end = time.time() + seconds
            while time.time() < end:
                a.send([9, 1, str(time.monotonic_ns())])
                sent += 1
                if sent % 50 == 0:
                    a.send([2, sent])
                    b.send([2, sent])
                await asyncio.sleep(0.01)
            await asyncio.sleep(1)
            reader.cancel()
            return latency(lat, sent, got, 0 if got == sent else 1)
        except (Closed, OSError, asyncio.TimeoutError) as e:
            return dict(latency(lat, sent, got, 1), error=str(e))

    out.put(asyncio.run(run()))


def in_process(target, *args):
    queue = multiprocessing.Queue()
    p = multiprocessing.Process(target=target, args=args + (queue,))
    p.start()
    return p, queue


def finish(report, failures, check):
    print(json.dumps(report), flush=True)
    if check:
        print("FAIL: " + "; ".join(failures) if failures else "PASS", flush=True)
        sys.exit(1 if failures else 0)


# ---- ping flood ----


def ping_flood(args):
    proc, port = start_roomserver(args.roomserver, args.server_flag)
    rss_start = rss_mb(proc.pid)
    honest, queue = in_process(honest_pair, port, args.seconds + 1)
    time.sleep(0.5)
    closed_after = []
    close_codes = []
    rss_max = [rss_start]
    capped = [None]  # seconds into the flood when the cap was met
    flood = frame(9, b"p" * 125) * 8192  # 1 MiB of pings

    async def flooder(reading):
        c = RoomClient(port, ATTACKER)
        try:
            await c.open()
            sock = c.writer.get_extra_info("socket")
            if not reading:
                sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        except (Closed, OSError, asyncio.TimeoutError):
            return
        start = time.time()

        async def read():
            try:
                while True:
                    await c.next(args.seconds + 5)
            except (Closed, asyncio.TimeoutError):
                pass

        reader = asyncio.ensure_future(read()) if reading else None
        try:
            while time.time() - start < args.seconds:
                c.writer.write(flood)
                await c.writer.drain()
            return
        except (ConnectionError, OSError):
            closed_after.append(time.time() - start)
        finally:
            if reader:
                try:
                    await asyncio.wait_for(reader, 3)
                except asyncio.TimeoutError:
                    pass
                if c.close_code:
                    close_codes.append(c.close_code)
            c.abort()

    async def watch():
        begun = time.time()
        end = begun + args.seconds
        while time.time() < end and proc.poll() is None:
            rss_max[0] = max(rss_max[0], rss_mb(proc.pid))
            if rss_max[0] > args.rss_cap_mb:
                capped[0] = round(time.time() - begun, 2)
                proc.kill()  # protects the machine: the figure says enough
                return
            await asyncio.sleep(0.25)

    async def run():
        tasks = [flooder(i == 0) for i in range(args.connections)] + [watch()]
        await asyncio.gather(*tasks)

    asyncio.run(run())
    result = queue.get(timeout=60)
    honest.join()
    rss_end = rss_mb(proc.pid)
    alive = proc.poll() is None
    stop(proc)
    report = {"attack": "ping-flood", "connections": args.connections, "seconds": args.seconds,
              "rss_start_mb": round(rss_start, 1), "rss_max_mb": round(rss_max[0], 1),
              "rss_end_mb": round(rss_end, 1), "rss_cap_hit_after_s": capped[0], "server_alive": alive,
              "flooders_closed": len(closed_after),
              "slowest_close_s": round(max(closed_after), 2) if closed_after else None,
              "close_codes_seen": sorted(set(close_codes)), "honest": result}
    failures = []
    if args.check:
        if rss_max[0] - rss_start > args.check_rss_growth_mb:
            failures.append("RSS grew by %.0f MB" % (rss_max[0] - rss_start))
        if len(closed_after) < args.connections:
            failures.append("%d of %d flooders were not closed" % (args.connections - len(closed_after),
                                                                   args.connections))
        if 1008 not in close_codes:
            failures.append("the reading flooder saw no close 1008 (%s)" % close_codes)
        if result.get("failures") or result.get("received", 0) == 0:
            failures.append("the honest pair failed: %s" % result)
    finish(report, failures, args.check)


# ---- rooms with a 23-day time-to-live ----


def ttl_attacker(port, count, concurrency, prefix, out):
    async def run():
        made, refused, errors = 0, 0, 0
        sem = asyncio.Semaphore(concurrency)

        async def one(k):
            nonlocal made, refused, errors
            async with sem:
                c = RoomClient(port, ATTACKER)
                try:
                    await c.open()
                    await c.hello()
                    m = await c.join("%s-%d" % (prefix, k), ttl=2_000_000_000)
                    if m[0] == 105:
                        made += 1
                    else:
                        refused += 1
                except (Closed, OSError, asyncio.TimeoutError):
                    refused += c.disconnected is not None
                    errors += c.disconnected is None
                finally:
                    c.abort()  # dropped: no goodbye, the player stays for its time-to-live

        await asyncio.gather(*(one(k) for k in range(count)))
        return {"made": made, "refused": refused, "errors": errors}

    out.put(asyncio.run(run()))


def honest_room(port, name):
    """An honest player makes a room: the answer's op (105 joined) or the refusal's code."""
    async def run():
        c = RoomClient(port, HONEST)
        try:
            await c.open()
            await c.hello()
            m = await c.join(name, ttl=180000)
            return "joined" if m[0] == 105 else "refused %s" % (m[2] if m[0] == 106 else m[1])
        except (Closed, OSError, asyncio.TimeoutError) as e:
            return "refused %s" % (c.disconnected if c.disconnected is not None else e)
        finally:
            c.abort()

    return asyncio.run(run())


def ttl_flood(args):
    records = tempfile.mkdtemp(prefix="abuse-records-")
    proc, port = start_roomserver(args.roomserver, ["--record-dir", records] + args.server_flag)
    rss_start = rss_mb(proc.pid)
    start = time.time()
    per = args.rooms // args.workers
    procs = [in_process(ttl_attacker, port, per, 64, "squat%d" % w) for w in range(args.workers)]
    totals = {"made": 0, "refused": 0, "errors": 0}
    for p, q in procs:
        r = q.get(timeout=600)
        p.join()
        for k in totals:
            totals[k] += r[k]
    took = time.time() - start
    time.sleep(1.5)  # the drops seen, a batch of records written
    held = stats(port).get("rooms")
    honest = honest_room(port, "honest-after-flood")
    record_files = len([f for f in os.listdir(records) if f.endswith(".jsonl")])
    later = None
    if args.wait_after > 0:
        time.sleep(args.wait_after)
        later = stats(port).get("rooms")
    rss = rss_mb(proc.pid)
    stop(proc)
    shutil.rmtree(records, ignore_errors=True)
    report = {"attack": "ttl-flood", "attempts": per * args.workers, "seconds": round(took, 1), **totals,
              "rooms_held": held, "rooms_held_later": later, "wait_after_s": args.wait_after,
              "honest_new_room": honest, "record_files": record_files, "rss_start_mb": round(rss_start, 1),
              "rss_mb": round(rss, 1)}
    failures = []
    if args.check:
        if held is None or held > args.check_rooms + 1:
            failures.append("%s rooms held, more than %d" % (held, args.check_rooms))
        if honest != "joined":
            failures.append("the honest room was %s" % honest)
        if record_files:
            failures.append("%d record files for rooms where nothing was relayed" % record_files)
        if later is not None and later > 0:
            failures.append("%d rooms still held after %s s" % (later, args.wait_after))
    finish(report, failures, args.check)


# ---- past the descriptor limit ----


def descriptors(args):
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    proc, port = start_roomserver(args.roomserver, args.server_flag, fd_limit=args.fd_limit)
    count = args.fd_limit + args.extra
    outcome = {"welcomed": 0, "server_full": 0, "closed": 0, "hung": 0}
    holders, welcomed = [], []

    async def one():
        c = RoomClient(port, ATTACKER)
        holders.append(c)  # every connection stays open until the probes are done
        try:
            await c.open(timeout=3)
            c.send([1, APP, "1", "", ""])
            m = await c.expect((101,), timeout=3)
            if m[0] == 101:
                outcome["welcomed"] += 1
                welcomed.append(c)
                return
            outcome["server_full" if c.disconnected == 9 else "closed"] += 1
        except asyncio.TimeoutError:
            outcome["hung"] += 1
        except (Closed, OSError):
            outcome["server_full" if c.disconnected == 9 else "closed"] += 1

    async def newcomer():
        c = RoomClient(port, HONEST)
        start = time.time()
        try:
            await c.open(timeout=5)
            c.send([1, APP, "1", "", ""])
            m = await c.expect((101,), timeout=5)
            said = "welcomed" if m[0] == 101 else "disconnected %s" % m[1]
        except asyncio.TimeoutError:
            said = "hung"
        except (Closed, OSError) as e:
            said = "disconnected %s" % c.disconnected if c.disconnected is not None else "closed (%s)" % e
        c.abort()
        return said, round(time.time() - start, 3)

    async def keep_alive():
        while True:  # the welcomed ones are no silent clients: the server keeps them
            await asyncio.sleep(2)
            for c in welcomed:
                c.send([2, 0])

    async def run():
        pinger = asyncio.ensure_future(keep_alive())
        for k in range(0, count, 64):
            await asyncio.gather(*(one() for _ in range(min(64, count - k))))
        # Meanwhile (every connection still held): the operators' page and an honest newcomer.
        page = await asyncio.get_running_loop().run_in_executor(None, fetch, port, "/stats")
        said = await newcomer()
        pinger.cancel()
        for c in holders:
            c.abort()
        return page, said

    (stats_status, _, stats_s), (said, newcomer_s) = asyncio.run(run())
    proc.log.flush()
    proc.log.seek(0)
    log = proc.log.read()
    log_lines = len([l for l in log.splitlines() if "accept failed" in l])
    stop(proc)
    report = {"attack": "descriptors", "fd_limit": args.fd_limit, "connections_tried": count, **outcome,
              "stats_status": stats_status, "stats_s": round(stats_s, 3), "newcomer": said,
              "newcomer_s": newcomer_s, "accept_failure_log_lines": log_lines,
              "budget_line": next((l for l in log.splitlines() if "descriptor limit" in l), None)}
    failures = []
    if args.check:
        if outcome["hung"]:
            failures.append("%d connections hung" % outcome["hung"])
        if outcome["server_full"] == 0:
            failures.append("nobody was told ServerFull")
        if stats_status != 200:
            failures.append("/stats did not answer (%s)" % stats_status)
        if said == "hung" or newcomer_s > 3:
            failures.append("the newcomer waited: %s after %s s" % (said, newcomer_s))
    finish(report, failures, args.check)


# ---- a backend held by kept-alive connections ----


def start_backend(exe, gen_certs, work, flags):
    pin = subprocess.run(["bash", gen_certs, os.path.join(work, "certs")], capture_output=True, text=True)
    if pin.returncode != 0:
        raise SystemExit("abuse: gen-dev-certs failed: " + pin.stderr)
    client_key = os.urandom(32).hex()
    config = os.path.join(work, "backend.toml")
    with open(os.open(config, os.O_WRONLY | os.O_CREAT, 0o600), "w") as f:
        f.write('[server]\nlisten = "127.0.0.1"\nport = 0\ncert = "certs/cert.pem"\nkey = "certs/key.pem"\n'
                '[storage]\ndata_dir = "data"\n[security]\nclient_key = "%s"\ntoken_secret = "%s"\n'
                % (client_key, os.urandom(32).hex()))
    out = open(os.path.join(work, "backend.out"), "w+")
    err = open(os.path.join(work, "backend.log"), "w")
    proc = subprocess.Popen([exe, "serve", "--config", config] + flags, stdout=out, stderr=err)
    for _ in range(200):
        out.seek(0)
        m = re.search(r"listening on https://127\.0\.0\.1:(\d+)/", out.read())
        if m:
            return proc, int(m.group(1)), client_key
        time.sleep(0.05)
    proc.kill()
    raise SystemExit("abuse: the backend did not start")


def tls_context():
    # The attacker and the probe need no trust in the server.
    context = ssl.create_default_context()
    context.check_hostname = False
    context.verify_mode = ssl.CERT_NONE
    return context


async def https_exchange(reader, writer, request, timeout):
    writer.write(request)
    head = await asyncio.wait_for(reader.readuntil(b"\r\n\r\n"), timeout)
    m = re.search(rb"content-length: *(\d+)", head, re.I)
    if m:
        await asyncio.wait_for(reader.readexactly(int(m.group(1))), timeout)
    return int(head.split(b" ", 2)[1])


def honest_backend(port, client_key, seconds, out):
    """A fresh HTTPS connection every 100 ms asking for the version check, as a phone does."""
    async def run():
        lat, sent, failures = [], 0, 0
        request = ("GET /api/profile/getLatestConfiguration HTTP/1.1\r\nHost: 127.0.0.1\r\nsecureKey: %s\r\n"
                   "Connection: close\r\n\r\n" % client_key).encode()
        end = time.time() + seconds
        while time.time() < end:
            sent += 1
            start = time.monotonic()
            try:
                reader, writer = await connect(port, HONEST, 10, tls_context())
                status = await https_exchange(reader, writer, request, 10)
                writer.transport.abort()
                if status == 200:
                    lat.append((time.monotonic() - start) * 1000)
                else:
                    failures += 1
            except (OSError, asyncio.TimeoutError, asyncio.IncompleteReadError, ssl.SSLError):
                failures += 1
                lat.append((time.monotonic() - start) * 1000)
            await asyncio.sleep(0.1)
        return latency(lat, sent, sent - failures, failures)

    out.put(asyncio.run(run()))


def backend_holders(port, count, interval, ramp, seconds, out):
    """`count` kept-alive connections, each asking for a logo every `interval` seconds; one
    closed by the server is opened again."""
    counts = {"requests": 0, "reconnects": 0, "refused": 0}
    logo = b"GET /static/logos/quillmart.png HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"

    async def holder(k, started):
        await asyncio.sleep(k * ramp / max(1, count))
        end = started + ramp + seconds
        while time.time() < end:
            try:
                reader, writer = await connect(port, ATTACKER, 10, tls_context())
            except (OSError, asyncio.TimeoutError, ssl.SSLError):
                counts["refused"] += 1
                await asyncio.sleep(1)
                continue
            try:
                while time.time() < end:
                    await https_exchange(reader, writer, logo, 15)
                    counts["requests"] += 1
                    await asyncio.sleep(interval)
            except (OSError, asyncio.TimeoutError, asyncio.IncompleteReadError, ssl.SSLError, ValueError):
                counts["reconnects"] += 1
            finally:
                writer.transport.abort()

    async def run():
        started = time.time()
        await asyncio.gather(*(holder(k, started) for k in range(count)))

    asyncio.run(run())
    out.put(counts)


def held_backend(args):
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    work = tempfile.mkdtemp(prefix="abuse-backend-")
    proc, port, client_key = start_backend(args.backend, args.gen_certs, work, args.server_flag)
    rss_start = rss_mb(proc.pid)
    per = args.connections // args.workers
    attackers = [in_process(backend_holders, port, per, args.interval, args.ramp, args.seconds)
                 for _ in range(args.workers)]
    time.sleep(args.ramp)
    honest, queue = in_process(honest_backend, port, client_key, args.seconds)
    rss_max = rss_start
    while honest.is_alive():
        rss_max = max(rss_max, rss_mb(proc.pid))
        honest.join(0.5)
    result = queue.get(timeout=120)
    counts = {"requests": 0, "reconnects": 0, "refused": 0}
    for p, q in attackers:
        r = q.get(timeout=120)
        p.join()
        for k in counts:
            counts[k] += r[k]
    stop(proc)
    shutil.rmtree(work, ignore_errors=True)
    report = {"attack": "held-backend", "connections": per * args.workers, "interval_s": args.interval,
              "seconds": args.seconds, "attacker": counts, "rss_start_mb": round(rss_start, 1),
              "rss_max_mb": round(rss_max, 1), "honest": result}
    failures = []
    if args.check:
        if result.get("failures"):
            failures.append("%d honest requests failed" % result["failures"])
        if result.get("p99_ms") is None or result["p99_ms"] > args.check_p99_ms:
            failures.append("honest p99 %s ms, above %s" % (result.get("p99_ms"), args.check_p99_ms))
        if result.get("p50_ms") is None or result["p50_ms"] > args.check_p50_ms:
            failures.append("honest p50 %s ms, above %s" % (result.get("p50_ms"), args.check_p50_ms))
    finish(report, failures, args.check)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("attack", choices=["ping-flood", "ttl-flood", "descriptors", "held-backend"])
    parser.add_argument("--roomserver")
    parser.add_argument("--backend")
    parser.add_argument("--gen-certs")
    parser.add_argument("--server-flag", action="append", default=[], help="a flag for the server (repeatable)")
    parser.add_argument("--connections", type=int, default=20)
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--rss-cap-mb", type=float, default=4096, help="ping-flood: kill the server above this")
    parser.add_argument("--rooms", type=int, default=100000)
    parser.add_argument("--workers", type=int, default=8, help="attacking processes (ttl-flood, held-backend)")
    parser.add_argument("--wait-after", type=float, default=0, help="ttl-flood: read the rooms again after this")
    parser.add_argument("--fd-limit", type=int, default=4096)
    parser.add_argument("--extra", type=int, default=200, help="descriptors: connections past the limit")
    parser.add_argument("--interval", type=float, default=6)
    parser.add_argument("--ramp", type=float, default=3, help="held-backend: seconds to open the connections")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--check-rss-growth-mb", type=float, default=64)
    parser.add_argument("--check-rooms", type=int, default=0)
    parser.add_argument("--check-p99-ms", type=float, default=1000)
    parser.add_argument("--check-p50-ms", type=float, default=1000)
    args = parser.parse_args()
    if args.attack == "held-backend" and not (args.backend and args.gen_certs):
        parser.error("held-backend needs --backend and --gen-certs")
    if args.attack != "held-backend" and not args.roomserver:
        parser.error("%s needs --roomserver" % args.attack)
    {"ping-flood": ping_flood, "ttl-flood": ttl_flood, "descriptors": descriptors,
     "held-backend": held_backend}[args.attack](args)


if __name__ == "__main__":
    main()
