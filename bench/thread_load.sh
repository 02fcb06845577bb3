#!/usr/bin/env bash
# The thread tests on a loaded machine: five busy loops run the whole time
# (stopped by their PIDs at the end, also when the script is interrupted)
# while the tests of threads and services run again and again. Prints the
# count of runs, failures and hangs of each step; exit status 1 when any run
# failed or hung.
#   1. core_tests' thread, stop and join tests (ZSystem, ZServiceThread) with
#      --gtest_repeat=1000;
#   2. 100 separate runs of each of two event loop tests, each under
#      timeout -k 5 30, and 5 runs of every event loop test;
#   3. 300 separate runs of VRKConsole.RunStopWakesTheIdleThreadAndJoinsIt.
# With CTEST=n, also the whole suite with ctest -j8, n times in a row. With
# PROGRAM=n, also n runs of "vornak -m cnsl" with the map window open under
# a private Xvfb, each stopped at a random moment by Escape in the window,
# "quit", the end of its input or SIGINT (needs Xvfb and xdotool).
# TESTS=0 leaves out steps 1 to 3. Argument: the build directory (default
# build/test).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$(cd "${1:-build/test}" && pwd)
bin=$build/bin

busy=()
xvfb=
cleanup() {
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null; done
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  [ -n "${work:-}" ] && rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
for i in 1 2 3 4 5; do
  (while :; do :; done) &
  busy+=($!)
done
echo "busy loops: ${busy[*]}"
work=$(mktemp -d)
bad=0

# Runs a command n times, each under timeout -k 5 30; prints the counts.
repeat() {
  local name=$1 n=$2
  shift 2
  local failures=0 hangs=0
  for ((i = 0; i < n; i++)); do
    timeout -k 5 30 "$@" >"$work/out" 2>&1
    local status=$?
    if [ $status -eq 124 ] || [ $status -eq 137 ]; then
      hangs=$((hangs + 1))
    elif [ $status -ne 0 ]; then
      failures=$((failures + 1))
      grep -E '^\[  FAILED|Failure|ERROR' "$work/out" | head -5 >&2
    fi
  done
  echo "$name: $n runs, $failures failures, $hangs hangs"
  [ $failures -eq 0 ] && [ $hangs -eq 0 ] || bad=1
}

filter='ZSystem.*Thread*:ZSystem.*Stop*:ZSystem.*Join*:ZServiceThread.*'
if [ "${TESTS:-1}" != 0 ]; then
(cd "$build/tests/core" && "$bin/core_tests" --gtest_filter="$filter" --gtest_repeat=1000 --gtest_brief=1) \
  >"$work/core" 2>&1
status=$?
failures=$(grep -cE '^\[  FAILED  \] .*\([0-9]+ ms\)$' "$work/core")
echo "core_tests $filter: 1000 repeats, $failures failures, exit $status"
[ "$failures" -eq 0 ] && [ $status -eq 0 ] || bad=1

cd "$build/tests/mui"
for t in EventLoopTest.AQuitEventEndsTheLoopLikeEscape EventLoopTest.NewlyPressedLettersAreEchoedAndDigitsAreNot; do
  repeat "$t" 100 "$bin/mui_loop_tests" --gtest_filter="$t"
done
repeat "EventLoopTest.*" 5 "$bin/mui_loop_tests" --gtest_filter='EventLoopTest.*'
cd "$build/tests/shell"
repeat VRKConsole.RunStopWakesTheIdleThreadAndJoinsIt 300 "$bin/shell_facade_tests" \
  --gtest_filter=VRKConsole.RunStopWakesTheIdleThreadAndJoinsIt
cd "$root"
fi

for ((round = 1; round <= ${CTEST:-0}; round++)); do
  (cd "$build" && ctest -j8 >"$work/ctest" 2>&1)
  status=$?
  echo "ctest -j8, round $round: $(grep -E 'tests passed' "$work/ctest"), exit $status"
  grep -E '^\s+[0-9]+ - .*\((Failed|Timeout|Not Run|SEGFAULT|Subprocess)' "$work/ctest" | head -20
  [ $status -eq 0 ] || bad=1
done

if [ "${PROGRAM:-0}" -gt 0 ]; then
  # The window is opened by "run script", whose script opens the map window
  # and loads nothing: the run has nothing to fail but its stop.
  run=$work/run
  mkdir -p "$run"
  for d in packages vrkdata data; do ln -s "$root/$d" "$run/$d"; done
  printf 'use vornak\nend vornak\n' >"$run/eob_extract.script"
  Xvfb -displayfd 5 -noreset -screen 0 1024x768x24 5>"$work/display" 2>/dev/null &
  xvfb=$!
  for ((i = 0; i < 600; i++)); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  export DISPLAY=":$(head -1 "$work/display")"
  declare -A tally=()
  hangs=0 bad_exits=0
  for ((i = 0; i < PROGRAM; i++)); do
    how=$((RANDOM % 4))
    wait_ms=$((RANDOM % 1500))
    fifo=$work/in.$i
    mkfifo "$fifo"
    cd "$run"
    # A command started with & by a script ignores SIGINT: it is given back its
    # default.
    env --default-signal=INT,QUIT -u SDL_VIDEODRIVER "$bin/vornak" -m cnsl <"$fifo" >"$work/prog.out" 2>"$work/prog.err" &
    pid=$!
    cd "$root"
    exec 4>"$fifo"
    echo "run script" >&4
    sleep "$(printf '%d.%03d' $((wait_ms / 1000)) $((wait_ms % 1000)))"
    name=
    case $how in
      0) # Escape in the window, once it shows.
        win=$(timeout 30 xdotool search --sync --name "Vornak v0.90.epsilon" 2>/dev/null | head -1)
        [ -n "$win" ] && xdotool key --window "$win" Escape 2>/dev/null
        name=escape ;;
      1) echo quit >&4; name=quit ;;
      2) name=end ;;
      3) kill -INT "$pid" 2>/dev/null; name=sigint ;;
    esac
    # Escape and SIGINT leave the input open until the program has ended.
    [ $how -eq 0 ] || [ $how -eq 3 ] || exec 4>&-
    status=
    for ((t = 0; t < 600; t++)); do
      if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; status=$?; break; fi
      sleep 0.1
    done
    exec 4>&-
    if [ -z "$status" ]; then
      kill -9 "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
      hangs=$((hangs + 1))
      echo "hang: $name after ${wait_ms} ms" >&2
    # SIGINT before the window has opened ends the program as the system does.
    elif [ "$status" -ne 0 ] && ! { [ $how -eq 3 ] && [ "$status" -eq 130 ]; }; then
      bad_exits=$((bad_exits + 1))
      echo "exit $status: $name after ${wait_ms} ms" >&2
      tail -5 "$work/prog.err" >&2
    elif grep -q "Sanitizer\|runtime error" "$work/prog.err"; then
      bad_exits=$((bad_exits + 1))
      echo "sanitizer report: $name after ${wait_ms} ms" >&2
      head -20 "$work/prog.err" >&2
    fi
    tally[$name]=$((${tally[$name]:-0} + 1))
    rm -f "$fifo"
  done
  echo "vornak -m cnsl with the map window: $PROGRAM runs (escape ${tally[escape]:-0}, quit ${tally[quit]:-0}," \
       "end of input ${tally[end]:-0}, SIGINT ${tally[sigint]:-0}), $hangs hangs, $bad_exits bad exits"
  [ $hangs -eq 0 ] && [ $bad_exits -eq 0 ] || bad=1
fi
exit $bad
