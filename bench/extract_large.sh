#!/usr/bin/env bash
# Times a whole "-m dm2x" extraction of a generated Dungeon Master II
# container of 5000 elements (about 23 MB, written by make_container), then
# counts the processes the extraction starts.
#
#   bench/extract_large.sh [build directory]    (default: build/release)
#
# Needs /usr/bin/time and strace (installed by scripts/setup). The goals:
# under 10 s, a peak resident set under 4 times the container size, and no
# process or thread started: exactly one execve, no clone and no fork.
set -euo pipefail
. "$(dirname "$0")/common.sh"
bench_init extract_large "${1:-}" /usr/bin/time strace
make_large "$work/big.dat"
cd "$work"
size=$(stat -c %s big.dat)

/usr/bin/time -v -o time.txt "$vornak" -m dm2x -fin big.dat -dout out >run.out 2>run.err
wall=$(sed -n 's/.*Elapsed (wall clock) time.*: //p' time.txt)
rss_kb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' time.txt)
seconds=$(echo "$wall" | awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')
ratio=$(awk -v r="$rss_kb" -v s="$size" 'BEGIN { printf "%.2f", r * 1024 / s }')
user=$(sed -n 's/.*User time (seconds): //p' time.txt)
system=$(sed -n 's/.*System time (seconds): //p' time.txt)
echo "wall time: $wall ($seconds s; user $user s, system $system s)"
echo "maximum resident set size: $rss_kb kB ($ratio x the container of $size bytes)"
echo "du -sb out: $(du -sb out | cut -f1) bytes"
echo "files: $(find out -type f | wc -l), directories: $(find out -type d | wc -l)"
errors=$(wc -l <run.err)
[ "$errors" -eq 0 ] || { echo "extract_large: the extraction reported $errors errors:" >&2; head -5 run.err >&2; }

rm -rf out _palette.bmp
strace -f -qq -e trace=process -o strace.txt "$vornak" -m dm2x -fin big.dat -dout out >/dev/null 2>&1
execve=$(grep -c 'execve(' strace.txt || true)
clone=$(grep -cE 'clone3?\(' strace.txt || true)
fork=$(grep -cE '(^|[^a-z_])v?fork\(' strace.txt || true)
echo "execve: $execve, clone: $clone, fork: $fork"

status=0
awk -v s="$seconds" 'BEGIN { exit !(s < 10) }' || { echo "goal missed: the run took $seconds s (goal: under 10 s)"; status=1; }
awk -v r="$ratio" 'BEGIN { exit !(r < 4) }' || { echo "goal missed: peak RSS is $ratio x the container (goal: under 4 x)"; status=1; }
[ "$execve" -eq 1 ] && [ "$clone" -eq 0 ] && [ "$fork" -eq 0 ] || { echo "goal missed: processes or threads were started"; status=1; }
[ "$errors" -eq 0 ] || status=1
[ "$status" -eq 0 ] && echo "all goals met"
exit "$status"
