#!/usr/bin/env bash
# Sanitizer runs, each in a build folder of its own (clang):
#   check-sanitize.sh        the whole suite with AddressSanitizer + UBSan,
#                            the threaded tests with ThreadSanitizer and a
#                            short run of the converter fuzzer
#   check-sanitize.sh asan   the AddressSanitizer + UBSan suite only, without
#                            the scenarios labelled long-under-sanitizer (CI)
#   check-sanitize.sh fuzz   a long fuzzer run only (FUZZ_TIME seconds)
# ASAN_BUILD, TSAN_BUILD, JOBS and FUZZ_TIME override the defaults.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
supp=$root/tests/sanitizers
mode=${1:-check}
jobs=${JOBS:-$(nproc)}
asan_build=${ASAN_BUILD:-build-asan}
tsan_build=${TSAN_BUILD:-build-tsan}

configure() { # <folder> <sanitizer flags> [cmake arguments]
  local folder=$1 flags=$2
  shift 2
  [ -f "$folder/build.ninja" ] || cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_COMPILER=clang++ "-DCMAKE_CXX_FLAGS=-O1 $flags -fno-omit-frame-pointer" \
    "-DCMAKE_EXE_LINKER_FLAGS=$flags" "$@"
}

# Qt is built without frame pointers: leak stacks need the slow unwinder to
# reach the names the suppressions match. The slow unwinder deadlocks in the
# frames llvmpipe's JIT registers, so the X tests render with softpipe.
export ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:abort_on_error=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$supp/lsan.supp:print_suppressions=0
export GALLIUM_DRIVER=softpipe
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# No vptr check: it needs the type info of every class a library touches,
# and the small test programs link only the module they test.
asan_flags="-fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined"
configure "$asan_build" "$asan_flags" -DLAVORIX_FUZZ=ON

fuzz() { # <seconds>
  # Absolute paths: the test host changes into a folder of its own.
  local corpus=$root/$asan_build/fuzz-corpus
  mkdir -p "$corpus" "$root/$asan_build/fuzz-crashes"
  cmake --build "$asan_build" -j "$jobs" --target fuzz_converter
  # No leak check after each input: the interpreter's caches set it off on
  # almost every one (a hundred inputs a second instead of thousands). The
  # leak check at exit still sees whatever the runs leaked; the fast unwinder
  # is enough to name libpython there.
  ASAN_OPTIONS=${ASAN_OPTIONS/fast_unwind_on_malloc=0/fast_unwind_on_malloc=1} \
  QT_QPA_PLATFORM=offscreen PATH="$root/tests/fakebin:$PATH" \
    "$asan_build/tests/fuzz_converter/fuzz_converter" "$corpus" -max_total_time="$1" -max_len=4096 \
    -timeout=20 -rss_limit_mb=4096 -detect_leaks=0 -close_fd_mask=2 -print_final_stats=1 \
    -artifact_prefix="$root/$asan_build/fuzz-crashes/"
}

if [ "$mode" = fuzz ]; then
  fuzz "${FUZZ_TIME:-1800}"
  exit 0
fi

echo "== AddressSanitizer + UndefinedBehaviorSanitizer: the whole suite"
# The whole-program scenarios and the controller fuzzer's seeds included; their
# waits grow with the build's time scale (LAVORIX_TEST_TIME_SCALE). Those that
# take many minutes under the sanitizer (label long-under-sanitizer) run only
# in the full check, after the rest.
cmake --build "$asan_build" -j "$jobs"
(cd "$asan_build" && ctest --output-on-failure -j "$jobs" -LE long-under-sanitizer)
[ "$mode" = asan ] && exit 0

echo "== AddressSanitizer + UndefinedBehaviorSanitizer: the long scenarios"
(cd "$asan_build" && ctest --output-on-failure -j "$jobs" -L long-under-sanitizer)

echo "== Converter fuzzer: short run"
fuzz "${FUZZ_TIME:-60}"

echo "== ThreadSanitizer: Gui queue, GPIO, routing, chart catalogue"
# Not the tests that start a process: clang 14's sanitizer fails its own
# check in the child when QProcess forks with clone().
configure "$tsan_build" "-fsanitize=thread"
tsan_targets=(tst_gui tst_pygui tst_gpio tst_gpio_nochip tst_pygpio tst_bridge tst_routing tst_chart tst_pychart)
cmake --build "$tsan_build" -j "$jobs" --target "${tsan_targets[@]}"
(cd "$tsan_build" &&
  TSAN_OPTIONS="suppressions=$supp/tsan.supp:ignore_noninstrumented_modules=1:halt_on_error=1:second_deadlock_stack=1" \
  ctest --output-on-failure -j "$jobs" -R '^tst_(py)?gui$|^tst_(py)?gpio|^tst_bridge_|^tst_routing_(routes|missing)$|^tst_(py)?chart$')
