#!/usr/bin/env bash
# quillabet-cli as a filter, against minimal plain loops doing the same work.
# First every line-oriented command against a getline loop that calls the same
# core function and prints a line of the same size (bench/plain/lines.cpp,
# built as quillabet_plain_lines), the two run in turn QUILLABET_BENCH_RUNS
# times in one go, the best CPU time of each kept. Then (bench/plain/loops.cpp)
# revcomp on 10^6 lines and on one 200 MB line,
# translate on 10 Mbp (beside EMBOSS transeq when it is installed), extremes on
# N40 and N200; then peak memory of revcomp from 10^5 to 2*10^6 lines.
# Times are CPU seconds (user + system), the best of QUILLABET_BENCH_RUNS runs
# (3), so that other work on the machine weighs less. Needs python3 and
# /usr/bin/time (Debian package time).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUILLABET_BUILD_DIR:-$root/build}"
runs="${QUILLABET_BENCH_RUNS:-3}"
cmake --build "$build" --target quillabet-cli quillabet_plain_lines quillabet_plain_loops >/dev/null
cli="$build/cli/quillabet-cli"
plain="$build/bench/quillabet_plain_lines"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
loops="$build/bench/quillabet_plain_loops"

# measure INPUT COMMAND...: sets cpu (best of the runs, seconds) from the
# children's resource usage (microseconds, where time(1) gives hundredths) and
# peak (KiB) from time(1), which sees the command alone.
measure() {
  read -r cpu peak < <(python3 - "$runs" "$work/peak" "$@" <<'PY'
import resource, subprocess, sys
runs, peakFile, input, command = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4:]
best, peak = None, 0
for _ in range(runs):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    with open(input, "rb") as source:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peakFile] + command, stdin=source,
                       stdout=subprocess.DEVNULL, check=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    spent = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    best = spent if best is None else min(best, spent)
    with open(peakFile) as f:
        peak = max(peak, int(f.read().split()[-1]))
print(f"{best:.4f} {peak}")
PY
)
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.0f", k / 1024 }'; }

row() {  # name, cli cpu, cli peak, loop cpu, loop peak
  printf '%-28s %8s s %6s MiB | %8s s %6s MiB | %5sx\n' "$1" "$2" "$(mib "$3")" "$4" "$(mib "$5")" \
    "$(ratio "$2" "$4")"
}

# Line-oriented commands: inputs of a few tenths of a second each.
python3 - "$work" <<'PY'
import random, sys
work = sys.argv[1]
r = random.Random(5)
plain = lambda n: "".join(r.choice("ACGT") for _ in range(n))
def degenerate(n):
    s = list(plain(n))
    for i in r.sample(range(n), 4):
        s[i] = r.choice("RYKMSWN")
    return "".join(s)
def write(name, lines):
    with open(f"{work}/{name}", "w") as f:
        f.write("\n".join(lines) + "\n")
