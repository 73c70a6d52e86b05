#!/usr/bin/env python3
"""Writes coverage_targets.fa: the worked example of the target coverage
window, for the primer pair GAYTTYAARATHGG / TGRTTNGCYTCRAA. Each record is
named after what it shows; the random filler is seeded, so the file is the
same on every run."""
import random

rng = random.Random(22)
FORWARD_MEMBER = "GACTTCAAGATAGG"  # a member of GAYTTYAARATHGG
REVERSE_MEMBER = "TGATTAGCCTCAAA"  # a member of TGRTTNGCYTCRAA


def filler(n):
    return "".join(rng.choice("ACGT") for _ in range(n))


def revcomp(s):
    return s[::-1].translate(str.maketrans("ACGTRYKMSWBDHVN", "TGCAYRMKSWVHDBN"))


def mutate(site, position_from_3prime):
    i = len(site) - position_from_3prime
    other = {"A": "C", "C": "G", "G": "T", "T": "A"}[site[i]]
    return site[:i] + other + site[i + 1:]


def amplicon(f=FORWARD_MEMBER, r=REVERSE_MEMBER, inner=120):
    return f + filler(inner) + revcomp(r)


records = [
    ("exact", filler(40) + amplicon() + filler(40)),
    ("forward_mismatch_10", filler(25) + amplicon(f=mutate(FORWARD_MEMBER, 10)) + filler(30)),
    ("minus_strand", filler(30) + revcomp(amplicon(inner=150)) + filler(20)),
    ("reverse_mismatches_5_8", filler(10) + amplicon(r=mutate(mutate(REVERSE_MEMBER, 5), 8)) + filler(10)),
    ("degenerate_target", filler(20) + amplicon(f="GAYTTCAAGATAGG") + filler(20)),
    ("no_reverse_site", filler(30) + FORWARD_MEMBER + filler(200)),
    ("three_prime_mismatch", filler(30) + amplicon(f=mutate(FORWARD_MEMBER, 1)) + filler(30)),
    ("n_run", filler(30) + FORWARD_MEMBER + filler(120) + "N" * 14 + filler(30)),
    ("bad_letter", filler(20) + amplicon()[:50] + "J" + filler(40)),
    ("long_product", filler(10) + amplicon(inner=3400) + filler(10)),
]

with open(__file__.rsplit("/", 1)[0] + "/coverage_targets.fa", "w") as out:
    for name, seq in records:
        out.write(f">{name} worked example\n")
        for i in range(0, len(seq), 70):
            out.write(seq[i:i + 70].lower() if name == "exact" else seq[i:i + 70])
            out.write("\n")
