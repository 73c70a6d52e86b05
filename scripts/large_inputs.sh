#!/usr/bin/env bash
# Runs quillabet-cli on the large cases: one 200 MB line through every
# command, 1,000,000-letter extremes and search, 200 MB dimers; prints the
# wall time, peak memory (maximum resident set) and exit status of each.
# Usage: scripts/large_inputs.sh [build dir] [megabytes, default 200]
# Takes several minutes; run it with nice on a shared machine.
set -uo pipefail
build="${1:-build}"
megabytes="${2:-200}"
cli="$build/cli/quillabet-cli"
[ -x "$cli" ] || { echo "no $cli: build quillabet-cli first" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Random IUPAC letters (A doubled to fill 256 byte values) and amino acids.
iupac() { head -c "$1" /dev/urandom | LC_ALL=C tr '\000-\377' "$(printf 'ACGTRYKMSWBDHVNA%.0s' {1..16})"; }
protein() { head -c "$1" /dev/urandom | LC_ALL=C tr '\000-\377' "$(printf 'ACDEFGHIKLMNPQRSTVWY%.0s' {1..13})"; }
bytes=$((megabytes * 1000000))
{ iupac "$bytes"; echo; } > "$work/line.txt"
{ protein "$bytes"; echo; } > "$work/protein.txt"
{ iupac 1000000; echo; } > "$work/million.txt"
{ printf 'ACGTACGTACGTACGTACGT\t'; iupac "$bytes"; echo; } > "$work/pair.txt"
{ printf 'ACGTACGTACGTACGTACGT\t'; iupac 1000000; echo; } > "$work/pair_million.txt"

printf '%-34s %9s %12s %6s\n' case seconds "peak MiB" status
run() {  # name input command...
  local name="$1" input="$2"
  shift 2
  /usr/bin/time -o "$work/time" -f '%e %M' timeout 1800 "$cli" "$@" < "$input" > /dev/null 2> "$work/err"
  local status=$?
  # time puts "Command exited with non-zero status N" first when there is one.
  read -r seconds kib < <(tail -n 1 "$work/time") || { seconds=?; kib=0; }
  printf '%-34s %9s %12.0f %6s  %s\n' "$name" "$seconds" "$((kib / 1024))" "$status" \
    "$(head -c 100 "$work/err" | tr '\n\r' '  ')"
}

for command in revcomp degeneracy translate nn tm report extremes; do
  run "$command ${megabytes} MB line" "$work/line.txt" "$command"
done
run "search ${megabytes} MB line, --time 2" "$work/line.txt" search --lowest --time 2
run "revtrans ${megabytes} MB protein" "$work/protein.txt" revtrans
run "decode ${megabytes} MB line" "$work/line.txt" decode
run "ta 20 letters + ${megabytes} MB" "$work/pair.txt" ta
run "dimers 20 letters + ${megabytes} MB" "$work/pair.txt" dimers
run "extremes 1M letters" "$work/million.txt" extremes
run "search 1M letters, --time 2" "$work/million.txt" search --lowest --time 2
run "dimers 20 letters + 1M letters" "$work/pair_million.txt" dimers
