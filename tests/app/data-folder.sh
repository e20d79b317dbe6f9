#!/bin/sh
# data-folder.sh LUDO: the data folder a run makes is the user's alone (0700), and a second
# `ludo` on a folder in use is refused with exit 1 and one line naming the first; once the
# first has ended the folder is free again.
ludo=$1
rm -rf data
fail() { echo "FAIL: $*"; [ -n "$first" ] && kill "$first" 2>/dev/null; exit 1; }
"$ludo" --headless --data-dir data --seconds 60 2>first.err &
first=$!
for _ in $(seq 100); do [ -s data/ludo.lock ] && break; sleep 0.1; done
[ -s data/ludo.lock ] || fail "the first run took no lock: $(cat first.err)"
[ "$(stat -c %a data)" = 700 ] || fail "the data folder is $(stat -c %a data), not 700"
"$ludo" --headless --fast --seconds 1 --data-dir data 2>second.err
code=$?
[ "$code" = 1 ] || fail "the second run exited with $code: $(cat second.err)"
grep -q "^ludo: the data folder data is in use by another ludo (process $first)" second.err ||
  fail "the second run said: $(cat second.err)"
kill -TERM "$first"
wait "$first" || fail "the first run did not end cleanly"
first=
"$ludo" --headless --fast --seconds 1 --data-dir data 2>third.err || fail "the folder stayed taken: $(cat third.err)"
echo PASS
