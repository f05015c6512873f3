#!/usr/bin/env bash
# Builds the installer's pure modules natively with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (tests/host), runs their unit tests, then runs
# every fuzz target for a bounded time (TAMRIK_FUZZ_SECONDS each, default 10).
# The corpora grow in the build folder from run to run. Non-zero exit on a
# failed test, a sanitizer report or a fuzzer finding.
set -uo pipefail
cd "$(dirname "$0")/.."

build=${TAMRIK_HOST_BUILD_DIR:-build/host}
seconds=${TAMRIK_FUZZ_SECONDS:-10}

if [ ! -f "$build/build.ninja" ]; then
  CC=clang-16 CXX=clang++-16 cmake -S tests/host -B "$build" -G Ninja >/dev/null || exit 1
fi
cmake --build "$build" | grep -v -e '^\[' -e '^-- ' ; test "${PIPESTATUS[0]}" -eq 0 || exit 1

passed=0
failed=0
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

if "$build/host_tests" --gtest_color=no --gtest_brief=1; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
fi

for fuzzer in "$build"/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  corpus=$build/corpus/$name
  artifacts=$build/artifacts/$name
  mkdir -p "$corpus" "$artifacts"
  seeds=()
  if [ -f "tests/host/fuzz/$name.seeds.py" ]; then
    [ -d "$build/seeds/$name" ] || python3 "tests/host/fuzz/$name.seeds.py" "$build/seeds/$name"
    seeds=("$build/seeds/$name")
  fi
  dict=tests/host/fuzz/$name.dict
  dict_arg=()
  [ -f "$dict" ] && dict_arg=(-dict="$dict")
  log=$build/$name.log
  "$fuzzer" "${dict_arg[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" "${seeds[@]}" >"$log" 2>&1
  rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ $rc -eq 0 ]; then
    passed=$((passed + 1))
    echo "$name: ${runs:-0} executions in ${seconds} s, 0 crashes"
  else
    failed=$((failed + 1))
    echo "$name: FAILED after ${runs:-?} executions (exit $rc); input kept in $artifacts" >&2
    grep -E 'ERROR|property broken|runtime error|SUMMARY' "$log" | head -5 >&2
  fi
done

echo "host: $passed passed, $failed failed"
[ $failed -eq 0 ]
