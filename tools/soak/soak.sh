#!/usr/bin/env bash
# Soak: starts the reference backend and the room server on loopback and keeps --contests
# contests in play at once through both of them for --minutes, each match's two devices on
# their own room connections (ludo-sim --room): as a contest ends the next one starts. Both
# servers' RSS and open descriptors are sampled every 10 s. Once the last match has ended, every
# contest played is looked up in the backend and every device's outbox is read from its
# settings store. Ends with one JSON line; exit 0 only when every contest played was decided
# exactly once and no device has an upload left in its outbox.
# Bounded: contests start only during --minutes, at most a fixed number per place (below),
# and each match is held to a game-time limit.
# Usage: soak.sh --contests N --minutes M [--speed S] [--parallel P] [--build DIR]
# LUDO_BACKEND, LUDO_ROOMSERVER and LUDO_SIM name the programs; else they are found in DIR.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../tests/support/stack.sh"

contests=10 minutes=1 speed=1 parallel=8 build="$here/../../build/ci"
while [ $# -gt 0 ]; do
  case "$1" in
    --contests) contests=$2; shift 2 ;;
    --minutes) minutes=$2; shift 2 ;;
    --speed) speed=$2; shift 2 ;;
    --parallel) parallel=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "soak: unknown argument $1" >&2; exit 2 ;;
  esac
done
[[ "$contests" =~ ^[1-9][0-9]*$ ]] || { echo "soak: --contests must be a positive whole number" >&2; exit 2; }
[[ "$minutes" =~ ^[0-9]+(\.[0-9]+)?$ ]] && awk -v m="$minutes" 'BEGIN {exit !(m > 0)}' ||
  { echo "soak: --minutes must be a positive number" >&2; exit 2; }
[[ "$speed" =~ ^[1-9][0-9]*$ ]] || { echo "soak: --speed must be a positive whole number" >&2; exit 2; }
[[ "$parallel" =~ ^[1-9][0-9]*$ ]] || { echo "soak: --parallel must be a positive whole number" >&2; exit 2; }
# The programs: named by the environment (the test does), else found in the build folder.
backend_exe=${LUDO_BACKEND:-$(find "$build" -name ludo-backend -type f -perm -u+x | head -n 1)}
room_exe=${LUDO_ROOMSERVER:-$(find "$build" -name ludo-roomserver -type f -perm -u+x | head -n 1)}
sim_exe=${LUDO_SIM:-$(find "$build" -name ludo-sim -type f -perm -u+x | head -n 1)}
for exe in "$backend_exe" "$room_exe" "$sim_exe"; do
  [ -n "$exe" ] || { echo "soak: ludo-backend, ludo-roomserver and ludo-sim must be built in $build" >&2; exit 2; }
done
"$sim_exe" --help 2>/dev/null | grep -q -- '--room' ||
  { echo "soak: this ludo-sim cannot seat its devices on a room server (--room)" >&2; exit 2; }

start_seconds=$(awk -v m="$minutes" 'BEGIN {print int(m * 60 + 0.5)}')
# A match lasts some 480 game seconds and never much under 150: a place (one contest in play
# at a time) plays at most this many contests while new ones may start.
per_place=$(( (start_seconds * speed + 149) / 150 + 1 ))
# No match runs past this many game seconds; with the verdicts' wait it bounds the drain.
max_game_seconds=1500
drain_seconds=$(( max_game_seconds / speed + 240 ))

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
# The contests are made up front: their room tickets last for the whole run.
ticket_ttl=$(( minutes * 60 + 3600 ))
stack_backend_config data
stack_start_backend "$backend_exe"
stack_wait_backend
# The match's event stream runs at the game's speed: the message rate allows for it. Contest
# rooms admit only ticket holders, and their records go to the backend.
stack_room_fairplay_flags
"$room_exe" --listen-address 127.0.0.1 --port 0 --app-id ludo-quorra --port-file "$work/room.port" --threads 4 \
  --messages-per-second $((240 * speed)) --message-burst $((480 * speed)) --log-level warn \
  --record-dir "$work/records" "${room_fairplay[@]}" >"$work/room.out" 2>"$work/room.log" &
room_pid=$!
for _ in $(seq 100); do [ -s "$work/room.port" ] && break; sleep 0.1; done
room_port=$(grep -o '"port":[0-9]*' "$work/room.port" 2>/dev/null | cut -d: -f2)
[ -n "$room_port" ] || fail "the room server did not start"

# RSS in MB and open descriptors of a process: "rss fds".
sample() {
  local rss fds
  rss=$(awk '/^VmRSS:/ {printf "%.1f", $2 / 1024}' "/proc/$1/status" 2>/dev/null || echo 0)
  fds=$(find "/proc/$1/fd" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l)
  echo "${rss:-0} $fds"
}
sample_line() { echo "$(date +%s) backend $(sample "$backend_pid") room $(sample "$room_pid")" >>"$work/samples"; }

# The places dealt to the simulator processes, each with its own contests, one after another
# per place.
[ "$parallel" -le "$contests" ] || parallel=$contests
"$backend_exe" contest create --config "$work/backend.toml" --entry-fee 10 --winning-amount 18 --lock-seconds 30 \
  --count $((contests * per_place)) --json >"$work/contests.jsonl" 2>"$work/create.log" || fail "contest create"
