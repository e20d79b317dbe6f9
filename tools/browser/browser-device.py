"""One device of a contest in headless Chromium: opens the browser edition at the address in
LUDO_PAGE_ADDRESS (its fragment carries the host message, a bearer token, so it stays out of
the process list, and `autoplay`), waits until the game quits back to its host, keeps a
screenshot of the page's result panel, and exits 0 (1 when the page did not get there in time).

    LUDO_PAGE_ADDRESS=... python3 tools/browser/browser-device.py SPKI_HASH SCREENSHOT.png [SECONDS]

SPKI_HASH: base64 SHA-256 of the backend certificate's public key (the development
certificate is self-signed; Chromium trusts exactly that key and nothing more).
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser  # noqa: E402


def state(page):
    return page.evaluate("document.body ? document.body.dataset.ludoState || '' : ''") or ""


def main():
    address = os.environ.pop("LUDO_PAGE_ADDRESS", "")
    if not address or len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    spki, screenshot = sys.argv[1:3]
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 600
    with Browser.start([f"--ignore-certificate-errors-spki-list={spki}"]) as browser:
        page = browser.new_page(address)
        try:
            page.wait_for(lambda: state(page) in ("result-panel", "quit"), seconds, "the result panel")
            page.screenshot(screenshot)
            page.wait_for(lambda: state(page) == "quit", 60, "the end of the game")
        except TimeoutError as e:
            page.screenshot(screenshot)
            print("browser device: " + str(e), file=sys.stderr)
            return 1
        finally:
            # The page's console: the automatic player's "autoplay: ..." lines are its standard
            # output, as a native device's; the rest is its log.
            for e in page.events("Runtime.consoleAPICalled"):
                line = " ".join(str(a.get("value", "")) for a in e["params"]["args"])
                print(line, file=sys.stdout if line.startswith("autoplay:") else sys.stderr)
        print("browser device: " + json.dumps([s["state"] for s in page.evaluate("Module.ludoPage.states")]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
