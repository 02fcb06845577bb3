#!/usr/bin/env bash
# Runs one set of jobs with two builds of vornak and tells whether they did
# the same: every file each job wrote (compared by sha256, name by name) and
# what it printed on stdout and stderr, once the lines that name the build
# (its date, the operating system) are taken out. For a change that must keep
# the program's behaviour as it is.
#
#   bench/same_output.sh <build before> <build after>
#
# Each build directory needs bin/vornak; the inputs are written once, by the
# first build's bench/make_container, so that both builds read the same
# bytes. The jobs: the demo's extraction ("-m dm2x -x2 -bg"), "-m dm2x" of
# the demo container without options and with "-x3 -bg", "export gdat2 ...
# html", "extract datapack" of a generated Eye of the Beholder folder, the
# demo's script (fastbuild, a conversion, use/end dng2, export gdat2) and a
# quick-load of the converted dungeon. With VORNAK_REAL_DATA naming the real
# game files: "-m dm1x" of the Atari graphics.dat, "extract datapack" of the
# Eye of the Beholder II and Westwood folders, the conversion of the PC
# dungeon and a quick-load of it. Prints "identical", or each difference;
# exit status 1 when there is one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 2 ] || { echo "usage: bench/same_output.sh <build before> <build after>" >&2; exit 2; }
before=$(cd "$1" && pwd)
after=$(cd "$2" && pwd)
for needed in "$before/bin/vornak" "$after/bin/vornak" "$before/bench/make_container"; do
  [ -x "$needed" ] || { echo "same_output: $needed is missing (build first)" >&2; exit 2; }
done
if [ -n "${VORNAK_REAL_DATA:-}" ] && [ ! -d "$VORNAK_REAL_DATA/dm_graphics" ]; then
  echo "same_output: VORNAK_REAL_DATA=$VORNAK_REAL_DATA holds no dm_graphics folder" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy

# The inputs, written once.
inputs=$work/inputs
mkdir -p "$inputs/eob"
generator=$before/bench/make_container
"$generator" demo "$inputs/demo.dat" >/dev/null
"$generator" parts "$inputs" >/dev/null
"$generator" eob "$inputs/eob" >/dev/null
cp "$root/demo/demo.script" "$root/demo/parts.script" "$inputs/"
if [ -n "${VORNAK_REAL_DATA:-}" ]; then
  cp -r "$VORNAK_REAL_DATA/eob2" "$inputs/eob2"
  cp -r "$VORNAK_REAL_DATA/westwood" "$inputs/westwood"
fi

# One job: its own directory holding the inputs and the program's own
# files, the command run there, what it printed and its exit status.
job() {
  local build=$1 name=$2
  shift 2
  local dir=$work/$(basename "$build")-$build_tag/$name
  mkdir -p "$dir"
  cp -r "$inputs/." "$dir/"
  cp -r "$root/vrk" "$root/packages" "$root/vrkdata" "$dir/"
  local code=0
  (cd "$dir" && "$@" </dev/null >stdout.txt 2>stderr.txt) || code=$?
  echo "$code" >"$dir/status.txt"
  # The lines that tell the build apart, not what it did, and the job's
  # directory, which the extraction names.
  sed -i -E -e '/^Starting Vornak by .* \(built /d' -e '/^Build [0-9]+\.[0-9]+\.[0-9]+ - /d' \
    -e '/^Operating System : /d' -e "s|$dir|<job>|g" "$dir/stdout.txt" "$dir/stderr.txt"
}

script_job() {
  local build=$1 name=$2 text=$3
  local dir=$work/$(basename "$build")-$build_tag/$name
  mkdir -p "$dir"
  printf '%s\n' "$text" >"$dir/job.script"
  job "$build" "$name" "$build/bin/vornak" -m cnsl -soff -sin job.script
}

run_all() {
  local build=$1
  local v=$build/bin/vornak
  job "$build" demo "$v" -m dm2x -fin demo.dat -dout out -x2 -bg '#00FF00'
  job "$build" dm2x "$v" -m dm2x -fin demo.dat -dout out
  job "$build" dm2x-x3 "$v" -m dm2x -fin demo.dat -dout out -x3 -bg '#FF00FF'
  script_job "$build" html "export gdat2 demo.dat site html"
  script_job "$build" datapack "extract datapack eob x eob"
  job "$build" script "$v" -m cnsl -soff -sin demo.script
  script_job "$build" quickload $'convert dungeon dm1.dat dm2.dat dm1 dm2\nuse vornak\nquickload dungeon dm2.dat sk\nend vornak'
  if [ -n "${VORNAK_REAL_DATA:-}" ]; then
    job "$build" real-dm1x "$v" -m dm1x -fin "$VORNAK_REAL_DATA/dm_graphics/dm1_atari_graphics.dat" -dout out
    script_job "$build" real-eob2 "extract datapack eob2 x eob"
    script_job "$build" real-westwood "extract datapack westwood x eob"
    script_job "$build" real-convert \
      "convert dungeon $VORNAK_REAL_DATA/dm_dungeon/dm1_pc_DUNGEON.DAT pc2.dat dm1 dm2"
    script_job "$build" real-quickload \
      $'use vornak\nquickload dungeon '"$VORNAK_REAL_DATA"$'/dm_dungeon/dm1_pc_DUNGEON.DAT dm\nend vornak'
  fi
}

build_tag=before
run_all "$before"
build_tag=after
run_all "$after"

# Every file of a job's directory by name and sha256; the copied inputs
# and program files are the same on both sides, so they add no difference.
sums() { (cd "$1" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum); }

differences=0
left=$work/$(basename "$before")-before
right=$work/$(basename "$after")-after
for dir in "$left"/*/; do
  name=$(basename "$dir")
  if ! diff <(sums "$left/$name") <(sums "$right/$name") >"$work/diff.txt"; then
    differences=$((differences + 1))
    echo "$name: the files differ:"
    sed 's/^/  /' "$work/diff.txt" | head -n 40
    for file in stdout.txt stderr.txt status.txt; do
      if ! cmp -s "$left/$name/$file" "$right/$name/$file"; then
        echo "  $file:"
        diff "$left/$name/$file" "$right/$name/$file" | sed 's/^/    /' | head -n 40 || true
      fi
    done
  fi
done
if ((differences == 0)); then
  echo "identical ($(find "$left" -mindepth 1 -maxdepth 1 -type d | wc -l) jobs)"
  exit 0
fi
echo "$differences job(s) differ"
exit 1
