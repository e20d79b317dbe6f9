#!/usr/bin/env bash
# A hosted contest on loopback (the reference backend, the room server and two `ludo`
# processes, headless, automatic players, game clock 8 times real time) while something
# fails under it. FAULT decides what:
#   roomserver-restart  the room server is killed mid-match and started again on its port:
#                       each side settles on its own, and a new contest plays through it
#   backend-restart     the backend is killed as the results go up and started again a second
#                       later: each device's result is held once and the contest is decided
#   cut-5, cut-40       the room server's ports drop every packet for 5 s or 40 s mid-match
#                       (nftables, a table of this run's own): the short cut is ridden out,
#                       the long one ends in the devices' server time-out
#   disk-full           the backend's data folder (a small tmpfs) fills up before the results
#                       go up: refused with a clear error, nothing corrupted, and the results
#                       arrive once there is space again
#   slow-clients        both servers hold connections that send nothing or half a request
#                       (slow-clients.py) while the contest is played: they are closed in a
#                       bounded time and the contest and every other request go on promptly
# Faults that need root (nftables, mounting) exit 77 when not permitted. Every process,
# rule and mount made here is removed on every way out. Prints PASS on success.
# Usage: faults.sh FAULT LUDO LUDO_BACKEND LUDO_ROOMSERVER GEN_DEV_CERTS
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../support/stack.sh"
source "$here/contest-steps.sh"
fault=$1 ludo=$2 backend=$3 roomserver=$4 gen_certs=$5
speed=${LUDO_E2E_SPEED:-8}
limit=$((720 / speed))  # real seconds a device may take to end: 90 at the usual speed
# A match gives an absent opponent 60 s of game time; at 8 times real time that is 7.5 s, less
# than the room connection's time-out (10 s of real time) and not much more than TCP takes to
# resend after a 5 s cut (its back-off). The cuts run the game clock slower, so that the 40 s
# cut meets the connection's time-out first and the 5 s cut is ridden out with room to spare.
case "$fault" in
  cut-5) speed=${LUDO_E2E_SPEED:-4} limit=180 ;;
  cut-40) speed=${LUDO_E2E_SPEED:-2} limit=120 ;;
esac

work=$(mktemp -d)
pids=()
nft_table="" mounted=""
cleanup() {
  [ -z "$nft_table" ] || nft delete table inet "$nft_table" 2>/dev/null || true
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  [ -z "$mounted" ] || umount -l "$mounted" 2>/dev/null || true
  if [ -n "${LUDO_E2E_KEEP:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
fail() {
  echo "FAIL ($fault): $*"
  for f in "$work"/device*.log "$work/room.log" "$work/backend.log"; do
    [ -f "$f" ] && { echo "--- $(basename "$f")"; grep -v "^\s*$" "$f" | tail -n 25; }
  done
  exit 1
}
skip() { echo "SKIP ($fault): $*"; exit 77; }
started=$(date +%s.%N)
seconds() { python3 -c "print(round($(date +%s.%N) - $1, 1))"; }

# --- faults that need root: find out first -----------------------------------------------------
case "$fault" in
  cut-*)
    command -v nft >/dev/null || skip "nft is not installed (scripts/setup installs nftables)"
    nft_table="ludo_cut_$$_$RANDOM"
    nft add table inet "$nft_table" 2>/dev/null || { nft_table=""; skip "not permitted to add nftables rules"; }
    nft "add chain inet $nft_table input { type filter hook input priority -10 ; policy accept ; }" ||
      fail "cannot add the chain" ;;
  disk-full)
    mkdir "$work/data"
    mount -t tmpfs -o size=2m,mode=0700 ludo-faults "$work/data" 2>/dev/null || skip "not permitted to mount a tmpfs"
    mounted="$work/data" ;;
esac

# cut_ports PORTS...: drops every packet to or from those loopback ports until `uncut_ports`.
cut_ports() {
  local set
  set=$(tr ' ' ',' <<<"$*")
  nft "add rule inet $nft_table input iif lo tcp dport { $set } counter drop"
  nft "add rule inet $nft_table input iif lo tcp sport { $set } counter drop"
}
# uncut_ports: lets the packets through again; fails when the rules dropped none.
uncut_ports() {
  local dropped
  dropped=$(nft list chain inet "$nft_table" input | grep -o 'packets [0-9]*' | awk '{s += $2} END {print s + 0}')
  nft flush chain inet "$nft_table" input
  [ "$dropped" -gt 0 ] || fail "the cut dropped no packet"
  echo "the cut dropped $dropped packets"
}

# --- the stack and the first contest ------------------------------------------------------------
stack_up "$gen_certs" "$work/data"
contest_create
if [ "$fault" = slow-clients ]; then
  # The slow connections are held before the devices come, so that every request the
  # devices make meets them.
  backend_port=$(grep -o '127\.0\.0\.1:[0-9]*' <<<"$api_root" | cut -d: -f2)
  python3 "$here/slow-clients.py" "$backend_port" "$room_port" >"$work/slow.out" 2>&1 &
  slow_pid=$!
  pids+=("$slow_pid")
  for _ in $(seq 100); do grep -q "^held" "$work/slow.out" && break; sleep 0.1; done
  grep -q "^held" "$work/slow.out" || fail "the slow clients could not connect: $(tail -n 3 "$work/slow.out")"
fi
start_device 1 "$message1" --autoplay
start_device 2 "$message2" --autoplay

