#!/bin/sh
# run-script-test.sh LUDO SCRIPT [ARGS...]: plays SCRIPT headless on the virtual clock with a
# data folder emptied first, so nothing an earlier run left behind (settings, results still
# to be delivered) changes what this run sees.
ludo=$1 script=$2
shift 2
rm -rf data
exec "$ludo" --headless --fast --data-dir data --script "$script" "$@"
