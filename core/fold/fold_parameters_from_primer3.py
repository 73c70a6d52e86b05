#!/usr/bin/env python3
"""Writes core/fold/fold_parameters.cpp from the thermodynamic parameter
files that Debian's primer3 package installs (/etc/primer3_config): the
SantaLucia & Hicks (2004) nearest-neighbour set with mismatches, dangling
ends, terminal mismatches, loop initiations and tri-/tetraloop bonuses.

Each 4-D table file lists one value a line, the four bases running
A C G T with the last index fastest; the dangle file holds the 3' table
(pair base, dangling base, partner base; partner fastest after pair base)
then the 5' table. "inf" marks an impossible combination.

Run from the top of the source tree:
    python3 core/fold/fold_parameters_from_primer3.py > core/fold/fold_parameters.cpp
"""
import sys

DIR = sys.argv[1] if len(sys.argv) > 1 else "/etc/primer3_config"


def values(name):
    with open(f"{DIR}/{name}") as f:
        return [v.strip() for v in f if v.strip()]


def num(v):
    return "kInf" if v == "inf" else repr(float(v))


def table4(name, file):
    vals = values(file)
    assert len(vals) == 256, file
    print(f"const double {name}[4][4][4][4] = {{")
    for a in range(4):
        print("  {")
        for b in range(4):
            rows = []
            for c in range(4):
                k = ((a * 4 + b) * 4 + c) * 4
                rows.append("{" + ", ".join(num(v) for v in vals[k:k + 4]) + "}")
            print("    {" + ", ".join(rows) + "},")
        print("  },")
    print("};")


def dangles(name3, name5, file):
    vals = values(file)
    assert len(vals) == 128, file
    # The 3' part is read with the pair base, then the partner, then the
    # dangling base; stored as [pair][dangling][partner].
    d3 = [[[None] * 4 for _ in range(4)] for _ in range(4)]
    k = 0
    for i in range(4):
        for j in range(4):
            for d in range(4):
                d3[i][d][j] = vals[k]
                k += 1
    d5 = [[[None] * 4 for _ in range(4)] for _ in range(4)]
    for i in range(4):
        for j in range(4):
            for d in range(4):
                d5[i][j][d] = vals[k]
                k += 1
    for name, t in ((name3, d3), (name5, d5)):
        print(f"const double {name}[4][4][4] = {{")
        for a in range(4):
            print("  {" + ", ".join("{" + ", ".join(num(v) for v in t[a][b]) + "}"
                                    for b in range(4)) + "},")
        print("};")


def loops(prefix, file):
    rows = [v.split() for v in values(file)]
    assert len(rows) == 30
    for col, kind in ((1, "Interior"), (2, "Bulge"), (3, "Hairpin")):
        print(f"const double {prefix}{kind}[30] = {{" +
              ", ".join(num(r[col]) for r in rows) + "};")


def special(name, file_h, file_s):
    # One row per loop with both values, sorted for a binary search.
    h = dict(v.split() for v in values(file_h))
    s = dict(v.split() for v in values(file_s))
    assert h.keys() == s.keys(), file_h
    print(f"const SpecialLoop {name}[] = {{")
    for seq in sorted(h):
        print(f'  {{"{seq}", {num(h[seq])}, {num(s[seq])}}},')
    print("};")
    print(f"const std::size_t {name[:-1]}Count = {len(h)};")


print("""// Generated from the parameter files of primer3 2.6 (Debian package
// primer3) by the command
//     python3 core/fold/fold_parameters_from_primer3.py > core/fold/fold_parameters.cpp
// SantaLucia J Jr, Hicks D (2004) The thermodynamics of DNA structural
// motifs. Annu Rev Biophys Biomol Struct 33:415-440. Enthalpies in cal/mol,
// entropies in cal/(mol K); kInf marks an impossible combination. Base order
// A C G T.
#include "core/fold/fold_parameters.h"

// Tables laid out like their sources.
// clang-format off

namespace quillabet::fold {
""")
table4("kStackH", "stack.dh"); table4("kStackS", "stack.ds")
table4("kMismatchH", "stackmm.dh"); table4("kMismatchS", "stackmm.ds")
table4("kInteriorMismatchH", "tstack.dh"); table4("kInteriorMismatchS", "tstack_tm_inf.ds")
table4("kTerminalMismatchH", "tstack2.dh"); table4("kTerminalMismatchS", "tstack2.ds")
dangles("kDangle3H", "kDangle5H", "dangle.dh"); dangles("kDangle3S", "kDangle5S", "dangle.ds")
loops("kLoopH", "loops.dh"); loops("kLoopS", "loops.ds")
special("kTriloops", "triloop.dh", "triloop.ds")
special("kTetraloops", "tetraloop.dh", "tetraloop.ds")
print("\n// clang-format on\n\n}  // namespace quillabet::fold")
