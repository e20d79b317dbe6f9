#!/usr/bin/env python3
"""Scans everything a contest run left in its work folder for secrets in the clear.

The secrets: the client key and the token secret (from backend.toml), the TLS private key, and
every bearer token issued (the host messages, the tokens in each device's secret store, and any
JWT-shaped text at all). They may live only in the files made to hold them, and those files must
be readable by the user only; every other file (logs, outputs, settings, pictures, databases)
must not hold any of them. A secret shortened or starred out for a log is fine.

Usage: secret-scan.py WORK_FOLDER   prints one line per finding, exits 1 when there is any.
"""
import json
import os
import re
import stat
import sys
import tomllib

JWT = re.compile(rb"eyJ[A-Za-z0-9_-]{8,}\.[A-Za-z0-9_-]{8,}\.[A-Za-z0-9_-]{16,}")
PRIVATE_KEY = re.compile(rb"-----BEGIN [A-Z ]*PRIVATE KEY-----")


def holders(work):
    """The files allowed to hold secrets, relative to WORK: each must be mode 0600."""
    found = {"backend.toml", "ludo.toml", "certs/key.pem", "contests.jsonl"}
    for root, _, files in os.walk(work):
        for name in files:
            rel = os.path.relpath(os.path.join(root, name), work)
            # Device secret stores; the room server's record-signing key.
            if name == "secrets.json" or name.endswith(".key"):
                found.add(rel)
    return {h for h in found if os.path.exists(os.path.join(work, h))}


def secrets(work, held):
    known = {}
    with open(os.path.join(work, "backend.toml"), "rb") as f:
        settings = tomllib.load(f)
    security = settings.get("security", {})
    for name in ("client_key", "token_secret"):
        if security.get(name):
            known[name] = security[name]
    # The room server's key for the backend.
    if settings.get("fairplay", {}).get("room_server_key"):
        known["room_server_key"] = settings["fairplay"]["room_server_key"]
    # Every private key among the holders: the TLS key, the room server's record-signing key.
    for rel in sorted(held):
        with open(os.path.join(work, rel), "rb") as f:
            if not PRIVATE_KEY.search(f.read()):
                continue
        with open(os.path.join(work, rel)) as f:
            body = [line.strip() for line in f if line.strip() and not line.startswith("-----")]
        for i, line in enumerate(body):
            if len(line) >= 32:
                known[f"private key line {i + 1} of {rel}"] = line
    tokens = set()
    contests = os.path.join(work, "contests.jsonl")
    if os.path.exists(contests):
        with open(contests) as f:
            for line in f:
                for player in json.loads(line).get("players", []):
                    tokens.add(player["hostMessage"].split(":")[0].removeprefix("Bearer "))
    for rel in held:
        if os.path.basename(rel) == "secrets.json":
            with open(os.path.join(work, rel)) as f:
                for value in json.load(f).values():
                    if isinstance(value, str):
                        tokens.update(m.decode() for m in JWT.findall(value.encode()))
    for i, token in enumerate(sorted(tokens)):
        known[f"bearer token {i + 1}"] = token
    return known


def scan(work):
    held = holders(work)
    known = secrets(work, held)
    if "client_key" not in known or "token_secret" not in known:
        return ["backend.toml has no client key or token secret to look for"]
    findings = []
    for rel in sorted(held):
        mode = stat.S_IMODE(os.stat(os.path.join(work, rel)).st_mode)
        if mode != 0o600:
            findings.append(f"{rel} holds secrets but has mode {mode:04o}")
    needles = [(name, value.encode()) for name, value in known.items()]
    for root, _, files in os.walk(work):
        for name in files:
            path = os.path.join(root, name)
            rel = os.path.relpath(path, work)
            if rel in held or os.path.islink(path):
                continue
            with open(path, "rb") as f:
                data = f.read()
            lower = data.lower()
            for secret, value in needles:
                if value in data or (secret == "client_key" and value.lower() in lower):
                    findings.append(f"{rel} holds the {secret}")
            if JWT.search(data):
                findings.append(f"{rel} holds a bearer token")
            if PRIVATE_KEY.search(data):
                findings.append(f"{rel} holds a private key")
    return findings


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1])
        return 2
    findings = scan(sys.argv[1])
    for finding in findings:
        print("secret in the clear:", finding)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
