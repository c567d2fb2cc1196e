# Front door of the build. `make play` and `make test` are all a user needs.
BUILD_DIR ?= build/release
ASAN_DIR  ?= build/asan
FUZZ_DIR  ?= build/fuzz
JOBS      ?= $(shell nproc)
CMAKE     ?= cmake
CTEST_ARGS ?=
# Sanitized runs know the leaks of system libraries.
LSAN_ENV  = LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp

.PHONY: all deps configure build test bench play asan fuzz clean

all: build

deps:
	@cmake/install-deps.sh

configure: deps
	CMAKE=$(CMAKE) cmake/configure.sh $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release

build: configure
	$(CMAKE) --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) $(CTEST_ARGS)

bench: build
	@for b in $$(cat $(BUILD_DIR)/benches.txt); do echo "== $$(basename $$b)"; $$b || exit 1; done

# The game through its launcher, as players start it (see README.md). It
# builds only the programs and the data they read; `make test` builds the
# rest in the same folder. Without a display, or with KESTREL_NONINTERACTIVE=1,
# the game ends on its own after a few hundred frames.
play: configure
	$(CMAKE) --build $(BUILD_DIR) -j $(JOBS) --target game
	./langstart

asan: deps
	CMAKE=$(CMAKE) cmake/configure.sh $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DKESTREL_SANITIZE=ON -DKESTREL_BENCH=OFF
	$(CMAKE) --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && $(LSAN_ENV) ctest --output-on-failure -j $(JOBS) $(CTEST_ARGS)

# libFuzzer targets, each run for FUZZ_SECONDS on its seed corpus; an input
# that crashes one is kept in $(FUZZ_DIR)/artifacts.
FUZZ_SECONDS ?= 60
fuzz:
	@cmake/install-deps.sh --with-clang
	CMAKE=$(CMAKE) cmake/configure.sh $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
		-DKESTREL_FUZZ=ON -DKESTREL_TESTS=OFF -DKESTREL_BENCH=OFF
	$(CMAKE) --build $(FUZZ_DIR) -j $(JOBS) --target fuzzers
	@for f in $$(cat $(FUZZ_DIR)/fuzzers.txt); do \
		name=$$(basename $$f); corpus=$(FUZZ_DIR)/corpus/$$name; mkdir -p $$corpus $(FUZZ_DIR)/artifacts; \
		echo "== $$name"; \
		$(LSAN_ENV) $$f -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$(FUZZ_DIR)/artifacts/$$name- \
			$$corpus tests/fuzz/seeds/$$name || exit 1; \
	done

clean:
	rm -rf build bin export
