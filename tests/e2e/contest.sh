#!/usr/bin/env bash
# One hosted contest end to end on loopback: the reference backend, the room server and two
# `ludo` processes (headless, automatic players, game clock 8 times real time), each with its
# player's host message from `ludo-backend contest create`, started as the host app starts them:
# at the app's opening scene, with only the settings, the data folder and LUDO_HOST_MESSAGE.
# CASE decides what goes wrong:
#   normal       both play to the end, on fresh data folders
#   guest-stored both play to the end; the first device's data folder already holds a standalone
#                guest sign-in (made by a `ludo --script` run): the contest's own two players
#                are the ones the backend records, and the guest's sign-in stays stored
#   idle         the second player never taps: its lives run out (reason 5)
#   killed       the second process is killed mid-match: the first claims the win by absence
#                (reason 1), which stays under review until the room's record confirms it; its
#                result panel shows the win under review and its menu button closes the app
#   restarted    the second process is killed half way through the match (240 of the some 480
#                events that change a match: a match has never fewer than 300) and started again
#                on its data folder: it rejoins, the match goes on and is decided on the board
#   roomserver   the room server is killed mid-match: each side settles on its own, nothing pending
#   refused      the second player's host message names another contest: "Verify User", no
#                lobby; it leaves by the exit button
#   no-opponent  the second player never starts: the exit button unlocks after the lock time and
#                the first leaves, reporting the contest cancelled; the room's record shows that
#                nobody else came, and the contest is cancelled
# Every process started here is stopped on every way out. Prints PASS on success.
# Usage: contest.sh CASE LUDO LUDO_BACKEND LUDO_ROOMSERVER GEN_DEV_CERTS
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/stack.sh"
source "$(dirname "${BASH_SOURCE[0]}")/contest-steps.sh"
case_name=$1 ludo=$2 backend=$3 roomserver=$4 gen_certs=$5
speed=${LUDO_E2E_SPEED:-8}
limit=$((720 / speed))  # real seconds a device may take to end: 90 at the usual speed

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  if [ -n "${LUDO_E2E_KEEP:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
fail() {
  echo "FAIL ($case_name): $*"
  for f in device1.log device2.log room.log backend.log; do
    [ -f "$work/$f" ] && { echo "--- $f"; grep -v "^\s*$" "$work/$f" | tail -n 25; }
  done
  exit 1
}
started=$(date +%s.%N)

# --- the stack -----------------------------------------------------------------------------
stack_up "$gen_certs"
contest_create 2
[ "$case_name" = refused ] && message2=$(field 'r[-2]["players"][1]["hostMessage"].split(":")[0] + ":" + r[-1]["contestId"]')

# --- the two devices -------------------------------------------------------------------------
if [ "$case_name" = guest-stored ]; then
  # The player once played standalone on this device: "Play as Guest" from the opening scene.
  printf '%s\n' "wait-for \"Play as Guest\" 30" "tap \"Play as Guest\"" "expect-scene HomeScene 30" "quit" \
    >"$work/guest.ludo"
  "$ludo" --headless --config "$work/ludo.toml" --data-dir "$work/device1" --script "$work/guest.ludo" \
    >"$work/guest.out" 2>"$work/guest.log" || fail "the guest sign-in script failed: $(tail -n 3 "$work/guest.log")"
  guest_token() { python3 -c "import json,sys; print(json.load(open(sys.argv[1])).get('Guest_jwt', ''))" "$work/device1/secrets.json"; }
  guest=$(guest_token)
  [ -n "$guest" ] || fail "the guest sign-in left no token"
fi
case "$case_name" in
  normal | guest-stored | roomserver | killed | restarted)
    start_device 1 "$message1" --autoplay; start_device 2 "$message2" --autoplay ;;
  idle)
    # The idle player touches nothing in the match; only its result panel's menu button once
    # the panel is up, as the automatic player would.
    printf '%s\n' "expect-scene ZorvaniLudo 60" "wait-for @menuBtn 600" "wait 3" "tap @menuBtn" >"$work/idle.ludo"
    start_device 1 "$message1" --autoplay
    start_device 2 "$message2" --script "$work/idle.ludo" ;;
  refused) start_device 1 "$message1" --autoplay; start_device 2 "$message2" --autoplay ;;
  no-opponent) start_device 1 "$message1" --autoplay ;;
  *) fail "unknown case" ;;
esac

