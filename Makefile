# Front door of the build. `make play` and `make test` are all a user needs.
BUILD_DIR ?= build/release
ASAN_DIR  ?= build/asan
FUZZ_DIR  ?= build/fuzz
JOBS      ?= $(shell nproc)
CMAKE     ?= cmake
CTEST_ARGS ?=

.PHONY: all deps build test bench play asan fuzz clean

all: build

deps:
	@cmake/install-deps.sh

build: deps
	$(CMAKE) -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	$(CMAKE) --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) $(CTEST_ARGS)

bench: build
	@for b in $$(cat $(BUILD_DIR)/benches.txt); do echo "== $$(basename $$b)"; $$b || exit 1; done

play: build
	@if [ -x bin/linux/tumblerun ]; then \
		cd bin/linux && ./tumblerun; \
	else \
		echo "The game tumblerun is not built yet: only the engine's lower layers exist so far."; \
		exit 1; \
	fi

asan: deps
	$(CMAKE) -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DKESTREL_SANITIZE=ON -DKESTREL_BENCH=OFF
	$(CMAKE) --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && ctest --output-on-failure -j $(JOBS) $(CTEST_ARGS)

clean:
	rm -rf build bin export
