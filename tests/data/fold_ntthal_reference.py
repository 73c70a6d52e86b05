#!/usr/bin/env python3
"""Writes fold_ntthal_reference.tsv: the most stable duplex (modes ANY, END1,
END2) and hairpin of random plain primers as computed by primer3's ntthal
(Debian package primer3 2.6), an independent implementation of the same
nearest-neighbour model (SantaLucia & Hicks 2004).

Pairs are random, or carry a stretch of the other primer's reverse
complement (with an occasional mismatch) so that real dimers form; hairpin
primers carry a stem around a short loop. Conditions vary: monovalent and
divalent cations, dNTP and strand concentration; the temperature stays 37 C,
where ntthal also chooses its structures.

Columns: mode a b monovalent divalent dntp strand dG dH dS tm shape
(dG, dH in cal/mol as ntthal prints them; "none" when ntthal finds no
structure; shape is ntthal's hairpin line, empty for a duplex).

Run: python3 fold_ntthal_reference.py > fold_ntthal_reference.tsv
"""
import random
import re
import subprocess

COMPLEMENT = {"A": "T", "C": "G", "G": "C", "T": "A"}


def revcomp(s):
    return "".join(COMPLEMENT[c] for c in reversed(s))


def rand(rng, n):
    return "".join(rng.choice("ACGT") for _ in range(n))


def mutate(rng, s):
    s = list(s)
    if s and rng.random() < 0.5:
        k = rng.randrange(len(s))
        s[k] = rng.choice("ACGT")
    return "".join(s)


def primer_pair(rng):
    a = rand(rng, rng.randint(12, 30))
    if rng.random() < 0.3:
        return a, rand(rng, rng.randint(12, 30))
    k = rng.randint(4, min(12, len(a)))
    start = rng.randint(0, len(a) - k)
    site = mutate(rng, revcomp(a[start:start + k]))
    left, right = rng.randint(0, 10), rng.randint(0, 10)
    return a, rand(rng, left) + site + rand(rng, right)


def hairpin_primer(rng):
    if rng.random() < 0.2:
        return rand(rng, rng.randint(12, 30))
    stem = rand(rng, rng.randint(3, 9))
    loop = rand(rng, rng.randint(3, 8))
    return (rand(rng, rng.randint(0, 6)) + stem + loop + mutate(rng, revcomp(stem)) +
            rand(rng, rng.randint(0, 6)))


def ntthal(mode, a, b, mv, dv, dntp, d):
    args = ["ntthal", "-mv", repr(mv), "-dv", repr(dv), "-n", repr(dntp), "-d", repr(d),
            "-t", "37", "-a", mode, "-s1", a]
    if b:
        args += ["-s2", b]
    out = subprocess.run(args, capture_output=True, text=True).stdout
    m = re.search(r"dS = (\S+)\tdH = (\S+)\tdG = (\S+)\tt = (\S+)", out)
    if not m:
        return ["none"] * 4, ""
    shape = re.search(r"^SEQ\t(\S+)$", out, re.M) if mode == "HAIRPIN" else None
    ds, dh, dg, t = m.groups()
    return [dg, dh, ds, t], shape.group(1) if shape else ""


def main():
    rng = random.Random(20261213)
    print("mode\ta\tb\tmonovalent\tdivalent\tdntp\tstrand\tdG\tdH\tdS\ttm\tshape")
    for i in range(400):
        mv = 50.0 if i % 4 == 0 else round(rng.uniform(10, 200), 1)
        dv = 0.0 if i % 3 == 0 else round(rng.uniform(0, 5), 2)
        dntp = 0.0 if i % 5 == 0 else round(rng.uniform(0, 2), 2)
        d = 50.0 if i % 2 == 0 else round(rng.uniform(10, 2000), 1)
        if i % 4 == 3:
            mode, a, b = "HAIRPIN", hairpin_primer(rng), ""
        else:
            mode = ("ANY", "END1", "END2")[i % 4]
            a, b = primer_pair(rng)
        values, shape = ntthal(mode, a, b, mv, dv, dntp, d)
        print("\t".join([mode.lower(), a, b, repr(mv), repr(dv), repr(dntp), repr(d)] + values +
                        [shape]))


if __name__ == "__main__":
    main()
