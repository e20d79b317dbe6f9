#!/usr/bin/env bash
# Two simulated devices play two hosted contests against the real reference backend over
# pinned HTTPS: both matches decided without a disagreement, four uploads, and the backend
# holding both players' uploads of each contest. The backend is stopped on every way out.
# Usage: backend-contests.sh LUDO_BACKEND LUDO_SIM GEN_DEV_CERTS
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../support/stack.sh"
backend=$1 sim=$2 gen_certs=$3

work=$(mktemp -d)
backend_pid=""
cleanup() {
  if [ -n "$backend_pid" ]; then
    kill "$backend_pid" 2>/dev/null || true
    wait "$backend_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for f in sim.out sim.err backend.log; do [ -f "$work/$f" ] && { echo "--- $f"; tail -n 20 "$work/$f"; }; done
  exit 1
}

stack_certs "$gen_certs"
stack_backend_config data
stack_start_backend "$backend"
stack_wait_backend

"$backend" contest create --config "$work/backend.toml" --entry-fee 10 --winning-amount 18 --lock-seconds 30 \
  --count 2 --json >"$work/contests.jsonl" || fail "contest create"
[ "$(wc -l <"$work/contests.jsonl")" -eq 2 ] || fail "contest create printed no two records"

# The client key from the environment, out of the process list.
LUDO_SIM_CLIENT_KEY=$client_key "$sim" --matches 2 --seed 5 --api-root "$api_root" --pin "$pin" \
  --contests "$work/contests.jsonl" >"$work/sim.out" 2>"$work/sim.err" || fail "ludo-sim exited with $?"
summary=$(tail -n 1 "$work/sim.out")
echo "$summary"
for field in '"decided":2' '"disagreements":0' '"uploads":4' '"violations":0'; do
  [[ "$summary" == *"$field"* ]] || fail "the summary lacks $field"
done
! grep -qF "$client_key" "$work/sim.out" "$work/sim.err" || fail "the client key was printed"

# The backend holds both players' uploads of each contest, and its verdict.
for id in $(grep -o '"contestId":"[^"]*"' "$work/contests.jsonl" | cut -d'"' -f4); do
  "$backend" contest show "$id" --json --config "$work/backend.toml" >"$work/show-$id.json" || fail "contest show $id"
  [ "$(grep -c '"upload": {' "$work/show-$id.json")" -eq 2 ] || fail "contest $id lacks an upload"
  grep -q '"state": "decided"' "$work/show-$id.json" || fail "contest $id is not decided"
  grep -q '"result": 1' "$work/show-$id.json" && grep -q '"result": 2' "$work/show-$id.json" ||
    fail "contest $id has no win and loss"
  for user in $(grep -F "\"contestId\":\"$id\"" "$work/contests.jsonl" | grep -o '"userId":"[^"]*"' | cut -d'"' -f4); do
    grep -qF "\"userId\": \"$user\"" "$work/show-$id.json" || fail "contest $id does not name player $user"
  done
done
echo "PASS"
