#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for
# SECONDS (default 10), starting from the seed corpus in fuzz/corpus/<target>/.
# New inputs go to fuzz/corpus-work/<target>/ (not tracked); a crashing input
# is kept as build-fuzz/artifacts/<target>-crash-... and fails the script.
#   scripts/fuzz.sh [SECONDS] [TARGET ...]      e.g. scripts/fuzz.sh 600 dimer cli
# Inputs may grow to 4 KiB (-max_len), whatever the seeds' sizes.
# Extra libFuzzer flags come from QUILLABET_FUZZ_FLAGS, e.g. "-runs=10000000".
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUILLABET_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-10}"
shift || true

if [ ! -f "$build/build.ninja" ]; then
  CXX="${QUILLABET_FUZZ_CXX:-clang++}" cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLABET_FUZZ=ON -DQUILLABET_UI=OFF -DQUILLABET_BENCH=OFF
fi
cmake --build "$build" --target fuzz_targets --parallel "$(nproc)"

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for dir in "$root"/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

mkdir -p "$build/artifacts" "$build/logs"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=()
for target in "${targets[@]}"; do
  binary="$build/fuzz/fuzz_$target"
  if [ ! -x "$binary" ]; then
    echo "fuzz: no target '$target' (expected $binary)" >&2
    exit 2
  fi
  work="$root/fuzz/corpus-work/$target"
  mkdir -p "$work"
  log="$build/logs/$target.log"
  # shellcheck disable=SC2086
  if "$binary" "$work" "$root/fuzz/corpus/$target" -max_total_time="$seconds" -timeout=10 \
      -max_len=4096 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
      ${QUILLABET_FUZZ_FLAGS:-} >"$log" 2>&1; then
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)"
    echo "fuzz $target: ok, ${runs:-?} runs in ${seconds}s"
  else
    echo "fuzz $target: FAILED, see $log" >&2
    grep -E 'ERROR|invariant failed|runtime error|SUMMARY' "$log" | head -5 >&2 || true
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failures in ${failed[*]}" >&2
  exit 1
fi
