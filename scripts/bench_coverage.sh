#!/usr/bin/env bash
# quillabet-cli coverage: its own ratios, and side by side with EMBOSS
# primersearch and seqkit amplicon.
#
# Inputs, made deterministically: QUILLABET_BENCH_TARGETS (100,000) synthetic
# 1.5 kb targets with one degenerate 20-mer pair, half of them holding one of
# QUILLABET_SITE_VARIANTS (200) variants of each primer's site (members of the
# primer, some with mismatches) facing each other, the rest random; the same
# file gzip-compressed as one member, as members of 1 MB of text (as pigz and
# `cat a.gz b.gz` make) and as bgzip's blocks; and a gene family of real
# length and realistic diversity with its degenerate consensus pair
# (bench/genes.py).
#
# The ratios, each measured in this one run:
#   - gzip: CPU of each .gz over the plain file, and wall time of the .gz over
#     the plain file on two cores (`taskset`), --threads 1 (the inflating
#     thread takes the other core);
#   - threads: CPU of --threads N over --threads 1, and wall time of --threads
#     N on N cores (`taskset`), for N = 1, 2 and all cores;
#   - the scan: coverage --mismatches 2 and 0 over a minimal loop that only
#     reads FASTA into base masks (bench/plain/fasta_masks.cpp).
# Side by side: coverage --mismatches 2 against primersearch -mismatchpercent
# 10 (two mismatches in a 20-mer; it has no 3' rule) and coverage
# --mismatches 0 against seqkit amplicon -m 0, where their rules agree (seqkit
# takes degenerate primers only without mismatches; it also counts products
# whose two sites overlap, which coverage does not), every tool on one thread.
# primersearch runs on QUILLABET_PRIMERSEARCH_TARGETS synthetic targets (10000;
# "all" for all) and its time is scaled to all of them.
#
# The machine may be shared: every command runs once per round, the rounds
# interleaved (QUILLABET_BENCH_RUNS, 5), and the figures are medians. Times are
# CPU seconds (user + system) unless said. QUILLABET_BENCH_WORK names a folder
# that keeps the inputs between runs. Needs python3, gzip, taskset, g++,
# emboss and seqkit (Debian packages).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUILLABET_BUILD_DIR:-$root/build}"
runs="${QUILLABET_BENCH_RUNS:-5}"
subset="${QUILLABET_PRIMERSEARCH_TARGETS:-10000}"
variants="${QUILLABET_SITE_VARIANTS:-200}"
targets="${QUILLABET_BENCH_TARGETS:-100000}"
for tool in primersearch seqkit python3 gzip taskset g++; do
  command -v "$tool" >/dev/null || { echo "bench_coverage.sh: needs $tool" >&2; exit 1; }
done
if [ -n "${QUILLABET_BENCH_WORK:-}" ]; then
  work="$QUILLABET_BENCH_WORK"
  mkdir -p "$work"
else
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
fi
cmake --build "$build" --target quillabet-cli >/dev/null
cli="$build/cli/quillabet-cli"
g++ -O2 -std=c++20 "$root/bench/plain/fasta_masks.cpp" -o "$work/fasta_masks"
forward=GAYTTYAARATHGGNGARAT
reverse=GGCATYTCNCCDATYTTRAA
cores=$(nproc)

synthetic="$work/targets-$targets-$variants.fa"
if [ ! -s "$synthetic" ]; then
  python3 - "$synthetic.part" "$targets" "$variants" <<'PY'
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
  mv "$synthetic.part" "$synthetic"
fi
# The compressed forms, made once: gzip's default level, one member; members
# of 1 MB of text; bgzip's blocks (65,280 bytes of text each, the "BC" field,
# the empty last block).
[ -s "$synthetic.gz" ] || { gzip -c "$synthetic" >"$synthetic.gz.part" && mv "$synthetic.gz.part" "$synthetic.gz"; }
if [ ! -s "$synthetic.bgzf.gz" ]; then
  python3 - "$synthetic" "$synthetic.members.gz" "$synthetic.bgzf.gz" <<'PY'
import struct, sys, zlib
source, members_path, bgzf_path = sys.argv[1:4]
def member(text, bgzf):
    z = zlib.compressobj(6, zlib.DEFLATED, -15)
    data = z.compress(text) + z.flush()
    if bgzf:
        header = b"\x1f\x8b\x08\x04\0\0\0\0\0\xff" + struct.pack("<H2sHH", 6, b"BC", 2,
                                                                  18 + len(data) + 8 - 1)
    else:
        header = b"\x1f\x8b\x08\0\0\0\0\0\0\x03"
    return header + data + struct.pack("<II", zlib.crc32(text), len(text) & 0xffffffff)
