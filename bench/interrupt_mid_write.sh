#!/usr/bin/env bash
# Interrupts "vornak -m dm2x" with SIGINT and SIGTERM at random moments of an
# extraction that replaces an earlier tree, and checks what is left: no
# temporary file (no name starting with '.'), every file either its old bytes
# or its complete new bytes, and each run ended by its signal (exit status
# 130 or 143) or done (0) when it finished first.
#
#   bench/interrupt_mid_write.sh [build directory]    (default: build/release)
#
# The container is written by "make_container large" (ELEMENTS=n for another
# count than its 5000). One clean run writes the tree and gives the new bytes
# of every file; then every file gets a line more, so that its old bytes
# differ from its new ones, and the runs replace that tree: RUNS=n (default
# 10) interrupted with SIGINT and as many with SIGTERM, in turn, each after a
# random wait between 0.05 s and 0.8 s, all into the same tree. The programs
# start with both signals at their default action (a background job of a
# script would otherwise ignore SIGINT). Exit status 1 when a check fails.
set -euo pipefail
. "$(dirname "$0")/common.sh"
bench_init interrupt_mid_write "${1:-}"
runs=${RUNS:-10}
status=0

make_large "$work/big.dat" "${ELEMENTS:-}"

mkdir "$work/run"
extract_into "$work/run" "$work/big.dat" || { echo "interrupt_mid_write: the clean run failed" >&2; exit 1; }
tree_sums "$work/run/out" >"$work/new.sums"
find "$work/run/out" -type f -exec sh -c 'for f; do echo "older bytes" >>"$f"; done' sh {} +
tree_sums "$work/run/out" >"$work/old.sums"
echo "tree: $(wc -l <"$work/new.sums") files"

replaced_total=0
for ((k = 1; k <= 2 * runs; k++)); do
  if ((k % 2)); then signal=INT expected=130; else signal=TERM expected=143; fi
  wait_ms=$((50 + $(random_below 751)))
  (cd "$work/run" && exec env --default-signal=INT,TERM "$vornak" -m dm2x -fin "$work/big.dat" -dout out \
    >/dev/null 2>&1) &
  pid=$!
  sleep "$(printf '0.%03d' "$wait_ms")"
  kill -"$signal" "$pid" 2>/dev/null || true
  code=0
  wait "$pid" || code=$?
  dots=$(find "$work/run/out" -name '.*' | wc -l)
  tree_sums "$work/run/out" >"$work/now.sums"
  # Each file by its sha256 against its old and its new bytes; a file of
  # neither, or one the clean run did not write, is named.
  read -r replaced bad < <(awk 'FILENAME == ARGV[1] { new[$2] = $1; next }
        FILENAME == ARGV[2] { old[$2] = $1; next }
        $1 == new[$2] { r++; next }
        $1 != old[$2] { print "interrupt_mid_write: out/" substr($2, 3) " is neither its old nor its new bytes" > "/dev/stderr"; b++ }
        END { print r + 0, b + 0 }' "$work/new.sums" "$work/old.sums" "$work/now.sums")
  replaced_total=$replaced
  verdict=ok
  if [ "$code" -ne "$expected" ] && [ "$code" -ne 0 ]; then verdict="exit status $code, not $expected or 0"; fi
  if [ "$dots" -ne 0 ]; then verdict="$dots names starting with '.' left"; find "$work/run/out" -name '.*' | head -3; fi
  [ "$bad" -eq 0 ] || verdict="$bad files neither old nor new"
  [ "$verdict" = ok ] || status=1
  printf 'SIG%-4s after %3d ms: exit status %3d, %d names starting with ".", %5d files new, %d neither: %s\n' \
    "$signal" "$wait_ms" "$code" "$dots" "$replaced" "$bad" "$verdict"
done
echo "$((2 * runs)) interrupted runs; $replaced_total of $(wc -l <"$work/new.sums") files hold their new bytes at the end"
[ "$status" -eq 0 ] && echo "every check passed"
exit "$status"
