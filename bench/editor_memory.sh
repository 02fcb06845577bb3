#!/usr/bin/env bash
# The console's editor commands replace the dungeon they work on: eight
# "ui CreateBlank" in a row beside one, as the baseline of the same run. Each
# blank Dungeon Master II dungeon holds about 17 MB; the ones replaced must
# be released, so eight cost what one does.
#
#   bench/editor_memory.sh [build directory]    (default: build/release)
#
# Needs /usr/bin/time (installed by scripts/setup). Prints the peak resident
# set of both runs and their difference. The goal: exit status 0 for both and
# a difference under 20 MB. A sanitizer build keeps freed blocks in its
# quarantine: set ASAN_OPTIONS=quarantine_size_mb=0 to measure one.
set -euo pipefail
vornak=$(cd "${1:-$(dirname "$0")/../build/release}" && pwd)/bin/vornak
if [ ! -x "$vornak" ] || [ ! -x /usr/bin/time ]; then
  echo "editor_memory: needs $vornak and /usr/bin/time (build first, run scripts/setup)" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# One console run with n "ui CreateBlank" lines: "<status> <peak kB>".
run() {
  local n=$1 status=0
  { for _ in $(seq "$n"); do echo "ui CreateBlank"; done; echo quit; } >"in$n.txt"
  SDL_VIDEODRIVER=dummy /usr/bin/time -f '%M' -o "run$n.time" "$vornak" -m cnsl <"in$n.txt" \
    >"run$n.log" 2>"run$n.err" || status=$?
  echo "$status $(tail -n 1 "run$n.time")"
}

read -r one_status one_kb <<<"$(run 1)"
read -r eight_status eight_kb <<<"$(run 8)"
difference=$(( (eight_kb - one_kb) / 1024 ))
printf '%-18s %8s %12s\n' "run" "status" "peak (MB)"
printf '%-18s %8s %12s\n' "1 CreateBlank" "$one_status" "$(( one_kb / 1024 ))"
printf '%-18s %8s %12s\n' "8 CreateBlank" "$eight_status" "$(( eight_kb / 1024 ))"
echo "difference: $difference MB (goal: under 20 MB)"
[ "$one_status" -eq 0 ] && [ "$eight_status" -eq 0 ] && [ "$difference" -lt 20 ]
