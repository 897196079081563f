#!/bin/sh
# Renders every model (or those named, comma-separated) to build/art-previews/ for looking at
# (`make art-previews`), then puts them all on one sheet, build/art-previews/sheet.png.
set -e
cd "$(dirname "$0")/../.."
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! blender -b --factory-startup --python-exit-code 1 --python tools/art/render.py -- \
  assets/models build/art-previews "$@" >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
grep -E "^rendered" "$log"
/usr/bin/python3 tools/art/contact_sheet.py build/art-previews
