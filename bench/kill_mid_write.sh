#!/usr/bin/env bash
# Kills "vornak -m dm2x" with SIGKILL at a random moment of an extraction over
# a tree whose out/_header.csv already holds known bytes, and checks what is
# left: every file of the tree holds either its old bytes or its complete new
# bytes (those of a clean run), never a part of them.
#
#   bench/kill_mid_write.sh [build directory]    (default: build/release)
#
# The container is written by "make_container large" with 5000 elements
# (ELEMENTS=n for another count), the kill repeated 20 times (KILLS=n), each
# after a random wait within the time of a whole extraction. Temporary files
# that a killed run leaves beside its targets (".<name>.<pid>.<n>.tmp") are
# counted and set aside; a run that is not killed must leave none. Exit
# status 1 when a check fails.
set -euo pipefail
. "$(dirname "$0")/common.sh"
bench_init kill_mid_write "${1:-}"
elements=${ELEMENTS:-5000}
kills=${KILLS:-20}
status=0
old_header='known bytes of an older _header.csv'

make_large "$work/c.dat" "$elements"

# The clean run: the new bytes of every file, and the time it takes.
mkdir "$work/clean"
timed_extract "$work/clean" "$work/c.dat"
tree_sums "$work/clean/out" >"$work/clean.sums"
temporaries=$(find "$work/clean" -name '.*.tmp' | wc -l)
if [ "$temporaries" -ne 0 ]; then
  echo "kill_mid_write: the clean run left $temporaries temporary files" >&2
  status=1
fi

left_total=0
for ((k = 1; k <= kills; k++)); do
  run=$work/run$k
  mkdir -p "$run/out"
  printf '%s\n' "$old_header" >"$run/out/_header.csv"
  wait_us=$(random_below "$clean_us")
  (cd "$run" && exec "$vornak" -m dm2x -fin "$work/c.dat" -dout out >/dev/null 2>&1) &
  pid=$!
  sleep_us "$wait_us"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  left=$(find "$run" -name '.*.tmp' | wc -l)
  left_total=$((left_total + left))
  # Every file but the temporary ones, by its sha256, against the clean run's;
  # _header.csv may also hold its old bytes.
  old_sum=$(printf '%s\n' "$old_header" | sha256sum | cut -c1-64)
  tree_sums "$run/out" ! -name '.*.tmp' >"$run.sums"
  checked=$(wc -l <"$run.sums")
  bad=$(awk -v old="$old_sum" 'NR == FNR { clean[$2] = $1; next }
        !($2 in clean) || (clean[$2] != $1 && !($2 == "./_header.csv" && $1 == old)) {
          print "kill_mid_write: out/" substr($2, 3) " is neither its old nor its new bytes" > "/dev/stderr"; n++ }
        END { print n + 0 }' "$work/clean.sums" "$run.sums")
  [ "$bad" -eq 0 ] || status=1
  printf 'kill %2d after %7d us: %5d files checked, %d neither old nor new, %d temporary files left\n' \
    "$k" "$wait_us" "$checked" "$bad" "$left"
done
echo "clean run: ${clean_us} us; $kills kills, $left_total temporary files left by killed runs in all"

# A run that ends over a tree a killed run left: every file new, and no
# temporary file of its own.
final=$work/run$kills
(cd "$final" && "$vornak" -m dm2x -fin "$work/c.dat" -dout out >/dev/null 2>&1) &
pid=$!
wait "$pid"
own=$(find "$final" -name ".*.$pid.*.tmp" | wc -l)
tree_sums "$final/out" ! -name '.*.tmp' >"$work/final.sums"
if [ "$own" -ne 0 ] || ! cmp -s "$work/clean.sums" "$work/final.sums"; then
  echo "kill_mid_write: a whole run over a killed tree left $own temporary files or other bytes" >&2
  status=1
else
  echo "whole run over a killed tree: every file new, no temporary file of its own"
fi
[ "$status" -eq 0 ] && echo "every file left was its old or its complete new bytes"
exit "$status"
