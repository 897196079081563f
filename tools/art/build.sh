#!/bin/sh
# Rebuilds every texture and model from the scripts of this folder (`make art`): the textures
# with Debian's Python (numpy, PIL), then the models in Blender's background mode, which reads
# the textures and embeds them in each .glb. Names (comma-separated) rebuild only those models.
set -e
cd "$(dirname "$0")/../.."
/usr/bin/python3 tools/art/make_textures.py assets/textures
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# One thread: Blender's threaded steps can order the exported triangles differently run to run.
if ! blender -b --factory-startup --threads 1 --python-exit-code 1 \
  --python tools/art/vehicles.py -- assets/models assets/textures "$@" >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
grep -E "^wrote" "$log"
