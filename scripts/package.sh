#!/usr/bin/env bash
# Installs what is missing, builds and makes the Debian package
# build/quillabet_<version>_<architecture>.deb, then lints it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
cd "$root/build"
cpack -G DEB
deb="$(ls -t "$root"/build/quillabet_*_"$(dpkg --print-architecture)".deb | head -n 1)"
lintian --fail-on error "$deb"
echo "package: $deb"
