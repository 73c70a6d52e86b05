#!/usr/bin/env bash
# quillabet-cli coverage side by side with EMBOSS primersearch and seqkit
# amplicon on 100,000 synthetic 1.5 kb targets (150 Mb), one degenerate 20-mer
# pair. Like a gene family, half of the targets hold one of 200 variants of each
# primer's site (members of the primer, some with mismatches), facing each
# other at random places; the rest are random. The duplex Tm is computed once
# per distinct site, so the number of variants weighs on the time:
# QUILLABET_SITE_VARIANTS sets it.
#   - coverage --mismatches 2 (the default rules) against primersearch
#     -mismatchpercent 10 (two mismatches in a 20-mer; it has no 3' rule);
#   - coverage --mismatches 0 against seqkit amplicon -m 0, where their rules
#     agree (seqkit takes degenerate primers only without mismatches; it also
#     counts products whose two sites overlap, which coverage does not).
# Times are CPU seconds (user + system), the best of QUILLABET_BENCH_RUNS runs
# (3), every tool on one thread, so that other work on the machine weighs
# less; the wall time of coverage on every core follows. primersearch runs on
# QUILLABET_PRIMERSEARCH_TARGETS targets ("all" by default; a number takes the
# first ones and scales the time to all of them). Needs python3, emboss and
# seqkit (Debian packages).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUILLABET_BUILD_DIR:-$root/build}"
runs="${QUILLABET_BENCH_RUNS:-3}"
subset="${QUILLABET_PRIMERSEARCH_TARGETS:-all}"
variants="${QUILLABET_SITE_VARIANTS:-200}"
targets=100000
for tool in primersearch seqkit python3; do
  command -v "$tool" >/dev/null || { echo "bench_coverage.sh: needs $tool" >&2; exit 1; }
done
cmake --build "$build" --target quillabet-cli >/dev/null
cli="$build/cli/quillabet-cli"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
forward=GAYTTYAARATHGGNGARAT
reverse=GGCATYTCNCCDATYTTRAA

python3 - "$work/targets.fa" "$targets" "$variants" <<'PY'
import random, sys
path, count, variants = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rng = random.Random(22)
complement = str.maketrans("ACGT", "TGCA")
codes = {"A": "A", "C": "C", "G": "G", "T": "T", "R": "AG", "Y": "CT", "K": "GT", "M": "AC",
         "S": "CG", "W": "AT", "B": "CGT", "D": "AGT", "H": "ACT", "V": "ACG", "N": "ACGT"}
def member(primer, mutations):
    m = [rng.choice(codes[c]) for c in primer]
    # Mismatches away from the 3' end, as a family's variants have them.
    for p in rng.sample([i for i in range(len(m) - 3) if primer[i] != "N"], mutations):
        m[p] = rng.choice([b for b in "ACGT" if b not in codes[primer[p]]])
    return "".join(m)
forward = [member("GAYTTYAARATHGGNGARAT", rng.choice([0, 0, 1, 2])) for _ in range(variants)]
reverse = [member("GGCATYTCNCCDATYTTRAA", rng.choice([0, 0, 1, 2])).translate(complement)[::-1]
           for _ in range(variants)]
with open(path, "w") as out:
    for i in range(count):
        seq = rng.choices("ACGT", k=1500)
        if i % 2 == 0:
            a = rng.randint(0, 600)
            b = a + rng.randint(100, 800)
            seq[a:a + 20] = rng.choice(forward)
            seq[b:b + 20] = rng.choice(reverse)
        text = "".join(seq)
        out.write(f">target{i} synthetic\n")
        for j in range(0, len(text), 70):
            out.write(text[j:j + 70] + "\n")
PY
lines=$(( (1500 + 69) / 70 + 1 ))
if [ "$subset" = all ] || [ "$subset" -ge "$targets" ]; then subset=$targets; fi
head -n $(( subset * lines )) "$work/targets.fa" >"$work/subset.fa"
printf '%s %s %s\n' pair "$forward" "$reverse" >"$work/primers"

# cpu COMMAND...: the best CPU seconds of the runs, output to $work/out.
cpu() {
  python3 - "$runs" "$work/out" "$@" <<'PY'
import resource, subprocess, sys
runs, out, command = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
best = None
for _ in range(runs):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    with open(out, "wb") as sink:
        subprocess.run(command, stdout=sink, stderr=subprocess.DEVNULL, check=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    spent = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    best = spent if best is None else min(best, spent)
print(f"{best:.3f}")
PY
}
wall() {
  python3 - "$@" <<'PY'
import subprocess, sys, time
start = time.monotonic()
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True)
print(f"{time.monotonic() - start:.3f}")
PY
}
amplified() { awk -F'\t' '$3 == "amplified"' "$work/out" | wc -l; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }'; }
rate() { awk -v s="$1" -v n="$2" 'BEGIN { printf "%.0f", (s > 0 ? n * 1.5e-3 / s : 0) }'; }

row() {  # name, cpu seconds, targets amplified
  printf '%-44s %9s s %8s Mb/s %9s\n' "$1" "$2" "$(rate "$2" "$targets")" "$3"
}

printf '%s targets of 1.5 kb, %s site variants, primers %s %s\n' "$targets" "$variants" \
  "$forward" "$reverse"
printf '%-44s %11s %13s %9s\n' "tool (one thread)" "CPU" "per CPU-s" "amplified"
ours2=$(cpu "$cli" coverage --forward "$forward" --reverse "$reverse" --threads 1 "$work/targets.fa")
row "quillabet-cli coverage --mismatches 2" "$ours2" "$(amplified)"
part=$(cpu primersearch -seqall "$work/subset.fa" -infile "$work/primers" -mismatchpercent 10 \
  -outfile /dev/stdout)
ps=$(awk -v s="$part" -v a="$subset" -v n="$targets" 'BEGIN { printf "%.3f", s * n / a }')
psAmplified=$(grep -o 'Sequence: [^ ]*' "$work/out" | sort -u | wc -l)
label="primersearch -mismatchpercent 10"
[ "$subset" -lt "$targets" ] && label="$label (x$(ratio "$targets" "$subset") of $subset)"
row "$label" "$ps" "$psAmplified of $subset"
ours0=$(cpu "$cli" coverage --forward "$forward" --reverse "$reverse" --mismatches 0 --threads 1 \
  "$work/targets.fa")
row "quillabet-cli coverage --mismatches 0" "$ours0" "$(amplified)"
sk=$(cpu seqkit amplicon -j 1 -m 0 -F "$forward" -R "$reverse" --bed "$work/targets.fa")
row "seqkit amplicon -m 0" "$sk" "$(cut -f1 "$work/out" | sort -u | wc -l)"
echo
echo "coverage --mismatches 2 is $(ratio "$ps" "$ours2") times as fast as primersearch"
echo "coverage --mismatches 0 is $(ratio "$sk" "$ours0") times as fast as seqkit amplicon -m 0"
echo "coverage --mismatches 2 on every core ($(nproc)): $(wall "$cli" coverage --forward "$forward" \
  --reverse "$reverse" "$work/targets.fa") s wall time"
