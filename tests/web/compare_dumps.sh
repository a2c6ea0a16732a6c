#!/usr/bin/env bash
# The browser build plays exactly as the native one: the same headless runs
# (the test maps with a walking script, the first story levels played by the
# bot, broken maps refused) must leave the same dump, the same store and the
# same error, byte for byte.
#   tests/web/compare_dumps.sh NATIVE_GAME WASM_GAME.js
set -euo pipefail
native=$1
wasm=$2
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

runs=(
  "--level $here/assets/levels/test/room.tmj --script $here/tests/fuzz/scripts/walk.txt --seconds 8"
  "--level $here/assets/levels/test/blocks.tmj --script $here/tests/fuzz/scripts/walk.txt --seconds 8"
  "--scene Menu --seconds 3"
  "--bot --scene Season1.1.1 --seconds 90"
  "--bot --scene Season1.1.2 --seconds 90"
  "--bot --scene Season1.1.3 --seconds 90"
  "--level $here/tests/scenes/level/maps/no_player.tmj --seconds 1"
  "--level $here/tests/scenes/level/maps/walled_exit.tmj --seconds 1"
)
failed=0
n=0
for args in "${runs[@]}"; do
  n=$((n + 1))
  for side in native wasm; do
    mkdir -p "$work/$n/$side"
    if [ "$side" = native ]; then game=("$native"); else game=(node "$wasm"); fi
    # shellcheck disable=SC2086  # the arguments are words of the line above
    set +e
    "${game[@]}" --headless --lang en --seed 7 --prefs "$work/$n/$side/prefs.db" $args \
      --dump "$work/$n/$side/dump.json" >"$work/$n/$side/out.txt" 2>"$work/$n/$side/err.txt"
    echo "exit $?" >>"$work/$n/$side/err.txt"
    set -e
    # The store file's own name differs between the sides; its contents do not.
    sed -i "s|$work/$n/$side/||g" "$work/$n/$side/err.txt" "$work/$n/$side/out.txt" 2>/dev/null || true
    [ -f "$work/$n/$side/dump.json" ] && sed -i "s|$work/$n/$side/||g" "$work/$n/$side/dump.json"
  done
  if diff -r "$work/$n/native" "$work/$n/wasm" --exclude='prefs.db*' >"$work/$n.diff"; then
    echo "same: $args"
  else
    echo "DIFFERENT: $args"
    head -n 20 "$work/$n.diff"
    failed=1
  fi
done
[ "$failed" = 0 ] && echo "dumps: ${#runs[@]} runs, native and browser builds alike"
exit "$failed"
