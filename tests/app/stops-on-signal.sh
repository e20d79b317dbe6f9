#!/bin/sh
# stops-on-signal.sh SIGNAL LUDO: a headless run with no end gets SIGNAL; it must finish its
# frame, write the snapshot it was asked for and exit 0.
signal=$1 ludo=$2
rm -f stopped.png
"$ludo" --headless --data-dir data --snapshot stopped.png 2>log.txt &
pid=$!
sleep 3
kill -"$signal" "$pid"
wait "$pid"
code=$?
if [ "$code" -ne 0 ]; then
  echo "exit code $code after SIG$signal"; cat log.txt; exit 1
fi
test -s stopped.png || { echo "no snapshot after SIG$signal"; exit 1; }
