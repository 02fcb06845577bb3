#!/usr/bin/env bash
# A symbolic link swapped into a tree while "vornak -m dm2x" writes it: at a
# random moment of the extraction of a large container, a subdirectory that
# the run has made already (out/data, out/PACK, or a directory of
# out/PACK/<category>/ that holds a file) is replaced by a link to a directory outside the
# tree, in turn by renameat2 with RENAME_EXCHANGE (exchange_names) and by
# "mv" then "ln -s". No file may appear outside, and a run that was still
# writing its tree when the swap was done must exit 1 with one "ERROR:" line;
# a run that had ended, or had written the tree's last file (_graphics.map),
# before it may exit either way.
#
#   bench/swap_link_mid_extract.sh [build directory]    (default: build/release)
#
# The container is written by "make_container large" with 20000 elements
# (ELEMENTS=n for another count); 20 runs (RUNS=n). Exit status 1 when a
# check fails.
set -euo pipefail
. "$(dirname "$0")/common.sh"
bench_init swap_link_mid_extract "${1:-}"
exchange=$build/bench/exchange_names
elements=${ELEMENTS:-20000}
runs=${RUNS:-20}
[ -x "$exchange" ] || { echo "swap_link_mid_extract: $exchange is missing (build first)" >&2; exit 1; }
status=0

make_large "$work/c.dat" "$elements"

# The time of a clean run, within which the moments are drawn.
mkdir "$work/clean"
timed_extract "$work/clean" "$work/c.dat"
rm -rf "$work/clean"

during=0
ended=0
for ((r = 1; r <= runs; r++)); do
  run=$work/run$r
  mkdir -p "$run/elsewhere"
  (cd "$run" && exec "$vornak" -m dm2x -fin "$work/c.dat" -dout out >/dev/null 2>"$run.err") &
  pid=$!
  # The moment is drawn within the first four fifths of a clean run, once
  # the tree's first directory is there; the directory swapped is one that
  # the run has made by then (a directory of PACK/ that holds a file).
  while running "$pid" && [ ! -d "$run/out/data" ]; do sleep 0.001; done
  wait_us=$(random_below $((clean_us * 4 / 5)))
  sleep_us "$wait_us"
  case $((r % 3)) in
    1) dir=$run/out/data ;;
    2) dir=$run/out/PACK ;;
    *) dir=
       while running "$pid" && [ -z "$dir" ]; do
         dir=$(find "$run/out/PACK" -mindepth 3 -maxdepth 3 -type f -name 'data*' 2>/dev/null | shuf -n 1 || true)
         dir=${dir%/*}
       done ;;
  esac
  while running "$pid" && [ -n "$dir" ] && [ ! -d "$dir" ]; do sleep 0.001; done
  how=none
  swapped=no
  if running "$pid" && [ -n "$dir" ] && [ -d "$dir" ]; then
    if ((r % 2)); then
      how=exchange
      ln -s "$run/elsewhere" "$run/link"
      "$exchange" "$dir" "$run/link" && swapped=yes
    else
      how=mv+ln
      mv "$dir" "$run/moved" && ln -s "$run/elsewhere" "$dir" && swapped=yes
    fi
    # The tree's last file: once it is there, the run writes nothing more
    # into its tree; it checks the tree's directories and ends the process
    # (freeing what it read takes a while on a busy machine), so a swap that
    # may have come after it may be found or not. Looked at after the swap:
    # when it is not there yet, the swap came before the check.
    running "$pid" && [ ! -e "$run/out/_graphics.map" ] || swapped=late
  fi
  rc=0
  wait "$pid" || rc=$?
  outside=$(find "$run/elsewhere" -mindepth 1 | wc -l)
  errors=$(grep -c '^ERROR:' "$run.err" || true)
  verdict=ok
  if [ "$outside" -ne 0 ]; then
    verdict="FAILED: $outside names outside"
  elif [ "$swapped" = yes ]; then
    during=$((during + 1))
    [ "$rc" -eq 1 ] && [ "$errors" -eq 1 ] || verdict="FAILED: exit $rc with $errors ERROR lines"
  else
    ended=$((ended + 1))
  fi
  [ "$verdict" = ok ] || status=1
  printf 'run %2d: %-8s %-28s after %7d us: swapped %-4s exit %d, %d ERROR line(s), %d names outside: %s\n' \
    "$r" "$how" "${dir#"$run"/}" "$wait_us" "$swapped" "$rc" "$errors" "$outside" "$verdict"
  [ "$errors" -eq 0 ] || sed 's/^/        /' "$run.err"
  rm -rf "$run"
done
echo "clean run: ${clean_us} us; $runs runs: $during swapped while the run went on, $ended ended before the swap"
exit $status