write("plain20", [plain(20) for _ in range(100000)])
write("plain20m", [plain(20) for _ in range(1000000)])
write("pairs20", [plain(20) + "\t" + plain(20) for _ in range(100000)])
write("pairs30", [plain(30) + "\t" + plain(30) for _ in range(10000)])
write("triplets", ["".join(r.choice("ACGTRYKMSWBDHVN") for _ in range(3)) for _ in range(1000000)])
write("peptides", ["".join(r.choice("ACDEFGHIKLMNPQRSTVWY") for _ in range(7)) for _ in range(1000000)])
write("degenerate20", [degenerate(20) for _ in range(20000)])
write("degenerate20few", [degenerate(20) for _ in range(2000)])
PY
printf '%-34s %12s | %12s | %s\n' "line-oriented command" "quillabet-cli" "plain loop" "ratio"
python3 - "$runs" "$cli" "$plain" "$work" <<'PY'
import resource, subprocess, sys
runs, cli, plain, work = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
# (label, input, command words, plain loop's command)
cases = [
    ("revcomp 10^6 20-mers", "plain20m", ["revcomp"], "revcomp"),
    ("degeneracy 10^6 20-mers", "plain20m", ["degeneracy"], "degeneracy"),
    ("revtrans 10^6 7-residue texts", "peptides", ["revtrans"], "revtrans"),
    ("translate 10^6 20-mers", "plain20m", ["translate"], "translate"),
    ("decode 10^6 triplets", "triplets", ["decode"], "decode"),
    ("nn 10^6 20-mers", "plain20m", ["nn"], "nn"),
    ("tm 10^5 plain 20-mers", "plain20", ["tm"], "tm"),
    ("report 10^5 20-mers", "plain20", ["report"], "report"),
    ("ta 10^5 pairs of 20-mers", "pairs20", ["ta"], "ta"),
    ("search --time -1, 2000 degenerate", "degenerate20few",
     ["search", "--lowest", "--time", "-1"], "search"),
    ("extremes 2*10^4 degenerate 20-mers", "degenerate20", ["extremes"], "extremes"),
    ("profile 2000 degenerate 20-mers", "degenerate20few", ["profile"], "profile"),
    ("dimers 10^4 pairs of 30-mers", "pairs30", ["dimers"], "dimers"),
    ("duplex 10^4 pairs of 30-mers", "pairs30", ["duplex"], "duplex"),
    ("hairpin 10^5 20-mers", "plain20", ["hairpin"], "hairpin"),
]
def cpu(command, input):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    with open(f"{work}/{input}", "rb") as source:
        subprocess.run(command, stdin=source, stdout=subprocess.DEVNULL, check=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
for label, input, words, loop in cases:
    best = [None, None]
    for _ in range(runs):  # interleaved, so that a change of load weighs on both
        for i, command in enumerate(([cli] + words, [plain, loop])):
            t = cpu(command, input)
            best[i] = t if best[i] is None else min(best[i], t)
    ratio = best[0] / best[1] if best[1] > 0 else float("nan")
    print(f"{label:34s} {best[0]:10.3f} s | {best[1]:10.3f} s | {ratio:5.2f}x", flush=True)
PY
echo

"$loops" lines 1000000 20 >"$work/lines"
"$loops" line 200000000 >"$work/line"
"$loops" fasta 10000000 >"$work/fasta"

printf '%-28s %19s | %19s | %s\n' "case" "quillabet-cli" "plain loop" "ratio"
measure "$work/lines" "$cli" revcomp; c=$cpu; cp=$peak
measure "$work/lines" "$loops" revcomp
row "revcomp 10^6 lines" "$c" "$cp" "$cpu" "$peak"

measure "$work/line" "$cli" revcomp; c=$cpu; cp=$peak
measure "$work/line" "$loops" revcomp
row "revcomp one 200 MB line" "$c" "$cp" "$cpu" "$peak"
echo "  peak memory / input: quillabet-cli $(ratio "$((cp * 1024))" 200000000)," \
  "plain loop $(ratio "$((peak * 1024))" 200000000)"

measure "$work/fasta" "$cli" translate; c=$cpu; cp=$peak
measure "$work/fasta" "$loops" translate
row "translate 10 Mbp" "$c" "$cp" "$cpu" "$peak"
if command -v transeq >/dev/null; then
  t=$c
  measure "$work/fasta" transeq -auto -sequence stdin -outseq stdout
  echo "  EMBOSS transeq (one frame): $cpu s, $(mib "$peak") MiB; quillabet-cli / transeq" \
    "$(ratio "$t" "$cpu")x"
else
  echo "  EMBOSS transeq is not installed (apt-get install emboss): no side-by-side figure"
fi

for n in 40 200; do
  count=$((n == 40 ? 400 : 40))
  primer=$(printf "N%.0s" $(seq "$n"))
  for _ in $(seq "$count"); do echo "$primer"; done >"$work/n$n"
  measure "$work/n$n" "$cli" extremes
  per=$(awk -v t="$cpu" -v c="$count" 'BEGIN { printf "%.3f", t * 1000 / c }')
  loop=$("$loops" extremes "$primer" "$count" | cut -d' ' -f1)
  printf '%-28s %8s ms per primer | %8s ms per pair of calls | %5sx\n' \
    "extremes N$n (both ways)" "$per" "$loop" "$(ratio "$per" "$loop")"
done

echo "revcomp peak memory by input lines (20 letters each):"
for lines in 100000 500000 1000000 2000000; do
  "$loops" lines "$lines" 20 >"$work/many"
  measure "$work/many" "$cli" revcomp
  printf '  %8d lines %6s MiB\n' "$lines" "$(mib "$peak")"
done
