#!/usr/bin/env bash
# The frame's instruction count, ours against bare SDL drawing the same
# frames (callgrind; steadier than times): bench/instructions.sh [BIN] [FRAMES]
set -euo pipefail
bin=${1:-build/release/bin}
frames=${2:-20}
count() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect="*::$1(*" \
    "$bin/frame_bench" --frames "$frames" 2>&1 | awk '/Collected/ { gsub(",", "", $NF); print $NF }'
}
ours=$(count OurFrame)
bare=$(count BareFrame)
awk -v o="$ours" -v b="$bare" -v n="$frames" 'BEGIN {
  printf "frame instructions: ours %.1f M, bare SDL drawing the same frames %.1f M: %.2f (goal 1.30 or less)\n", o / n / 1e6, b / n / 1e6, o / b
}'
