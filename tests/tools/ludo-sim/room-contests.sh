#!/usr/bin/env bash
# Three hosted contests played side by side by one ludo-sim process through the real room
# server (each device its own connection) and the real reference backend over pinned HTTPS:
# every board checked, every contest decided once with a win and a loss, nothing left in any
# device's outbox, and the room server having carried the matches. Both servers are stopped
# on every way out.
# Usage: room-contests.sh LUDO_BACKEND LUDO_ROOMSERVER LUDO_SIM GEN_DEV_CERTS
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../support/stack.sh"
backend=$1 roomserver=$2 sim=$3 gen_certs=$4
contests=3 speed=8

work=$(mktemp -d)
backend_pid="" room_pid=""
cleanup() {
  [ -n "$room_pid" ] && { kill "$room_pid" 2>/dev/null || true; wait "$room_pid" 2>/dev/null || true; }
  stack_stop_backend
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for f in sim.out sim.err backend.log room.log; do [ -f "$work/$f" ] && { echo "--- $f"; grep -v '^\s*$' "$work/$f" | tail -n 20; }; done
  exit 1
}

stack_certs "$gen_certs"
stack_backend_config data
stack_start_backend "$backend"
# The match's event stream runs at the game's speed: the message rate allows for it.
"$roomserver" --listen 127.0.0.1 --port 0 --app-id ludo-quorra --port-file "$work/room.port" --threads 2 \
  --messages-per-second $((240 * speed)) --message-burst $((480 * speed)) >"$work/room.log" 2>&1 &
room_pid=$!
stack_wait_backend
for _ in $(seq 100); do [ -s "$work/room.port" ] && break; sleep 0.1; done
room_port=$(grep -o '"port":[0-9]*' "$work/room.port" 2>/dev/null | cut -d: -f2)
[ -n "$room_port" ] || fail "the room server did not start"

"$backend" contest create --config "$work/backend.toml" --entry-fee 10 --winning-amount 18 --lock-seconds 30 \
  --count "$contests" --json >"$work/contests.jsonl" || fail "contest create"

LUDO_SIM_CLIENT_KEY=$client_key "$sim" --matches "$contests" --concurrent "$contests" --seed 3 \
  --room "ws://127.0.0.1:$room_port" --speed "$speed" --api-root "$api_root" --pin "$pin" \
  --contests "$work/contests.jsonl" >"$work/sim.out" 2>"$work/sim.err" || fail "ludo-sim exited with $?"
summary=$(tail -n 1 "$work/sim.out")
echo "$summary"
for field in "\"finished\":$contests" '"violations":0' "\"decided\":$contests" '"disagreements":0' \
  "\"uploads\":$((2 * contests))" '"pending":0' '"room_failures":0'; do
  [[ "$summary" == *"$field"* ]] || fail "the summary lacks $field"
done
checks=$(grep -o '"checks":[0-9]*' <<<"$summary" | cut -d: -f2)
[ "${checks:-0}" -ge 20 ] || fail "the boards were checked only ${checks:-0} times"
! grep -qF "$client_key" "$work/sim.out" "$work/sim.err" || fail "the client key was printed"

# The room server carried every device's connection and the matches' events.
stats=$(curl -s "http://127.0.0.1:$room_port/stats")
in=$(grep -o '"messages_in":[0-9]*' <<<"$stats" | cut -d: -f2)
[ "${in:-0}" -ge 1000 ] || fail "the room server relayed too little: $stats"

# Each contest decided once: one win and one loss, both players' uploads, no review.
for id in $(grep -o '"contestId":"[^"]*"' "$work/contests.jsonl" | cut -d'"' -f4); do
  "$backend" contest show "$id" --json --config "$work/backend.toml" >"$work/show.json" || fail "contest show $id"
  grep -q '"state": "decided"' "$work/show.json" || fail "contest $id is not decided: $(cat "$work/show.json")"
  [ "$(grep -c '"upload": {' "$work/show.json")" -eq 2 ] || fail "contest $id lacks an upload"
  grep -q '"result": 1' "$work/show.json" && grep -q '"result": 2' "$work/show.json" || fail "contest $id has no win and loss"
done
echo "PASS"
