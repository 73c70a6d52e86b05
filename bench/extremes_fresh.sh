#!/usr/bin/env bash
# Runs each exact-extremes case in a process of its own, so that no earlier
# benchmark has warmed the allocator: a call that allocates its tables anew
# shows its page faults here. Usage: bench/extremes_fresh.sh [build dir]
set -euo pipefail
bench="${1:-build}/bench/quillabet_bench"
for name in codon n40 n60 n60_hybridization n200; do
  for variant in "${name}_cold" "${name}"; do
    "$bench" --benchmark_filter="^BM_ExtremesBothDirections/${variant}(/iterations:1)?\$" \
      --benchmark_format=csv 2>/dev/null | tail -n 1 |
      awk -F, -v n="$variant" '{ printf "%-24s %10.1f us  %s allocations, %s bytes per pair\n", n, $4, $11, $12 }'
  done
done
