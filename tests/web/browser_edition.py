"""The browser edition in headless Chromium, phone-sized (360 x 640 CSS pixels, touch),
against the real reference backend (serving the edition at /play/) and the real room server
on loopback, with a native `ludo --autoplay` as the other player. Driven through Chromium's
DevTools protocol.

    browser_edition.py CASE PLAY_FOLDER LUDO BACKEND ROOMSERVER GEN_DEV_CERTS

CASE
  contest  the page plays to the end; its result panel is kept as web-result.png; the backend
           holds one win and one loss.
  reload   the page's result upload is held back in the browser and the page reloaded while
           it waits: the upload kept in IndexedDB goes out after the reload, and the backend
           holds one win and one loss all the same.
  touch    from the opening scene with default settings, by touch only: the guest sign-in
           reaches the home screen, a tap opens the coin conversion panel, its field takes
           what is typed on the phone's keyboard, and the browser's back gesture closes the
           panel as the back key, leaving the page where it is; a second tab waits until the
           first is closed, then starts signed in.
Prints PASS on success.
"""
import base64
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "browser"))
from cdp import Browser  # noqa: E402

SPEED = 8
UPLOAD_PATH = "api/auth/uploadZVResult"


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


class Stack:
    """The backend (with the edition at /play/), the room server and a contest, in `work`."""

    def __init__(self, work, play, backend, roomserver, gen_certs):
        self.work, self.backend = work, backend
        self.procs = []
        certs = os.path.join(work, "certs")
        pin = subprocess.run(["bash", gen_certs, certs], check=True, capture_output=True, text=True).stdout
        self.pin = re.findall(r"^[0-9a-f]{64,}$", pin, re.M)[0]
        der = subprocess.run(f"openssl x509 -in {certs}/cert.pem -pubkey -noout | openssl pkey -pubin -outform der",
                             shell=True, check=True, capture_output=True).stdout
        self.spki = base64.b64encode(hashlib.sha256(der).digest()).decode()
        self.client_key = os.urandom(32).hex()
        self.play = os.path.join(work, "play")
        shutil.copytree(play, self.play)
        with open(os.path.join(work, "backend.toml"), "w") as f:
            f.write(f'[server]\nlisten = "127.0.0.1"\nport = 0\ncert = "certs/cert.pem"\nkey = "certs/key.pem"\n'
                    f'[storage]\ndata_dir = "data"\n'
                    f'[security]\nclient_key = "{self.client_key}"\ntoken_secret = "{os.urandom(32).hex()}"\n'
                    f'[web]\nfolder = "play"\n')
        ports = os.path.join(work, "room.ports")
        self.start([roomserver, "--listen", "127.0.0.1", "--port", "0", "--app-id", "ludo-quorra",
                    "--port-file", ports, "--messages-per-second", str(240 * SPEED),
                    "--message-burst", str(480 * SPEED)], "room")
        self.wait(lambda: os.path.exists(ports) and os.path.getsize(ports) > 0, 10, "the room server")
        self.room_port = json.load(open(ports))["port"]
        out = os.path.join(work, "backend.out")
        self.start([backend, "serve", "--config", os.path.join(work, "backend.toml")], "backend", stdout=out)
        self.wait(lambda: "listening on" in open(out).read(), 10, "the backend")
        self.api_root = re.search(r"https://\S+", open(out).read()).group(0)
        room = f'[room]\napp_id = "ludo-quorra"\nserver = "ws://127.0.0.1:{self.room_port}"\n'
        with open(os.path.join(self.play, "ludo.toml"), "w") as f:
            f.write(f'[backend]\nclient_key = "{self.client_key}"\n' + room)
        with open(os.path.join(work, "ludo.toml"), "w") as f:
            f.write(f'[backend]\napi_root = "{self.api_root}"\ntest_api_root = "{self.api_root}test/"\n'
                    f'client_key = "{self.client_key}"\npinned_key = "{self.pin}"\n' + room)
        created = subprocess.run([backend, "contest", "create", "--config", os.path.join(work, "backend.toml"),
                                  "--entry-fee", "10", "--winning-amount", "18", "--lock-seconds", "20",
                                  "--count", "1", "--json"], check=True, capture_output=True, text=True).stdout
        record = json.loads(created.strip().splitlines()[-1])
        self.contest = record["contestId"]
        self.messages = [p["hostMessage"] for p in record["players"]]

    def start(self, args, name, stdout=None):
        log = open(os.path.join(self.work, name + ".log"), "w")
        self.procs.append(subprocess.Popen(args, stdin=subprocess.DEVNULL, cwd=self.work,
                                           stdout=open(stdout, "w") if stdout else log, stderr=log))
        return self.procs[-1]

    @staticmethod
    def wait(condition, seconds, what):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if condition():
                return
            time.sleep(0.1)
        fail(what + " did not start")

    def native_device(self):
        env = dict(os.environ, LUDO_HOST_MESSAGE=self.messages[0])
        log = open(os.path.join(self.work, "native.log"), "w")
        proc = subprocess.Popen([ludo, "--headless", "--autoplay", "--speed", str(SPEED), "--config",
                                 os.path.join(self.work, "ludo.toml"), "--scene", "HomeScene", "--data-dir",
                                 os.path.join(self.work, "native"), "--snapshot",
                                 os.path.join(self.work, "native-result.png")],
                                env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log, cwd=self.work)
        self.procs.append(proc)
        return proc

    def page_address(self):
        host = urllib.parse.quote(self.messages[1], safe="")
        return f"{self.api_root}play/#autoplay&speed={SPEED}&host={host}"

    def uploads(self):
        shown = subprocess.run([self.backend, "contest", "show", self.contest, "--config",
                                os.path.join(self.work, "backend.toml"), "--json"], capture_output=True, text=True)
        record = json.loads(shown.stdout)
        return sorted(p["upload"]["result"] for p in record["players"] if p["upload"])

    def stop(self):
        for p in self.procs:
            if p.poll() is None:
                p.terminate()
        for p in self.procs:
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                p.kill()


