#!/usr/bin/env bash
# Every input route given a sparse 2 GiB file: once of zeros, once a real
# head (a file of that kind, or its header, written by our own generator or
# by hand) followed by zeros. Each route must refuse the file from its first
# bytes, so that the large file costs what a small one does.
#
#   bench/refuse_large.sh [build directory]    (default: build/release)
#
# Needs /usr/bin/time (installed by scripts/setup) and, in the build
# directory, bin/vornak, bench/make_container and bench/load_savegame (the
# savegame reader as a program). Prints one table row a route and a file:
# the exit status, the number of "ERROR:" lines, how many of them name the
# large file, the peak resident set (/usr/bin/time -v) and the wall time.
# The goals of a row: exit status 1, exactly one "ERROR:" line naming the
# large file (a failed script statement adds its own line, naming the
# script), a peak resident set under 64 MB and a wall time under 1 s. A
# quick-load goes on without a tileset it can't read: that row's goal is exit
# status 0.
# A route that reads the whole file instead is stopped by a limit of 3 GiB
# of address space and 60 s (so that it does not take the machine's memory),
# and misses its goals. The run exits 1 when a row misses a goal.
set -euo pipefail
. "$(dirname "$0")/common.sh"
bench_init refuse_large "${1:-}" /usr/bin/time
make_container=$generator
load_savegame=$build/bench/load_savegame
[ -x "$load_savegame" ] || { echo "refuse_large: $load_savegame is missing (build first, run scripts/setup)" >&2; exit 1; }

cd "$work"
export SDL_VIDEODRIVER=dummy

# Real heads: the generator's parts (a first-game dungeon, a picture, a tone,
# a raw block), a second-game dungeon converted from the first, a savegame
# of a block and that dungeon, a container, and headers written by hand.
mkdir heads
"$make_container" parts heads >/dev/null
"$make_container" demo heads/container.dat >/dev/null
printf 'convert dungeon %s %s dm1 dm2\n' "$work/heads/dm1.dat" "$work/heads/dm2.dat" >heads/convert.script
"$vornak" -m cnsl -soff -sin heads/convert.script >/dev/null 2>&1 || true
[ -s heads/dm2.dat ] || { echo "refuse_large: no second-game dungeon was converted" >&2; exit 1; }
{ head -c 11264 /dev/zero; cat heads/dm1.dat; } >heads/savegame.dat
printf 'MZ\x90\x00\x03\x00\x00\x00\x04\x00' >heads/exe.dat
printf '\x20\x00\x20\x00\x04\x00' >heads/maze.dat                      # 32 x 32, 4 faces
printf '\x00\x00\x04\x00\x06\x10\x00\x00\x00\x00' >heads/cmz.dat       # LCW, 4102 bytes unpacked
printf '\x00\x00\x04\x00\x00\xfa\x00\x00\x00\x00' >heads/cps.dat       # LCW, 64000 bytes unpacked
printf '\x00\x00\x04\x00\x02\x20\x00\x00\x00\x00' >heads/vcn.dat       # LCW, 8194 bytes unpacked
printf '\x0e\x00\x00\x00A.CPS\x00\x00\x00\x00\x00' >heads/pak.dat      # one member at 14
printf 'file create\n' >heads/script.dat
cp "$root/packages/master/stone.tileset.bmp" heads/stone.tileset.bmp
cp "$root/vrk/DM_ActivationList.csv" heads/DM_ActivationList.csv

# big <path> <head> [size]: a sparse file of 2 GiB (or size) at path,
# starting with the head file's bytes ("zeros": none).
big() {
  mkdir -p "$(dirname "$1")"
  rm -f "$1"
  if [ "$2" = zeros ]; then : >"$1"; else cp "$work/heads/$2" "$1"; fi
  truncate -s "${3:-2G}" "$1"
}

# run <name> <big file name> <command...>: runs the command in the current
# directory and prints the row.
failures=0
run() {
  local name=$1 pattern=$2 status=0 want=${want:-1}
  shift 2
  (ulimit -v 3145728; timeout 60 /usr/bin/time -v -o time.txt "$@" >out.txt 2>err.txt) || status=$?
  local errors naming kb seconds
  # The console's colours are escape sequences before the text.
  sed 's/\x1b\[[0-9;]*m//g' out.txt err.txt | grep '^ERROR:' >errors.txt || true
  errors=$(wc -l <errors.txt)
  naming=$(grep -ci -- "$pattern" errors.txt || true)
  kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' time.txt)
  seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' time.txt)
  local verdict=ok
  if [ "$status" -ne "$want" ] || [ "$naming" -ne 1 ] ||
     [ "${kb:-999999}" -ge 65536 ] || ! awk -v s="${seconds:-99}" 'BEGIN { exit !(s < 1) }'; then
    verdict=MISSED
    failures=$((failures + 1))
  fi
  printf '%-44s %4s %6s %6s %9s %7s  %s\n' "$name" "$status" "$errors" "$naming" "${kb:-?}" "${seconds:-?}" "$verdict"
  if [ "$verdict" = MISSED ] && [ -n "${VERBOSE:-}" ]; then sed 's/^/    /' errors.txt | head -5; fi
}

# script <text>: s.script in the current directory.
script() { printf '%s\n' "$1" >s.script; }

