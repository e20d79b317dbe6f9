"""How heavy the browser edition is to open: the bytes a browser transfers for it (as sent,
compressed) and the time from opening the page to its first drawn frame, in headless
Chromium with a fresh profile (nothing cached) for each run, served by the real backend on
loopback.

    python3 tools/browser/web-bench.py PLAY_FOLDER LUDO_BACKEND [RUNS]

e.g. python3 tools/browser/web-bench.py build/web/play build/release/devbackend/ludo-backend 5
"""
import base64
import hashlib
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def serve(play, backend, work):
    certs = os.path.join(work, "certs")
    subprocess.run(["bash", os.path.join(ROOT, "scripts", "gen-dev-certs"), certs], check=True, capture_output=True)
    der = subprocess.run(f"openssl x509 -in {certs}/cert.pem -pubkey -noout | openssl pkey -pubin -outform der",
                         shell=True, check=True, capture_output=True).stdout
    spki = base64.b64encode(hashlib.sha256(der).digest()).decode()
    shutil.copytree(play, os.path.join(work, "play"))
    with open(os.path.join(work, "backend.toml"), "w") as f:
        f.write(f'[server]\nlisten = "127.0.0.1"\nport = 0\ncert = "certs/cert.pem"\nkey = "certs/key.pem"\n'
                f'[storage]\ndata_dir = "data"\n[security]\nclient_key = "{os.urandom(32).hex()}"\n'
                f'token_secret = "{os.urandom(32).hex()}"\n[web]\nfolder = "play"\n')
    out = os.path.join(work, "backend.out")
    proc = subprocess.Popen([backend, "serve", "--config", os.path.join(work, "backend.toml")], cwd=work,
                            stdout=open(out, "w"), stderr=open(os.path.join(work, "backend.log"), "w"))
    for _ in range(100):
        text = open(out).read()
        if "listening on" in text:
            return proc, re.search(r"https://\S+", text).group(0), spki
        time.sleep(0.1)
    proc.kill()
    raise RuntimeError("the backend did not start")


def one_run(api_root, spki):
    with Browser.start([f"--ignore-certificate-errors-spki-list={spki}"]) as browser:
        page = browser.new_page()
        page.send("Network.enable")
        page.send("Network.setCacheDisabled", {"cacheDisabled": True})
        page.send("Page.navigate", {"url": api_root + "play/"})
        page.wait_for(lambda: page.evaluate("document.body && document.body.dataset.ludoState"), 30, "the first frame")
        first = page.evaluate("Module.ludoPage.states[0].at")  # ms since the page was opened
        state = page.evaluate("Module.ludoPage.states[0].state")
        if state != "first-frame":
            raise RuntimeError("the page reported " + str(state))
        time.sleep(0.5)  # the last loadingFinished events
        sizes = {}
        for e in page.events("Network.responseReceived"):
            sizes[e["params"]["requestId"]] = e["params"]["response"]["url"]
        transferred = {}
        for e in page.events("Network.loadingFinished"):
            rid = e["params"]["requestId"]
            if rid in sizes and "/play/" in sizes[rid]:
                transferred[sizes[rid].split("/play/")[-1] or "index.html"] = e["params"]["encodedDataLength"]
        return first, transferred


def main():
    play, backend = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    work = tempfile.mkdtemp(prefix="ludo-web-bench-")
    proc, api_root, spki = serve(play, backend, work)
    try:
        times, totals = [], []
        for _ in range(runs):
            first, transferred = one_run(api_root, spki)
            times.append(first)
            totals.append(sum(transferred.values()))
        print("files transferred (bytes as sent):", ", ".join(f"{k} {v}" for k, v in sorted(transferred.items())))
        print(f"transferred: {statistics.median(totals) / 1e6:.2f} MB (compressed) over {len(transferred)} files")
        print(f"first drawn frame after opening the page: median {statistics.median(times):.0f} ms, "
              f"min {min(times):.0f} ms, max {max(times):.0f} ms over {runs} cold runs")
    finally:
        proc.terminate()
        proc.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
