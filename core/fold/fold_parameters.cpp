// Generated from the parameter files of primer3 2.6 (Debian package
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

// Stacking enthalpy of two adjacent Watson–Crick pairs, read by Stack(a1, a2, b1, b2) through
// Table4: index 0 pairs with index 2, and index 1 with index 3. Only cells with c = 3 - a and d =
// 3 - b hold a value. Every other cell is kInf, so Table4 returns kImpossible and Scorer::G gives
// kInf for it. Each stack is stored under both readings: [0][0][3][3] and [3][3][0][0] are both
// -7900. Walking a helix from either end therefore gives the same energy.
const double kStackH[4][4][4][4] = {
  {
    {{kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, -7900.0}},
    {{kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, -8400.0, kInf}},
    {{kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, -7800.0, kInf, kInf}},
    {{kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {-7200.0, kInf, kInf, kInf}},
  },
  {
    {{kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, -8500.0}, {kInf, kInf, kInf, kInf}},
    {{kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, -8000.0, kInf}, {kInf, kInf, kInf, kInf}},
    {{kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, -10600.0, kInf, kInf}, {kInf, kInf, kInf, kInf}},
    {{kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {-7800.0, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}},
  },
  {
    {{kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, -8200.0}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}},
    {{kInf, kInf, kInf, kInf}, {kInf, kInf, -9800.0, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}},
    {{kInf, kInf, kInf, kInf}, {kInf, -8000.0, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}},
    {{kInf, kInf, kInf, kInf}, {-8400.0, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}},
  },
  {
    {{kInf, kInf, kInf, -7200.0}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}},
    {{kInf, kInf, -8200.0, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}},
    {{kInf, -8500.0, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}},
    {{-7900.0, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}},
  },
};
// Entropies matching kStackH; they are finite in the same cells. Scorer fills stackG[o][n] from
// cell [o][n][3-o][3-n]. For A then A over T, T, h = -7900 and s = -22.2, so at 310.15 K (37 C) G
// = -7900 + 310.15 × 22.2 ≈ -1015 cal/mol. RelaxFromNeighbours adds this stack, plus the salt
// entropy per pair, for every stacked extension of a helix.
const double kStackS[4][4][4][4] = {
  {
    {{kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, -22.2}},
    {{kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, -22.4, kInf}},
    {{kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, -21.0, kInf, kInf}},
    {{kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {-20.4, kInf, kInf, kInf}},
  },
  {
    {{kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, -22.7}, {kInf, kInf, kInf, kInf}},
    {{kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, -19.9, kInf}, {kInf, kInf, kInf, kInf}},
    {{kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, -27.2, kInf, kInf}, {kInf, kInf, kInf, kInf}},
    {{kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {-21.0, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}},
  },
  {
    {{kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, -22.2}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}},
    {{kInf, kInf, kInf, kInf}, {kInf, kInf, -24.4, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}},
    {{kInf, kInf, kInf, kInf}, {kInf, -19.9, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}},
    {{kInf, kInf, kInf, kInf}, {-22.4, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}},
  },
  {
    {{kInf, kInf, kInf, -21.3}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}},
    {{kInf, kInf, -22.2, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}},
    {{kInf, -22.7, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}},
    {{-22.2, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}},
  },
};
// Enthalpies read through Table4 with the same index layout as kStackH. Here kInf falls on the
// Watson–Crick stack cells, for example [0][0][3][3], [1][0][2][3] and [2][2][1][1]. Values are
// given where a pair is not Watson–Crick. Entries may be positive. For example, [0][0][0][3] is h
// = 4700 with s = 12.9, which gives G = 4700 - 310.15 × 12.9 ≈ +699 cal/mol at 310.15 K, so the
// term destabilises.
const double kMismatchH[4][4][4][4] = {
  {
    {{kInf, kInf, kInf, 4700.0}, {kInf, kInf, kInf, 7600.0}, {kInf, kInf, kInf, 3000.0}, {1200.0, 2300.0, -600.0, kInf}},
    {{kInf, kInf, -2900.0, kInf}, {kInf, kInf, -700.0, kInf}, {kInf, kInf, 500.0, kInf}, {5300.0, -10.0, kInf, 700.0}},
    {{kInf, -900.0, kInf, kInf}, {kInf, 600.0, kInf, kInf}, {kInf, -4000.0, kInf, kInf}, {-700.0, kInf, -3100.0, 1000.0}},
    {{1200.0, kInf, kInf, kInf}, {5300.0, kInf, kInf, kInf}, {-700.0, kInf, kInf, kInf}, {kInf, -1200.0, -2500.0, -2700.0}},
  },
  {
    {{kInf, kInf, kInf, 3400.0}, {kInf, kInf, kInf, 6100.0}, {-900.0, 1900.0, -700.0, kInf}, {kInf, kInf, kInf, 1000.0}},
    {{kInf, kInf, 5200.0, kInf}, {kInf, kInf, 3600.0, kInf}, {600.0, -1500.0, kInf, -800.0}, {kInf, kInf, 5200.0, kInf}},
    {{kInf, 1900.0, kInf, kInf}, {kInf, -1500.0, kInf, kInf}, {-4000.0, kInf, -4900.0, -4100.0}, {kInf, -1500.0, kInf, kInf}},
    {{2300.0, kInf, kInf, kInf}, {-10.0, kInf, kInf, kInf}, {kInf, -1500.0, -2800.0, -5000.0}, {-1200.0, kInf, kInf, kInf}},
  },
  {
    {{kInf, kInf, kInf, 700.0}, {-2900.0, 5200.0, -600.0, kInf}, {kInf, kInf, kInf, 1600.0}, {kInf, kInf, kInf, -1300.0}},
    {{kInf, kInf, -600.0, kInf}, {-700.0, 3600.0, kInf, 2300.0}, {kInf, kInf, -6000.0, kInf}, {kInf, kInf, -4400.0, kInf}},
    {{kInf, -700.0, kInf, kInf}, {500.0, kInf, -6000.0, 3300.0}, {kInf, -4900.0, kInf, kInf}, {kInf, -2800.0, kInf, 5800.0}},
    {{-600.0, kInf, kInf, kInf}, {kInf, 5200.0, -4400.0, -2200.0}, {-3100.0, kInf, kInf, kInf}, {-2500.0, kInf, 4100.0, kInf}},
  },
  {
    {{kInf, 3400.0, 700.0, kInf}, {kInf, kInf, kInf, 1200.0}, {kInf, kInf, kInf, -100.0}, {kInf, kInf, kInf, 200.0}},
    {{7600.0, 6100.0, kInf, 1200.0}, {kInf, kInf, 2300.0, kInf}, {kInf, kInf, 3300.0, kInf}, {kInf, kInf, -2200.0, kInf}},
    {{3000.0, kInf, 1600.0, -100.0}, {kInf, -800.0, kInf, kInf}, {kInf, -4100.0, kInf, -1400.0}, {kInf, -5000.0, kInf, kInf}},
    {{kInf, 1000.0, -1300.0, 200.0}, {700.0, kInf, kInf, kInf}, {1000.0, kInf, 5800.0, kInf}, {-2700.0, kInf, kInf, kInf}},
  },
};
// Entropies for kMismatchH. In the rows checked, kInf lies in the same cells as in the enthalpy
// table. Table4 treats a cell as impossible when either its enthalpy or its entropy is not finite.
const double kMismatchS[4][4][4][4] = {
  {
    {{kInf, kInf, kInf, 12.9}, {kInf, kInf, kInf, 20.2}, {kInf, kInf, kInf, 7.4}, {1.7, 4.6, -2.3, kInf}},
    {{kInf, kInf, -9.8, kInf}, {kInf, kInf, -3.8, kInf}, {kInf, kInf, 3.2, kInf}, {14.6, -4.4, kInf, 0.2}},
    {{kInf, -4.2, kInf, kInf}, {kInf, -0.6, kInf, kInf}, {kInf, -13.2, kInf, kInf}, {-2.3, kInf, -9.5, 0.9}},
    {{1.7, kInf, kInf, kInf}, {14.6, kInf, kInf, kInf}, {-2.3, kInf, kInf, kInf}, {kInf, -6.2, -8.3, -10.8}},
  },
  {
    {{kInf, kInf, kInf, 8.0}, {kInf, kInf, kInf, 16.4}, {-4.2, 3.7, -2.3, kInf}, {kInf, kInf, kInf, 0.7}},
    {{kInf, kInf, 14.2, kInf}, {kInf, kInf, 8.9, kInf}, {-0.6, -7.2, kInf, -4.5}, {kInf, kInf, 13.5, kInf}},
    {{kInf, 3.7, kInf, kInf}, {kInf, -7.2, kInf, kInf}, {-13.2, kInf, -15.3, -11.7}, {kInf, -6.1, kInf, kInf}},
    {{4.6, kInf, kInf, kInf}, {-4.4, kInf, kInf, kInf}, {kInf, -6.1, -8.0, -15.8}, {-6.2, kInf, kInf, kInf}},
  },
  {
    {{kInf, kInf, kInf, 0.7}, {-9.8, 14.2, -1.0, kInf}, {kInf, kInf, kInf, 3.6}, {kInf, kInf, kInf, -5.3}},
    {{kInf, kInf, -1.0, kInf}, {-3.8, 8.9, kInf, 5.4}, {kInf, kInf, -15.8, kInf}, {kInf, kInf, -12.3, kInf}},
    {{kInf, -2.3, kInf, kInf}, {3.2, kInf, -15.8, 10.4}, {kInf, -15.3, kInf, kInf}, {kInf, -8.0, kInf, 16.3}},
    {{-2.3, kInf, kInf, kInf}, {kInf, 13.5, -12.3, -8.4}, {-9.5, kInf, kInf, kInf}, {-8.3, kInf, 9.5, kInf}},
  },
  {
    {{12.9, 8.0, 0.7, kInf}, {kInf, kInf, kInf, 0.7}, {kInf, kInf, kInf, -1.7}, {kInf, kInf, kInf, -1.5}},
    {{20.2, 16.4, kInf, 0.7}, {kInf, kInf, 5.4, kInf}, {kInf, kInf, 10.4, kInf}, {kInf, kInf, -8.4, kInf}},
    {{7.4, kInf, 3.6, -1.7}, {kInf, -4.5, kInf, kInf}, {kInf, -11.7, kInf, -6.2}, {kInf, -15.8, kInf, kInf}},
    {{kInf, 0.7, -5.3, -1.5}, {0.2, kInf, kInf, kInf}, {0.9, kInf, 16.3, kInf}, {-10.8, kInf, kInf, kInf}},
  },
};
// Enthalpy of the mismatch at an edge of an internal loop, in the kStackH index layout. Impossible
// cells hold 0.0 here and kInf only in kInteriorMismatchS. Table4 tests both values through
// Energy::Ok, so a zero enthalpy next to an infinite entropy still reads as kImpossible. Changing
// one of these 0.0 cells alone makes no combination possible.
const double kInteriorMismatchH[4][4][4][4] = {
  {
    {{0.0, 0.0, 0.0, -2500.0}, {0.0, 0.0, 0.0, -2700.0}, {0.0, 0.0, 0.0, -2400.0}, {-3100.0, -1600.0, -1900.0, 0.0}},
    {{0.0, 0.0, -8000.0, 0.0}, {0.0, 0.0, -3200.0, 0.0}, {0.0, 0.0, -4600.0, 0.0}, {-1800.0, -100.0, 0.0, -900.0}},
    {{0.0, -4300.0, 0.0, 0.0}, {0.0, -2700.0, 0.0, 0.0}, {0.0, -6000.0, 0.0, 0.0}, {-2500.0, 0.0, -1100.0, -3200.0}},
    {{-3100.0, 0.0, 0.0, 0.0}, {-1800.0, 0.0, 0.0, 0.0}, {-2500.0, 0.0, 0.0, 0.0}, {0.0, -2300.0, -3500.0, -2400.0}},
  },
  {
    {{0.0, 0.0, 0.0, -2300.0}, {0.0, 0.0, 0.0, -700.0}, {-4300.0, -2600.0, -3900.0, 0.0}, {0.0, 0.0, 0.0, -700.0}},
    {{0.0, 0.0, -5000.0, 0.0}, {0.0, 0.0, -3900.0, 0.0}, {-2700.0, -2100.0, 0.0, -3200.0}, {0.0, 0.0, -3000.0, 0.0}},
    {{0.0, -2600.0, 0.0, 0.0}, {0.0, -2100.0, 0.0, 0.0}, {-6000.0, 0.0, -3800.0, -3800.0}, {0.0, -3900.0, 0.0, 0.0}},
    {{-1600.0, 0.0, 0.0, 0.0}, {-100.0, 0.0, 0.0, 0.0}, {0.0, -3900.0, -6600.0, -6100.0}, {-2300.0, 0.0, 0.0, 0.0}},
  },
  {
    {{0.0, 0.0, 0.0, -2000.0}, {-8000.0, -5000.0, -4300.0, 0.0}, {0.0, 0.0, 0.0, -1100.0}, {0.0, 0.0, 0.0, -3600.0}},
    {{0.0, 0.0, -4300.0, 0.0}, {-3200.0, -3900.0, 0.0, -4900.0}, {0.0, 0.0, -700.0, 0.0}, {0.0, 0.0, -5900.0, 0.0}},
    {{0.0, -3900.0, 0.0, 0.0}, {-4600.0, 0.0, -700.0, -5700.0}, {0.0, -3800.0, 0.0, 0.0}, {0.0, -6600.0, 0.0, 0.0}},
    {{-1900.0, 0.0, 0.0, 0.0}, {0.0, -3000.0, -5900.0, -7400.0}, {-1100.0, 0.0, 0.0, 0.0}, {-3500.0, 0.0, 0.0, 0.0}},
  },
  {
    {{-2500.0, -2300.0, -2000.0, -7200.0}, {0.0, 0.0, 0.0, -2500.0}, {0.0, 0.0, 0.0, -3900.0}, {0.0, 0.0, 0.0, -3200.0}},
    {{-2700.0, -700.0, 0.0, -2500.0}, {0.0, 0.0, -4900.0, 0.0}, {0.0, 0.0, -5700.0, 0.0}, {0.0, 0.0, -7400.0, 0.0}},
    {{-2400.0, 0.0, -1100.0, -3900.0}, {0.0, -3200.0, 0.0, 0.0}, {0.0, -3800.0, 0.0, 0.0}, {0.0, -6100.0, 0.0, 0.0}},
    {{0.0, -700.0, -3600.0, -3200.0}, {-900.0, 0.0, 0.0, 0.0}, {-3200.0, 0.0, 0.0, 0.0}, {-2400.0, 0.0, 0.0, 0.0}},
  },
};
// A cell is finite exactly where one of the pairs a–c and b–d is Watson–Crick and the other is
// not. For a = 0, b = 0 the finite (c, d) are (0,3), (1,3), (2,3), (3,0), (3,1) and (3,2). Both
// pairs Watson–Crick ([0][0][3][3]) or neither Watson–Crick ([0][0][0][0]) reads as kImpossible.
const double kInteriorMismatchS[4][4][4][4] = {
  {
    {{kInf, kInf, kInf, -6.3}, {kInf, kInf, kInf, -7.0}, {kInf, kInf, kInf, -5.8}, {-7.8, -4.0, -4.4, kInf}},
    {{kInf, kInf, -22.5, kInf}, {kInf, kInf, -7.1, kInf}, {kInf, kInf, -11.4, kInf}, {-3.8, -0.5, kInf, -1.7}},
    {{kInf, -10.7, kInf, kInf}, {kInf, -6.0, kInf, kInf}, {kInf, -15.5, kInf, kInf}, {-5.9, kInf, -2.1, -8.7}},
    {{-7.8, kInf, kInf, kInf}, {-3.8, kInf, kInf, kInf}, {-5.9, kInf, kInf, kInf}, {kInf, -6.3, -9.4, -6.5}},
  },
  {
    {{kInf, kInf, kInf, -5.9}, {kInf, kInf, kInf, -1.3}, {-10.7, -5.9, -9.6, kInf}, {kInf, kInf, kInf, -1.2}},
    {{kInf, kInf, -13.8, kInf}, {kInf, kInf, -10.6, kInf}, {-6.0, -5.1, kInf, -8.0}, {kInf, kInf, -7.8, kInf}},
    {{kInf, -5.9, kInf, kInf}, {kInf, -5.1, kInf, kInf}, {-15.5, kInf, -9.5, -9.0}, {kInf, -10.6, kInf, kInf}},
    {{-4.0, kInf, kInf, kInf}, {-0.5, kInf, kInf, kInf}, {kInf, -10.6, -18.7, -16.9}, {-6.3, kInf, kInf, kInf}},
  },
  {
    {{kInf, kInf, kInf, -4.7}, {-22.5, -13.8, -11.1, kInf}, {kInf, kInf, kInf, -2.7}, {kInf, kInf, kInf, -9.8}},
    {{kInf, kInf, -11.1, kInf}, {-7.1, -10.6, kInf, -13.5}, {kInf, kInf, -19.2, kInf}, {kInf, kInf, -16.1, kInf}},
    {{kInf, -9.6, kInf, kInf}, {-11.4, kInf, -19.2, -15.9}, {kInf, -9.5, kInf, kInf}, {kInf, -18.7, kInf, kInf}},
    {{-4.4, kInf, kInf, kInf}, {kInf, -7.8, -16.1, -21.2}, {-2.1, kInf, kInf, kInf}, {-9.4, kInf, kInf, kInf}},
  },
  {
    {{-6.3, -5.9, -4.7, kInf}, {kInf, kInf, kInf, -6.3}, {kInf, kInf, kInf, -10.5}, {kInf, kInf, kInf, -8.9}},
    {{-7.0, -1.3, kInf, -6.3}, {kInf, kInf, -13.5, kInf}, {kInf, kInf, -15.9, kInf}, {kInf, kInf, -21.2, kInf}},
    {{-5.8, kInf, -2.7, -10.5}, {kInf, -8.0, kInf, kInf}, {kInf, -9.0, kInf, kInf}, {kInf, -16.9, kInf, kInf}},
    {{kInf, -1.2, -9.8, -8.9}, {-1.7, kInf, kInf, kInf}, {-8.7, kInf, kInf, kInf}, {-6.5, kInf, kInf, kInf}},
  },
};
// Enthalpy of the mismatch at a duplex end, in the layout of kInteriorMismatchH. It differs in
// also holding values on the Watson–Crick stack cells: [0][0][3][3] is -5000 here, while the
// interior table holds 0.0 there with kInf entropy. A fully paired stack can therefore be scored
// as an end term. Other impossible cells keep 0.0 enthalpy beside kInf entropy.
const double kTerminalMismatchH[4][4][4][4] = {
  {
    {{0.0, 0.0, 0.0, -2500.0}, {0.0, 0.0, 0.0, -2700.0}, {0.0, 0.0, 0.0, -2400.0}, {-3100.0, -1600.0, -1900.0, -5000.0}},
    {{0.0, 0.0, -8000.0, 0.0}, {0.0, 0.0, -3200.0, 0.0}, {0.0, 0.0, -4600.0, 0.0}, {-1800.0, -100.0, -6000.0, -900.0}},
    {{0.0, -4300.0, 0.0, 0.0}, {0.0, -2700.0, 0.0, 0.0}, {0.0, -6000.0, 0.0, 0.0}, {-2500.0, -6000.0, -1100.0, -3200.0}},
    {{-3100.0, 0.0, 0.0, 0.0}, {-1800.0, 0.0, 0.0, 0.0}, {-2500.0, 0.0, 0.0, 0.0}, {-5000.0, -2300.0, -3500.0, -2400.0}},
  },
  {
    {{0.0, 0.0, 0.0, -2300.0}, {0.0, 0.0, 0.0, -700.0}, {-4300.0, -2600.0, -3900.0, -6000.0}, {0.0, 0.0, 0.0, -700.0}},
    {{0.0, 0.0, -5000.0, 0.0}, {0.0, 0.0, -3900.0, 0.0}, {-2700.0, -2100.0, -7000.0, -3200.0}, {0.0, 0.0, -3000.0, 0.0}},
    {{0.0, -2600.0, 0.0, 0.0}, {0.0, -2100.0, 0.0, 0.0}, {-6000.0, -7000.0, -3800.0, -3800.0}, {0.0, -3900.0, 0.0, 0.0}},
    {{-1600.0, 0.0, 0.0, 0.0}, {-100.0, 0.0, 0.0, 0.0}, {-6000.0, -3900.0, -6600.0, -6100.0}, {-2300.0, 0.0, 0.0, 0.0}},
  },
  {
    {{0.0, 0.0, 0.0, -2000.0}, {-8000.0, -5000.0, -4300.0, -6000.0}, {0.0, 0.0, 0.0, -1100.0}, {0.0, 0.0, 0.0, -3600.0}},
    {{0.0, 0.0, -4300.0, 0.0}, {-3200.0, -3900.0, -7000.0, -4900.0}, {0.0, 0.0, -700.0, 0.0}, {0.0, 0.0, -5900.0, 0.0}},
    {{0.0, -3900.0, 0.0, 0.0}, {-4600.0, -7000.0, -700.0, -5700.0}, {0.0, -3800.0, 0.0, 0.0}, {0.0, -6600.0, 0.0, 0.0}},
    {{-1900.0, 0.0, 0.0, 0.0}, {-6000.0, -3000.0, -5900.0, -7400.0}, {-1100.0, 0.0, 0.0, 0.0}, {-3500.0, 0.0, 0.0, 0.0}},
  },
  {
    {{-2500.0, -2300.0, -2000.0, -5000.0}, {0.0, 0.0, 0.0, -2500.0}, {0.0, 0.0, 0.0, -3900.0}, {0.0, 0.0, 0.0, -3200.0}},
    {{-2700.0, -700.0, -6000.0, -2500.0}, {0.0, 0.0, -4900.0, 0.0}, {0.0, 0.0, -5700.0, 0.0}, {0.0, 0.0, -7400.0, 0.0}},
    {{-2400.0, -6000.0, -1100.0, -3900.0}, {0.0, -3200.0, 0.0, 0.0}, {0.0, -3800.0, 0.0, 0.0}, {0.0, -6100.0, 0.0, 0.0}},
    {{-5000.0, -700.0, -3600.0, -3200.0}, {-900.0, 0.0, 0.0, 0.0}, {-3200.0, 0.0, 0.0, 0.0}, {-2400.0, 0.0, 0.0, 0.0}},
  },
};
// Entropies for kTerminalMismatchH. They add finite values on the stack cells where
// kInteriorMismatchS is kInf, for example [0][0][3][3] = -13.5 and [1][1][2][2] = -19.3. All other
// cells match the interior table's finite pattern.
const double kTerminalMismatchS[4][4][4][4] = {
  {
    {{kInf, kInf, kInf, -6.3}, {kInf, kInf, kInf, -7.0}, {kInf, kInf, kInf, -5.8}, {-7.8, -4.0, -4.4, -13.5}},
    {{kInf, kInf, -22.5, kInf}, {kInf, kInf, -7.1, kInf}, {kInf, kInf, -11.4, kInf}, {-3.8, -0.5, -16.1, -1.7}},
    {{kInf, -10.7, kInf, kInf}, {kInf, -6.0, kInf, kInf}, {kInf, -15.5, kInf, kInf}, {-5.9, -16.1, -2.1, -8.7}},
    {{-7.8, kInf, kInf, kInf}, {-3.8, kInf, kInf, kInf}, {-5.9, kInf, kInf, kInf}, {-13.6, -6.3, -9.4, -6.5}},
  },
  {
    {{kInf, kInf, kInf, -5.9}, {kInf, kInf, kInf, -1.3}, {-10.7, -5.9, -9.6, -16.1}, {kInf, kInf, kInf, -1.2}},
    {{kInf, kInf, -13.8, kInf}, {kInf, kInf, -10.6, kInf}, {-6.0, -5.1, -19.3, -8.0}, {kInf, kInf, -7.8, kInf}},
    {{kInf, -5.9, kInf, kInf}, {kInf, -5.1, kInf, kInf}, {-15.5, -19.3, -9.5, -9.0}, {kInf, -10.6, kInf, kInf}},
    {{-4.0, kInf, kInf, kInf}, {-0.5, kInf, kInf, kInf}, {-16.1, -10.6, -18.7, -16.9}, {-6.3, kInf, kInf, kInf}},
  },
  {
    {{kInf, kInf, kInf, -4.7}, {-22.5, -13.8, -11.1, -16.1}, {kInf, kInf, kInf, -2.7}, {kInf, kInf, kInf, -9.8}},
    {{kInf, kInf, -11.1, kInf}, {-7.1, -10.6, -19.3, -13.5}, {kInf, kInf, -19.2, kInf}, {kInf, kInf, -16.1, kInf}},
    {{kInf, -9.6, kInf, kInf}, {-11.4, -19.3, -19.2, -15.9}, {kInf, -9.5, kInf, kInf}, {kInf, -18.7, kInf, kInf}},
    {{-4.4, kInf, kInf, kInf}, {-16.1, -7.8, -16.1, -21.2}, {-2.1, kInf, kInf, kInf}, {-9.4, kInf, kInf, kInf}},
  },
  {
    {{-6.3, -5.9, -4.7, -14.2}, {kInf, kInf, kInf, -6.3}, {kInf, kInf, kInf, -10.5}, {kInf, kInf, kInf, -8.9}},
    {{-7.0, -1.3, -16.1, -6.3}, {kInf, kInf, -13.5, kInf}, {kInf, kInf, -15.9, kInf}, {kInf, kInf, -21.2, kInf}},
    {{-5.8, -16.1, -2.7, -10.5}, {kInf, -8.0, kInf, kInf}, {kInf, -9.0, kInf, kInf}, {kInf, -16.9, kInf, kInf}},
    {{-13.5, -1.2, -9.8, -8.9}, {-1.7, kInf, kInf, kInf}, {-8.7, kInf, kInf, kInf}, {-6.5, kInf, kInf, kInf}},
  },
};
// Enthalpy of a 3' dangling base, read through Table3. Index 0 pairs with index 2, and index 1 is
// the unpaired base. A cell is possible only when c = 3 - a; there h may be 0.0 or a value.
// Elsewhere h is 0.0 and the entropy is kInf. For example, [0][1][3] has h = 4700 and s = 14.2,
// giving G ≈ 4700 - 4404 = +296 cal/mol at 310.15 K, so this dangle destabilises.
const double kDangle3H[4][4][4] = {
  {{0.0, 0.0, 0.0, -500.0}, {0.0, 0.0, 0.0, 4700.0}, {0.0, 0.0, 0.0, -4100.0}, {0.0, 0.0, 0.0, -3800.0}},
  {{0.0, 0.0, -5900.0, 0.0}, {0.0, 0.0, -2600.0, 0.0}, {0.0, 0.0, -3200.0, 0.0}, {0.0, 0.0, -5200.0, 0.0}},
  {{0.0, -2100.0, 0.0, 0.0}, {0.0, -200.0, 0.0, 0.0}, {0.0, -3900.0, 0.0, 0.0}, {0.0, -4400.0, 0.0, 0.0}},
  {{-700.0, 0.0, 0.0, 0.0}, {4400.0, 0.0, 0.0, 0.0}, {-1600.0, 0.0, 0.0, 0.0}, {2900.0, 0.0, 0.0, 0.0}},
};
// Enthalpy of a 5' dangling base, read through Table3. Here index 0 pairs with index 1, and index
// 2 is the unpaired base. Only the row with b = 3 - a is non-zero. For instance, a = 3 uses row 0:
// {200, 600, -1100, -6900}.
const double kDangle5H[4][4][4] = {
  {{0.0, 0.0, 0.0, 0.0}, {0.0, 0.0, 0.0, 0.0}, {0.0, 0.0, 0.0, 0.0}, {-2900.0, -4100.0, -4200.0, -200.0}},
  {{0.0, 0.0, 0.0, 0.0}, {0.0, 0.0, 0.0, 0.0}, {-3700.0, -4000.0, -3900.0, -4900.0}, {0.0, 0.0, 0.0, 0.0}},
  {{0.0, 0.0, 0.0, 0.0}, {-6300.0, -4400.0, -5100.0, -4000.0}, {0.0, 0.0, 0.0, 0.0}, {0.0, 0.0, 0.0, 0.0}},
  {{200.0, 600.0, -1100.0, -6900.0}, {0.0, 0.0, 0.0, 0.0}, {0.0, 0.0, 0.0, 0.0}, {0.0, 0.0, 0.0, 0.0}},
};
// Entropies for kDangle3H. The finite cells are exactly those with c = 3 - a, whatever index 1 is,
// so each pair accepts any of the four dangling bases.
const double kDangle3S[4][4][4] = {
  {{kInf, kInf, kInf, -1.1}, {kInf, kInf, kInf, 14.2}, {kInf, kInf, kInf, -13.1}, {kInf, kInf, kInf, -12.6}},
  {{kInf, kInf, -16.5, kInf}, {kInf, kInf, -7.4, kInf}, {kInf, kInf, -10.4, kInf}, {kInf, kInf, -15.0, kInf}},
  {{kInf, -3.9, kInf, kInf}, {kInf, -0.1, kInf, kInf}, {kInf, -11.2, kInf, kInf}, {kInf, -13.1, kInf, kInf}},
  {{-0.8, kInf, kInf, kInf}, {14.9, kInf, kInf, kInf}, {-3.6, kInf, kInf, kInf}, {10.4, kInf, kInf, kInf}},
};
// Entropies for kDangle5H. A whole row is finite where b = 3 - a, and every other row is kInf. The
// dangling base at index 2 may therefore be any of the four bases.
const double kDangle5S[4][4][4] = {
  {{kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {-7.6, -13.0, -15.0, -0.5}},
  {{kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {-10.0, -11.9, -10.9, -13.8}, {kInf, kInf, kInf, kInf}},
  {{kInf, kInf, kInf, kInf}, {-17.1, -12.6, -14.0, -10.9}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}},
  {{2.3, 3.3, -1.6, -20.0}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}, {kInf, kInf, kInf, kInf}},
};
// Entry k is for an internal loop of k + 1 unpaired bases: Scorer fills interiorG[k] from it, and
// LoopG reads interiorG[size - 1]. Entries 0 and 1 are kInf, so interiorG is kInf there. LoopG
// never reaches them: a 1 × 1 loop goes to LoopTerm, and any other loop with bases on both strands
// has at least 3. The length 30 equals kLongestLoop, and maxLoop ≤ 30 keeps size - 1 within the
// table.
const double kLoopHInterior[30] = {kInf, kInf, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
// All zero, so a bulge's free energy is -T × kLoopSBulge alone. Scorer::G then gives bulgeG[k] =
// -kelvin × kLoopSBulge[k], which is finite at every size.
const double kLoopHBulge[30] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
// Hairpin-loop enthalpy in the same 30-entry layout. Entries 0 and 1 are kInf, so any Energy built
// from them fails Energy::Ok. kMinHairpinLoop is 3.
const double kLoopHHairpin[30] = {kInf, kInf, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
// For example, an internal loop of 4 bases uses entry 3: G = 0 + 310.15 × 11.6 ≈ +3598 cal/mol at
// 310.15 K. LoopG adds to this asymmetryG × |lt - lb| and the mismatch terms of both loop sides.
const double kLoopSInterior[30] = {-1.0, -1.0, -10.31, -11.6, -12.89, -14.18, -14.83, -15.47, -15.79, -15.79, -16.26, -16.76, -17.15, -17.41, -17.74, -18.05, -18.34, -18.7, -18.96, -19.02, -19.25, -19.48, -19.7, -19.9, -20.31, -20.5, -20.68, -20.86, -21.03, -21.28};
// Entry 0 is a single-base bulge. LoopG scores it as bulgeG[0] ≈ 310.15 × 12.89 ≈ 3998 cal/mol
// plus the stack of its two flanking pairs. Larger bulges drop that stack and add the A-T penalty
// of each closing pair instead. A 2-base bulge, for example, costs bulgeG[1] ≈ 2900 cal/mol plus
// atG of both pairs.
const double kLoopSBulge[30] = {-12.89, -9.35, -9.99, -10.31, -10.64, -11.28, -11.92, -12.57, -13.21, -13.86, -14.32, -14.5, -14.89, -15.47, -15.81, -16.12, -16.41, -16.76, -17.02, -17.08, -17.32, -17.55, -17.76, -17.97, -18.05, -18.24, -18.42, -18.6, -18.77, -19.02};
// Hairpin-loop entropies. Entries 0 and 1 are finite (-1.0), but the kInf enthalpies beside them
// still make those sizes impossible. The values do not fall steadily with size: entry 4 (-10.64)
// lies above entries 2 and 3 (-11.28).
const double kLoopSHairpin[30] = {-1.0, -1.0, -11.28, -11.28, -10.64, -12.89, -13.54, -13.86, -14.5, -14.83, -15.29, -16.12, -16.5, -16.44, -16.77, -17.08, -17.38, -17.73, -17.99, -18.37, -18.61, -18.84, -19.05, -19.26, -19.66, -19.85, -20.04, -20.21, -20.38, -20.31};
// Triloop keys are five letters: the loop's three bases between the two bases of its closing pair,
// which are complementary in every row (A…T, C…G, G…C, T…A). FindSpecialLoop takes such a string.
// The rows are in ascending letter order, and the second number is 0.0 in every row.
const SpecialLoop kTriloops[] = {
  {"AGAAT", -1500.0, 0.0},
  {"AGCAT", -1500.0, 0.0},
  {"AGGAT", -1500.0, 0.0},
  {"AGTAT", -1500.0, 0.0},
  {"CGAAG", -2000.0, 0.0},
  {"CGCAG", -2000.0, 0.0},
  {"CGGAG", -2000.0, 0.0},
  {"CGTAG", -2000.0, 0.0},
  {"GGAAC", -2000.0, 0.0},
  {"GGCAC", -2000.0, 0.0},
  {"GGGAC", -2000.0, 0.0},
  {"GGTAC", -2000.0, 0.0},
  {"TGAAA", -1500.0, 0.0},
  {"TGCAA", -1500.0, 0.0},
  {"TGGAA", -1500.0, 0.0},
  {"TGTAA", -1500.0, 0.0},
};
// The number of rows in kTriloops, 16. It is kept separately from the array, so adding or removing
// a row means changing both.
const std::size_t kTriloopCount = 16;
// Tetraloop keys are six letters: four loop bases between the complementary bases of the closing
// pair. The rows are in ascending letter order, 19, 20, 19 and 19 for the closing bases A, C, G
// and T. Unlike the triloops, many rows have a non-zero second number, some of them negative.
const SpecialLoop kTetraloops[] = {
  {"AAAAAT", 500.0, -650.0},
  {"AAAACT", 700.0, 1610.0},
  {"AAACAT", 1000.0, 1610.0},
  {"ACTTGT", 0.0, 4190.0},
  {"AGAAAT", -1100.0, 1610.0},
  {"AGAGAT", -1100.0, 1610.0},
  {"AGATAT", -1500.0, 1610.0},
  {"AGCAAT", -1600.0, 1610.0},
  {"AGCGAT", -1100.0, 1610.0},
  {"AGCTTT", 200.0, 1610.0},
  {"AGGAAT", -1100.0, 1610.0},
  {"AGGGAT", -1100.0, 1610.0},
  {"AGGGGT", 500.0, 640.0},
  {"AGTAAT", -1600.0, 1610.0},
  {"AGTGAT", -1100.0, 1610.0},
  {"AGTTCT", 800.0, 1610.0},
  {"ATTCGT", -200.0, 1610.0},
  {"ATTTGT", 0.0, 1610.0},
  {"ATTTTT", -500.0, 1610.0},
  {"CAAAAG", 500.0, -1290.0},
  {"CAAACG", 700.0, 0.0},
  {"CAACAG", 1000.0, 0.0},
  {"CAACCG", 0.0, 0.0},
  {"CCTTGG", 0.0, 2570.0},
  {"CGAAAG", -1100.0, 0.0},
  {"CGAGAG", -1100.0, 0.0},
  {"CGATAG", -1500.0, 0.0},
  {"CGCAAG", -1600.0, 0.0},
  {"CGCGAG", -1100.0, 0.0},
  {"CGCTTG", 200.0, 0.0},
  {"CGGAAG", -1100.0, 0.0},
  {"CGGGAG", -1000.0, 0.0},
  {"CGGGGG", 500.0, -970.0},
  {"CGTAAG", -1600.0, 0.0},
  {"CGTGAG", -1100.0, 0.0},
  {"CGTTCG", 800.0, 0.0},
  {"CTTCGG", -200.0, 0.0},
  {"CTTTGG", 0.0, 0.0},
  {"CTTTTG", -500.0, 0.0},
  {"GAAAAC", 500.0, -3230.0},
  {"GAAACC", 700.0, 0.0},
  {"GAACAC", 1000.0, 0.0},
  {"GCTTGC", 0.0, 2570.0},
  {"GGAAAC", -1100.0, 0.0},
  {"GGAGAC", -1100.0, 0.0},
  {"GGATAC", -1600.0, 0.0},
  {"GGCAAC", -1600.0, 0.0},
  {"GGCGAC", -1100.0, 0.0},
  {"GGCTTC", 200.0, 0.0},
  {"GGGAAC", -1100.0, 0.0},
  {"GGGGAC", -1100.0, 0.0},
  {"GGGGGC", 500.0, -970.0},
  {"GGTAAC", -1600.0, 0.0},
  {"GGTGAC", -1100.0, 0.0},
  {"GGTTCC", 800.0, 0.0},
  {"GTTCGC", -200.0, 0.0},
  {"GTTTGC", 0.0, 0.0},
  {"GTTTTC", -500.0, 0.0},
  {"TAAAAA", 500.0, 320.0},
  {"TAAACA", 700.0, 1610.0},
  {"TAACAA", 1000.0, 1610.0},
  {"TCTTGA", 0.0, 4190.0},
  {"TGAAAA", -1100.0, 1610.0},
  {"TGAGAA", -1100.0, 1610.0},
  {"TGATAA", -1600.0, 1610.0},
  {"TGCAAA", -1600.0, 1610.0},
  {"TGCGAA", -1100.0, 1610.0},
  {"TGCTTA", 200.0, 1610.0},
  {"TGGAAA", -1100.0, 1610.0},
  {"TGGGAA", -1100.0, 1610.0},
  {"TGGGGA", 500.0, 640.0},
  {"TGTAAA", -1600.0, 1610.0},
  {"TGTGAA", -1100.0, 1610.0},
  {"TGTTCA", 800.0, 1610.0},
  {"TTTCGA", -200.0, 1610.0},
  {"TTTTGA", 0.0, 1610.0},
  {"TTTTTA", -500.0, 1610.0},
};
// The number of rows in kTetraloops, 77. It must change together with the array above.
const std::size_t kTetraloopCount = 77;

// clang-format on

}  // namespace quillabet::fold
