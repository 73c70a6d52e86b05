#!/usr/bin/env bash
# `quillabet FILE` as a file manager runs it: the window opens the design and
# its title names the file; a file that is no design gets a message and the
# window stays untitled. Runs on an X server (xvfb-run); reads window titles
# with xwininfo.
#   open_file_test.sh QUILLABET
set -euo pipefail
program="$1"
dir="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$dir"
}
trap cleanup EXIT
# A home of its own: no recent files, no recovery copy.
export XDG_DATA_HOME="$dir/data" XDG_CONFIG_HOME="$dir/config" QT_QPA_PLATFORM=xcb
failed=0

# Waits up to ten seconds for a top-level window of that exact title.
shows() {
  for _ in $(seq 100); do
    if xwininfo -root -tree | grep -qF "\"$1\""; then return 0; fi
    sleep 0.1
  done
  return 1
}

run() {
  "$program" "$1" >/dev/null 2>&1 &
  pid=$!
}
stop() {
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
}

printf '{"format": "quillabet-design", "version": 1, "forward": "GAYTTYAARATHGG"}\n' \
  >"$dir/worked example.quillabet"
run "$dir/worked example.quillabet"
shows "worked example.quillabet - Vindralux" || { echo "FAIL: the design was not opened"; failed=1; }
stop

printf '{"forward": ' >"$dir/broken.quillabet"
run "$dir/broken.quillabet"
shows "Quillabet" || { echo "FAIL: no message about the broken file"; failed=1; }
shows "Vindralux" || { echo "FAIL: the window is not untitled after a broken file"; failed=1; }
stop
exit "$failed"
