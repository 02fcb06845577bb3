# Sourced by the bench scripts that extract a generated container: finds the
# build's programs, makes a scratch directory removed at exit, writes the
# container, and holds the small helpers those scripts share.
#
#   . "$(dirname "$0")/common.sh"
#   bench_init <script name> <build directory or ""> [program ...]
#
# bench_init sets root (the repository), build (default build/release),
# vornak, generator (bench/make_container) and work (the scratch directory),
# and stops the script with a message when vornak, the generator or one of
# the programs named after them (a path, or a command on PATH) is missing.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bench_init() {
  local name=$1 needed
  build=$(cd "${2:-$root/build/release}" && pwd)
  shift 2
  vornak=$build/bin/vornak
  generator=$build/bench/make_container
  for needed in "$vornak" "$generator" "$@"; do
    command -v "$needed" >/dev/null 2>&1 ||
      { echo "$name: $needed is missing (build first, run scripts/setup)" >&2; exit 1; }
  done
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
}

# make_large <file> [elements]: a container of "make_container large" (its
# own count, 5000, without one). Run in the scratch directory, where the
# generator leaves the palette picture of its first conversion.
make_large() {
  (cd "$work" && "$generator" large "$1" ${2:+"$2"} >/dev/null)
}

# extract_into <directory> <container>: "-m dm2x" of the container into
# <directory>/out, run in that directory, printing nothing; its exit status.
extract_into() {
  (cd "$1" && "$vornak" -m dm2x -fin "$2" -dout out >/dev/null 2>&1)
}

# Microseconds since the epoch.
now_us() { echo "${EPOCHREALTIME/./}"; }

# timed_extract <directory> <container>: extract_into, its wall time in
# microseconds left in clean_us (the time of a clean run, within which the
# scripts draw their moments).
timed_extract() {
  local start
  start=$(now_us)
  extract_into "$1" "$2"
  clean_us=$(($(now_us) - start))
}

# Sleeps for a number of microseconds.
sleep_us() { sleep "$(printf '%d.%06d' $(($1 / 1000000)) $(($1 % 1000000)))"; }

# A random number from 0 up to (not including) n.
random_below() { echo $(((RANDOM * 32768 + RANDOM) % ($1 > 0 ? $1 : 1))); }

# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# tree_sums <directory> [find test ...]: "sha256  ./name" of every file
# under the directory (that passes the tests), sorted by name.
tree_sums() {
  local dir=$1
  shift
  (cd "$dir" && find . -type f "$@" -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum)
}

# Whether a process of ours still runs (one that has ended stays a zombie
# until it is waited for).
running() { [ -r "/proc/$1/stat" ] && [ "$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)" != Z ]; }
