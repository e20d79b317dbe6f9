#!/usr/bin/env bash
# Standalone online play end to end on loopback: the reference backend, the room server and
# two `ludo` processes started as a player starts the app (no host message, fresh data
# folders, the built-in stack's settings), each signing in as a new guest ("Play as Guest", by
# the automatic player) and asking the backend's matchmaking for a contest. The automatic
# player then plays the matched contest to its verdict and leaves its result panel for the
# home screen, whose balance each device prints.
# CASE:
#   quick    both tap "Play Online", Next and Play at the stake of 500
#   friends  the first creates a friends room at 500 (Play with Friends, Create, Next), its
#            code is read from its lobby and shared, and the second types it into Join
#   codes    one device: a wrong code, a spent code (its room full) and an expired code each
#            show their message under Join; a quick match left by the lobby's exit returns
#            the stake
# Either match ends with one win and one loss in the backend, the winner paid the prize and
# the loser out of the stake: both balances move by the stake, and no coin is made or lost.
# Prints the time from Play to both devices in the match scene, and PASS on success.
# Usage: standalone.sh CASE LUDO LUDO_BACKEND LUDO_ROOMSERVER GEN_DEV_CERTS
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/stack.sh"
source "$(dirname "${BASH_SOURCE[0]}")/contest-steps.sh"
case_name=$1 ludo=$2 backend=$3 roomserver=$4 gen_certs=$5
speed=${LUDO_E2E_SPEED:-8}
limit=$((1800 / speed))  # real seconds a device may take from sign-in to the home screen again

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
  for f in device1.log device2.log device1.out device2.out room.log backend.log; do
    [ -f "$work/$f" ] && { echo "--- $f"; grep -v "^\s*$" "$work/$f" | tail -n 25; }
  done
  exit 1
}

# The stack of contest-steps.sh, a friends room's code living a few seconds where its end is
# to be seen.
stack_certs "$gen_certs"
stack_backend_config data
[ "$case_name" = codes ] && friends_seconds=4
printf '\n[matchmaking]\nfriends_room_seconds = %s\n' "${friends_seconds:=600}" >>"$work/backend.toml"
stack_start_backend "$backend"
pids+=("$backend_pid")
stack_wait_backend
room_start
stack_client_config
printf 'test_api_root = "%stest/"\n\n[room]\napp_id = "ludo-quorra"\nserver = "ws://127.0.0.1:%s"\n' \
  "$api_root" "$room_port" >>"$work/ludo.toml"

# The guest's sign-in (by the automatic player), the tutorial a new player is offered skipped,
# and the way to the home screen, shared by every script below.
signin='wait-for Skip 60
wait 1
tap Skip
wait-for "Play Online" 30
wait 2'
# After the match: the home screen again, its balance as the backend has it. A script's waits
# are game time: a match takes some 450 s of it.
home_again='expect-scene ZorvaniLudo 120
expect-scene HomeScene 1800
wait 3
print @Coins_Homescreen_Text
quit'

# play_device N SCRIPT_TEXT: device N with its own fresh data folder, the automatic player on
# and the script's steps; sets `deviceN_pid`.
play_device() {
  local n=$1
  printf '%s\n' "$2" >"$work/device$n.ludo"
  "$ludo" --headless --speed "$speed" --config "$work/ludo.toml" --data-dir "$work/device$n" --autoplay \
    --script "$work/device$n.ludo" ${LUDO_E2E_FLAGS:+--snapshot "$work/device$n.png"} >>"$work/device$n.out" 2>>"$work/device$n.log" &
  pids+=($!)
  eval "device${n}_pid=$!"
}
printed() { grep -o "^$2: .*" "$work/device$1.out" | tail -n 1 | cut -d' ' -f2-; }
wait_printed() {  # N NAME SECONDS
  for _ in $(seq $(($3 * 10))); do [ -n "$(printed "$1" "$2")" ] && return 0; sleep 0.1; done
  fail "device $1 never printed $2"
}
now() { date +%s.%N; }
# match_at N: waits until device N said it is in the match; sets `inN` to when it was seen.
match_at() {
  for _ in $(seq 1200); do said "$1" "in the match" && { eval "in$1=$(now)"; return 0; }; sleep 0.1; done
  fail "device $1 never reached the match"
}

quick_steps='tap "Play Online"
wait 1
tap Next
wait 1
tap Play'
first() { grep -o "^$2: .*" "$work/device$1.out" | head -n 1 | cut -d' ' -f2-; }
coins_before() { first "$1" Coins_Homescreen_Text; }
coins_after() { printed "$1" Coins_Homescreen_Text; }

case "$case_name" in
  quick | friends)
    if [ "$case_name" = quick ]; then
      play_device 1 "$signin
print @Coins_Homescreen_Text
$quick_steps
$home_again"
      sleep 1
      play_device 2 "$signin
print @Coins_Homescreen_Text
$quick_steps
$home_again"
    else
      play_device 1 "$signin
