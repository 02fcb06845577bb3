#!/usr/bin/env bash
# Sets a whole "-m dm2x" extraction beside a plain copy of the tree it writes.
#
#   bench/extract_vs_copy.sh [build directory]    (default: build/release)
#
# For generated Dungeon Master II containers of 1000, 5000 and 20000 elements
# (make_container large; ELEMENTS="n ..." picks other counts), and for the
# first game's Atari container when VORNAK_REAL_DATA names the real-data
# directory: extracts the container once, then runs the extraction and
# "cp -r" of that tree in turn, 7 times each (RUNS=n for another count), each
# into a fresh directory. Prints the sha256 of the whole tree (names and
# bytes), the median of the pairs' ratios extraction / copy, the median
# extraction time per element and the largest peak resident set of the
# extractions over the container's size.
#
# Goals: a ratio of at most 1.3 for every container; a peak resident set of at
# most 1.3 x the container + 8 MB for the 5000-element one; times per element
# of the generated containers within 20% of each other.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
vornak=$build/bin/vornak
generator=$build/bench/make_container
runs=${RUNS:-7}
elements=${ELEMENTS:-1000 5000 20000}
for needed in "$vornak" "$generator" /usr/bin/time; do
  [ -x "$needed" ] || { echo "extract_vs_copy: $needed is missing (build first, run scripts/setup)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# Microseconds since the epoch.
now() { echo "${EPOCHREALTIME/./}"; }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Names and bytes of every file under a directory, as one sha256.
tree_hash() { (cd "$1" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum | sha256sum | cut -c1-64); }

# One extraction of container $1 in the existing working directory $2 (the
# tree lands in $2/out, the palette picture beside it); the peak resident set
# in kB goes to $2.rss. The subshell execs /usr/bin/time, so that the timed
# command starts the same two processes as the copy does.
extract() {
  (cd "$2" && exec /usr/bin/time -f %M -o "$2.rss" "$vornak" -m dm2x -fin "$1" -dout out >/dev/null 2>"$2.err")
}

# Times the pairs for container $1 of $2 elements and prints the figures;
# $3 is 1 when the resident-set goal applies. Sets the global per_element.
measure() {
  local container=$1 count=$2 rss_goal=$3
  local size ref hash i t0 t1 t2 rss_max=0 rss
  size=$(stat -c %s "$container")
  ref=$work/reference
  rm -rf "$ref" "$ref.rss" "$ref.err"
  mkdir "$ref"
  extract "$container" "$ref"
  if [ -s "$ref.err" ]; then
    echo "  the extraction reported $(wc -l <"$ref.err") errors, first: $(head -1 "$ref.err")"
  fi
  hash=$(tree_hash "$ref")
  echo "  tree: $(find "$ref" -type f | wc -l) files, $(find "$ref" -type d | wc -l) directories, $(du -sb "$ref" | cut -f1) bytes, sha256 $hash"
  : >"$work/ratios"; : >"$work/extract"; : >"$work/copy"
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/x" "$work/x.rss" "$work/x.err" "$work/c"
    mkdir "$work/x"
    sync
    t0=$(now)
    extract "$container" "$work/x"
    t1=$(now)
    /usr/bin/time -f %M -o "$work/c.rss" cp -r "$ref" "$work/c"
    t2=$(now)
    rss=$(cat "$work/x.rss")
    [ "$rss" -gt "$rss_max" ] && rss_max=$rss
    echo $((t1 - t0)) >>"$work/extract"
    echo $((t2 - t1)) >>"$work/copy"
    awk -v e=$((t1 - t0)) -v c=$((t2 - t1)) 'BEGIN { printf "%.4f\n", e / c }' >>"$work/ratios"
  done
  rm -rf "$work/x" "$work/c" "$ref"
  local ratio extract_us copy_us rss_ratio
  ratio=$(median <"$work/ratios")
  extract_us=$(median <"$work/extract")
  copy_us=$(median <"$work/copy")
  per_element=$(awk -v t="$extract_us" -v n="$count" 'BEGIN { printf "%.2f", t / n }')
  rss_ratio=$(awk -v r="$rss_max" -v s="$size" 'BEGIN { printf "%.2f", r * 1024 / s }')
  echo "  extraction $(awk -v t="$extract_us" 'BEGIN { printf "%.3f", t / 1e6 }') s, copy $(awk -v t="$copy_us" 'BEGIN { printf "%.3f", t / 1e6 }') s (medians of $runs)"
  echo "  ratio extraction / copy: $ratio (median of $runs pairs; goal: at most 1.3)"
  echo "  time per element: $per_element us"
  echo "  peak RSS: $rss_max kB = $rss_ratio x the container of $size bytes"
  awk -v r="$ratio" 'BEGIN { exit !(r <= 1.3) }' || { echo "  goal missed: ratio $ratio"; status=1; }
  if [ "$rss_goal" -eq 1 ]; then
    awk -v r="$rss_max" -v s="$size" 'BEGIN { exit !(r * 1024 <= 1.3 * s + 8 * 1048576) }' ||
      { echo "  goal missed: peak RSS over 1.3 x the container + 8 MB"; status=1; }
  fi
}

per_elements=()
for count in $elements; do
  container=$work/large$count.dat
  # In the work directory: the generator leaves the palette picture of its
  # first conversion where it runs.
  (cd "$work" && "$generator" large "$container" "$count" >/dev/null)
  echo "generated container of $count elements ($(stat -c %s "$container") bytes):"
  measure "$container" "$count" $([ "$count" -eq 5000 ] && echo 1 || echo 0)
  per_elements+=("$per_element")
  rm -f "$container"
done
if [ "${#per_elements[@]}" -gt 1 ]; then
  spread=$(printf '%s\n' "${per_elements[@]}" | sort -g | awk 'NR == 1 { low = $1 } { high = $1 } END { printf "%.2f", high / low }')
  echo "time per element, largest over smallest: $spread (goal: at most 1.2)"
  awk -v s="$spread" 'BEGIN { exit !(s <= 1.2) }' || { echo "goal missed: extraction time is not linear in the element count"; status=1; }
fi

if [ -n "${VORNAK_REAL_DATA:-}" ]; then
  real=$VORNAK_REAL_DATA/dm_graphics/dm1_atari_graphics.dat
  if [ -f "$real" ]; then
    echo "first game's Atari container ($(stat -c %s "$real") bytes):"
    measure "$real" 563 0
  else
    echo "extract_vs_copy: $real is missing" >&2
    status=1
  fi
fi
[ "$status" -eq 0 ] && echo "all goals met"
exit "$status"
