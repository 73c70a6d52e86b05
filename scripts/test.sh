#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the core, command-line
# and window tests, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short run of each fuzz target.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"

echo "== build and test"
bash "$root/scripts/build.sh"
(cd "$root/build" && ctest --output-on-failure --parallel "$(nproc)")

if [ "${QUILLABET_QUICK:-0}" != "1" ]; then
  echo "== sanitizers (core, command line and their tests)"
  QUILLABET_BUILD_DIR="$root/build-asan" bash "$root/scripts/build.sh" \
    -DQUILLABET_SANITIZE=ON -DQUILLABET_UI=OFF -DQUILLABET_BENCH=OFF
  (cd "$root/build-asan" && ctest --output-on-failure --parallel "$(nproc)")

  if [ -f "$root/scripts/fuzz.sh" ]; then
    echo "== fuzzing (short)"
    bash "$root/scripts/fuzz.sh" "${QUILLABET_FUZZ_SECONDS:-10}"
  fi
fi
