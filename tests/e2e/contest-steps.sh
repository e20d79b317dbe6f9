# Steps of a hosted contest on loopback shared by contest.sh and faults.sh: the stack (the
# reference backend and the room server), contests, `ludo` devices and what they showed.
# Sourced after tests/support/stack.sh; the caller sets `work`, `ludo`, `backend`,
# `roomserver`, `speed` and the array `pids`, and defines `fail MESSAGE`.

# room_start [PORT]: starts the room server (on PORT, else a free port); sets `room_pid` and
# `room_port` once it listens. The game clock runs `speed` times real time, and so does the
# match's event stream (the turn timer goes out every frame): the message rate allows for it.
# Contest rooms admit only holders of the backend's tickets, and their records go to the backend.
room_start() {
  rm -f "$work/room.ports"
  stack_room_fairplay_flags
  "$roomserver" --listen 127.0.0.1 --port "${1:-0}" --app-id ludo-quorra --port-file "$work/room.ports" \
    --messages-per-second $((240 * speed)) --message-burst $((480 * speed)) --record-dir "$work/records" \
    "${room_fairplay[@]}" >>"$work/room.log" 2>&1 &
  room_pid=$!
  pids+=("$room_pid")
  for _ in $(seq 100); do [ -s "$work/room.ports" ] && break; sleep 0.1; done
  room_port=$(grep -o '"port":[0-9]*' "$work/room.ports" 2>/dev/null | tr -dc '0-9')
  [ -n "$room_port" ] || fail "the room server did not start"
}

# room_ports: every port the room server listens on (its entry port and its workers').
room_ports() { python3 -c "import json,sys; p=json.load(open(sys.argv[1])); print(' '.join(str(x) for x in [p['port']]+p.get('workers',[])))" "$work/room.ports"; }

# stack_up GEN_DEV_CERTS [DATA_DIR]: the backend and the room server, and ludo.toml for the devices.
stack_up() {
  stack_certs "$1"
  stack_backend_config "${2:-data}"
  stack_start_backend "$backend"
  pids+=("$backend_pid")
  stack_wait_backend  # the room server delivers its records there
  room_start
  stack_client_config
  cat >>"$work/ludo.toml" <<TOML
test_api_root = "${api_root}test/"

[room]
app_id = "ludo-quorra"
server = "ws://127.0.0.1:$room_port"
TOML
}

# contest_create [COUNT]: COUNT (1) new contests, each of two new players with their host
# messages, appended to contests.jsonl; sets `contest`, `message1`, `message2`, `user1` and
# `user2` from the first of them. The exit button's lock is `lock_seconds` (20).
contest_create() {
  local count=${1:-1}
  "$backend" contest create --config "$work/backend.toml" --entry-fee 10 --winning-amount 18 \
    --lock-seconds "${lock_seconds:-20}" --count "$count" --json >>"$work/contests.jsonl" || fail "contest create"
  contest=$(field "r[-$count]['contestId']")
  message1=$(field "r[-$count]['players'][0]['hostMessage']")
  message2=$(field "r[-$count]['players'][1]['hostMessage']")
  user1=$(field "r[-$count]['players'][0]['userId']")
  user2=$(field "r[-$count]['players'][1]['userId']")
}
field() { python3 -c "import json,sys; r=[json.loads(l) for l in open(sys.argv[1])]; print(eval(sys.argv[2]))" "$work/contests.jsonl" "$1"; }

# start_device N HOST_MESSAGE EXTRA_FLAGS...: device N as the host app starts it: at the app's
# opening scene, its host message in LUDO_HOST_MESSAGE (out of the process list), its own
# data folder (device<N>, also on a second start) and its output in device<N>.out (what the
# automatic player says) and device<N>.log (warnings and errors). Sets `deviceN_pid`.
start_device() {
  local n=$1 message=$2
  shift 2
  LUDO_HOST_MESSAGE=$message "$ludo" --headless --speed "$speed" --config "$work/ludo.toml" \
    --data-dir "$work/device$n" "$@" >>"$work/device$n.out" 2>>"$work/device$n.log" &
  pids+=($!)
  eval "device${n}_pid=$!"
}

