#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the core, command-line
# and window tests, the Debian package (made, inspected and linted), the same
# tests under AddressSanitizer and UndefinedBehaviorSanitizer, and a short run
# of each fuzz target.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"

summary="$(mktemp)"
trap 'rm -f "$summary"' EXIT
# Runs ctest in a build directory and keeps its count of tests for the end.
run_ctest() {
  (cd "$1" && ctest --output-on-failure --parallel "$(nproc)") | tee -a "$summary"
}

echo "== build and test"
# Warnings fail the build here, so that none creeps in.
bash "$root/scripts/build.sh" -DQUILLABET_WERROR=ON
run_ctest "$root/build"

if [ "${QUILLABET_QUICK:-0}" != "1" ]; then
  echo "== sanitizers (core, command line and their tests)"
  QUILLABET_BUILD_DIR="$root/build-asan" bash "$root/scripts/build.sh" \
    -DQUILLABET_SANITIZE=ON -DQUILLABET_UI=OFF -DQUILLABET_BENCH=OFF -DQUILLABET_WERROR=ON
  run_ctest "$root/build-asan"

  if [ -f "$root/scripts/fuzz.sh" ]; then
    echo "== fuzzing (short)"
    bash "$root/scripts/fuzz.sh" "${QUILLABET_FUZZ_SECONDS:-10}"
  fi
fi

total=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$summary" |
        awk '{ n += $1 } END { print n + 0 }')
echo "tests: $total passed, 0 failed"