with open(source, "rb") as f:
    text = f.read()
with open(members_path, "wb") as out:
    for at in range(0, len(text), 1 << 20):
        out.write(member(text[at:at + (1 << 20)], False))
with open(bgzf_path + ".part", "wb") as out:
    for at in range(0, len(text), 65280):
        out.write(member(text[at:at + 65280], True))
    out.write(member(b"", True))
PY
  mv "$synthetic.bgzf.gz.part" "$synthetic.bgzf.gz"
fi
genes="$work/genes.fa"
[ -s "$genes" ] || python3 "$root/bench/genes.py" "$genes" "$work/genes.pairs"
read -r _ gforward greverse <"$work/genes.pairs"
lines=$(( (1500 + 69) / 70 + 1 ))
if [ "$subset" = all ] || [ "$subset" -ge "$targets" ]; then subset=$targets; fi
head -n $(( subset * lines )) "$synthetic" >"$work/subset.fa"
printf '%s %s %s\n' pair "$forward" "$reverse" >"$work/primers"
printf '%s %s %s\n' family "$gforward" "$greverse" >"$work/genes.primers"

# The commands, one a line: NAME, then the command. Each round runs every
# command once, in this order; the last round's output is kept as $work/out.NAME.
pair=(coverage --forward "$forward" --reverse "$reverse")
gpair=(coverage --forward "$gforward" --reverse "$greverse")
all="0-$((cores - 1))"
{
  echo "plain" taskset -c 0,1 "$cli" "${pair[@]}" --threads 1 "$synthetic"
  echo "gzip" taskset -c 0,1 "$cli" "${pair[@]}" --threads 1 "$synthetic.gz"
  echo "members" taskset -c 0,1 "$cli" "${pair[@]}" --threads 1 "$synthetic.members.gz"
  echo "bgzip" taskset -c 0,1 "$cli" "${pair[@]}" --threads 1 "$synthetic.bgzf.gz"
  echo "floor" "$work/fasta_masks" "$synthetic"
  echo "k0" "$cli" "${pair[@]}" --mismatches 0 --threads 1 "$synthetic"
  echo "t1" taskset -c 0 "$cli" "${pair[@]}" --threads 1 "$synthetic"
  echo "t2" taskset -c 0,1 "$cli" "${pair[@]}" --threads 2 "$synthetic"
  [ "$cores" -gt 2 ] && echo "tall" taskset -c "$all" "$cli" "${pair[@]}" --threads "$cores" "$synthetic"
  echo "primersearch" primersearch -seqall "$work/subset.fa" -infile "$work/primers" \
    -mismatchpercent 10 -outfile /dev/stdout
  echo "seqkit" seqkit amplicon -j 1 -m 0 -F "$forward" -R "$reverse" --bed "$synthetic"
  echo "genes2" "$cli" "${gpair[@]}" --threads 1 "$genes"
  echo "genes0" "$cli" "${gpair[@]}" --mismatches 0 --threads 1 "$genes"
  echo "genesps" primersearch -seqall "$genes" -infile "$work/genes.primers" -mismatchpercent 10 \
    -outfile /dev/stdout
  echo "genessk" seqkit amplicon -j 1 -m 0 -F "$gforward" -R "$greverse" --bed "$genes"
} >"$work/commands"

# NAME CPU WALL per command: medians of the rounds.
python3 - "$runs" "$work" >"$work/figures" <<'PY'
import resource, statistics, subprocess, sys, time
runs, work = int(sys.argv[1]), sys.argv[2]
with open(f"{work}/commands") as f:
    commands = [line.split() for line in f if line.strip()]
cpu = {c[0]: [] for c in commands}
wall = {c[0]: [] for c in commands}
for _ in range(runs):
    for name, *command in commands:
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.monotonic()
        with open(f"{work}/out.{name}", "wb") as sink:
            subprocess.run(command, stdout=sink, stderr=subprocess.DEVNULL, check=True)
        wall[name].append(time.monotonic() - start)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpu[name].append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
for name, *_ in commands:
    print(name, f"{statistics.median(cpu[name]):.4f}", f"{statistics.median(wall[name]):.4f}")
