# `make run` and `make test` set everything up on a fresh Debian 12 machine.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench check-sanitize fuzz clean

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

clean:
	rm -rf $(BUILD)
