# `make run` and `make test` set everything up on a fresh Debian 12 machine.
BUILD ?= build
ARM64_BUILD ?= build-arm64
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench check-sanitize fuzz fuzz-panel arm64 test-arm64 clean

all: build

deps:
	bash scripts/install-deps.sh

configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	bash scripts/run-panel.sh $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Builds and runs the benchmark program; the figures go to $(BUILD)/bench.json.
bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target lavorix_bench
	$(BUILD)/lavorix_bench

# Sanitizer builds in build-asan and build-tsan; fuzz: the converter fuzzer, long.
check-sanitize: deps
	JOBS=$(JOBS) bash scripts/check-sanitize.sh

fuzz: deps
	JOBS=$(JOBS) bash scripts/check-sanitize.sh fuzz

# The controller fuzzer, long: new seeds one after another for FUZZ_PANEL_TIME
# seconds (default 1800), the program offscreen; what fails, with a shortened
# replay, goes to $(BUILD)/fuzz-panel.
FUZZ_PANEL_TIME ?= 1800
fuzz-panel: build
	/usr/bin/python3 tests/fuzz_controller/fuzz_controller.py --lavorix $(BUILD)/lavorix --total $(FUZZ_PANEL_TIME) \
	  --out $(BUILD)/fuzz-panel

# Cross build for the panel's arm64 computer in $(ARM64_BUILD); its tests run
# under qemu-user, without those that start processes (CTest label starts-process).
arm64:
	bash scripts/install-deps.sh arm64
	@[ -f $(ARM64_BUILD)/build.ninja ] || cmake -S . -B $(ARM64_BUILD) -G Ninja --toolchain cmake/aarch64-linux-gnu.cmake
	cmake --build $(ARM64_BUILD) -j $(JOBS) --target lavorix

test-arm64: arm64
	cmake --build $(ARM64_BUILD) -j $(JOBS)
	cd $(ARM64_BUILD) && ctest --output-on-failure -j $(JOBS) -LE starts-process

clean:
	rm -rf $(BUILD)
