"""A small client of Chromium's DevTools protocol over its WebSocket, with nothing but the
standard library: starts a headless Chromium, opens pages, sends commands, waits for events.

    with Browser.start() as browser:
        page = browser.new_page("https://127.0.0.1:8443/play/")
        page.wait_for(lambda: page.evaluate("document.body.dataset.ludoState") == "first-frame", 10)
        page.screenshot("page.png")
"""
import base64
import json
import os
import re
import shutil
import socket
import struct
import subprocess
import tempfile
import threading
import time

CHROMIUM_FLAGS = [
    "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
]


def find_chromium():
    """Chromium from LUDO_CHROMIUM, else the first of its usual names on PATH."""
    named = os.environ.get("LUDO_CHROMIUM")
    if named:
        return named
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise RuntimeError("no chromium on PATH (set LUDO_CHROMIUM)")


class WebSocket:
    """A client WebSocket (RFC 6455) for ws:// on loopback: text frames out, frames in."""

    def __init__(self, url):
        m = re.match(r"ws://([^/:]+):(\d+)(/.*)", url)
        if not m:
            raise ValueError("not a ws:// address: " + url)
        self.url = url
        host, port, path = m.group(1), int(m.group(2)), m.group(3)
        try:
            self.sock = socket.create_connection((host, port), timeout=30)
        except OSError as e:
            raise ConnectionError(f"cannot reach the DevTools port {url}: {e}") from e
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        reply = b""
        while b"\r\n\r\n" not in reply:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ConnectionError("the browser closed the DevTools connection")
            reply += chunk
        head, self.buffer = reply.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise ConnectionError("the DevTools WebSocket was refused: " + head.decode(errors="replace"))
        self.sock.settimeout(None)

    def send(self, text):
        payload = text.encode()
        mask = os.urandom(4)
        header = bytearray([0x81])
        n = len(payload)
        if n < 126:
            header.append(0x80 | n)
        elif n < 65536:
            header += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", n)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(bytes(header) + mask + masked)

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                raise ConnectionError("the DevTools connection closed")
            self.buffer += chunk
        out, self.buffer = self.buffer[:n], self.buffer[n:]
        return out

    def receive(self):
        """One whole message (text), following continuation frames; None once closed."""
        message = b""
        while True:
            b0, b1 = self._read(2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(n)
            opcode = b0 & 0x0F
            if opcode == 8:
                return None
            if opcode in (9, 10):  # ping, pong: nothing to do for a client this small
                continue
            message += payload
            if b0 & 0x80:
                return message.decode()

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


class Page:
    """One tab, attached through a flat session of the browser's connection."""

    def __init__(self, browser, target_id, session_id):
        self.browser, self.target_id, self.session = browser, target_id, session_id
        self.console = []  # console lines, for a failing test's report

    def send(self, method, params=None, timeout=30):
        return self.browser.call(method, params or {}, self.session, timeout)

    def evaluate(self, expression):
        reply = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        result = reply.get("result", {})
        return result.get("value")

    def wait_for(self, condition, seconds, what="the condition"):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            value = condition()
            if value:
                return value
            time.sleep(0.1)
        raise TimeoutError(f"{what} did not happen within {seconds} s")

    def screenshot(self, file):
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        with open(file, "wb") as out:
            out.write(base64.b64decode(data))

    def events(self, method):
        """Events of this page with that method received so far (and forgets them)."""
        return self.browser.take_events(method, self.session)


class Browser:
    def __init__(self, process, ws, profile):
        self.process, self.ws, self.profile = process, ws, profile
        self.next_id = 0
        self.replies = {}
        self.pending_events = []
        self.lock = threading.Condition()
        self.reader = threading.Thread(target=self._read_loop, daemon=True)
        self.reader.start()

    @staticmethod
    def start(extra_flags=(), window=(360, 640)):
        """A headless Chromium with a fresh profile; --no-sandbox only when run as root,
        where Chromium will not start without it."""
        profile = tempfile.mkdtemp(prefix="ludo-chromium-")
        flags = [find_chromium(), *CHROMIUM_FLAGS, f"--user-data-dir={profile}",
                 "--remote-debugging-port=0", "--remote-debugging-address=127.0.0.1",
                 f"--window-size={window[0]},{window[1]}", *extra_flags]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags.append("--no-sandbox")
        process = subprocess.Popen(flags + ["about:blank"], stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        url = None
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            line = process.stderr.readline()
            if not line:
                if process.poll() is not None:
                    break
                continue
            m = re.search(r"DevTools listening on (ws://\S+)", line)
            if m:
                url = m.group(1)
                break
        if not url:
            process.kill()
            raise RuntimeError("chromium did not open its DevTools port")
        # Keep reading its standard error so that it never blocks on a full pipe.
        threading.Thread(target=lambda: [None for _ in process.stderr], daemon=True).start()
        return Browser(process, WebSocket(url), profile)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        try:
            self.call("Browser.close", {}, None, 5)
        except Exception:
            pass
        self.ws.close()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def _read_loop(self):
        while True:
            try:
                text = self.ws.receive()
            except (ConnectionError, OSError):
                text = None
            with self.lock:
                if text is None:
                    self.replies[None] = True
                    self.lock.notify_all()
                    return
                message = json.loads(text)
                if "id" in message:
                    self.replies[message["id"]] = message
                else:
                    self.pending_events.append(message)
                self.lock.notify_all()

    def call(self, method, params, session=None, timeout=30):
        with self.lock:
            self.next_id += 1
            mid = self.next_id
        message = {"id": mid, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self.ws.send(json.dumps(message))
        deadline = time.monotonic() + timeout
        with self.lock:
            while mid not in self.replies:
                if None in self.replies:
                    raise ConnectionError("the browser went away during " + method)
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError(method + " was not answered")
                self.lock.wait(left)
            reply = self.replies.pop(mid)
        if "error" in reply:
            raise RuntimeError(f"{method}: {reply['error'].get('message')}")
        return reply.get("result", {})

    def take_events(self, method, session):
        with self.lock:
            taken = [e for e in self.pending_events if e.get("method") == method and e.get("sessionId") == session]
            self.pending_events = [e for e in self.pending_events if e not in taken]
        return taken

    def new_page(self, url="about:blank", width=360, height=640, scale=1.0, mobile=True):
        """A tab the size of a phone (CSS pixels), with touch, opened at `url`."""
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, target, session)
        page.send("Page.enable")
        page.send("Runtime.enable")
        page.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile})
        page.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        if url != "about:blank":
            page.send("Page.navigate", {"url": url})
        return page
