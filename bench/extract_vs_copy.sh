#!/usr/bin/env bash
# Sets a whole "-m dm2x" extraction beside a plain copy of the tree it writes.
#
#   bench/extract_vs_copy.sh [build directory]    (default: build/release)
#
# For generated Dungeon Master II containers of 1000, 5000 and 20000 elements
# (make_container large; ELEMENTS="n ..." picks other counts), and for the
# first game's Atari container when VORNAK_REAL_DATA names the real-data
# directory: extracts each container once, then runs the extraction and
# "cp -r" of that tree in turn, 7 times each (RUNS=n for another count), each
# into a fresh directory. Every round visits every container, so that a
# machine that gets faster or slower during the run weighs on all of them
# alike. Prints the sha256 of each whole tree (names and bytes), the median of
# the pairs' ratios extraction / copy, the median extraction time per element
# (and the copy's, for the file system's own share) and the largest peak
# resident set of the extractions over the container's size.
#
# Goals: a ratio of at most 1.3 for every container; a peak resident set of at
# most 1.3 x the container + 8 MB for the 5000-element one; times per element
# of the generated containers within 20% of each other.
set -euo pipefail
. "$(dirname "$0")/common.sh"
bench_init extract_vs_copy "${1:-}" /usr/bin/time
runs=${RUNS:-7}
elements=${ELEMENTS:-1000 5000 20000}
status=0

# Names and bytes of every file under a directory, as one sha256.
tree_hash() { tree_sums "$1" | sha256sum | cut -c1-64; }

# One extraction of container $1 in the existing working directory $2 (the
# tree lands in $2/out, the palette picture beside it); the peak resident set
# in kB goes to $2.rss. The subshell execs /usr/bin/time, so that the timed
# command starts the same two processes as the copy does.
extract() {
  (cd "$2" && exec /usr/bin/time -f %M -o "$2.rss" "$vornak" -m dm2x -fin "$1" -dout out >/dev/null 2>"$2.err")
}

# The containers: file, label, element count, whether the resident-set goal
# applies, and whether its time per element counts for the scaling goal.
files=(); labels=(); counts=(); rss_goals=(); scaled=()
for count in $elements; do
  container=$work/large$count.dat
  make_large "$container" "$count"
  files+=("$container"); labels+=("generated container of $count elements"); counts+=("$count")
  rss_goals+=($([ "$count" -eq 5000 ] && echo 1 || echo 0)); scaled+=(1)
done
if [ -n "${VORNAK_REAL_DATA:-}" ]; then
  real=$VORNAK_REAL_DATA/dm_graphics/dm1_atari_graphics.dat
  if [ -f "$real" ]; then
    files+=("$real"); labels+=("first game's Atari container"); counts+=(563); rss_goals+=(0); scaled+=(0)
  else
    echo "extract_vs_copy: $real is missing" >&2
    status=1
  fi
fi

# The reference tree of each container, which the copies copy.
for k in "${!files[@]}"; do
  ref=$work/reference$k
  mkdir "$ref"
  extract "${files[$k]}" "$ref"
  : >"$work/ratios$k"; : >"$work/extract$k"; : >"$work/copy$k"; echo 0 >"$work/rssmax$k"
done

for ((i = 0; i < runs; i++)); do
  for k in "${!files[@]}"; do
    rm -rf "$work/x" "$work/x.rss" "$work/x.err" "$work/c"
    mkdir "$work/x"
    sync
    t0=$(now_us)
    extract "${files[$k]}" "$work/x"
    t1=$(now_us)
    /usr/bin/time -f %M -o "$work/c.rss" cp -r "$work/reference$k" "$work/c"
    t2=$(now_us)
    rss=$(cat "$work/x.rss")
    [ "$rss" -gt "$(cat "$work/rssmax$k")" ] && echo "$rss" >"$work/rssmax$k"
    echo $((t1 - t0)) >>"$work/extract$k"
    echo $((t2 - t1)) >>"$work/copy$k"
    awk -v e=$((t1 - t0)) -v c=$((t2 - t1)) 'BEGIN { printf "%.4f\n", e / c }' >>"$work/ratios$k"
  done
done
rm -rf "$work/x" "$work/c"

per_elements=(); copy_per_elements=()
for k in "${!files[@]}"; do
  container=${files[$k]} count=${counts[$k]} ref=$work/reference$k
  size=$(stat -c %s "$container")
  echo "${labels[$k]} ($size bytes):"
  if [ -s "$ref.err" ]; then
    echo "  the extraction reported $(wc -l <"$ref.err") errors, first: $(head -1 "$ref.err")"
  fi
  echo "  tree: $(find "$ref" -type f | wc -l) files, $(find "$ref" -type d | wc -l) directories, $(du -sb "$ref" | cut -f1) bytes, sha256 $(tree_hash "$ref")"
  ratio=$(median <"$work/ratios$k")
  extract_us=$(median <"$work/extract$k")
  copy_us=$(median <"$work/copy$k")
  rss_max=$(cat "$work/rssmax$k")
  per_element=$(awk -v t="$extract_us" -v n="$count" 'BEGIN { printf "%.2f", t / n }')
  rss_ratio=$(awk -v r="$rss_max" -v s="$size" 'BEGIN { printf "%.2f", r * 1024 / s }')
  echo "  extraction $(awk -v t="$extract_us" 'BEGIN { printf "%.3f", t / 1e6 }') s, copy $(awk -v t="$copy_us" 'BEGIN { printf "%.3f", t / 1e6 }') s (medians of $runs)"
  echo "  ratio extraction / copy: $ratio (median of $runs pairs; goal: at most 1.3)"
  copy_per_element=$(awk -v t="$copy_us" -v n="$count" 'BEGIN { printf "%.2f", t / n }')
  echo "  time per element: $per_element us (the copy: $copy_per_element us)"
  echo "  peak RSS: $rss_max kB = $rss_ratio x the container of $size bytes"
  awk -v r="$ratio" 'BEGIN { exit !(r <= 1.3) }' || { echo "  goal missed: ratio $ratio"; status=1; }
  if [ "${rss_goals[$k]}" -eq 1 ]; then
    awk -v r="$rss_max" -v s="$size" 'BEGIN { exit !(r * 1024 <= 1.3 * s + 8 * 1048576) }' ||
      { echo "  goal missed: peak RSS over 1.3 x the container + 8 MB"; status=1; }
  fi
  if [ "${scaled[$k]}" -eq 1 ]; then
    per_elements+=("$per_element")
    copy_per_elements+=("$copy_per_element")
  fi
done
spread_of() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 { low = $1 } { high = $1 } END { printf "%.2f", high / low }'; }
if [ "${#per_elements[@]}" -gt 1 ]; then
  spread=$(spread_of "${per_elements[@]}")
  echo "time per element of the generated containers, largest over smallest: $spread (goal: at most 1.2;" \
    "the copy's own: $(spread_of "${copy_per_elements[@]}"))"
  awk -v s="$spread" 'BEGIN { exit !(s <= 1.2) }' || { echo "goal missed: extraction time is not linear in the element count"; status=1; }
fi
[ "$status" -eq 0 ] && echo "all goals met"
exit "$status"
