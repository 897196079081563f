# Thin wrapper over CMake presets. `make run` plays in a window (without a display: the headless
# demo), `make test` runs every test (the window tests under their own Xvfb, the web build's in
# headless Chromium) and compiles the fuzz targets.
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell n=$$(nproc 2>/dev/null || echo 2); [ $$n -gt 8 ] && n=8; echo $$n)

.PHONY: deps run test runtime-checks build bench fuzz format clean guide tidy art art-previews web \
  web-serve web-test bench-web

deps:
	@./tools/install-deps.sh

build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target nighthaul

run: build
	@rm -f build/release/demo-prefs.db build/release/demo-prefs.db.lock
	./build/release/nighthaul --prefs build/release/demo-prefs.db

# The fuzz targets are compiled too (not run; clang, unoptimised), so a change that breaks them
# fails here rather than at the next `make fuzz`.
test:
	@./tools/install-deps.sh test
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	cd build/asan && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) runtime-checks
	@$(MAKE) web-test

# The optimised binary under valgrind's memcheck, repeated runs of the examples under changing
# heap fill patterns, and 200 level starts of each driving mode (tests/runtime/).
runtime-checks: deps
	cmake --preset memcheck >/dev/null
	cmake --build --preset memcheck -j $(JOBS) --target nighthaul
	cd build/memcheck && ctest --output-on-failure -j $(JOBS)

# docs/playing.md, measured by playing the scenes (the tests PlayingGuide/PlayingGuidePart.* check it).
guide: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target nh_playing_guide
	./build/release/nh_playing_guide > docs/playing.md

# Every model and texture from the scripts of tools/art/ (docs/art.md): Blender in background
# mode, Python with numpy and PIL. The results are committed; a rerun writes the same bytes.
art:
	@./tools/install-deps.sh art
	./tools/art/build.sh

# Pictures of the models, rendered by Blender on the CPU into build/art-previews/, for looking at.
art-previews:
	@./tools/install-deps.sh art
	./tools/art/render.sh

bench: build
	cmake --build --preset release -j $(JOBS) --target nh_bench
	./build/release/nh_bench

# The peak resident memory of a windowed session under Xvfb (docs/benchmarks.md).
bench-memory: build
	./bench/window-memory.sh

fuzz:
	@./tools/install-deps.sh fuzz
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	mkdir -p build/fuzz/corpus build/fuzz/corpus-console build/fuzz/corpus-game
	./build/fuzz/fuzz_scene_loader -max_total_time=60 -dict=fuzz/scene.dict build/fuzz/corpus fuzz/corpus
	./build/fuzz/fuzz_console -max_total_time=60 build/fuzz/corpus-console fuzz/corpus-console
	./build/fuzz/fuzz_game_scene -max_total_time=60 -dict=fuzz/scene.dict build/fuzz/corpus-game fuzz/corpus-game
	mkdir -p build/fuzz/corpus-model
	./build/fuzz/fuzz_model_loader -max_total_time=60 build/fuzz/corpus-model fuzz/corpus-model

# clang-tidy with the checks of .clang-tidy over the compile commands of the release build. The
# commands carry g++ warning flags clang does not know (-Wno-restrict), hence the extra argument.
tidy:
	@./tools/install-deps.sh tidy
	cmake --preset release >/dev/null
	run-clang-tidy -quiet -j $(JOBS) -p build/release -extra-arg=-Wno-unknown-warning-option \
	  '$(CURDIR)/(src|tests|tools|bench)/'

# The game in a web page (build/web): WebAssembly and WebGL 2 through Debian's emscripten, with
# SDL2, SDL2_mixer, Bullet and SQLite built for it from Debian's source packages once
# (build/web-deps). `make web-serve` serves the page on this machine.
WEB_ENV = NODE_PATH=/usr/share/nodejs
WEB_PORT ?= 8080
web:
	@./tools/install-deps.sh web
	@$(WEB_ENV) JOBS=$(JOBS) ./tools/web/deps.sh
	@$(WEB_ENV) cmake --preset web >/dev/null
	$(WEB_ENV) cmake --build --preset web -j $(JOBS)

web-serve: web
	@echo "Night Haul in the browser: http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops)"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory build/web

# The page played in the system's headless Chromium through puppeteer-core (tests/web).
web-test: web
	cd tests/web && node --test

# The web build's download size, load time to the main menu and frame times (docs/benchmarks.md).
bench-web: web
	node bench/web.mjs

format:
	clang-format -i $$(git ls-files '*.h' '*.cpp')

clean:
	rm -rf build
