#!/usr/bin/env python3
"""The secret scan itself: a clean run folder passes, and each kind of leak is found."""
import os
import subprocess
import sys
import tempfile
import unittest

SCAN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "secret-scan.py")
CLIENT_KEY = "0123456789abcdef" * 4
TOKEN_SECRET = "fedcba9876543210" * 4
TOKEN = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjMiLCJpc3MiOiJsdWRvIn0.abcdefghijklmnopqrstuvwxyz012345"
OTHER_TOKEN = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiI5OTkiLCJpc3MiOiJsdWRvIn0.ZYXWVUTSRQPONMLKJIHGFEDCBA987654"
KEY_LINE = "MIIEvQIBADANBgkqhkiG9w0BAQEFAASCBKcwggSjAgEAAoIBAQC7"


def make_run(folder):
    def write(rel, text, mode=0o600):
        path = os.path.join(folder, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, mode)

    write("backend.toml", f'[security]\nclient_key = "{CLIENT_KEY}"\ntoken_secret = "{TOKEN_SECRET}"\n')
    write("ludo.toml", f'[backend]\nclient_key = "{CLIENT_KEY}"\n')
    write("certs/key.pem", f"-----BEGIN PRIVATE KEY-----\n{KEY_LINE}\n-----END PRIVATE KEY-----\n")
    write("contests.jsonl", '{"players": [{"hostMessage": "Bearer %s:c1"}]}\n' % TOKEN)
    write("device1/secrets.json", '{"jwt": "Bearer %s"}' % OTHER_TOKEN)
    write("device1.log", "sent userToken=*** secureKey 0123...\n", 0o644)
    write("room.log", "listening\n", 0o644)
    return write


def scan(folder):
    run = subprocess.run([sys.executable, SCAN, folder], capture_output=True, text=True)
    return run.returncode, run.stdout


class SecretScanTest(unittest.TestCase):
    def test_a_clean_run_passes(self):
        with tempfile.TemporaryDirectory() as folder:
            make_run(folder)
            self.assertEqual(scan(folder), (0, ""))

    def test_each_leak_is_found(self):
        cases = [  # file, text written into it, mode, what the scan must say
            ("device1.log", f"key {CLIENT_KEY.upper()}", 0o644, "device1.log holds the client_key"),
            ("backend.log", f"secret={TOKEN_SECRET}", 0o644, "backend.log holds the token_secret"),
            ("room.log", f"from {TOKEN}", 0o644, "room.log holds the bearer token"),
            ("device1/settings.json", f'{{"t": "{OTHER_TOKEN}"}}', 0o600, "settings.json holds the bearer token"),
            ("device2.out", "eyJabcdefghij.eyJabcdefghij.abcdefghijklmnopqrst", 0o644, "device2.out holds a bearer token"),
            ("backend.out", KEY_LINE, 0o644, "backend.out holds the private key line 1 of certs/key.pem"),
            ("dump.txt", "-----BEGIN RSA PRIVATE KEY-----", 0o644, "dump.txt holds a private key"),
            ("ludo.toml", f'[backend]\nclient_key = "{CLIENT_KEY}"\n', 0o644, "ludo.toml holds secrets but has mode 0644"),
            ("room/records.key", "k", 0o640, "records.key holds secrets but has mode 0640"),
        ]
        for rel, text, mode, expected in cases:
            with self.subTest(rel=rel), tempfile.TemporaryDirectory() as folder:
                make_run(folder)(rel, text, mode)
                code, out = scan(folder)
                self.assertEqual(code, 1)
                self.assertIn(expected, out)


if __name__ == "__main__":
    unittest.main()
