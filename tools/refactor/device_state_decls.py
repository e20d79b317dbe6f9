#!/usr/bin/env python3
"""Moves the single instances and hooks the game reaches by a static name into the device's state.

`static [inline] thread_local Runtime::Handle<T> name;` and `... Runtime::Event<...> name;`
become `Runtime::DeviceValue<...>` declarations, as do the other per-device values listed in
VALUES below; the spelling at call sites stays. Idempotent: run it again after merging code
that declares new ones the old way.

    python3 tools/refactor/device_state_decls.py [ROOT]
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
SKIP_DIRS = {"build", ".git", "demo-out", "tests", "roomserver", "devbackend", "tools", "render"}
SUFFIXES = {".h", ".cpp"}
INCLUDE = '#include "runtime/core/DeviceState.h"'

# Handles and hooks: any type spelled Runtime::Handle<...> or Runtime::Event<...>.
TYPED = re.compile(r"\bstatic (inline )?thread_local (Runtime::(?:Handle|Event)<.*?>) (\w+);")
# Other values one device keeps: "Type name = initial;" spelled as in their declarations.
VALUES = re.compile(
    r"\bstatic (inline )?thread_local "
    r"(GameController\*|UIGameScreen\*|MatchBackend\*|SessionBackend\*|GameResultState|InternetState|Kind"
    r"|std::string(?= why)|int(?= callCount)|float(?= totalTimeForServer)) (\w+)( = ([^;]+))?;")


def rewrite(text: str) -> str:
    text = TYPED.sub(lambda m: f"static {m.group(1) or ''}Runtime::DeviceValue<{m.group(2)}> {m.group(3)};", text)

    def value(m):
        init = f"{{{m.group(5)}}}" if m.group(5) else ""
        return f"static {m.group(1) or ''}Runtime::DeviceValue<{m.group(2)}> {m.group(3)}{init};"

    return VALUES.sub(value, text)


def add_include(text: str, own_header: str) -> str:
    """The include in its sorted place among the file's quoted includes (after its own header)."""
    if INCLUDE in text:
        return text
    lines = text.split("\n")
    quoted = [i for i, line in enumerate(lines) if line.startswith('#include "') and line != own_header]
    if not quoted:
        at = next((i + 1 for i, line in enumerate(lines) if line.startswith("#pragma once")), 0)
        lines.insert(at, INCLUDE)
        return "\n".join(lines)
    at = next((i for i in quoted if lines[i] > INCLUDE), quoted[-1] + 1)
    lines.insert(at, INCLUDE)
    return "\n".join(lines)


def main() -> int:
    changed = 0
    for path in sorted(ROOT.rglob("*")):
        if path.suffix not in SUFFIXES or not path.is_file():
            continue
        if SKIP_DIRS & set(path.relative_to(ROOT).parts):
            continue
        text = path.read_text()
        new = rewrite(text)
        if new != text:
            own = f'#include "{path.relative_to(ROOT).with_suffix(".h").as_posix()}"'
            path.write_text(add_include(new, own))
            changed += 1
            print(path.relative_to(ROOT))
    print(f"{changed} files rewritten", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