def page_state(page):
    return page.evaluate("document.body ? document.body.dataset.ludoState || '' : ''") or ""


def dump_console(page, work):
    with open(os.path.join(work, "page-console.log"), "w") as f:
        for e in page.events("Runtime.consoleAPICalled"):
            f.write(" ".join(str(a.get("value", a.get("description", ""))) for a in e["params"]["args"]) + "\n")
        for e in page.events("Runtime.exceptionThrown"):
            details = e["params"]["exceptionDetails"]
            f.write("exception: " + details.get("text", "") + " " +
                    str(details.get("exception", {}).get("description", details.get("exception", {}).get("value")))[:2000] + "\n")


def both_uploads(stack, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if len(stack.uploads()) == 2:
            return stack.uploads()
        time.sleep(0.5)
    return stack.uploads()


def play_contest(stack, browser, work):
    native = stack.native_device()
    page = browser.new_page(stack.page_address())
    try:
        # The page holds the result panel up for a moment before its automatic player leaves.
        page.wait_for(lambda: page_state(page) in ("result-panel", "quit"), 170, "the page's result panel")
        page.screenshot(os.path.join(work, "web-result.png"))
        page.wait_for(lambda: page_state(page) == "quit", 60, "the page's end of the game")
    except TimeoutError as e:
        page.screenshot(os.path.join(work, "web-last.png"))
        dump_console(page, work)
        fail(f"{e} (last state {page_state(page)!r})")
    dump_console(page, work)
    try:
        native.wait(60)
    except subprocess.TimeoutExpired:
        fail("the native device did not end")
    if native.returncode != 0:
        fail(f"the native device ended with exit code {native.returncode}")
    uploads = both_uploads(stack, 30)
    if uploads != [1, 2]:
        fail(f"the backend holds {uploads}, not one win (1) and one loss (2)")
    print(f"web-result.png kept in {work}")


def reload_during_upload(stack, browser, work):
    native = stack.native_device()
    page = browser.new_page()
    # The page's upload is held in the browser: it neither reaches the backend nor fails.
    page.send("Fetch.enable", {"patterns": [{"urlPattern": "*" + UPLOAD_PATH + "*"}]})
    page.send("Page.navigate", {"url": stack.page_address()})
    held = page.wait_for(lambda: page.events("Fetch.requestPaused"), 170, "the page's result upload")
    if stack.uploads() and len(stack.uploads()) > 1:
        fail("the page's upload reached the backend while held")
    page.send("Page.reload", {"ignoreCache": True})
    # After the reload the upload comes again from IndexedDB: let it through.
    resent = page.wait_for(lambda: [e for e in page.events("Fetch.requestPaused")
                                    if e["params"]["requestId"] != held[0]["params"]["requestId"]],
                           60, "the kept upload after the reload")
    page.send("Fetch.continueRequest", {"requestId": resent[0]["params"]["requestId"]})
    page.send("Fetch.disable")
    try:
        page.wait_for(lambda: "pending-delivered" in page.evaluate(
            "JSON.stringify(Module.ludoPage.states.map(function (s) { return s.state; }))"), 30,
            "the kept upload's verdict")
    except TimeoutError as e:
        dump_console(page, work)
        fail(str(e))
    dump_console(page, work)
    try:
        native.wait(60)
    except subprocess.TimeoutExpired:
        fail("the native device did not end")
    uploads = both_uploads(stack, 30)
    if uploads != [1, 2]:
        fail(f"the backend holds {uploads}, not one win (1) and one loss (2)")


def touch_tap(page, point):
    page.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [point]})
    page.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


