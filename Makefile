# Front door: `make` builds, `make demo` tries the program, `make test` runs every test.
JOBS ?= $(shell nproc)
BUILD := build
ASAN_BUILD := build-asan
WIN_BUILD := build-win

.PHONY: all deps build windows demo test test-fast test-windows bench clean

all: build

deps:
	@sh scripts/install-deps

$(BUILD)/build.ninja: | deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

$(ASAN_BUILD)/build.ninja: | deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNOTEIN_SANITIZE=ON >/dev/null

# The Windows programs, cross-built with mingw-w64 and tested under wine.
$(WIN_BUILD)/build.ninja: | deps
	@cmake -S . -B $(WIN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake >/dev/null

build: deps $(BUILD)/build.ninja
	@cmake --build $(BUILD) -j $(JOBS)

windows: deps $(WIN_BUILD)/build.ninja
	@cmake --build $(WIN_BUILD) -j $(JOBS) --target notein paf-make paf-notes

demo: build
	@sh scripts/demo

# The plain build runs every test; the sanitizer build runs the unit tests
# again; the Windows build runs its unit tests under wine.
test: build $(ASAN_BUILD)/build.ninja test-windows
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(BUILD) && ctest --output-on-failure
	@cd $(ASAN_BUILD) && ctest --output-on-failure -R unit_tests

test-windows: deps $(WIN_BUILD)/build.ninja
	@cmake --build $(WIN_BUILD) -j $(JOBS)
	@cd $(WIN_BUILD) && ctest --output-on-failure

test-fast: build
	@cd $(BUILD) && ctest --output-on-failure

bench: build
	@$(BUILD)/benchmarks

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WIN_BUILD)
