#!/usr/bin/env bash
# Two games on one store: the second says so and leaves before it writes
# anything; the first plays on and keeps its saves.
#   second_game.sh GAME WORKDIR
set -euo pipefail
game=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
store=$work/prefs.db
# The first game plays the menu in a window of the dummy driver for 3 s of
# real time (its first frame saves the volume).
SDL_VIDEODRIVER=dummy "$game" --prefs "$store" --scene Menu --seconds 3 >"$work/first.log" 2>&1 &
first=$!
for _ in $(seq 1 100); do
  [ -s "$store" ] && break
  sleep 0.05
done
sleep 0.3
before=$(cksum <"$store")
if "$game" --headless --prefs "$store" --scene Developer --seconds 1 >"$work/second.log" 2>&1; then
  echo "the second game ran on a store in use"; exit 1
fi
grep -q "in use by another Gridblast" "$work/second.log" || { echo "the second game did not say why:"; cat "$work/second.log"; exit 1; }
[ "$(cksum <"$store")" = "$before" ] || { echo "the second game touched the store"; exit 1; }
wait "$first" || { echo "the first game failed:"; cat "$work/first.log"; exit 1; }
"$game" --headless --prefs "$store" --scene Developer --seconds 0.1 --dump "$work/after.json" >"$work/third.log" 2>&1 ||
  { echo "the game could not read the store afterwards:"; cat "$work/third.log"; exit 1; }
grep -q '"volume"' "$work/after.json" || { echo "the first game's saves are gone"; exit 1; }
rm -rf "$work"
echo "second game: refused, the first game's saves kept"
