#!/usr/bin/env bash
# A sparse 2 GiB file of zeros (its first bytes declare a pack of 2 bytes)
# given to "vornak -m dm2x", beside the same run on a 3-byte file of zeros
# as the baseline of the same run: both must be refused from their first
# bytes, so the large file costs what the small one does.
#
#   bench/refuse_large.sh [build directory]    (default: build/release)
#
# Needs /usr/bin/time (installed by scripts/setup). Prints the wall time and
# peak resident set of each run (the best of 5) and their ratios. The goals:
# exit status 1, the size-mismatch message, no output directory, a peak
# resident set under 64 MB and a wall time under 1 s for the large file.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
vornak=$build/bin/vornak
for needed in "$vornak" /usr/bin/time; do
  [ -x "$needed" ] || { echo "refuse_large: $needed is missing (build first, run scripts/setup)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
truncate -s 2G big.dat
head -c 3 /dev/zero >small.dat

# One run: "<status> <seconds> <peak kB>", and what it printed on stderr in
# <name>.err; the output directory must not exist afterwards.
run() {
  local name=$1 status=0
  /usr/bin/time -f '%e %M' -o "$name.time" "$vornak" -m dm2x -fin "$name.dat" -dout "$name.out" \
    >"$name.log" 2>"$name.err" || status=$?
  [ ! -e "$name.out" ] || { echo "refuse_large: $name.out was made" >&2; exit 1; }
  # time puts "Command exited with non-zero status" before its own line.
  echo "$status $(tail -n 1 "$name.time")"
}

best() {  # best of 5: the smallest time, and the peak of that run
  local name=$1 line best_line=""
  for _ in 1 2 3 4 5; do
    line=$(run "$name")
    if [ -z "$best_line" ] || awk -v a="$line" -v b="$best_line" 'BEGIN { split(a, x, " "); split(b, y, " "); exit !(x[2] < y[2]) }'; then
      best_line=$line
    fi
  done
  echo "$best_line"
}

read -r big_status big_seconds big_kb <<<"$(best big)"
read -r small_status small_seconds small_kb <<<"$(best small)"
echo "2 GiB file:  exit $big_status, $big_seconds s, peak $big_kb kB"
echo "3-byte file: exit $small_status, $small_seconds s, peak $small_kb kB"
awk -v a="$big_seconds" -v b="$small_seconds" -v c="$big_kb" -v d="$small_kb" \
  'BEGIN { printf "ratio large / small: time %.2f, peak %.2f\n", (b > 0 ? a / b : 1), c / d }'
echo "message: $(cat big.err)"

status=0
[ "$big_status" -eq 1 ] || { echo "goal missed: exit status $big_status (goal: 1)"; status=1; }
grep -q "^ERROR:Graphics pack size mismatch: 2 bytes expected, 2147483648 in file.$" big.err ||
  { echo "goal missed: no size-mismatch message"; status=1; }
[ "$big_kb" -lt 65536 ] || { echo "goal missed: peak $big_kb kB (goal: under 64 MB)"; status=1; }
awk -v s="$big_seconds" 'BEGIN { exit !(s < 1) }' || { echo "goal missed: $big_seconds s (goal: under 1 s)"; status=1; }
[ "$status" -eq 0 ] && echo "all goals met"
exit "$status"
