# Front door: `make` builds, `make demo` tries the program, `make test` runs every test.
JOBS ?= $(shell nproc)
BUILD := build
ASAN_BUILD := build-asan

.PHONY: all deps build demo test test-fast bench clean

all: build

deps:
	@sh scripts/install-deps

$(BUILD)/build.ninja: | deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

$(ASAN_BUILD)/build.ninja: | deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNOTEIN_SANITIZE=ON >/dev/null

build: deps $(BUILD)/build.ninja
	@cmake --build $(BUILD) -j $(JOBS)

demo: build
	@sh scripts/demo

# The plain build runs every test; the sanitizer build runs the unit tests again.
test: build $(ASAN_BUILD)/build.ninja
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(BUILD) && ctest --output-on-failure
	@cd $(ASAN_BUILD) && ctest --output-on-failure -R unit_tests

test-fast: build
	@cd $(BUILD) && ctest --output-on-failure

bench: build
	@$(BUILD)/benchmarks

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
