#!/usr/bin/env bash
# Configures (once) and builds into build/; later runs rebuild only what changed.
# QUILLABET_BUILD_TARGET builds one target (e.g. the window alone) instead of all.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUILLABET_BUILD_DIR:-$root/build}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
elif [ $# -gt 0 ]; then
  # Options given to an existing build are applied to it.
  cmake -S "$root" -B "$build" "$@" >/dev/null
fi
target=()
if [ -n "${QUILLABET_BUILD_TARGET:-}" ]; then target=(--target "$QUILLABET_BUILD_TARGET"); fi
cmake --build "$build" --parallel "$(nproc)" "${target[@]}"