[ "$(wc -l <"$work/contests.jsonl")" -eq $((contests * per_place)) ] || fail "contest create made fewer contests"
line=1
for p in $(seq 0 $((parallel - 1))); do
  places=$(( contests / parallel + (p < contests % parallel ? 1 : 0) ))
  echo "$places" >"$work/places$p"
  sed -n "${line},$((line + places * per_place - 1))p" "$work/contests.jsonl" >"$work/share$p.jsonl"
  line=$((line + places * per_place))
done

sample_line
( while sleep 10; do sample_line; done ) &
sampler_pid=$!

for p in $(seq 0 $((parallel - 1))); do
  places=$(cat "$work/places$p")
  LUDO_SIM_CLIENT_KEY=$client_key timeout $((start_seconds + drain_seconds)) \
    "$sim_exe" --matches $((places * per_place)) --concurrent "$places" --start-seconds "$start_seconds" \
    --seed $((p + 1)) --max-seconds "$max_game_seconds" --room "ws://127.0.0.1:$room_port" --speed "$speed" \
    --api-root "$api_root" --pin "$pin" --contests "$work/share$p.jsonl" --store-dir "$work/stores$p" \
    >"$work/sim$p.out" 2>"$work/sim$p.err" &
  sim_pids+=($!)
done
for pid in "${sim_pids[@]}"; do wait "$pid" || true; done
sim_pids=()
kill "$sampler_pid" 2>/dev/null || true
wait "$sampler_pid" 2>/dev/null || true
sampler_pid=""
sample_line

# The contests played: the first ones of each share, as many as that simulator started; all
# of its share when it ended without its summary.
: >"$work/played"
sims_failed=0
for p in $(seq 0 $((parallel - 1))); do
  summary=$(tail -n 1 "$work/sim$p.out" 2>/dev/null || true)
  started=$(grep -o '"matches":[0-9]*' <<<"$summary" | cut -d: -f2 || true)
  if [ -z "$started" ]; then
    sims_failed=$((sims_failed + 1))
    echo "soak: simulator $p ended without its summary:" >&2
    tail -n 5 "$work/sim$p.err" >&2 || true
    started=$(wc -l <"$work/share$p.jsonl")
  fi
  head -n "$started" "$work/share$p.jsonl" >>"$work/played"
done
played=$(wc -l <"$work/played")

# The backend's record of each contest played: decided once (one win, one loss), decided
# twice (contradicting results: it went to review), or neither.
decided=0 twice=0 undecided=0
for id in $(grep -o '"contestId":"[^"]*"' "$work/played" | cut -d'"' -f4); do
  "$backend_exe" contest show "$id" --json --config "$work/backend.toml" >"$work/show.json" 2>/dev/null ||
    fail "contest show $id"
  if grep -q '"state": "disputed"' "$work/show.json"; then
    twice=$((twice + 1))
  elif grep -q '"state": "decided"' "$work/show.json" && grep -q '"result": 1' "$work/show.json" &&
    grep -q '"result": 2' "$work/show.json"; then
    decided=$((decided + 1))
  else
    undecided=$((undecided + 1))
  fi
done

# Every device's outbox, read from its settings store: the uploads it stored and never saw
# answered. An unreadable store counts as one left.
pending=$(python3 - "$work" <<'PY'
import glob, json, sys
left = 0
for path in glob.glob(sys.argv[1] + "/stores*/*.json"):
    try:
        with open(path) as f:
            outbox = json.load(f).get("PendingZVResults")
        if outbox is not None:
            left += len(json.loads(outbox)) or 0
    except (OSError, ValueError, TypeError, AttributeError):
        left += 1
print(left)
PY
)
devices=$(find "$work" -path "$work/stores*" -name '*.json' | wc -l)

first=$(head -n 1 "$work/samples") last=$(tail -n 1 "$work/samples")
read -r _ _ b_rss0 b_fd0 _ r_rss0 r_fd0 <<<"$first"
read -r _ _ b_rss1 b_fd1 _ r_rss1 r_fd1 <<<"$last"
# The highest descriptor count of each server over the run.
b_fdmax=$(awk '{if ($4 > m) m = $4} END {print m + 0}' "$work/samples")
r_fdmax=$(awk '{if ($7 > m) m = $7} END {print m + 0}' "$work/samples")
[ -z "${LUDO_SOAK_SAMPLES:-}" ] || cp "$work/samples" "$LUDO_SOAK_SAMPLES"
printf '{"contests":%d,"decided":%d,"decided_twice":%d,"pending":%d,"undecided":%d,"devices":%d,' \
  "$played" "$decided" "$twice" "$pending" "$undecided" "$devices"
printf '"in_play":%d,"minutes":%s,"speed":%d,"via_room":true,"sims_failed":%d,' \
  "$contests" "$minutes" "$speed" "$sims_failed"
printf '"backend":{"rss_start_mb":%s,"rss_end_mb":%s,"fds_start":%d,"fds_end":%d,"fds_max":%d},' \
  "$b_rss0" "$b_rss1" "$b_fd0" "$b_fd1" "$b_fdmax"
printf '"roomserver":{"rss_start_mb":%s,"rss_end_mb":%s,"fds_start":%d,"fds_end":%d,"fds_max":%d},"samples":%d}\n' \
  "$r_rss0" "$r_rss1" "$r_fd0" "$r_fd1" "$r_fdmax" "$(wc -l <"$work/samples")"
[ "$played" -gt 0 ] && [ "$decided" -eq "$played" ] && [ "$twice" -eq 0 ] && [ "$pending" -eq 0 ] &&
  [ "$sims_failed" -eq 0 ]
