#!/bin/sh
# Renders every model (or those named, comma-separated) to build/art-previews/ for looking at
# (`make art-previews`).
set -e
cd "$(dirname "$0")/../.."
blender -b --factory-startup --python-exit-code 1 --python tools/art/render.py -- \
  assets/models build/art-previews "$@" | grep -E "^rendered|Error" || true
/usr/bin/python3 tools/art/contact_sheet.py build/art-previews
