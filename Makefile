# Front door: `make` builds, `make demo` tries the program, `make test` runs every test.
JOBS ?= $(shell nproc)
BUILD := build
ASAN_BUILD := build-asan
WIN_BUILD := build-win
FUZZ_BUILD := build-fuzz
FUZZ_TARGETS := session database_readers notes_check repeat_file dos_name text_lines character_set import_log \
  undo_journal
# make fuzz: how long each target runs, in seconds.
FUZZ_SECONDS ?= 300

.PHONY: all deps build windows demo test test-fast test-windows bench clean fuzz fuzz-build fuzz-smoke

all: build

deps:
	@sh scripts/install-deps

$(BUILD)/build.ninja: | deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

$(ASAN_BUILD)/build.ninja: | deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNOTEIN_SANITIZE=ON >/dev/null

# The Windows programs, cross-built with mingw-w64 and tested under wine;
# without debug information, which only slows the static links. -O2, since at
# -O3 this compiler warns falsely inside the standard library (-Wrestrict).
$(WIN_BUILD)/build.ninja: | deps
	@cmake -S . -B $(WIN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake >/dev/null

build: deps $(BUILD)/build.ninja
	@cmake --build $(BUILD) -j $(JOBS)

windows: deps $(WIN_BUILD)/build.ninja
	@cmake --build $(WIN_BUILD) -j $(JOBS) --target notein paf-make paf-notes

demo: build
	@sh scripts/demo

$(FUZZ_BUILD)/build.ninja: | deps
	@CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOTEIN_FUZZ=ON >/dev/null

# The libFuzzer targets and their seed corpus, made from fuzz/seeds.
fuzz-build: $(FUZZ_BUILD)/build.ninja
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	@$(FUZZ_BUILD)/fuzz/make_seeds fuzz/seeds $(FUZZ_BUILD)/seeds

# The plain build runs every test; the sanitizer build runs the unit tests
# again; each fuzz target runs a few seconds from its seeds with a fixed seed;
# the Windows build runs its unit tests under wine.
test: build $(ASAN_BUILD)/build.ninja fuzz-build test-windows
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(BUILD) && ctest --output-on-failure
	@cd $(ASAN_BUILD) && ctest --output-on-failure -R unit_tests
	@$(MAKE) --no-print-directory fuzz-smoke

fuzz-smoke: fuzz-build
	@for t in $(FUZZ_TARGETS); do \
	  $(FUZZ_BUILD)/fuzz/fuzz_$$t -seed=1 -max_total_time=3 -print_final_stats=0 \
	    -artifact_prefix=$(FUZZ_BUILD)/fuzz_$$t- $(FUZZ_BUILD)/seeds/$$t >$(FUZZ_BUILD)/fuzz_$$t.log 2>&1 \
	    || { tail -40 $(FUZZ_BUILD)/fuzz_$$t.log; echo "fuzz target $$t failed"; exit 1; }; \
	  echo "fuzz $$t: $$(grep -o 'Done [0-9]* runs' $(FUZZ_BUILD)/fuzz_$$t.log)"; \
	done

# Each target for FUZZ_SECONDS, growing a corpus of its own in build-fuzz/corpus.
fuzz: fuzz-build
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
	  $(FUZZ_BUILD)/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$(FUZZ_BUILD)/fuzz_$$t- \
	    $(FUZZ_BUILD)/corpus/$$t $(FUZZ_BUILD)/seeds/$$t || exit 1; \
	done

# What wine cannot show, by test name: a lone Escape key (its console waits
# for the rest of an escape sequence), the Linux console's tone, signals, the
# curses terminal kinds, a message printed before the console is taken (wine
# draws it through its console); and what differs on Windows: a drive letter
# is real there, and a text named nul.txt is the DOS device NUL.
WINE_SKIPS := TerminalRun.AnyOtherKeyEndsOnTheTerminatedScreenWithStatusZero:TerminalRun.ErrorToneRingsTheBell:$\
  TerminalRun.SignalsPutTheTerminalBack:TerminalRun.TooSmallTerminalGetsAMessageAndNothingElse:$\
  WindowSize.TooSmallDuringARunWaitsAndComesBack:$\
  LineEnds.PlainXtermShowsBrightWhiteAsColourFifteen:$\
  OwnDatabaseRun.DiskCopyInCapitalsAllIndividualsThenANewDatabase:$\
  OwnDatabaseRun.FailuresShowTheirMessagesAndLeaveTheFilesAlone

# The Windows unit tests under wine, then the end-to-end tests against the
# Windows programs under wine, and the comparison of both builds' runs.
test-windows: build $(WIN_BUILD)/build.ninja
	@cmake --build $(WIN_BUILD) -j $(JOBS)
	@cd $(WIN_BUILD) && ctest --output-on-failure
	@NOTEIN_E2E_WINDOWS=$(CURDIR)/$(WIN_BUILD) $(BUILD)/e2e_tests --gtest_brief=1 \
	  --gtest_filter=-$(subst $() ,,$(WINE_SKIPS))

test-fast: build
	@cd $(BUILD) && ctest --output-on-failure

# The Google Benchmark cases, then the whole-process benchmark (the program in
# a pseudo-terminal beside the floor program; a few minutes).
bench: build
	@$(BUILD)/benchmarks
	@cd $(BUILD) && ./process-bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WIN_BUILD)
