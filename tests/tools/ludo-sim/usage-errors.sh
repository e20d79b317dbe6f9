#!/usr/bin/env bash
# ludo-sim's usage errors: one line naming the problem, exit code 2, the client key never shown.
# Usage: usage-errors.sh LUDO_SIM
set -uo pipefail
sim=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
key=k0123456789abcdef
printf '%s\n' '{"contestId":"C1","roomName":"ZV-1","entryFee":10,"winningAmount":18,"lockSeconds":30,"players":[{"userId":"U1","name":"A","hostMessage":"Bearer t1:C1"},{"userId":"U2","name":"B","hostMessage":"Bearer t2:C1"}]}' >"$work/one.jsonl"
printf '%s\n' '{"contestId":"C1","players":"Bearer t1:C1"}' >"$work/bad.jsonl"
real=(--api-root https://127.0.0.1:1/ --pin abcd --client-key "$key")

status=0
check() {  # check EXPECTED-TEXT ARGS...
  local want=$1
  shift
  "$sim" "$@" >"$work/out" 2>"$work/err"
  local code=$?
  if [ "$code" -ne 2 ] || ! grep -qF -- "$want" "$work/out" "$work/err" || grep -qF -- "$key" "$work/out" "$work/err"; then
    echo "FAIL ($code): ludo-sim $* -- wanted \"$want\":"
    cat "$work/out" "$work/err"
    status=1
  fi
}
check "requires --pin" --api-root https://127.0.0.1:1/
check "requires --api-root" --pin abcd
check "requires --api-root" --contests "$work/one.jsonl"
check "must be an https://" --api-root http://127.0.0.1:1/ --pin abcd --client-key "$key" --contests "$work/one.jsonl"
check "--pin must be hex" --api-root https://127.0.0.1:1/ --pin xyz --client-key "$key" --contests "$work/one.jsonl"
check "holds 1 contests, 2 matches" --matches 2 "${real[@]}" --contests "$work/one.jsonl"
check "cannot read" "${real[@]}" --contests "$work/none.jsonl"
check "line 1: not a contest record" --matches 1 "${real[@]}" --contests "$work/bad.jsonl"
# The room server's address: ws:// only on loopback, and the speed only with a room.
check "--room must be a ws:// or wss://" --room http://127.0.0.1:1
check "--room must be a ws:// or wss://" --room ws://127.0.0.1
check "must name a loopback host" --room ws://192.0.2.1:80
check "--room-pin must be hex" --room wss://192.0.2.1:443 --room-pin xyz
check "requires --room" --speed 2
check "requires --api-root" --store-dir "$work"
[ "$status" -eq 0 ] && echo "PASS"
exit "$status"
