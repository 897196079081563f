#!/bin/sh
# Builds SDL2, SDL2_mixer, Bullet and SQLite for WebAssembly from Debian's own source packages,
# into build/web-deps/prefix (headers, static libraries, pkg-config and CMake files). Each library
# is built once: a stamp file under build/web-deps/ marks it done, so later runs cost nothing.
# The deb-src entries are the twins of the machine's own apt sources, kept in a private apt
# configuration under build/web-deps/apt so the system's apt setup is left as it is.
set -e
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
DEPS="$ROOT/build/web-deps"
PREFIX="$DEPS/prefix"
JOBS=${JOBS:-4}
mkdir -p "$DEPS" "$PREFIX"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

# --- a private apt configuration with the deb-src twin of every deb entry ------------------------
apt_setup() {
  APT="$DEPS/apt"
  mkdir -p "$APT/sources.list.d" "$APT/lists/partial" "$APT/cache/archives/partial" "$APT/etc"
  : > "$APT/sources.list"
  # deb822 files: each stanza whose Types holds deb gets a copy whose Types is deb-src.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         { if ($0 ~ /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|\n|$)/) {
             s = $0; gsub(/Types:[^\n]*/, "Types: deb-src", s); print s } }' "$f" \
      > "$APT/sources.list.d/$(basename "$f")"
  done
  # One-line files: `deb ...` becomes `deb-src ...`.
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >> "$APT/sources.list"
  done
  APT_OPTS="-o Dir::Etc::SourceList=$APT/sources.list -o Dir::Etc::SourceParts=$APT/sources.list.d
    -o Dir::State::Lists=$APT/lists -o Dir::Cache=$APT/cache -o Debug::NoLocking=1
    -o APT::Sandbox::User=root"
  if [ ! -f "$APT/updated.stamp" ]; then
    # shellcheck disable=SC2086
    apt-get $APT_OPTS update -qq
    touch "$APT/updated.stamp"
  fi
}

