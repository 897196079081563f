#!/bin/sh
# Installs the Debian packages the build needs, only those missing; uses sudo when not root.
set -e
PACKAGES="cmake make g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libsqlite3-dev \
  libbullet-dev libsdl2-dev libsdl2-mixer-dev libepoxy-dev libtomlplusplus-dev libstb-dev libtinygltf-dev \
  fonts-dejavu-core libx11-dev xvfb xauth libgl1-mesa-dri glslang-tools espeak-ng sox python3 valgrind"
# `install-deps.sh fuzz` adds what the libFuzzer targets need; `install-deps.sh test` too, as
# `make test` compiles them.
case "$1" in fuzz | test) PACKAGES="$PACKAGES clang libclang-rt-14-dev" ;; esac
# `install-deps.sh art` adds what `make art` builds the models and textures with: Blender (run in
# background mode through its Python API) and Debian's Python with numpy and PIL.
[ "$1" = "art" ] && PACKAGES="$PACKAGES blender python3-numpy python3-pil"
# `install-deps.sh tidy` adds clang-tidy (run-clang-tidy) for `make tidy`.
[ "$1" = "tidy" ] && PACKAGES="$PACKAGES clang-tidy"
# `install-deps.sh web` adds the browser build's (emscripten; dpkg-dev and tcl unpack and
# prepare Debian's source packages of its libraries) and its test's (Chromium, node and npm).
[ "$1" = "web" ] && PACKAGES="$PACKAGES emscripten dpkg-dev tcl chromium nodejs"
# Debian's npm, unless a node that brings its own npm is installed (the two conflict).
[ "$1" = "web" ] && ! command -v npm >/dev/null 2>&1 && PACKAGES="$PACKAGES npm"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "installing:$missing"
  if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
  $SUDO apt-get update -qq || true
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
fi
# The browser test's driver (puppeteer-core, which drives the system's Chromium and downloads
# none), at the versions of tests/web/package-lock.json.
WEB_TESTS="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
if [ "$1" = "web" ] && [ -f "$WEB_TESTS/package-lock.json" ] && [ ! -d "$WEB_TESTS/node_modules" ]; then
  (cd "$WEB_TESTS" && npm ci --no-audit --no-fund --loglevel=error)
fi
exit 0
