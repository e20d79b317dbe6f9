#!/usr/bin/env bash
# Soak: starts the reference backend and the room server on loopback, creates contests, plays
# them with ludo-sim processes side by side, samples both servers' RSS and open descriptors
# every 10 s, and ends with one JSON line. Exit 0 only when every contest was decided once
# and none is left pending. Bounded: at most --contests contests, for at most --minutes.
# Usage: soak.sh --contests N --minutes M [--parallel P] [--build DIR]
# LUDO_BACKEND, LUDO_ROOMSERVER and LUDO_SIM name the programs; else they are found in DIR.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../tests/support/stack.sh"

contests=10 minutes=1 parallel=8 build="$here/../../build/ci"
while [ $# -gt 0 ]; do
  case "$1" in
    --contests) contests=$2; shift 2 ;;
    --minutes) minutes=$2; shift 2 ;;
    --parallel) parallel=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "soak: unknown argument $1" >&2; exit 2 ;;
  esac
done
[[ "$contests" =~ ^[1-9][0-9]*$ ]] || { echo "soak: --contests must be a positive whole number" >&2; exit 2; }
[[ "$minutes" =~ ^[0-9]+(\.[0-9]+)?$ ]] || { echo "soak: --minutes must be a number" >&2; exit 2; }
[[ "$parallel" =~ ^[1-9][0-9]*$ ]] || { echo "soak: --parallel must be a positive whole number" >&2; exit 2; }
# The programs: named by the environment (the test does), else found in the build folder.
backend_exe=${LUDO_BACKEND:-$(find "$build" -name ludo-backend -type f -perm -u+x | head -n 1)}
room_exe=${LUDO_ROOMSERVER:-$(find "$build" -name ludo-roomserver -type f -perm -u+x | head -n 1)}
sim_exe=${LUDO_SIM:-$(find "$build" -name ludo-sim -type f -perm -u+x | head -n 1)}
for exe in "$backend_exe" "$room_exe" "$sim_exe"; do
  [ -n "$exe" ] || { echo "soak: ludo-backend, ludo-roomserver and ludo-sim must be built in $build" >&2; exit 2; }
done

work=$(mktemp -d)
backend_pid="" room_pid="" sampler_pid=""
sim_pids=()
cleanup() {
  for pid in "${sim_pids[@]}" $sampler_pid $room_pid; do kill "$pid" 2>/dev/null || true; done
  for pid in "${sim_pids[@]}" $sampler_pid $room_pid; do wait "$pid" 2>/dev/null || true; done
  stack_stop_backend
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "soak: $*" >&2
  for f in backend.log room.log; do [ -f "$work/$f" ] && { echo "--- $f" >&2; tail -n 20 "$work/$f" >&2; }; done
  exit 1
}

stack_certs "$here/../../scripts/gen-dev-certs"
stack_backend_config data
stack_start_backend "$backend_exe"
"$room_exe" --listen-address 127.0.0.1 --port 0 --app-id soak --port-file "$work/room.port" --log-level warn \
  >"$work/room.out" 2>"$work/room.log" &
room_pid=$!
stack_wait_backend
for _ in $(seq 100); do [ -s "$work/room.port" ] && break; sleep 0.1; done
room_port=$(grep -o '"port":[0-9]*' "$work/room.port" 2>/dev/null | cut -d: -f2)
[ -n "$room_port" ] || fail "the room server did not start"
room_url="ws://127.0.0.1:$room_port"

# RSS in MB and open descriptors of a process: "rss fds".
sample() {
  local rss fds
  rss=$(awk '/^VmRSS:/ {printf "%.1f", $2 / 1024}' "/proc/$1/status" 2>/dev/null || echo 0)
  fds=$(find "/proc/$1/fd" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l)
  echo "${rss:-0} $fds"
}
sampler() {
  while true; do
    echo "$(date +%s) backend $(sample "$backend_pid") room $(sample "$room_pid")" >>"$work/samples"
    sleep 10
  done
}
sampler &
sampler_pid=$!

"$backend_exe" contest create --config "$work/backend.toml" --entry-fee 10 --winning-amount 18 --lock-seconds 30 \
  --count "$contests" --json >"$work/contests.jsonl" 2>"$work/create.log" || fail "contest create"
