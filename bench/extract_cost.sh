#!/usr/bin/env bash
# What writing an extraction's tree through directory handles costs:
# "vornak -m dm2x" of a 5000-element container (make_container large) with
# this build beside a base build, paired side by side in the same run.
#
#   bench/extract_cost.sh <base build directory> [build directory]
#
# The base is a release build of an earlier commit (94e93c4, the last before
# the trees were looked after: "git worktree add /tmp/base-94e93c4 94e93c4"
# and a release build there). RUNS=n pairs (default 15), each into fresh
# directories made before the clock starts, the base first in odd pairs and
# this build first in even ones, each timed by /usr/bin/time; prints the
# median of the pairs' ratios this build / base of the wall time and of the
# processor time (user + system), and the load average before and after.
# Then one run of each under "strace -f -c": the system calls in all and the
# getcwd calls, each kind of call whose count differs between the two, and
# the directories in the tree (the new build opens and closes each one's
# handle once), with the least number of calls that writing such a tree
# through handles takes. ELEMENTS=n for another container size.
#
# Goals: median wall and processor ratios at most 1.05 (on a quiet machine);
# no more system calls than the base build's; at most 10 getcwd. Exit status
# 1 when a goal is missed.
set -euo pipefail
. "$(dirname "$0")/common.sh"
[ $# -ge 1 ] || { echo "usage: bench/extract_cost.sh <base build directory> [build directory]" >&2; exit 2; }
base=$(cd "$1" && pwd)
bench_init extract_cost "${2:-}" "$base/bin/vornak" /usr/bin/time strace
runs=${RUNS:-15}
elements=${ELEMENTS:-5000}
make_large "$work/c.dat" "$elements"

# One timed extraction by a build into a fresh directory: "wall cpu" seconds.
timed() {
  local dir=$work/$2
  rm -rf "$dir" && mkdir "$dir"
  (cd "$dir" && /usr/bin/time -f '%e %U %S' -o "$dir.time" "$1/bin/vornak" -m dm2x -fin "$work/c.dat" -dout out \
    >/dev/null 2>&1)
  awk '{ print $1, $2 + $3 }' "$dir.time"
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((i = 1; i <= runs; i++)); do
  if ((i % 2)); then
    b=$(timed "$base" base) n=$(timed "$build" new)
  else
    n=$(timed "$build" new) b=$(timed "$base" base)
  fi
  echo "$b $n" | awk '{ printf "%.4f %.4f\n", ($1 > 0 ? $3 / $1 : 1), ($2 > 0 ? $4 / $2 : 1) }' >>"$work/ratios"
  printf 'pair %2d: base %s s wall, %s s cpu; new %s s wall, %s s cpu\n' "$i" $b $n
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
wall=$(cut -d' ' -f1 "$work/ratios" | median)
cpu=$(cut -d' ' -f2 "$work/ratios" | median)

# The system calls of one run of each build.
calls() {
  local dir=$work/$2
  rm -rf "$dir" && mkdir "$dir"
  (cd "$dir" && strace -f -c -o "$dir.strace" "$1/bin/vornak" -m dm2x -fin "$work/c.dat" -dout out >/dev/null 2>&1)
  awk -v name="$3" '$NF == name { print $4; found = 1 } END { if (!found) print 0 }' "$dir.strace"
}
base_calls=$(calls "$base" base total)
new_calls=$(calls "$build" new total)
new_getcwd=$(awk '$NF == "getcwd" { print $4; found = 1 } END { if (!found) print 0 }' "$work/new.strace")

status=0
# "within" when the condition holds, else "MISSED", and the run fails.
check() { awk "BEGIN { exit !($1) }"; }
wall_v=within; check "$wall <= 1.05" || { wall_v=MISSED; status=1; }
cpu_v=within; check "$cpu <= 1.05" || { cpu_v=MISSED; status=1; }
calls_v=within; check "$new_calls <= $base_calls" || { calls_v=MISSED; status=1; }
getcwd_v=within; check "$new_getcwd <= 10" || { getcwd_v=MISSED; status=1; }
printf 'median ratio new / base: wall %s (%s the goal of 1.05), cpu %s (%s)\n' "$wall" "$wall_v" "$cpu" "$cpu_v"
printf 'system calls: base %s, new %s (%s); getcwd of the new build: %s (%s the goal of 10)\n' \
  "$base_calls" "$new_calls" "$calls_v" "$new_getcwd" "$getcwd_v"
# Where the counts differ, call by call: the calls of each build by name.
echo "system calls that differ (base, new):"
join -a1 -a2 -e0 -o 0,1.2,2.2 \
  <(awk 'NR > 2 && $NF != "total" && $1 !~ /^-/ { print $NF, $4 }' "$work/base.strace" | sort) \
  <(awk 'NR > 2 && $NF != "total" && $1 !~ /^-/ { print $NF, $4 }' "$work/new.strace" | sort) |
  awk '$2 != $3 { printf "  %-16s %8d %8d\n", $1, $2, $3 }'
dirs=$(find "$work/new/out" -type d | wc -l)
files=$(find "$work/new/out" -type f | wc -l)
# Written whole through handles, a file takes four calls at the least (made
# unnamed in its directory, written, linked to its name, closed) and a
# directory two (made, opened), before anything else the run does.
echo "in the tree: $files files, $dirs directories; the least calls that write them through handles:" \
  "$((4 * files + 2 * dirs))"
exit $status