# --- what happens ------------------------------------------------------------------------------
case "$case_name" in
  killed)
    into_match 1
    kill -9 "$device2_pid"
    # A win by absence decides nothing alone: the device is told the contest is under review.
    for _ in $(seq $((limit * 2))); do [ -n "$(upload_of "$user1")" ] && break; sleep 0.5; done
    read -r r1 reason1 <<<"$(upload_of "$user1")"
    [ "$r1" = 1 ] && [ "$reason1" = 1 ] || fail "killed: device 1 has $r1 $reason1"
    show | grep -q '"status_code": 309' || fail "the absence win was not put under review: $(show)"
    # The result panel shows the win with the backend's word, and its menu button closes the
    # app as after any result.
    wait_said 1 "result panel Win" 20
    wait_exit "$device1_pid" 30
    [ "$exit_code" = 0 ] || fail "device 1 exited with $exit_code"
    # The room closes when the server stops: its record shows device 2 gone for good.
    stop_room
    json=$(show)
    grep -q '"state": "decided"' <<<"$json" && grep -q "\"winner\": \"$user1\"" <<<"$json" &&
      grep -q '"decidedBy": "record"' <<<"$json" || fail "the absence win was not confirmed: $json"
    ;;
  normal | guest-stored | idle)
    expect_closed 1 2
    json=$(show)
    grep -q '"state": "decided"' <<<"$json" || fail "the contest is not decided: $json"
    grep -q '"result": 1' <<<"$json" && grep -q '"result": 2' <<<"$json" || fail "no win and loss: $json"
    read -r r1 reason1 <<<"$(upload_of "$user1")"
    p1=$(panel 1)
    if [ "$r1" = 1 ]; then [ "$p1" = Win ] || fail "device 1 won but shows $p1"
    else [ "$p1" = Loss ] || [ "$p1" = MoveExhausted ] || fail "device 1 lost but shows $p1"; fi
    if [ "$case_name" != idle ]; then  # the idle side plays a script
      p2=$(panel 2)
      if [ "$r1" = 1 ]; then [ "$p2" = Loss ] || [ "$p2" = MoveExhausted ] || fail "device 2 lost but shows $p2"
      else [ "$p2" = Win ] || fail "device 2 won but shows $p2"; fi
    fi
    [ "$case_name" = idle ] && { [ "$r1" = 1 ] && [ "$reason1" = 5 ] || fail "idle: device 1 has $r1 $reason1"; }
    if [ "$case_name" = guest-stored ]; then
      # Both uploads came from the contest's own players (the backend refuses any other), and
      # the standalone sign-in is where it was.
      [ -n "$(upload_of "$user1")" ] && [ -n "$(upload_of "$user2")" ] || fail "a player's upload is missing: $(show)"
      [ "$(guest_token)" = "$guest" ] || fail "the stored guest sign-in changed"
    fi
    ;;
  restarted)
    wait_said 2 "in the match" 40
    journal=$work/device2/match-journal
    for _ in $(seq 600); do [ "$(wc -l <"$journal" 2>/dev/null || echo 0)" -gt 240 ] && break; sleep 0.1; done
    [ "$(wc -l <"$journal")" -gt 240 ] || fail "device 2's match did not reach its middle"
    # The seat it holds, as the secret store keeps it: its token must show up nowhere else.
    rejoin_token=$(python3 -c "import json,sys; print(json.loads(json.load(open(sys.argv[1]))['RoomRejoin'])['token'])" \
      "$work/device2/secrets.json") || fail "device 2 keeps no seat in its secret store"
    kill -9 "$device2_pid"
    wait "$device2_pid" 2>/dev/null || true
    start_device 2 "$message2" --autoplay
    wait_said 2 "the match goes on at turn" 30
    expect_played 1 2
    # Decided on the board (all four tokens home, or lives gone), not by absence or cancellation.
    read -r r1 reason1 <<<"$(upload_of "$user1")"
    read -r r2 reason2 <<<"$(upload_of "$user2")"
    [[ "$reason1" =~ ^[35]$ && "$reason2" =~ ^[35]$ ]] || fail "decided by $r1/$reason1 and $r2/$reason2"
    ! grep -rqF --exclude=secrets.json -- "$rejoin_token" "$work" || fail "the rejoin token was left in the clear"
    ;;
  roomserver)
    into_match 1
    kill -9 "$room_pid"
    expect_closed_on InternetDisconnection 1 2
    # Neither side told the backend anything: the contest stays open.
    json=$(show)
    grep -q '"state": "open"' <<<"$json" || fail "the contest changed: $json"
    ;;
  refused)
    # The refused player sees the backend's refusal, enters no lobby, and leaves by the
    # exit button, which no lock holds.
    wait_said 2 'error pop-up "Verify User": You are not a player of this contest.' 40
    wait_exit "$device2_pid" 60
    [ "$exit_code" = 0 ] || fail "device 2 exited with $exit_code"
    said 2 "left the lobby" || fail "device 2 did not leave by the exit button"
    ! said 2 "in the match" || fail "device 2 reached a match"
    ;;
  no-opponent)
    wait_exit "$device1_pid" "$limit"
    [ "$exit_code" = 0 ] || fail "device 1 exited with $exit_code"
    said 1 "left the lobby" || fail "device 1 did not quit from the lobby"
    read -r r1 reason1 <<<"$(upload_of "$user1")"
    [ "$r1" = 3 ] && [ "$reason1" = 6 ] || fail "device 1 reported $r1 $reason1"
    stop_room
    json=$(show)
    grep -q '"state": "cancelled"' <<<"$json" && grep -q '"decidedBy": "record"' <<<"$json" ||
      fail "the contest is not cancelled from the room's record: $json"
    ;;
