#!/usr/bin/env python3
"""Writes the small target files of the command-line tests, beside this script:
small.fa (four records), small.fq (the same records as FASTQ, sequence and
quality over several lines, a quality line starting with '@', lower case and U
in one record) and small.fa.gz (small.fa as two concatenated gzip members).
The primers: forward GAYTTYAARATHGGNGA, reverse GGCATYTCNCCDATYTT."""
import gzip
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
COMPLEMENT = str.maketrans("ACGT", "TGCA")


def revcomp(s):
    return s.translate(COMPLEMENT)[::-1]


def main():
    rng = random.Random(7)
    def background(n):
        return "".join(rng.choice("ACGT") for _ in range(n))
    f = "GACTTCAAGATCGGCGA"          # a member of the forward primer
    r = revcomp("GGCATCTCGCCGATCTT")  # a member of the reverse primer, as on the target
    records = [
        ("exact", background(40) + f + background(200) + r + background(30)),
        ("minus", revcomp(background(25) + f[:3] + "A" + f[4:] + background(120) + r + background(12))),
        ("forward_only", background(60) + f + background(80)),
        ("rna", (background(30) + f + background(90) + r + background(5)).lower().replace("t", "u")),
    ]
    fasta = "".join(f">{n} a description\n" + "\n".join(s[i:i + 60] for i in range(0, len(s), 60)) + "\n"
                    for n, s in records)
    with open(os.path.join(HERE, "small.fa"), "w") as out:
        out.write(fasta)
    with open(os.path.join(HERE, "small.fq"), "w") as out:
        for n, s in records:
            quality = "@" + "I" * (len(s) - 1)
            out.write(f"@{n}\n" + "\n".join(s[i:i + 50] for i in range(0, len(s), 50)) + "\n+\n")
            out.write("\n".join(quality[i:i + 50] for i in range(0, len(quality), 50)) + "\n")
    half = fasta.index(">forward_only")
    with open(os.path.join(HERE, "small.fa.gz"), "wb") as out:
        out.write(gzip.compress(fasta[:half].encode(), mtime=0))
        out.write(gzip.compress(fasta[half:].encode(), mtime=0))


if __name__ == "__main__":
    main()
