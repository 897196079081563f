#!/bin/sh
# Peak resident memory of a windowed session: the game played in its own window (sound through
# SDL's dummy audio device, fonts, the renderer's uploads) from the boot screen through the menus
# to city level 1, its intro, and 60 s of driving circles under throttle and a half lock; under a
# private Xvfb with Mesa's software renderer on two threads, measured by /usr/bin/time -v.
# A scripted window draws one picture per script line, so the script is written here with one
# line per 4 engine frames (a picture every 1/15 s of game time). Prints the peak in MB.
#   bench/window-memory.sh [NIGHTHAUL_BINARY]   (default build/release/nighthaul)
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build/release/nighthaul}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT INT TERM
# `wait S`: S seconds of game time, a picture every 4 frames.
lines() { awk -v s="$1" 'BEGIN { n = int(s * 60 / 4 + 0.5); for (i = 0; i < n; ++i) print "frames 3" }'; }
{
  lines 6.1
  echo until 10 scene = loadingscene
  lines 6.1
  echo until 20 scene = MainMenu
  lines 0.5
  echo click /Canvas/MainPanel/Play
  lines 0.2
  echo until 10 scene = Garage
  echo click /Canvas/Select
  lines 0.2
  echo until 10 scene = Modes_Selection
  echo click /Canvas/City
  lines 3.1
  echo until 10 scene = Level_Selection
  echo click /Canvas/LevelPanel/Level1
  lines 6.1
  echo until 10 scene = scene_night
  lines 40
  echo until 60 active-in-hierarchy GameManager.ui = true
  echo set axis Vertical 0.5
  echo set axis Horizontal 0.5
  lines 60
  echo get scene
  echo quit
} >"$scratch/session.txt"
export LP_NUM_THREADS=2
export SDL_AUDIODRIVER=dummy
NIGHTHAUL_ASSETS="$here/assets" "$here/tools/with-xvfb.sh" \
  /usr/bin/time -v -o "$scratch/time" ${NH_WRAP:-} "$bin" --script "$scratch/session.txt" \
  --prefs "$scratch/prefs.db" --memory-mb "${NH_MEMORY_MB:-6144}" >"$scratch/out" 2>"$scratch/err" || {
  cat "$scratch/out" "$scratch/err" >&2
  exit 1
}
if grep -q "error" "$scratch/out" || [ "$(tail -n 1 "$scratch/out")" != scene_night ]; then
  cat "$scratch/out" "$scratch/err" >&2
  exit 1
fi
kb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$scratch/time")
echo "peak resident: $((kb / 1024)) MB ($kb kB)"