# Unpacks Debian's source package $1 (its patches applied) into build/web-deps/src/$1; prints
# the folder.
fetch() {
  dir="$DEPS/src/$1"
  if [ ! -d "$dir" ]; then
    [ -n "$APT_OPTS" ] || apt_setup
    rm -rf "$DEPS/src/$1.dl" && mkdir -p "$DEPS/src/$1.dl"
    # shellcheck disable=SC2086
    (cd "$DEPS/src/$1.dl" && apt-get $APT_OPTS source -qq --download-only "$1" >/dev/null &&
       dpkg-source -x --no-check ./*.dsc "$dir" >/dev/null)
    rm -rf "$DEPS/src/$1.dl"
  fi
  [ -d "$dir" ] || { echo "no source of $1" >&2; exit 1; }
  echo "$dir"
}

APT_OPTS=""

build_sdl2() {
  [ -f "$DEPS/sdl2.stamp" ] && return
  src=$(fetch libsdl2)
  emcmake cmake -S "$src" -B "$DEPS/build-sdl2" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_TESTS=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF >"$DEPS/sdl2.log" 2>&1
  cmake --build "$DEPS/build-sdl2" -j "$JOBS" >>"$DEPS/sdl2.log" 2>&1
  cmake --install "$DEPS/build-sdl2" >>"$DEPS/sdl2.log" 2>&1
  touch "$DEPS/sdl2.stamp"
}

build_sdl2_mixer() {
  [ -f "$DEPS/sdl2-mixer.stamp" ] && return
  src=$(fetch libsdl2-mixer)
  # OGG through the bundled stb_vorbis; WAVE is built in; nothing else is needed.
  # SDL2_DIR: ours, not the stand-in of emscripten's own (which would fetch SDL at build time).
  rm -rf "$DEPS/build-sdl2-mixer"
  emcmake cmake -S "$src" -B "$DEPS/build-sdl2-mixer" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -DBUILD_SHARED_LIBS=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVPACK=OFF \
    -DSDL2MIXER_CMD=OFF >"$DEPS/sdl2-mixer.log" 2>&1
  cmake --build "$DEPS/build-sdl2-mixer" -j "$JOBS" >>"$DEPS/sdl2-mixer.log" 2>&1
  cmake --install "$DEPS/build-sdl2-mixer" >>"$DEPS/sdl2-mixer.log" 2>&1
  touch "$DEPS/sdl2-mixer.stamp"
}

build_bullet() {
  [ -f "$DEPS/bullet.stamp" ] && return
  src=$(fetch bullet)
  # Only the three libraries the game links, compiled straight from their folders (Bullet's own
  # CMake pulls in demos, Python and OpenCL parts that have no place here).
  out="$DEPS/build-bullet"
  mkdir -p "$out" "$PREFIX/lib" "$PREFIX/include/bullet"
  for lib in LinearMath BulletCollision BulletDynamics; do
    mkdir -p "$out/$lib"
    find "$src/src/$lib" -name '*.cpp' | while read -r f; do
      o="$out/$lib/$(echo "${f#"$src"/src/}" | tr / _).o"
      echo "em++ -O2 -fexceptions -I$src/src -c $f -o $o"
    done > "$out/$lib.cmds"
    xargs -P "$JOBS" -I{} sh -c '{}' < "$out/$lib.cmds" >"$DEPS/bullet.log" 2>&1 ||
      { cat "$DEPS/bullet.log"; exit 1; }
    rm -f "$PREFIX/lib/lib$lib.a"
    emar rcs "$PREFIX/lib/lib$lib.a" "$out/$lib"/*.o
  done
  (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$PREFIX/include/bullet/" \;)
  mkdir -p "$PREFIX/lib/pkgconfig"
  cat > "$PREFIX/lib/pkgconfig/bullet.pc" <<PC
prefix=$PREFIX
Name: bullet
Description: Bullet physics for WebAssembly
Version: 3.24
Cflags: -I\${prefix}/include/bullet
Libs: -L\${prefix}/lib -lBulletDynamics -lBulletCollision -lLinearMath
PC
  touch "$DEPS/bullet.stamp"
}

build_sqlite() {
  [ -f "$DEPS/sqlite.stamp" ] && return
  src=$(fetch sqlite3)
  out="$DEPS/build-sqlite"
  mkdir -p "$out" "$PREFIX/lib" "$PREFIX/include"
  # The amalgamation (sqlite3.c) from the source tree with the host's compiler and tclsh.
  if [ ! -f "$out/sqlite3.c" ]; then
    (cd "$out" && "$src/configure" >"$DEPS/sqlite.log" 2>&1 && make sqlite3.c >>"$DEPS/sqlite.log" 2>&1)
  fi
  # One thread, no extension loading: the browser has neither.
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$out/sqlite3.c" -o "$out/sqlite3.o"
  rm -f "$PREFIX/lib/libsqlite3.a"
  emar rcs "$PREFIX/lib/libsqlite3.a" "$out/sqlite3.o"
  cp "$out/sqlite3.h" "$out/sqlite3ext.h" "$PREFIX/include/"
  touch "$DEPS/sqlite.stamp"
}

# The header-only libraries, from the host's Debian packages: JSON, TOML, stb (whose parts the
# web build compiles itself).
copy_headers() {
  [ -f "$DEPS/headers.stamp" ] && return
  mkdir -p "$PREFIX/include"
  for h in nlohmann toml++ stb; do
    [ -d "/usr/include/$h" ] || { echo "/usr/include/$h is missing (tools/install-deps.sh)" >&2; exit 1; }
    rm -rf "${PREFIX:?}/include/$h"
    cp -r "/usr/include/$h" "$PREFIX/include/"
  done
  touch "$DEPS/headers.stamp"
}

t0=$(date +%s)
copy_headers
build_sqlite
build_bullet
build_sdl2
build_sdl2_mixer
t1=$(date +%s)
[ "$t1" -gt "$t0" ] && echo "web dependencies built in $((t1 - t0)) s"
exit 0