PY
cpu() { awk -v n="$1" '$1 == n { print $2 }' "$work/figures"; }
wall() { awk -v n="$1" '$1 == n { print $3 }' "$work/figures"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
amplified() { awk -F'\t' '$3 == "amplified"' "$work/out.$1" | wc -l; }
for name in plain gzip members bgzip t1 t2 k0; do
  cmp -s "$work/out.plain" "$work/out.$name" || [ "$name" = k0 ] ||
    { echo "bench_coverage.sh: $name gives other lines than the plain file" >&2; exit 1; }
done

printf '%s targets of 1.5 kb, %s site variants, primers %s %s; %s cores; medians of %s rounds\n' \
  "$targets" "$variants" "$forward" "$reverse" "$cores" "$runs"
echo
echo "gzip (--threads 1 on two cores; CPU seconds, and over the plain file):"
printf '  %-34s %8s s CPU %8s s wall\n' "plain file" "$(cpu plain)" "$(wall plain)"
for name in gzip members bgzip; do
  case $name in gzip) label="gzip, one member";; members) label="gzip, members of 1 MB";;
    bgzip) label="bgzip";; esac
  printf '  %-34s %8s s CPU %8s s wall   CPU %sx, wall %sx the plain file\n' "$label" \
    "$(cpu $name)" "$(wall $name)" "$(ratio "$(cpu $name)" "$(cpu plain)")" \
    "$(ratio "$(wall $name)" "$(wall plain)")"
done
echo
echo "threads (--threads N on N cores):"
printf '  %-34s %8s s CPU %8s s wall\n' "--threads 1, 1 core" "$(cpu t1)" "$(wall t1)"
for name in t2 tall; do
  [ -n "$(cpu $name)" ] || continue
  n=$([ $name = t2 ] && echo 2 || echo "$cores")
  printf '  %-34s %8s s CPU %8s s wall   CPU %sx, wall %sx --threads 1\n' \
    "--threads $n, $n cores" "$(cpu $name)" "$(wall $name)" "$(ratio "$(cpu $name)" "$(cpu t1)")" \
    "$(ratio "$(wall $name)" "$(wall t1)")"
done
echo
echo "the scan against a loop that only reads FASTA into base masks ($(cpu floor) s):"
echo "  coverage --mismatches 2: $(cpu plain) s, $(ratio "$(cpu plain)" "$(cpu floor)")x the loop"
echo "  coverage --mismatches 0: $(cpu k0) s, $(ratio "$(cpu k0)" "$(cpu floor)")x the loop"
echo
ps=$(awk -v s="$(cpu primersearch)" -v a="$subset" -v n="$targets" 'BEGIN { printf "%.3f", s * n / a }')
psAmplified=$(grep -o 'Sequence: [^ ]*' "$work/out.primersearch" | sort -u | wc -l)
gpsAmplified=$(grep -o 'Sequence: [^ ]*' "$work/out.genesps" | sort -u | wc -l)
row() { printf '  %-46s %9s s %10s\n' "$1" "$2" "$3"; }
echo "side by side, one thread each (CPU seconds, targets amplified):"
echo " synthetic, $targets targets:"
row "quillabet-cli coverage --mismatches 2" "$(cpu plain)" "$(amplified plain)"
label="primersearch -mismatchpercent 10"
[ "$subset" -lt "$targets" ] && label="$label (x$(ratio "$targets" "$subset") of $subset)"
row "$label" "$ps" "$psAmplified of $subset"
row "quillabet-cli coverage --mismatches 0" "$(cpu k0)" "$(amplified k0)"
row "seqkit amplicon -m 0" "$(cpu seqkit)" "$(cut -f1 "$work/out.seqkit" | sort -u | wc -l)"
echo "  coverage --mismatches 2 is $(ratio "$ps" "$(cpu plain)")x as fast as primersearch," \
  "--mismatches 0 $(ratio "$(cpu seqkit)" "$(cpu k0)")x as fast as seqkit amplicon"
echo " genes, $(grep -c '>' "$genes") of about 1.45 kb, pair $gforward $greverse:"
row "quillabet-cli coverage --mismatches 2" "$(cpu genes2)" "$(amplified genes2)"
row "primersearch -mismatchpercent 10" "$(cpu genesps)" "$gpsAmplified"
row "quillabet-cli coverage --mismatches 0" "$(cpu genes0)" "$(amplified genes0)"
row "seqkit amplicon -m 0" "$(cpu genessk)" "$(cut -f1 "$work/out.genessk" | sort -u | wc -l)"
echo "  coverage --mismatches 2 is $(ratio "$(cpu genesps)" "$(cpu genes2)")x as fast as" \
  "primersearch, --mismatches 0 $(ratio "$(cpu genessk)" "$(cpu genes0)")x as fast as seqkit amplicon"