esac
# Nothing is left to be sent on a next start: every result a device made was answered.
expect_nothing_pending
stop_and_scan
# The room server's match record of a played contest holds both players' moves, chained and signed.
if [ "$case_name" = normal ] || [ "$case_name" = restarted ]; then
  "$backend" contest dispute "$contest" --config "$work/backend.toml" --records "$work/records" \
    --server-key "$work/keys/record-signing.key.pub" >"$work/dispute.out" || fail "contest dispute"
  grep -q "chain intact, closed and signed by the room server's key" "$work/dispute.out" ||
    fail "the match record does not hold: $(head -n 5 "$work/dispute.out")"
  grep -q "actor 1 (user" "$work/dispute.out" && grep -q "actor 2 (user" "$work/dispute.out" ||
    fail "the match record lacks a player's events: $(head -n 5 "$work/dispute.out")"
  # The same record reached the backend, which keeps it with the contest, and its replay names
  # the winner the uploads agreed on.
  "$backend" contest dispute "$contest" --config "$work/backend.toml" >"$work/kept.out" || fail "contest dispute"
  grep -q "records 1" "$work/kept.out" && grep -q "chain intact, closed and signed" "$work/kept.out" ||
    fail "the backend holds no record of the room: $(head -n 5 "$work/kept.out")"
  winner=$(show | python3 -c "import json,sys; print(json.load(sys.stdin)['winner'])")
  grep -q "what the room's records say now: winner for user $winner" "$work/kept.out" &&
    grep -q "the replay of the record's moves: .*decided at entry" "$work/kept.out" ||
    fail "the replay does not name the winner $winner: $(head -n 6 "$work/kept.out")"
fi
# The contest watched again from the record the backend keeps: from either player's side the
# screen ends on the board and the result panel that player's device ended with, also when it
# opens in the middle of the match; a record changed on the way is refused at the entry changed.
if [ "$case_name" = normal ]; then
  "$backend" contest replay "$contest" --config "$work/backend.toml" --out "$work/replay" >"$work/replay.out" ||
    fail "contest replay: $(cat "$work/replay.out")"
  entries=$(wc -l <"$work/replay/record.jsonl")
  watch() {  # NAME ARGS...: ludo --replay, its lines in watch-NAME.out
    local name=$1
    shift
    "$ludo" --headless --fast --replay "$@" >"$work/watch-$name.out" 2>"$work/watch-$name.log"
  }
  for n in 1 2; do
    user_var=user$n
    for from in "" $([ "$n" = 1 ] && echo $((entries / 2))); do
      watch "$n-$from" "$work/replay" --as "${!user_var}" ${from:+--from "$from"} ||
        fail "ludo --replay as player $n: $(tail -n 3 "$work/watch-$n-$from.log")"
      board=$(grep -o 'board at the end: .*' "$work/device$n.out" | tail -n 1)
      [ -n "$board" ] || fail "device $n said no board at the end"
      grep -qxF "replay: $board" "$work/watch-$n-$from.out" ||
        fail "the replay as player $n ${from:+from entry $from }ends on another board than its device's $board: $(cat "$work/watch-$n-$from.out")"
      grep -qxF "replay: result panel $(panel "$n")" "$work/watch-$n-$from.out" ||
        fail "the replay as player $n shows another result than $(panel "$n"): $(cat "$work/watch-$n-$from.out")"
    done
  done
  grep -q "the backend's verdict: contest $contest decided" "$work/watch-1-.out" || fail "the replay shows no verdict"
  mkdir -p "$work/changed"
  changed=$(python3 - "$work/replay/record.jsonl" "$work/changed/record.jsonl" "$((entries / 3))" <<'PY'
import json, sys
lines = open(sys.argv[1]).read().splitlines()
for i in range(int(sys.argv[3]), len(lines)):
    e = json.loads(lines[i])
    if e.get("content"):  # one event's content, one hex digit changed
        e["content"] = e["content"][:-1] + ("0" if e["content"][-1] != "0" else "1")
        lines[i] = json.dumps(e, separators=(",", ":"))
        print(e["seq"])
        break
open(sys.argv[2], "w").write("\n".join(lines) + "\n")
PY
)
  exit_code=0
  watch changed "$work/changed/record.jsonl" || exit_code=$?
  [ "$exit_code" = 1 ] || fail "a changed record was watched (exit $exit_code)"
  grep -qF "is refused at entry $changed: entry $changed's content does not match its digest" "$work/watch-changed.log" ||
    fail "a changed record was refused without its entry: $(cat "$work/watch-changed.log")"
fi
echo "contest took $(python3 -c "print(round($(date +%s.%N) - $started, 1))") s"
echo "PASS"
