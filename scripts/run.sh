#!/usr/bin/env bash
# Installs what is missing, builds and starts the window.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
# The window alone: tests and benchmarks are built by scripts/test.sh.
QUILLABET_BUILD_TARGET=quillabet bash "$root/scripts/build.sh"
exec "$root/build/ui/quillabet" "$@"
