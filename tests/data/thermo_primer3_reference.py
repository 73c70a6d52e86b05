#!/usr/bin/env python3
"""Writes thermo_primer3_reference.tsv: melting temperatures of random plain
oligonucleotides computed by primer3's oligotm (Debian package primer3), an
independent implementation of the SantaLucia (1998) unified parameters.

oligotm -tp 1 counts the G/C initiation dH of +0.1 (our "include erroneous"
setting) and the symmetry term, and converts divalent cations like we do.
Its two equations map onto ours:
  -sc 1: dS + 0.368 (N - 1) ln(Na) and R ln(DNA / 4) (R ln(DNA) when self-
         complementary): our "SantaLucia" equation in hybridisation.
  -sc 0: R ln(DNA / 4), self-complementary or not, and + 16.6 log10(Na): our
         "Rychlik" equation in hybridisation of a non-self-complementary
         oligo, except that our salt term is 16.6 log10(Na / (1 + 0.7
         Na)); the test subtracts 16.6 log10(1 + 0.7 Na).
The PCR model and self-complementary oligos (no division by 4) are reached
by passing 4 times the primer concentration where oligotm divides by 4, and
the "Original" equation (concentration as a mole fraction) by dividing it by
55.6. The column oligotm_d holds what was passed.

Run: python3 thermo_primer3_reference.py > thermo_primer3_reference.tsv
"""
import random
import subprocess

COMPLEMENT = {"A": "T", "C": "G", "G": "C", "T": "A"}


def revcomp(s):
    return "".join(COMPLEMENT[c] for c in reversed(s))


def main():
    rng = random.Random(20261212)
    print("sequence\tmethod\tapplication\tmonovalent\tdivalent\tdntp\tprimer\t"
          "oligotm_sc\toligotm_d\toligotm_tm")
    for i in range(160):
        n = rng.randint(2, 36)
        if i % 5 == 0 and n >= 4:  # self-complementary
            half = "".join(rng.choice("ACGT") for _ in range(n // 2))
            seq = half + revcomp(half)
        else:
            seq = "".join(rng.choice("ACGT") for _ in range(n))
        method = ("original", "rychlik", "santalucia")[i % 3]
        application = ("pcr", "hybridization")[(i // 3) % 2]
        mono = round(rng.uniform(5, 300), 1)
        div = 0.0 if i % 7 == 0 else round(rng.uniform(0, 6), 2)
        dntp = round(rng.uniform(0, 3), 2)
        primer = round(rng.uniform(1, 5000), 1)
        selfcomp = seq == revcomp(seq)
        sc = 1 if method == "santalucia" else 0
        # oligotm divides by 4, except -sc 1 for a self-complementary oligo;
        # we divide by x = 1 (PCR or self-complementary) or 4.
        x = 1 if application == "pcr" or selfcomp else 4
        d = primer * (1 if sc == 1 and selfcomp else 4) / x
        if method == "original":
            d /= 55.6
        out = subprocess.run(
            ["oligotm", "-tp", "1", "-sc", str(sc), "-mv", repr(mono), "-dv", repr(div),
             "-n", repr(dntp), "-d", repr(d), seq],
            check=True, capture_output=True, text=True).stdout.strip()
        print(f"{seq}\t{method}\t{application}\t{mono}\t{div}\t{dntp}\t{primer}\t"
              f"{sc}\t{d!r}\t{out}")


if __name__ == "__main__":
    main()
