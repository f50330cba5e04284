#!/usr/bin/env bash
# The sanitizer pass: builds the libraries and the core tests (every test
# binary without widgets, label "core") with the address and undefined-
# behaviour sanitizers into the sanitizer build (scripts/sanitizer-build.sh)
# and runs those tests with ctest. Any sanitizer report fails its test.
# SANITIZE_ALL=1 builds and runs the whole suite, widget tests included (too
# long for the CI's time budget). Extra arguments go to ctest (e.g. -R
# engine_core).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitizer-build.sh
configure_sanitizer_build
BUILD=$SANITIZER_BUILD
jobs=${BUILD_JOBS:-$(nproc)}
label=core
if [ "${SANITIZE_ALL:-0}" = "1" ]; then
    cmake --build "$BUILD" -j "$jobs"
    label=""
else
    cmake --build "$BUILD" -j "$jobs" --target core_tests
fi
export QT_QPA_PLATFORM=offscreen
asan=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
asan=$asan:suppressions=$PWD/scripts/asan.supp
export ASAN_OPTIONS=${ASAN_OPTIONS:-$asan:check_initialization_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The tests that measure the peak memory and the stack depth of a run are
# left out: the sanitizer's quarantine and its stack frames on the heap are
# what they would measure.
measuring='NcrunTest\.MillionMovesRunInConstantMemory|FormRun\.LongProgramRunsInConstantStackDepth'
scripts/ctest-groups.sh "$BUILD" 600 "$label" -E "$measuring" "$@"
