# Front door: `make` builds, `make demo` tries the program, `make test` runs every test.
JOBS ?= $(shell nproc)
BUILD := build
WIN_BUILD := build-win
# clang with AddressSanitizer and UndefinedBehaviorSanitizer: the fuzz targets
# and the unit tests.
FUZZ_BUILD := build-fuzz
# make check TEST=Regex: only the tests whose names match.
TEST ?=
# The end-to-end tests mostly wait for a program's screen, so a few more run
# at once than there are cores; the sanitized shards only compute.
TEST_JOBS ?= $(shell echo $$(($(JOBS) + 4)))
CTEST = ctest --progress --output-on-failure $(if $(TEST),-R '$(TEST)')
# A build folder copied or moved with the tree still names the old source
# folder in its cache: it goes before make looks at it, and is made afresh.
$(shell sh scripts/stale-build $(BUILD) $(WIN_BUILD) $(FUZZ_BUILD))
FUZZ_TARGETS := session database_readers notes_check repeat_file dos_name text_lines character_set import_log \
  undo_journal
# make fuzz: how long each target runs, in seconds.
FUZZ_SECONDS ?= 300

.PHONY: all deps programs build windows windows-tests wine-prefix demo check test test-fast test-sanitized \
  test-windows bench clean fuzz fuzz-build fuzz-smoke dist dist-check
# Set by make test (see there): how a build runs beside the tests, and what
# the sanitizer build waits for.
NICE ?=
FUZZ_AFTER ?=
# Each part of make test says what it cost: wall and processor seconds.
TIMED = bash $(CURDIR)/scripts/timed

all: build

deps:
	@sh scripts/install-deps

# With line tables only (-g1): enough for backtraces and profiles, and a third
# quicker to build than full debug information; for a debugger's view of
# every variable, configure with -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g -DNDEBUG".
$(BUILD)/build.ninja: | deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null

# The Windows programs, cross-built with mingw-w64 and tested under wine;
# without debug information, which only slows the static links. -O2, since at
# -O3 this compiler warns falsely inside the standard library (-Wrestrict).
$(WIN_BUILD)/build.ninja: | deps
	@cmake -S . -B $(WIN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake -DNOTEIN_NATIVE_BUILD=$(CURDIR)/$(BUILD) >/dev/null

# The programs first: the packages need only them. A build folder has one
# ninja at a time, so what builds more in it comes after.
programs: deps $(BUILD)/build.ninja
	@$(TIMED) "native programs" cmake --build $(BUILD) -j $(JOBS) --target notein paf-make paf-notes

build: programs
	@$(TIMED) "native build" cmake --build $(BUILD) -j $(JOBS)

windows: deps $(WIN_BUILD)/build.ninja
	@$(TIMED) "windows programs" $(NICE) cmake --build $(WIN_BUILD) -j $(JOBS) --target notein paf-make paf-notes

# The rest of the Windows build: its unit tests.
windows-tests: windows
	@$(TIMED) "windows build" $(NICE) cmake --build $(WIN_BUILD) -j $(JOBS)

# Wine makes its prefix once, in the Windows build folder, before any test.
wine-prefix: $(WIN_BUILD)/build.ninja
	@$(TIMED) "wine prefix" sh scripts/wine $(WIN_BUILD)

demo: build
	@sh scripts/demo

# The Debian package and the Windows zip, in $(DIST): notein_VERSION_amd64.deb
# and notein-VERSION-windows.zip, from the programs of the two builds.
DIST := dist
dist: programs windows
	@sh scripts/dist $(BUILD) $(WIN_BUILD) $(DIST)

# The packages as a user gets them (part of make test).
dist-check: dist
	@$(TIMED) "packages" sh scripts/check-dist $(BUILD) $(DIST)

# Line tables are all the debug information a sanitizer's report needs, and
# far quicker to build than the whole of it; the common standard headers are
# compiled once for all libraries (a third less time).
$(FUZZ_BUILD)/build.ninja: | deps
	@CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" -DNOTEIN_FUZZ=ON \
	  -DNOTEIN_SHARED_HEADERS=ON >/dev/null

# The libFuzzer targets and their seed corpus, made from fuzz/seeds.
fuzz-build: $(FUZZ_BUILD)/build.ninja | $(FUZZ_AFTER)
	@$(TIMED) "sanitizer build" $(NICE) cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets unit_tests
	@$(FUZZ_BUILD)/fuzz/make_seeds fuzz/seeds $(FUZZ_BUILD)/seeds

# The whole of CI: the plain build and every test, the unit tests again under
# the sanitizers, each fuzz target a few seconds from its seeds with a fixed
# seed, the Windows build's unit tests and the end-to-end tests against its
# programs under wine, and the packages of make dist made from these builds.
# The parts run side by side, each as soon as what it needs is built, so that
# no core waits while another could work: first the native and the Windows
# builds; then, while the tests of both run (mostly waiting for a program's
# screen, and under wine for a slow process start), the sanitizer build; last
# its tests and the fuzz targets. The builds that share the cores with tests
# run at a lower priority, so that a test never waits for its screen on a
# machine too busy to draw it. Each part's output comes whole when it ends;
# a part that fails stops none of the others.
test:
	@$(MAKE) --no-print-directory -j 8 -k --output-sync=target NICE="nice -n 5" FUZZ_AFTER="build windows-tests" \
	  check test-sanitized fuzz-smoke test-windows dist-check

# The developer's loop: the plain build and its tests.
check: build
	@cd $(BUILD) && $(TIMED) "native tests" $(CTEST) -j $(TEST_JOBS)

test-fast: check

test-sanitized: fuzz-build
	@cd $(FUZZ_BUILD) && $(TIMED) "sanitized tests" $(CTEST) -j $(JOBS)

fuzz-smoke: fuzz-build
	@$(TIMED) "fuzz smoke" sh scripts/fuzz-smoke $(FUZZ_BUILD) $(JOBS) $(FUZZ_TARGETS)

# Each target for FUZZ_SECONDS, growing a corpus of its own in build-fuzz/corpus.
fuzz: fuzz-build
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
	  $(FUZZ_BUILD)/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$(FUZZ_BUILD)/fuzz_$$t- \
	    $(FUZZ_BUILD)/corpus/$$t $(FUZZ_BUILD)/seeds/$$t || exit 1; \
	done

# The Windows unit tests under wine, then the end-to-end tests of the plain
# build against the Windows programs under wine (what wine cannot show is left
# out in CMakeLists.txt), with the comparison of both builds' runs.
# Under load, wine now and then ends a program with status 1 before it has
# printed anything (seen with paf-make.exe and notein.exe alike): a shard that
# fails is run once more, and fails the build only when it fails again.
test-windows: build windows-tests wine-prefix
	@cd $(WIN_BUILD) && $(TIMED) "windows tests" $(CTEST) -j $(TEST_JOBS) --repeat until-pass:2

# The Google Benchmark cases, then the whole-process benchmark (the program in
# a pseudo-terminal beside the floor program; a few minutes).
bench: build
	@$(BUILD)/benchmarks
	@cd $(BUILD) && ./process-bench

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(WIN_BUILD) $(DIST)
