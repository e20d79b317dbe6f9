#!/usr/bin/env bash
# The "Login" scene against the real reference backend over pinned HTTPS, as a player meets
# it through `ludo --script`: the first start signs in as a guest, the second reaches the
# home screen with no sign-in request, and a backend that stops answering during the
# version check leaves nobody on the loading view. The backend is stopped on every way out.
# Usage: login-scenarios.sh LUDO_BACKEND LUDO GEN_DEV_CERTS SCRIPTS_DIR APP_VERSION
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/stack.sh"
backend=$1 ludo=$2 gen_certs=$3 scripts=$4 app_version=$5

work=$(mktemp -d)
backend_pid=""
cleanup() {
  if [ -n "$backend_pid" ]; then
    kill -CONT "$backend_pid" 2>/dev/null || true
    kill "$backend_pid" 2>/dev/null || true
    wait "$backend_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for f in ludo.out ludo.err backend.log; do [ -f "$work/$f" ] && { echo "--- $f"; tail -n 20 "$work/$f"; }; done
  exit 1
}

stack_certs "$gen_certs"
stack_backend_config backend-data "$app_version"
stack_start_backend "$backend"
stack_wait_backend
stack_client_config

play() {  # play DATA_DIR SCRIPT
  (cd "$work" && "$ludo" --headless --fast --config ludo.toml --data-dir "$1" --script "$scripts/$2") \
    >"$work/ludo.out" 2>"$work/ludo.err" || fail "$2 exited with $?"
}

# First start: sign-in view, guest button, home. The token is kept in a file of its own.
play player first-start.ludo
[ -s "$work/signin.png" ] || fail "no picture of the sign-in view"
secrets="$work/player/secrets.json"
[ "$(stat -c %a "$secrets")" = 600 ] || fail "the secrets file is not user-only"
grep -q '"Guest_jwt": "Bearer ' "$secrets" || fail "no guest token in the secrets file"
! grep -q "_jwt" "$work/player/settings.json" 2>/dev/null || fail "a token is in the plain settings"
token=$(grep -o '"Guest_jwt": "Bearer [^"]*"' "$secrets" | cut -d'"' -f4 | cut -d' ' -f2)
! grep -qF "$token" "$work/ludo.out" "$work/ludo.err" || fail "the token was printed"

# Second start with the same data folder: home by itself, no sign-in request (one would
# have replaced the stored token by a new guest's).
play player second-start.ludo
grep -qF "\"Guest_jwt\": \"Bearer $token\"" "$secrets" || fail "the second start signed in again"
! grep -q "api/auth/guest" "$work/ludo.err" || fail "the second start sent a sign-in"

# A token an earlier version left in the plain settings is moved once, then used.
mkdir -p "$work/upgraded"
printf '{"Avatar": 3, "Guest_jwt": "Bearer %s"}' "$token" >"$work/upgraded/settings.json"
play upgraded second-start.ludo
grep -q '"Guest_jwt": "Bearer ' "$work/upgraded/secrets.json" || fail "the old token was not moved"
! grep -q "_jwt" "$work/upgraded/settings.json" || fail "the old token stayed in the plain settings"
grep -q '"Avatar": 3' "$work/upgraded/settings.json" || fail "the other settings were lost"

# The backend stops answering (stopped, its port still open): the version check never
# answers, and the player still reaches the sign-in view, or home when signed in.
kill -STOP "$backend_pid"
play fresh unreachable.ludo
play player unreachable-signed-in.ludo
echo "PASS"
