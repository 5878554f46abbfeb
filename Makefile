# Front door of the build. Every target first makes sure the Debian packages
# the build needs are installed (scripts/bootstrap).

PRESET ?= debug
BUILD_DIR := build/$(PRESET)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
WERROR ?= $(if $(CI),ON,OFF)
FUZZ_SECONDS ?= 20

.PHONY: all bootstrap configure build test play console bench balance fuzz asan format lint clean

all: build

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@cmake --preset $(PRESET) -DBULWARK_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Builds everything and runs every test; exits non-zero on any failure.
test: build
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)
	@scripts/run-fuzz $(FUZZ_SECONDS)

# Builds and starts the game.
play: build
	@scripts/play $(BUILD_DIR)/src/bulwark

console: build
	@$(BUILD_DIR)/src/bulwark console

bench: bootstrap
	@cmake --preset release >/dev/null
	@cmake --build build/release -j $(JOBS)
	@for b in build/release/bench/bench_*; do $$b; done

# Plays the built-in content with every scripted player (release build), checks the balance
# targets (naming those that fail) and redraws the picture the README shows. BALANCE_JOBS
# campaigns run at a time.
BALANCE_JOBS ?= 4
BALANCE_DIR := build/balance
balance: bootstrap
	@cmake --preset release >/dev/null
	@cmake --build build/release -j $(JOBS) --target bulwark
	@mkdir -p $(BALANCE_DIR)
	@build/release/src/bulwark simulate --seeds 1-5 --jobs $(BALANCE_JOBS) --battles 300 \
		--policy upgrader --csv $(BALANCE_DIR)/upgrader.csv
	@build/release/src/bulwark simulate --seeds 1-5 --jobs $(BALANCE_JOBS) --battles 300 \
		--policy idle --csv $(BALANCE_DIR)/idle.csv
	@build/release/src/bulwark simulate --seeds 1-5 --jobs $(BALANCE_JOBS) --battles 60 \
		--policy none --csv $(BALANCE_DIR)/none.csv
	@scripts/plot-balance docs/balance.png $(BALANCE_DIR)/upgrader.csv $(BALANCE_DIR)/idle.csv \
		$(BALANCE_DIR)/none.csv
	@scripts/balance-targets $(BALANCE_DIR)/upgrader.csv $(BALANCE_DIR)/idle.csv \
		$(BALANCE_DIR)/none.csv

fuzz: bootstrap
	@scripts/run-fuzz $(FUZZ_SECONDS)

asan: bootstrap
	@cmake --preset asan >/dev/null
	@cmake --build build/asan -j $(JOBS)
	@ctest --test-dir build/asan --output-on-failure -j $(JOBS)

# clang-tidy with the checks of .clang-tidy over src/.
lint: configure
	@scripts/lint $(BUILD_DIR)

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	@rm -rf build
