#!/usr/bin/env bash
# Packs the build twice, the second time after every file to be packed got a
# new time: the two packages must be the same, byte for byte, and their file
# times those of SOURCE_DATE_EPOCH (by default the commit's time).
#   reproducible_test.sh BUILD_DIR PACKAGE.deb
set -euo pipefail
build="$1"
deb="$2"
cd "$build"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cpack -G DEB >/dev/null
cp "$deb" "$work/first.deb"
sleep 1
find packaging ui/quillabet cli/quillabet-cli -type f -exec touch {} +
cpack -G DEB >/dev/null
if ! cmp -s "$work/first.deb" "$deb"; then
  echo "FAIL: two packs of one build differ"
  exit 1
fi
epoch="$(git -C "$(dirname "$0")" log -1 --format=%ct)"
expected="$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M')"
times="$(dpkg-deb -c "$deb" | awk '{ print $4 " " $5 }' | sort -u)"
if [ "$times" != "$expected" ]; then
  echo "FAIL: file times are not the commit's ($expected): $times"
  exit 1
fi