cnsl=("$vornak" -m cnsl -soff -sin s.script)

printf '%-44s %4s %6s %6s %9s %7s  %s\n' route exit ERROR: names "peak kB" seconds goals
for head in zeros real; do
  dir=$work/$head
  mkdir -p "$dir"
  cd "$dir"
  # The map window's tilesets, which a quick-load reads from the current directory.
  ln -s "$root/packages" packages
  pick() { if [ "$head" = zeros ]; then echo zeros; else echo "$1"; fi; }

  big big.dat "$(pick container.dat)"
  run "vornak -m dm2x -fin big.dat ($head)" big.dat "$vornak" -m dm2x -fin big.dat -dout out.d

  big big.dat "$(pick dm1.dat)"
  script "convert dungeon big.dat o.dat dm1 dm2"
  run "convert dungeon big.dat o.dat dm1 dm2 ($head)" big.dat "${cnsl[@]}"
  script $'use vornak\nquickload dungeon big.dat dm\nend vornak'
  run "quickload dungeon big.dat dm ($head)" big.dat "${cnsl[@]}"

  big big.dat "$(pick dm2.dat)"
  script "use dng2 big.dat"
  run "use dng2 big.dat ($head)" big.dat "${cnsl[@]}"
  script $'use vornak\nquickload dungeon big.dat sk\nend vornak'
  run "quickload dungeon big.dat sk ($head)" big.dat "${cnsl[@]}"

  big eob/LEVEL1.MAZ "$(pick maze.dat)"
  script $'use vornak\nquickload dungeon eob/LEVEL1.MAZ eob\nend vornak'
  run "quickload dungeon eob/LEVEL1.MAZ eob ($head)" LEVEL1.MAZ "${cnsl[@]}"

  big lol/LEVEL1.CMZ "$(pick cmz.dat)"
  script $'use vornak\nquickload dungeon lol/level1.cmz.maz lol\nend vornak'
  run "quickload dungeon lol/level1.cmz.maz lol ($head)" LEVEL1.CMZ "${cnsl[@]}"

  big big.dat "$(pick script.dat)"
  run "-sin big.dat ($head)" big.dat "$vornak" -m cnsl -soff -sin big.dat
  script "run script big.dat"
  run "run script big.dat ($head)" big.dat "${cnsl[@]}"

  for part in "image big.bmp pic.bmp" "sound big.wav tone.wav" "raw8 big.bin blob.bin"; do
    read -r type file real <<<"$part"
    big "$file" "$(pick "$real")"
    printf 'add entry category 2 index 0 type %s internal 0 0 0 value big\n' "$type" >parts.script
    script "fastbuild gdat2 parts.script parts.dat"
    run "fastbuild, a $type part $file ($head)" "$file" "${cnsl[@]}"
    rm -f "$file"
  done

  big big.dat "$(pick exe.dat)"
  script "use skull_exe big.dat"
  run "use skull_exe big.dat ($head)" big.dat "${cnsl[@]}"

  for kind in CPS VCN PAK; do
    rm -rf pack
    big "pack/BIG.$kind" "$(pick "$(echo "$kind" | tr 'A-Z' 'a-z').dat")"
    script "extract datapack pack x eob"
    run "extract datapack, BIG.$kind ($head)" "BIG.$kind" "${cnsl[@]}"
  done

  big big.dat "$(pick savegame.dat)"
  run "MasterSavegame::LoadFromFile big.dat ($head)" big.dat "$load_savegame" big.dat

  # The program's own files, read from the current directory: the map
  # view's tileset, which a quick-load goes on without, and the activation
  # table that converting an item actuator needs (64 MiB).
  mkdir -p own
  cd own
  ln -s "$root/vrkdata" vrkdata
  ln -s "$root/data" data
  cp "$work/heads/dm1.dat" d.dat
  big packages/master/stone.tileset.bmp "$(pick stone.tileset.bmp)"
  script $'use vornak\nquickload dungeon d.dat dm\nend vornak'
  want=0 run "quickload, 2 GiB stone.tileset.bmp ($head)" stone.tileset.bmp "${cnsl[@]}"
  cp "$work/heads/dm1-items.dat" items.dat
  big vrk/DM_ActivationList.csv "$(pick DM_ActivationList.csv)" 64M
  script "convert dungeon items.dat o.dat dm1 dm2"
  run "convert dungeon, 64 MiB DM_ActivationList.csv ($head)" DM_ActivationList.csv "${cnsl[@]}"
  cd "$dir"
  cd "$work"
  rm -rf "$dir"
done

# An archive whose directory declares one entry, A.CPS, ending at 2 GiB (a
# 14-byte head, then zeros): refused from its directory, before the archive
# or the entry is read.
printf '\x0e\x00\x00\x00A.CPS\x00\x00\x00\x00\x80' >heads/pak_entry.dat
mkdir "$work/entry"
cd "$work/entry"
big pk/BIG.PAK pak_entry.dat
script "extract datapack pk x eob"
run "extract datapack, BIG.PAK, an entry to 2 GiB" BIG.PAK "${cnsl[@]}"
cd "$work"
rm -rf "$work/entry"

echo "rows that missed a goal: $failures"
[ "$failures" -eq 0 ]
