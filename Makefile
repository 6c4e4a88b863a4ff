# SPDX-License-Identifier: MIT
# The two commands of the README: `make run` and `make test`.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
TSAN_BUILD ?= build-tsan
# Seconds each fuzz target runs: `make fuzz SECONDS=N`; `make test` gives each a short run.
SECONDS ?= 60
CI_FUZZ_SECONDS = 10
# Virtual hours of the monkey soak and its seed: `make soak HOURS=N SEED=S`.
HOURS ?= 24
SEED ?= 1
SOURCES = $(shell find src tests tools bench fuzz -name '*.cpp' -o -name '*.h' 2>/dev/null)

.PHONY: run test check deps test-deps build build-asan format-check words-check format bench web package \
	web-dist fuzz fuzz-build fuzz-ci soak tsan windows

run: build
	$(BUILD)/bin/zyzy

# What building and playing need (make run); the tests need more (make test).
deps:
	@tools/install-deps.sh play

test-deps:
	@tools/install-deps.sh test

build: deps
	cmake -S . -B $(BUILD) -DZYZY_WERROR=ON -DZYZY_WINDOWS_BUILD=$(abspath $(WINDOWS_BUILD))
	cmake --build $(BUILD) -j $(JOBS)

build-asan: test-deps
	cmake -S . -B $(ASAN_BUILD) -DZYZY_WERROR=ON -DZYZY_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(ASAN_BUILD) -j $(JOBS)

test: test-deps build build-asan windows format-check words-check
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) fuzz-ci

# The quick loop while changing the code: the unit tests and the end-to-end tests of the normal
# build, all but those labelled slow (`ctest --test-dir build -N -L slow` lists them).
check: test-deps build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE slow

# The readers of outside input under libFuzzer, in a clang build of their own (fuzz/run.sh).
fuzz-build: test-deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DZYZY_FUZZ=ON -DZYZY_WERROR=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: fuzz-build
	fuzz/run.sh $(FUZZ_BUILD) $(SECONDS)

# The short run of `make test`, where clang has libFuzzer; elsewhere it says why it is left out.
fuzz-ci:
	@if fuzz/have-libfuzzer.sh; then $(MAKE) fuzz SECONDS=$(CI_FUZZ_SECONDS); \
	else echo "fuzzing left out: clang++ with libFuzzer is not installed"; fi

format-check:
	clang-format --dry-run --Werror $(SOURCES)

# Words the port avoids in its files, see the script.
words-check:
	tools/check-words.sh

format:
	clang-format -i $(SOURCES)

soak: build
	$(BUILD)/tools/zyzy-soak --hours $(HOURS) --seed $(SEED) --game-files $(BUILD)/bin \
		--work $(BUILD)/soak-$(SEED)

# The window's threads (game, events and presentation, audio) under ThreadSanitizer, through the
# real-window tests; a report stops the game and fails its test.
tsan: test-deps
	cmake -S . -B $(TSAN_BUILD) -DZYZY_WERROR=ON -DZYZY_TSAN=ON
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	TSAN_OPTIONS="suppressions=$(CURDIR)/tools/tsan.supp halt_on_error=1" \
		ctest --test-dir $(TSAN_BUILD) -R '^Window\.' --output-on-failure

bench: build
	bench/headless-speed.sh $(BUILD)

# The page for the browser (build-web/page/): Debian's emscripten, with the pictures made by the
# native build. Serve it with `python3 -m http.server -d build-web/page`.
WEB_BUILD ?= build-web
EMSCRIPTEN_ENV = NODE_PATH=/usr/share/nodejs
web: test-deps build
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	    -DZYZY_WERROR=ON -DZYZY_NATIVE_BUILD=$(abspath $(BUILD))
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# The page ready to upload: its files alone in build-web/dist/ and build-web/zyzy-web-VERSION.zip.
web-dist: web
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) --target web-dist

# The Windows game (build-windows/zyzy-VERSION-windows-x64.zip): Debian's MinGW-w64 compiler,
# SDL2, libpng and zlib built from Debian's sources into a cache (tools/build-mingw-libs.sh,
# ZYZY_MINGW_CACHE), and the pictures made by the native build.
WINDOWS_BUILD ?= build-windows
windows: test-deps build
	libraries=$$(tools/build-mingw-libs.sh) && \
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/MinGW.cmake -DZYZY_WERROR=ON \
	    -DZYZY_MINGW_PREFIX="$$libraries" -DZYZY_NATIVE_BUILD=$(abspath $(BUILD))
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The Debian package (debian/, dpkg-buildpackage -b) in build-deb/, from a copy of the sources
# there, so that the work tree and build/ stay as they are.
DEB_BUILD ?= build-deb
package: test-deps
	tools/build-deb.sh $(DEB_BUILD)