[ "$(wc -l <"$work/contests.jsonl")" -eq "$contests" ] || fail "contest create made fewer contests"

# The devices go through the room server when this ludo-sim can seat them there.
room_flags=()
via_room=false
if "$sim_exe" --help 2>/dev/null | grep -q -- '--room'; then room_flags=(--room "$room_url"); via_room=true; fi

# The contests dealt round-robin to the simulator processes, each on its own share.
[ "$parallel" -le "$contests" ] || parallel=$contests
for p in $(seq 0 $((parallel - 1))); do
  awk -v p="$p" -v n="$parallel" '(NR - 1) % n == p' "$work/contests.jsonl" >"$work/share$p.jsonl"
  share=$(wc -l <"$work/share$p.jsonl")
  LUDO_SIM_CLIENT_KEY=$client_key timeout "$(awk -v m="$minutes" 'BEGIN {print int(m * 60) + 1}')" \
    "$sim_exe" --matches "$share" --seed $((p + 1)) --api-root "$api_root" --pin "$pin" \
    --contests "$work/share$p.jsonl" "${room_flags[@]}" >"$work/sim$p.out" 2>"$work/sim$p.err" &
  sim_pids+=($!)
done
for pid in "${sim_pids[@]}"; do wait "$pid" || true; done
sim_pids=()
echo "$(date +%s) backend $(sample "$backend_pid") room $(sample "$room_pid")" >>"$work/samples"
kill "$sampler_pid" 2>/dev/null || true
wait "$sampler_pid" 2>/dev/null || true
sampler_pid=""

# The backend's record of each contest: decided once (one win, one loss), decided twice
# (contradicting results), or still pending.
decided=0 twice=0 pending=0
for id in $(grep -o '"contestId":"[^"]*"' "$work/contests.jsonl" | cut -d'"' -f4); do
  "$backend_exe" contest show "$id" --json --config "$work/backend.toml" >"$work/show.json" 2>/dev/null ||
    fail "contest show $id"
  if grep -q '"state": "disputed"' "$work/show.json"; then
    twice=$((twice + 1))
  elif grep -q '"state": "decided"' "$work/show.json" && grep -q '"result": 1' "$work/show.json" &&
    grep -q '"result": 2' "$work/show.json"; then
    decided=$((decided + 1))
  else
    pending=$((pending + 1))
  fi
done
# A device whose result went unanswered: its match finished without a verdict.
unanswered=0
for p in $(seq 0 $((parallel - 1))); do
  line=$(tail -n 1 "$work/sim$p.out" 2>/dev/null || true)
  fin=$(grep -o '"finished":[0-9]*' <<<"$line" | cut -d: -f2 || true)
  dec=$(grep -o '"decided":[0-9]*' <<<"$line" | cut -d: -f2 || true)
  can=$(grep -o '"cancelled":[0-9]*' <<<"$line" | cut -d: -f2 || true)
  unanswered=$((unanswered + ${fin:-0} - ${dec:-0} - ${can:-0}))
done
[ "$unanswered" -ge 0 ] || unanswered=0

first=$(head -n 1 "$work/samples") last=$(tail -n 1 "$work/samples")
read -r _ _ b_rss0 b_fd0 _ r_rss0 r_fd0 <<<"$first"
read -r _ _ b_rss1 b_fd1 _ r_rss1 r_fd1 <<<"$last"
printf '{"contests":%d,"decided":%d,"decided_twice":%d,"pending":%d,"unanswered_devices":%d,"via_room":%s,' \
  "$contests" "$decided" "$twice" "$pending" "$unanswered" "$via_room"
printf '"backend":{"rss_start_mb":%s,"rss_end_mb":%s,"fds_start":%d,"fds_end":%d},' "$b_rss0" "$b_rss1" "$b_fd0" "$b_fd1"
printf '"roomserver":{"rss_start_mb":%s,"rss_end_mb":%s,"fds_start":%d,"fds_end":%d},"samples":%d}\n' \
  "$r_rss0" "$r_rss1" "$r_fd0" "$r_fd1" "$(wc -l <"$work/samples")"
[ "$decided" -eq "$contests" ] && [ "$twice" -eq 0 ] && [ "$pending" -eq 0 ] && [ "$unanswered" -eq 0 ]