print @Coins_Homescreen_Text
tap \"Play with Friends\"
wait 1
tap Next
wait-for @RoomcodeCaption 30
print @Roomcode
tap Share
$home_again"
      wait_printed 1 Roomcode 90
      code=$(printed 1 Roomcode)
      [[ "$code" =~ ^[A-Z0-9]{6}$ ]] || fail "the lobby's code is \"$code\""
      # The lobby's share button hands the code on (the desktop's share is a file).
      for _ in $(seq 50); do grep -q "$code" "$work/device1/shared.txt" 2>/dev/null && break; sleep 0.1; done
      grep -q "RoomCode $code" "$work/device1/shared.txt" || fail "the code was not shared: $(cat "$work/device1/shared.txt" 2>&1)"
      play_device 2 "$signin
print @Coins_Homescreen_Text
tap \"Play with Friends\"
wait 1
tap Join
wait 1
type @EnteredRoomCode $code
tap @Join_Btn
$home_again"
    fi
    wait_printed 2 Coins_Homescreen_Text 90
    played_from=$(now)
    match_at 1
    match_at 2
    echo "from Play to both devices in the match scene: $(python3 -c "print(round(max($in1, $in2) - $played_from, 1))") s"
    expect_closed 1 2
    contest=$(grep -o "paired: contest [0-9a-f]*" "$work/device1.log" | head -n 1 | awk '{print $3}')
    [ -n "$contest" ] && grep -q "paired: contest $contest" "$work/device2.log" || fail "the devices were not paired into one contest"
    json=$(show)
    grep -q '"state": "decided"' <<<"$json" || fail "the contest is not decided: $json"
    grep -q '"result": 1' <<<"$json" && grep -q '"result": 2' <<<"$json" || fail "no win and loss: $json"
    grep -q '"stakesHeld": 1000' <<<"$json" && ! grep -q '"paidAt": ""' <<<"$json" || fail "the stakes were not paid out: $json"
    # Each balance moved by the stake, the winner's up and the loser's down: nothing made or lost.
    for n in 1 2; do
      before=$(coins_before "$n") after=$(coins_after "$n")
      case "$(panel "$n")" in
        Win) [ "$after" = $((before + 500)) ] || fail "device $n won: $before -> $after coins" ;;
        Loss | MoveExhausted) [ "$after" = $((before - 500)) ] || fail "device $n lost: $before -> $after coins" ;;
        *) fail "device $n shows $(panel "$n")" ;;
      esac
    done
    echo "balances: device 1 $(coins_before 1) -> $(coins_after 1), device 2 $(coins_before 2) -> $(coins_after 2)"
    ;;
  codes)
    # Two players of the backend's own make a friends room that has expired and one that is full.
    guest() { curl -sf --cacert "$work/certs/cert.pem" -H "secureKey: $client_key" -X POST "${api_root}api/auth/guest" |
      python3 -c "import json,sys; print(json.load(sys.stdin)['jwt'])"; }
    api() {  # TOKEN PATH FIELD=VALUE...
      local token=$1 path=$2
      shift 2
      local form=()
      for f in "$@"; do form+=(--data-urlencode "$f"); done
      curl -s --cacert "$work/certs/cert.pem" -H "secureKey: $client_key" -H "Authorization: Bearer $token" \
        "${form[@]}" "${api_root}$path"
    }
    code_of() { python3 -c "import json,sys; print(json.load(sys.stdin)['data']['code'])"; }
    a=$(guest) b=$(guest)
    [ -n "$a" ] && [ -n "$b" ] || fail "no guests for the rooms"
    expired=$(api "$a" api/match/createRoom stake=500 | code_of)
    sleep $((friends_seconds + 1))
    full=$(api "$a" api/match/createRoom stake=500 | code_of)
    api "$b" api/match/joinRoom code="$full" | grep -q '"state":"paired"' || fail "the full room's second player was not paired"
    play_device 1 "$signin
print @Coins_Homescreen_Text
tap \"Play with Friends\"
wait 1
tap Join
wait 1
type @EnteredRoomCode ZZZZZZ
tap @Join_Btn
wait-for \"This room code does not exist.\" 20
type @EnteredRoomCode $full
tap @Join_Btn
wait-for \"This room is full.\" 20
type @EnteredRoomCode $expired
tap @Join_Btn
wait-for \"This room code has expired.\" 20
snapshot $work/codes.png
tap @HomeScene/Session/PlayWithFriendsPanel/Card/Back_Btn
wait 1
$quick_steps
wait-for \"Searching...\" 20
wait 1
print @Coins_Homescreen_Text
snapshot $work/searching.png
tap @HomeScene/Session/WaitingLobby/PlayersWaitingPanel/BackBtnFunc/Back_Btn
wait-for \"Stop searching?\" 10
tap Yes
wait-for \"You left before an opponent came: your stake is returned.\" 10
wait 3
print @Coins_Homescreen_Text
quit"
    wait_exit "$device1_pid" 120
    [ "$exit_code" = 0 ] || fail "device 1 exited with $exit_code"
    grep -o "^Coins_Homescreen_Text: .*" "$work/device1.out" | awk '{print $2}' | tr '\n' ' ' >"$work/coins"
    read -r start held back <"$work/coins" || true
    [ "$held" = $((start - 500)) ] && [ "$back" = "$start" ] || fail "coins $start, waiting $held, after leaving $back"
    echo "coins: $start, while searching $held, after leaving the queue $back"
    ;;
  *) fail "unknown case" ;;
esac
# Nothing is left to be sent on a next start, and no secret was left in the clear.
expect_nothing_pending
stop_and_scan
echo "PASS"
