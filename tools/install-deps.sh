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
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
$SUDO apt-get update -qq || true
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
