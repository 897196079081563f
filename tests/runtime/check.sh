#!/bin/sh
# Runtime checks of the optimised game binary, run by ctest in the memcheck build (make test):
#   check.sh memcheck BIN SCRIPT [ARG]    the script under valgrind's memcheck: no error at all
#                                         (ARG: one more option, such as --render)
#   check.sh repeat BIN SCRIPT EXPECTED N N runs, each with its own heap fill pattern and (with
#                                         address randomisation on) its own memory layout, all
#                                         printing exactly EXPECTED
#   check.sh starts BIN MODE FIRST COUNT  COUNT level starts of MODE (offroad, city, school,
#                                         parking), one process each, with heap fill patterns
#                                         FIRST.. and no physics fault
# Every run gets a fresh preference store and 6144 MB of device memory, as the examples assume.
# NIGHTHAUL_ASSETS is passed through (the console's own scenes for its engine-only scripts).
set -u
here=$(cd "$(dirname "$0")" && pwd)
what=$1 bin=$2
shift 2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/nh-check-XXXXXX")
trap 'rm -rf "$tmp"' EXIT

run() {  # run PERTURB SCRIPT: the game's output (stdout and stderr) on a fresh store
  rm -f "$tmp/prefs.db" "$tmp/prefs.db.lock"
  MALLOC_PERTURB_=$1 "$bin" --headless --prefs "$tmp/prefs.db" --memory-mb 6144 --script "$2" 2>&1
}

case $what in
memcheck)
  script=$1 extra=${2:-}
  if [ "$extra" = "--render" ]; then
    # A drawn run draws only for a screenshot: one after the first wait (a menu) and one after
    # each stretch of the drive (the scripts' waits of 5 s).
    sed -e "0,/^advance /{/^advance /a screenshot $tmp/shot.png
}" -e "/^advance 5$/a screenshot $tmp/shot.png" "$script" >"$tmp/drawn.txt"
    script=$tmp/drawn.txt
  fi
  # --error-exitcode: any memcheck error fails the run, whatever the game's own status.
  valgrind -q --error-exitcode=99 --suppressions="$here/valgrind.supp" \
    "$bin" --headless $extra --prefs "$tmp/prefs.db" --memory-mb 6144 --script "$script" \
    >"$tmp/out" 2>"$tmp/err"
  status=$?
  if [ $status -ne 0 ]; then
    cat "$tmp/err"
    grep 'error:' "$tmp/out"
    echo "memcheck: $script: status $status (99: valgrind found errors)"
    exit 1
  fi
  ;;
repeat)
  script=$1 expected=$2 runs=$3
  i=0
  while [ $i -lt "$runs" ]; do
    # 0 leaves the heap as glibc gives it; the others fill each block with a pattern of its own.
    perturb=$(( (i * 97) % 256 ))
    run $perturb "$script" >"$tmp/out"
    if ! cmp -s "$tmp/out" "$expected"; then
      echo "repeat: $script: run $((i + 1)) (MALLOC_PERTURB_=$perturb) differs from $expected:"
      diff "$expected" "$tmp/out" | head -20
      exit 1
    fi
    i=$((i + 1))
  done
  ;;
starts)
  mode=$1 first=$2 count=$3
  i=0 faults=0
  while [ $i -lt "$count" ]; do
    n=$((first + i))
    # Each start a different level of the mode, each under a different heap fill pattern.
    case $mode in
    offroad) setup="set pref Modes 0
set pref LevelOkay $((n % 11))
load scene_night" ;;
    city) setup="set pref Modes 1
set static LevelSelection.LevelNo $((n % 10))
load scene_night" ;;
    school) setup="set pref Modes 2
set static LevelSelectionM3.LevelNo $((n % 5))
load scene_night" ;;
    parking) setup="set static LevelSelection_Parking.LevelNo $((n % 5))
load scenenightParking" ;;
    *) echo "starts: no mode $mode"; exit 2 ;;
    esac
    printf '%s\nadvance 2\nset axis Vertical 1\nadvance 4\n' "$setup" >"$tmp/start.txt"
    run $(( n % 256 )) "$tmp/start.txt" >"$tmp/out"
    if grep -q 'error:' "$tmp/out"; then
      echo "starts: $mode start $n (MALLOC_PERTURB_=$((n % 256))):"
      grep 'error:' "$tmp/out"
      faults=$((faults + 1))
    fi
    i=$((i + 1))
  done
  [ $faults -eq 0 ] || { echo "starts: $faults of $count $mode starts failed"; exit 1; }
  ;;
*)
  echo "usage: check.sh memcheck|repeat|starts BIN ..." >&2
  exit 2
  ;;
esac
