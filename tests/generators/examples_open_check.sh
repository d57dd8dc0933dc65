#!/bin/sh
# examples_open_check.sh TESMO EXAMPLES_DIR SCRATCH: every object the generators made opens in
# batch mode and draws in every display mode without a message to the user (but the painter's
# standing warning).
set -u
# A sanitizer build lists the leak suppressions it used on standard error; that is no message.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
tesmo=$1 examples=$2 scratch=$3
mkdir -p "$scratch"
status=0
found=0
for f in "$examples"/*.dat; do
  [ -f "$f" ] || continue
  found=1
  for mode in wire hidden-lines hidden-faces painter grid-box; do
    name=$(basename "$f" .dat)-$mode
    if ! "$tesmo" --batch "$f" --mode "$mode" --size 320x240 --png "$scratch/$name.png" \
         2>"$scratch/$name.err"; then
      echo "FAIL: $f in $mode: exit status $?"; cat "$scratch/$name.err"; status=1
    elif [ "$mode" = painter ]; then
      # The painter's picture always warns once that it may be wrong; nothing else may show.
      grep -v -x -e 'Check result.: If incorrect, use' -e 'View | Hidden faces' \
        "$scratch/$name.err" > "$scratch/$name.rest"
      if [ -s "$scratch/$name.rest" ]; then
        echo "FAIL: $f in $mode showed a message:"; cat "$scratch/$name.rest"; status=1
      fi
    elif [ -s "$scratch/$name.err" ]; then
      echo "FAIL: $f in $mode showed a message:"; cat "$scratch/$name.err"; status=1
    elif [ ! -s "$scratch/$name.png" ]; then
      echo "FAIL: $f in $mode wrote no picture"; status=1
    fi
  done
done
if [ $found -eq 0 ]; then echo "FAIL: no example objects in $examples"; exit 1; fi
[ $status -eq 0 ] && echo "every example opens and draws in every mode without a message"
exit $status
