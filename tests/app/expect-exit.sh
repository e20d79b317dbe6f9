#!/bin/sh
# expect-exit.sh CODE PATTERN COMMAND...: runs COMMAND, passes when it exits with CODE and
# its standard error has a line matching the basic regular expression PATTERN.
want=$1 pattern=$2
shift 2
"$@" 2>stderr.txt
got=$?
if [ "$got" -ne "$want" ]; then
  echo "exit code $got, expected $want"; cat stderr.txt; exit 1
fi
if ! grep -q -- "$pattern" stderr.txt; then
  echo "standard error has no line matching: $pattern"; cat stderr.txt; exit 1
fi