case "$fault" in
  roomserver-restart)
    into_match 1
    kill -9 "$room_pid"
    wait "$room_pid" 2>/dev/null || true
    room_start "$room_port"
    expect_closed_on InternetDisconnection 1 2
    # Neither side told the backend anything: that contest stays open.
    [ "$(contest_state)" = open ] || fail "the first contest changed: $(show)"
    # Through the restarted server: the host app starts the game again for the open contest,
    # and a new contest is played beside it.
    first=$contest first_user=$user1
    start_device 3 "$message1" --autoplay
    start_device 4 "$message2" --autoplay
    contest_create
    start_device 5 "$message1" --autoplay
    start_device 6 "$message2" --autoplay
    expect_played 5 6
    contest=$first user1=$first_user
    expect_played 3 4
    ;;
  backend-restart)
    # The backend keeps its port, so the devices find it again where they left it. It is held
    # still from mid-match on, so that both uploads are on their way when it is killed: a
    # device shows its result panel once its upload has waited 10 s for an answer.
    port=$(grep -o '127\.0\.0\.1:[0-9]*' <<<"$api_root" | cut -d: -f2)
    sed -i "s/^port = 0$/port = $port/" "$work/backend.toml"
    into_match 1
    kill -STOP "$backend_pid"
    for _ in $(seq $((limit * 10))); do
      said 1 "result panel" && said 2 "result panel" && break
      sleep 0.1
    done
    sleep 0.3
    kill -9 "$backend_pid"
    wait "$backend_pid" 2>/dev/null || true
    down_at=$(date +%s.%N)
    # Back before the automatic players give up waiting for their verdicts.
    sleep 1
    stack_start_backend "$backend"
    pids+=("$backend_pid")
    stack_wait_backend
    expect_played 1 2
    # Both results went up while there was no backend: they were sent again, and each is held once.
    for n in 1 2; do log_has $n "sending again" || fail "device $n did not send its result again"; done
    echo "both results held $(seconds "$down_at") s after the kill"
    ;;
  cut-5)
    into_match 1
    cut_ports $(room_ports)
    sleep 5
    uncut_ports
    expect_played 1 2
    for n in 1 2; do ! log_has $n "DisconnectionRecovery ::" || fail "device $n lost its room connection"; done
    ;;
  cut-40)
    into_match 1
    cut_ports $(room_ports)
    cut_at=$(date +%s.%N)
    sleep 40
    uncut_ports
    # Each side's connection timed out: it reported the match cancelled and showed the
    # cancelled contest's panel, whose OK closed the app.
    expect_closed 1 2
    for n in 1 2; do
      log_has $n "DisconnectionRecovery :: ServerTimeout" || fail "device $n had no server time-out"
      read -r r reason <<<"$(upload_of "$([ $n = 1 ] && echo "$user1" || echo "$user2")")"
      [ "$r" = 3 ] && [ "$reason" = 4 ] || fail "device $n reported $r $reason"
    done
    [ "$(contest_state)" = cancelled ] || fail "the contest is not cancelled: $(show)"
    ;;
  disk-full)
    into_match 1
    # The log is emptied into the database first, so that the next write must grow a file;
    # then every block the folder has left is filled.
    sqlite3 "$work/data/ludo-backend.sqlite3" "PRAGMA wal_checkpoint(TRUNCATE)" >/dev/null
    dd if=/dev/zero of="$work/data/filler" bs=4k 2>/dev/null || true
    "$backend" contest create --config "$work/backend.toml" --entry-fee 1 --winning-amount 1 --lock-seconds 1 \
      >"$work/full-create.out" 2>&1 && fail "a contest was created on a full disk"
    echo "contest create on a full disk: $(tail -n 1 "$work/full-create.out")"
    # The results are refused while the disk is full, and sent again.
    for _ in $(seq $((limit * 10))); do
      log_has 1 "the backend failed" && log_has 2 "the backend failed" && break
      sleep 0.1
    done
    full_for=$(python3 -c "print(round($(date +%s.%N) - $(stat -c %Y "$work/data/filler"), 1))")
    sqlite3 "$work/data/ludo-backend.sqlite3" "PRAGMA integrity_check" >"$work/integrity.out" 2>&1 || true
    [ "$(cat "$work/integrity.out")" = ok ] || fail "the database is damaged: $(head -n 3 "$work/integrity.out")"
    for n in 1 2; do log_has $n "the backend failed (HTTP 503)" || fail "device $n's result was not refused"; done
    [ "$(contest_state)" = open ] || fail "the contest changed on a full disk: $(show)"
    rm -f "$work/data/filler"
    echo "the disk was full for $full_for s; the results were refused, the database is intact"
    expect_played 1 2
    sqlite3 "$work/data/ludo-backend.sqlite3" "PRAGMA integrity_check" | grep -qx ok || fail "the database is damaged"
    ;;
  slow-clients)
    # Everyone else is served while they are held, and the servers close them in time.
    expect_played 1 2
    slow_rc=0
    wait "$slow_pid" || slow_rc=$?
    tail -n 1 "$work/slow.out"
    [ "$slow_rc" = 0 ] || fail "the slow clients were not handled: $(tail -n 1 "$work/slow.out")"
    ;;
  *) fail "unknown fault" ;;
esac

expect_nothing_pending
stop_and_scan
if [ "$fault" = roomserver-restart ]; then
  # The first contest's evidence, once the server has closed its rooms: the record the killed
  # server left, whole so far, and the replay's, closed and signed.
  "$backend" contest dispute "$first" --config "$work/backend.toml" --records "$work/records" \
    --server-key "$work/keys/record-signing.key.pub" >"$work/dispute.out" || fail "contest dispute"
  grep -q "chain intact so far, but never closed" "$work/dispute.out" &&
    grep -q "chain intact, closed and signed by the room server's key" "$work/dispute.out" ||
    fail "the records do not hold: $(grep '^record' "$work/dispute.out")"
fi
echo "$fault took $(seconds "$started") s"
echo "PASS"
