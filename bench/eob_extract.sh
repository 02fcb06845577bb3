#!/usr/bin/env bash
# Times "extract datapack D x eob" run by "vornak -m cnsl -soff -sin" on a copy
# of a game directory D made of real files (three palettes, a picture, a wall
# set, a level script, an archive of 19 pictures and a sound), beside a
# baseline run of the same program on an empty script, and counts the
# processes and sleeps of the extraction under strace.
#
#   bench/eob_extract.sh [build directory]    (default: build/release)
#
# Needs VORNAK_REAL_DATA and strace (installed by scripts/setup). The goals:
# exactly one execve, and no fork, clone or sleep beyond the baseline's (the
# console mode's own threads).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
vornak=$build/bin/vornak
real=${VORNAK_REAL_DATA:-}
[ -n "$real" ] && [ -d "$real" ] || { echo "eob_extract: set VORNAK_REAL_DATA to the real-data directory" >&2; exit 1; }
for needed in "$vornak"; do
  [ -x "$needed" ] || { echo "eob_extract: $needed is missing (build first, run scripts/setup)" >&2; exit 1; }
done
command -v strace >/dev/null || { echo "eob_extract: strace is missing (run scripts/setup)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fresh_copy() {
  rm -rf D && mkdir D
  cp "$real"/eob2/{AZURE.PAL,DUNG.PAL,FOREST.PAL,BORDER.CPS,DUNG.VCN,LEVEL1.INF} "$real"/westwood/{KYRA_F_L.PAK,CLICK.VOC} D/
}
printf 'extract datapack D x eob\n' >extract.script
: >empty.script
export SDL_VIDEODRIVER=dummy

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", b - a }'; }
runs=10
extract_total=0
baseline_total=0
for i in $(seq "$runs"); do
  fresh_copy
  t0=$(now)
  "$vornak" -m cnsl -soff -sin extract.script >run.out 2>run.err || true
  t1=$(now)
  "$vornak" -m cnsl -soff -sin empty.script >/dev/null 2>&1 || true
  t2=$(now)
  extract_total=$(awk -v a="$extract_total" -v b="$(elapsed "$t0" "$t1")" 'BEGIN { print a + b }')
  baseline_total=$(awk -v a="$baseline_total" -v b="$(elapsed "$t1" "$t2")" 'BEGIN { print a + b }')
done
echo "extraction: $(awk -v t="$extract_total" -v n="$runs" 'BEGIN { printf "%.4f", t / n }') s a run (mean of $runs)"
echo "baseline (empty script): $(awk -v t="$baseline_total" -v n="$runs" 'BEGIN { printf "%.4f", t / n }') s a run"
echo "ratio extraction / baseline: $(awk -v a="$extract_total" -v b="$baseline_total" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')"
echo "files written: $(find D -newer extract.script -type f | wc -l)"
grep -q "Processed 1 files for PAK." run.out || echo "eob_extract: the archive was not processed" >&2

# The processes and sleeps of both runs: the console mode's own threads show
# in the baseline; what the extraction adds is the difference.
count() { grep -cE "$2" "$1" || true; }
report() {
  local file=$1 label=$2
  printf '%s: execve %s, fork %s, clone %s, sleep %s\n' "$label" "$(count "$file" '^[0-9]+ +execve\(')" \
    "$(count "$file" '^[0-9]+ +v?fork\(')" "$(count "$file" '^[0-9]+ +clone3?\(')" \
    "$(count "$file" '^[0-9]+ +(clock_)?nanosleep\(')"
}
trace() {
  strace -f -qq -e trace=process,nanosleep,clock_nanosleep -o "$1" "$vornak" -m cnsl -soff -sin "$2" \
    >/dev/null 2>&1 || true
}
fresh_copy
trace extract.trace extract.script
trace baseline.trace empty.script
report extract.trace "extraction under strace"
report baseline.trace "baseline under strace"
