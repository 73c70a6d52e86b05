#!/usr/bin/env python3
"""Makes the EMBOSS primersearch reference of target coverage.

Writes, beside this script: primersearch.fa (random targets with planted,
mutated sites of three 20-mer primer pairs on either strand), primersearch.pairs
(the pairs in primersearch's own primer-file format) and primersearch.tsv, one
line per amplimer that primersearch reports at -mismatchpercent 10 (two
mismatches for a 20-mer):
PAIR TARGET START LENGTH STRAND F_MM R_MM, START 1-based on the target as
given, STRAND + when the forward primer reads on the target as given.
Needs the Debian package emboss. Run: python3 primersearch_reference.py
"""
import os
import random
import re
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
COMPLEMENT = str.maketrans("ACGTRYKMSWBDHVN", "TGCAYRMKSWVHDBN")
PAIRS = [
    ("plain", "GACGTTACCGGATCAGTTCA", "TTGCAGCATGCCTAGAGCAT"),
    ("degenerate", "GAYGTNACCGGRTCAGTTCA", "TTGCARCATGCCTASAGCAT"),
    ("third", "CCTAGGTCAATCGGACTTGA", "AGGCTTACGGATCWGTACCA"),
]


def revcomp(s):
    return s.translate(COMPLEMENT)[::-1]


def member(rng, primer, mutations):
    bases = {"A": "A", "C": "C", "G": "G", "T": "T", "R": "AG", "Y": "CT", "K": "GT",
             "M": "AC", "S": "CG", "W": "AT", "B": "CGT", "D": "AGT", "H": "ACT",
             "V": "ACG", "N": "ACGT"}
    m = [rng.choice(bases[c]) for c in primer]
    for p in rng.sample([i for i, c in enumerate(primer) if c != "N"], mutations):
        m[p] = rng.choice([b for b in "ACGT" if b not in bases[primer[p]]])
    return "".join(m)


def targets(rng):
    out = []
    for i in range(60):
        name, f, r = rng.choice(PAIRS)
        seq = [rng.choice("ACGT") for _ in range(rng.randint(800, 2000))]
        for _ in range(rng.randint(0, 3)):
            # A forward site and a reverse site facing it, or only one of them.
            a = rng.randint(0, len(seq) - 640)
            b = a + rng.randint(30, 600)
            if rng.random() < 0.8:
                seq[a:a + 20] = member(rng, f, rng.choice([0, 0, 1, 2, 3]))
            if rng.random() < 0.8:
                seq[b:b + 20] = revcomp(member(rng, r, rng.choice([0, 0, 1, 2, 3])))
        text = "".join(seq)
        if rng.random() < 0.5:
            text = revcomp(text)
        # A few degenerate letters, as assembled targets hold.
        text = list(text)
        for _ in range(rng.randint(0, 3)):
            text[rng.randrange(len(text))] = rng.choice("RYKMSW")
        out.append((f"target{i:02d}", "".join(text)))
    return out


def parse(report, pairs):
    rows = []
    pair = target = None
    hits = []
    for line in report.splitlines():
        line = line.strip()
        if line.startswith("Primer name"):
            pair = line.split()[2]
        elif line.startswith("Sequence:"):
            target = line.split()[1]
            hits = []
        elif " hits " in line:
            m = re.match(r"(\S+) hits (forward|reverse) strand at \[?(\d+)\]? with (\d+) mismatches",
                         line)
            shown = re.sub(r"\[[A-Z]+\]|\?", ".", m.group(1))
            f, r = pairs[pair]
            which = "F" if re.fullmatch(shown, f) else "R"
            assert re.fullmatch(shown, f) is None or re.fullmatch(shown, r) is None
            hits.append((which, m.group(2), int(m.group(3)), int(m.group(4))))
        elif line.startswith("Amplimer length"):
            length = int(line.split()[2])
            given = [h for h in hits if h[1] == "forward"][0]
            mm = {h[0]: h[3] for h in hits}
            strand = "+" if given[0] == "F" else "-"
            rows.append((pair, target, given[2], length, strand, mm["F"], mm["R"]))
    return rows


def main():
    rng = random.Random(20261213)
    records = targets(rng)
    fasta = os.path.join(HERE, "primersearch.fa")
    with open(fasta, "w") as f:
        for name, seq in records:
            f.write(f">{name}\n")
            for i in range(0, len(seq), 70):
                f.write(seq[i:i + 70] + "\n")
    primers = os.path.join(HERE, "primersearch.pairs")
    with open(primers, "w") as f:
        for name, fw, rv in PAIRS:
            f.write(f"{name}\t{fw}\t{rv}\n")
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "report")
        subprocess.run(["primersearch", "-seqall", fasta, "-infile", primers,
                        "-mismatchpercent", "10", "-outfile", out], check=True,
                       capture_output=True)
        report = open(out).read()
    rows = parse(report, {n: (f, r) for n, f, r in PAIRS})
    with open(os.path.join(HERE, "primersearch.tsv"), "w") as f:
        for row in sorted(rows):
            f.write("\t".join(map(str, row)) + "\n")
    print(f"{len(rows)} amplimers")


if __name__ == "__main__":
    main()