def locate(page, label):
    return page.evaluate(f"JSON.stringify(Module.ludoPage.locate({json.dumps(label)}))")


def tap_label(page, label, seconds=20):
    where = page.wait_for(lambda: json.loads(locate(page, label) or "null"), seconds, f"a control reading {label!r}")
    touch_tap(page, where)


def touch_only(stack, browser, work):
    page = browser.new_page(stack.api_root + "play/")
    try:
        # The loader's version check may offer an update first: later.
        first = page.wait_for(lambda: next((label for label in ("Later", "Play as Guest")
                                            if json.loads(locate(page, label) or "null")), None),
                              30, "the loader's update panel or the sign-in view")
        if first == "Later":
            tap_label(page, "Later")
        tap_label(page, "Play as Guest", 30)
        page.wait_for(lambda: page.evaluate("Module.ludoPage.scene()") == "HomeScene", 20, "the home screen")
        tap_label(page, "Skip")  # the tutorial a new player is shown
        tap_label(page, "@ConvertCoins_Btn")  # "+" beside the Dizud Eroz balance
        shows = 'Module.ludoPage.shows("Convert Coins")'
        page.wait_for(lambda: page.evaluate(shows), 10, "the coin conversion panel")
        # Typing: a tap on the field brings the phone's keyboard (the page's own text field).
        tap_label(page, "@EnteredCoins")
        page.wait_for(lambda: page.evaluate("document.activeElement && document.activeElement.tagName") == "INPUT",
                      10, "the keyboard's text field taking the focus")
        page.send("Input.insertText", {"text": "500"})
        page.wait_for(lambda: page.evaluate('Module.ludoPage.shows("500") && Module.ludoPage.shows("5")'), 10,
                      "the typed coins and what they convert to")
        page.screenshot(os.path.join(work, "web-convert.png"))
        page.evaluate("history.back()")  # what the back gesture does in a browser
        page.wait_for(lambda: not page.evaluate(shows), 10, "the back gesture closing the panel")
        if page.evaluate("location.pathname") != "/play/":
            fail("the back gesture left the page")
        page.screenshot(os.path.join(work, "web-home.png"))
        # A second tab on the same browser data waits until the first is closed, then starts
        # with what the first kept (its guest is signed in: the home screen, no sign-in view).
        second = browser.new_page(stack.api_root + "play/")
        second.wait_for(lambda: page_state(second) == "waiting-for-other-tab", 10, "the second tab waiting")
        browser.call("Target.closeTarget", {"targetId": page.target_id})
        page = second
        page.wait_for(lambda: page.evaluate("typeof Module.ludoPage.scene === 'function' && "
                                            "Module.ludoPage.states.some(function (s) { return s.state === 'first-frame'; })"
                                            " && Module.ludoPage.scene()") == "HomeScene", 30,
                      "the second tab starting once the first was closed")
    except TimeoutError as e:
        page.screenshot(os.path.join(work, "web-last.png"))
        dump_console(page, work)
        fail(str(e))
    dump_console(page, work)


if __name__ == "__main__":
    case, play, ludo, backend, roomserver, gen_certs = sys.argv[1:7]
    work = os.path.abspath(f"web-{case}")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    stack = Stack(work, play, backend, roomserver, gen_certs)
    try:
        with Browser.start([f"--ignore-certificate-errors-spki-list={stack.spki}"]) as browser:
            if case == "contest":
                play_contest(stack, browser, work)
            elif case == "reload":
                reload_during_upload(stack, browser, work)
            elif case == "touch":
                touch_only(stack, browser, work)
            else:
                fail("unknown case " + case)
    finally:
        stack.stop()
    print("PASS")
