#!/usr/bin/env bash
# Instruction counts (callgrind; steadier than times), each beside its goal:
#   bench/instructions.sh [BIN] [FRAMES]   the frame, ours against bare SDL drawing the same frames
#   bench/instructions.sh teardown [BIN]   a level's end at 19x15, 61x41 and 127x85
#   bench/instructions.sh bot [BIN]        20 s of the bot playing Season3.2.11, headless, start included
set -euo pipefail
collected() { awk '/Collected/ { gsub(",", "", $NF); print $NF }'; }

case "${1:-}" in
  teardown)
    bin=${2:-build/release/bin}
    first=0
    for size in 19x15 61x41 127x85; do
      n=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect='*Teardown*' \
        "$bin/teardown_bench" --only "$size" 2>&1 | collected)
      cells=$(( ${size%x*} * ${size#*x} ))
      [ "$first" = 0 ] && first=$(awk -v n="$n" -v c="$cells" 'BEGIN { print n / c }')
      awk -v s="$size" -v n="$n" -v c="$cells" -v f="$first" 'BEGIN {
        printf "teardown %s: %.1f M instructions, %.0f a cell (%.2fx the smallest'"'"'s a cell)%s\n", s, n / 1e6, n / c, n / c / f,
          s == "127x85" ? " (goal 10 M or less)" : ""
      }'
    done
    ;;
  bot)
    bin=${2:-build/release/bin}
    store=$(mktemp -d)
    n=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bin/gridblast" --headless --bot --scene Season3.2.11 \
      --seconds 20 --prefs "$store/prefs.db" 2>&1 | collected)
    rm -rf "$store"
    awk -v n="$n" 'BEGIN { printf "bot: 20 s of Season3.2.11 in %.0f M instructions (1094 M before the bot and teardown work)\n", n / 1e6 }'
    ;;
  *)
    bin=${1:-build/release/bin}
    frames=${2:-20}
    count() {
      valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect="*::$1(*" \
        "$bin/frame_bench" --frames "$frames" 2>&1 | collected
    }
    ours=$(count OurFrame)
    bare=$(count BareFrame)
    awk -v o="$ours" -v b="$bare" -v n="$frames" 'BEGIN {
      printf "frame instructions: ours %.1f M, bare SDL drawing the same frames %.1f M: %.2f (goal 1.30 or less)\n", o / n / 1e6, b / n / 1e6, o / b
    }'
    ;;
esac
