#!/usr/bin/env python3
"""Rewrites reads and writes of the per-device game values to reach the current device's set.

`GameConstants::field` becomes `GameConstants::Current().field` for every field and member
function the class declares (its texts, `static constexpr`, stay as they are). Idempotent: run
it again after merging code written against the older spelling.

    python3 tools/refactor/device_state_calls.py [ROOT]
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
HEADER = ROOT / "engine" / "GameConstants.h"
SKIP_DIRS = {"build", ".git", "demo-out"}
SUFFIXES = {".h", ".cpp", ".hpp", ".cc", ".inc"}


def members(header: str) -> set:
    body = header[header.index("class GameConstants"):]
    names = set()
    for line in body.splitlines():
        code = line.split("//")[0].strip()
        if not code or code.startswith(("static", "public", "private", "GameConstants", "}", "class")):
            continue
        m = re.match(r"[\w:<>,\s*&]+?[\s*&](\w+)\s*(=|;|\(|\{)", code)
        if m:
            names.add(m.group(1))
    return names


def main() -> int:
    names = members(HEADER.read_text())
    if not names:
        print("no members found in", HEADER, file=sys.stderr)
        return 1
    pattern = re.compile(r"\bGameConstants::(" + "|".join(sorted(names, key=len, reverse=True)) + r")\b")
    changed = 0
    for path in ROOT.rglob("*"):
        if path.suffix not in SUFFIXES or not path.is_file():
            continue
        if SKIP_DIRS & set(path.relative_to(ROOT).parts):
            continue
        if path.parent == HEADER.parent and path.stem == "GameConstants":
            continue
        text = path.read_text()
        new = pattern.sub(r"GameConstants::Current().\1", text)
        if new != text:
            path.write_text(new)
            changed += 1
            print(path.relative_to(ROOT))
    print(f"{changed} files rewritten ({len(names)} members)", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