exit_code=0
wait_exit() {  # PID SECONDS: sets exit_code, or fails when the process outlives the limit
  local pid=$1 limit=$2 t=0
  while kill -0 "$pid" 2>/dev/null; do
    sleep 0.2
    t=$((t + 1))
    [ $t -le $((limit * 5)) ] || fail "a device did not end within ${limit}s"
  done
  exit_code=0
  wait "$pid" || exit_code=$?
}
# What a device said: the automatic player's lines on its standard output ("autoplay: ..."),
# and its warnings and errors on standard error, which every build writes.
said() { grep -q -- "autoplay: $2" "$work/device$1.out" 2>/dev/null; }
log_has() { grep -q -- "$2" "$work/device$1.log" 2>/dev/null; }
wait_said() {  # N TEXT SECONDS
  for _ in $(seq $(($3 * 10))); do said "$1" "$2" && return 0; sleep 0.1; done
  fail "device $1 never said \"autoplay: $2\""
}
wait_log() {  # N TEXT SECONDS
  for _ in $(seq $(($3 * 10))); do log_has "$1" "$2" && return 0; sleep 0.1; done
  fail "device $1 never logged \"$2\""
}
# into_match N: waits until device N plays the match, then a few turns more.
into_match() {
  wait_said "$1" "in the match" 40
  sleep "$(python3 -c "print(12 / $speed + 1)")"
}

show() { "$backend" contest show "${1:-$contest}" --json --config "$work/backend.toml"; }
upload_of() {  # USER [CONTEST] -> "result reason" of that player's upload, empty when none
  show "${2:-$contest}" | python3 -c "
import json, sys
c = json.load(sys.stdin)
for p in c.get('players', []):
    u = p.get('upload')
    if p.get('userId') == sys.argv[1] and u:
        print(u.get('result'), u.get('reason', ''))" "$1"
}
contest_state() { show "${1:-$contest}" | python3 -c "import json,sys; print(json.load(sys.stdin).get('state'))"; }
panel() { grep -o '^autoplay: result panel [A-Za-z]*' "$work/device$1.out" 2>/dev/null | tail -n 1 | awk '{print $4}'; }

# expect_closed N...: each device N ended with exit code 0 within the limit.
expect_closed() {
  local n pid_var
  for n in "$@"; do
    pid_var=device${n}_pid
    wait_exit "${!pid_var}" "$limit"
    [ "$exit_code" = 0 ] || fail "device $n exited with $exit_code"
  done
}

# expect_closed_on PANEL N...: each device N ended with exit code 0, its result panel PANEL.
expect_closed_on() {
  local want=$1 n
  shift
  expect_closed "$@"
  for n in "$@"; do [ "$(panel "$n")" = "$want" ] || fail "device $n shows $(panel "$n")"; done
}

# expect_played A B: devices A and B (players 1 and 2 of the last contest) ended with exit code
# 0 within the limit, the contest is decided with a win and a loss, and each device's panel
# shows its own side of the verdict.
expect_played() {
  local a=$1 b=$2
  expect_closed "$a" "$b"
  local json
  json=$(show)
  grep -q '"state": "decided"' <<<"$json" || fail "the contest is not decided: $json"
  grep -q '"result": 1' <<<"$json" && grep -q '"result": 2' <<<"$json" || fail "no win and loss: $json"
  read -r r1 reason1 <<<"$(upload_of "$user1")"
  local pa pb
  pa=$(panel "$a") pb=$(panel "$b")
  if [ "$r1" = 1 ]; then
    [ "$pa" = Win ] || fail "device $a won but shows $pa"
    [ "$pb" = Loss ] || [ "$pb" = MoveExhausted ] || fail "device $b lost but shows $pb"
  else
    [ "$pa" = Loss ] || [ "$pa" = MoveExhausted ] || fail "device $a lost but shows $pa"
    [ "$pb" = Win ] || fail "device $b won but shows $pb"
  fi
}

# expect_nothing_pending: no device kept a result for its next start.
expect_nothing_pending() {
  for f in "$work"/device*/settings.json; do
    [ -f "$f" ] || continue
    ! grep -q PendingZVResults "$f" || fail "$(basename "$(dirname "$f")") kept an unanswered result"
  done
}

# stop_room: stops the room server, which closes its rooms and delivers their records to the
# backend on its way out.
stop_room() {
  kill -TERM "$room_pid" 2>/dev/null || true
  wait "$room_pid" 2>/dev/null || true
}

# stop_and_scan: stops both servers (so they have written their last line; the room server
# first, so that its last records reach the backend) and finds no secret in the clear anywhere
# the run wrote.
stop_and_scan() {
  ! grep -qF "$client_key" "$work"/device*.out "$work"/device*.log || fail "the client key was printed"
  stop_room
  kill -TERM "$backend_pid" 2>/dev/null || true
  wait "$backend_pid" 2>/dev/null || true
  python3 "$(dirname "${BASH_SOURCE[0]}")/secret-scan.py" "$work" || fail "a secret was left in the clear"
}
