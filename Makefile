# The two commands of the README: `make run` and `make test`.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
SOURCES = $(shell find src tests tools bench -name '*.cpp' -o -name '*.h' 2>/dev/null)

.PHONY: run test deps build build-asan format-check words-check format bench web package

run: build
	$(BUILD)/bin/zyzy

deps:
	@tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DZYZY_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DZYZY_WERROR=ON -DZYZY_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(ASAN_BUILD) -j $(JOBS)

test: build build-asan format-check words-check
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

format-check:
	clang-format --dry-run --Werror $(SOURCES)

# Words the port avoids in its files, see the script.
words-check:
	tools/check-words.sh

format:
	clang-format -i $(SOURCES)

bench: build
	bench/headless-speed.sh $(BUILD)

# The page for the browser (build-web/): Debian's emscripten, with the pictures made by the
# native build. Serve it with `python3 -m http.server -d build-web`.
WEB_BUILD ?= build-web
EMSCRIPTEN_ENV = NODE_PATH=/usr/share/nodejs
web: build
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	    -DZYZY_WERROR=ON -DZYZY_NATIVE_BUILD=$(abspath $(BUILD))
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# The Debian package of the normal build, in build/.
package: build
	cd $(BUILD) && cpack -G DEB
