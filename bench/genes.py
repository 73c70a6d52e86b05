#!/usr/bin/env python3
"""A gene family of real length and realistic diversity, made deterministically,
for scripts/bench_coverage.sh: genes of about 1,450 bases evolved from one
ancestor along a two-level tree (clade roots about 10 % from the ancestor, members
about 2 % from their clade's root), with substitutions (transitions twice as
likely as transversions) and short insertions and deletions. Two regions of the
ancestor, where the primers bind, evolve ten times slower, as the conserved
regions of a real family do; the primers are the degenerate consensus of the
clade roots there (the codes of the bases seen at each position), so that most
genes bind with a few mismatches and some do not bind at all.

    genes.py OUT.fa PRIMERS [GENES]   (GENES: 5000)

PRIMERS gets one line "family FORWARD REVERSE".
"""
import random
import sys

out_path, primers_path = sys.argv[1], sys.argv[2]
genes = int(sys.argv[3]) if len(sys.argv) > 3 else 5000
rng = random.Random(31)
LENGTH, PRIMER = 1450, 20
FORWARD_AT, REVERSE_AT = 180, 1180  # the primers' sites on the ancestor
TRANSITION = {"A": "G", "G": "A", "C": "T", "T": "C"}
CODES = {frozenset(v): k for k, v in {"A": "A", "C": "C", "G": "G", "T": "T", "R": "AG",
         "Y": "CT", "K": "GT", "M": "AC", "S": "CG", "W": "AT", "B": "CGT", "D": "AGT",
         "H": "ACT", "V": "ACG", "N": "ACGT"}.items()}


def mutate(seq, slow, rate):
    """seq and slow (per base: in a conserved region) after `rate` substitutions
    per base outside the conserved regions, with an indel for every 12."""
    seq, slow = list(seq), list(slow)
    for i in range(len(seq)):
        if rng.random() < rate / (10 if slow[i] else 1):
            b = seq[i]
            seq[i] = TRANSITION[b] if rng.random() < 2 / 3 else rng.choice(
                [c for c in "ACGT" if c not in (b, TRANSITION[b])])
    for _ in range(int(len(seq) * rate / 12)):
        i = rng.randrange(len(seq))
        if slow[i]:
            continue
        n = rng.choice([1, 1, 2, 3])
        if rng.random() < 0.5:
            del seq[i:i + n], slow[i:i + n]
        else:
            seq[i:i] = rng.choices("ACGT", k=n)
            slow[i:i] = [False] * n
    return seq, slow


ancestor = rng.choices("ACGT", weights=[26, 24, 26, 24], k=LENGTH)
slow = [FORWARD_AT <= i < FORWARD_AT + PRIMER or REVERSE_AT <= i < REVERSE_AT + PRIMER
        for i in range(LENGTH)]
clades = [mutate(ancestor, slow, 0.10) for _ in range(max(1, genes // 100))]


def site(seq, mask, which):
    """The bases of a conserved region (the first or the second)."""
    starts = [i for i in range(len(mask)) if mask[i] and (i == 0 or not mask[i - 1])]
    return "".join(seq[starts[which]:starts[which] + PRIMER])


def consensus(sites):
    return "".join(CODES[frozenset(col)] for col in zip(*sites))


forward = consensus([site(s, m, 0) for s, m in clades])
reverse_site = consensus([site(s, m, 1) for s, m in clades])
complement = {"A": "T", "C": "G", "G": "C", "T": "A", "R": "Y", "Y": "R", "K": "M", "M": "K",
              "S": "S", "W": "W", "B": "V", "V": "B", "D": "H", "H": "D", "N": "N"}
reverse = "".join(complement[c] for c in reversed(reverse_site))
with open(out_path, "w") as out:
    for g in range(genes):
        seq, mask = clades[g % len(clades)]
        seq, _ = mutate(seq, mask, 0.02)
        text = "".join(seq)
        out.write(f">gene{g} clade{g % len(clades)}\n")
        for j in range(0, len(text), 70):
            out.write(text[j:j + 70] + "\n")
with open(primers_path, "w") as p:
    p.write(f"family {forward} {reverse}\n")
