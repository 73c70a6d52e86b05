#include "core/dimer/fourier.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace quillabet {
namespace {

// Stages whose butterflies span at most this many points run block by block,
// so that each block stays in the first- or second-level cache for all of
// them instead of streaming the whole array once per stage.
constexpr std::size_t kCacheBlock = std::size_t{1} << 12;

// Two doubles per step, written with the vector extension of GCC and Clang:
// one SSE2 register on every x86-64, NEON on ARM, lowered to scalar code on
// targets without vector registers. Without it the compiler at -O2 keeps
// these loops scalar.
using Lanes = double __attribute__((vector_size(16)));
constexpr std::size_t kLanes = 2;

inline Lanes Load(const double* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void Store(double* p, Lanes v) { std::memcpy(p, &v, sizeof v); }

}  // namespace

Fourier::Fourier(std::size_t size) : size_(size), rootRe_(size), rootIm_(size) {
  // The largest run directly from cos and sin, each root to within an ulp or
  // so: the pair counts are rounded from the result, and accurate roots keep
  // the rounding error orders of magnitude below one half. Only the first
  // quarter of the circle is evaluated; the rest follows by symmetry.
  const std::size_t half = size / 2;
  const std::size_t quarter = half / 2;
  for (std::size_t j = 0; j <= quarter; ++j) {
    const double angle = std::numbers::pi * static_cast<double>(j) / static_cast<double>(half);
    const double c = std::cos(angle), s = std::sin(angle);
    rootRe_[half + j] = c;
    rootIm_[half + j] = -s;
    if (j > 0 && j < quarter) {
      // exp(-i (pi - angle)) = -cos(angle) - i sin(angle)
      rootRe_[half + half - j] = -c;
      rootIm_[half + half - j] = -s;
    }
  }
  // A run of half h samples the run of 2h at every second root.
  for (std::size_t h = half / 2; h >= 1; h /= 2) {
    for (std::size_t j = 0; j < h; ++j) {
      rootRe_[h + j] = rootRe_[2 * h + 2 * j];
      rootIm_[h + j] = rootIm_[2 * h + 2 * j];
    }
  }
}

namespace {

// One stage over count points: every block of 2 half points pairs point j
// with j + half, under root j of the stage. The butterfly takes the two
// points and the root, as lanes and, for stages narrower than a lane, as
// single doubles.
template <typename Butterfly>
void Stage(double* re, double* im, std::size_t count, std::size_t half, const double* wr,
           const double* wi, Butterfly butterfly) {
  for (std::size_t start = 0; start < count; start += 2 * half) {
    double* ar = re + start;
    double* ai = im + start;
    double* br = ar + half;
    double* bi = ai + half;
    std::size_t j = 0;
    for (; j + kLanes <= half; j += kLanes) {
      Lanes xr = Load(ar + j), xi = Load(ai + j), yr = Load(br + j), yi = Load(bi + j);
      butterfly(xr, xi, yr, yi, Load(wr + j), Load(wi + j));
      Store(ar + j, xr);
      Store(ai + j, xi);
      Store(br + j, yr);
      Store(bi + j, yi);
    }
    for (; j < half; ++j) butterfly(ar[j], ai[j], br[j], bi[j], wr[j], wi[j]);
  }
}

// Two stages at once, halves 2q and q: every block of 4q points combines
// points j, j + q, j + 2q, j + 3q under root j of each stage, reading and
// writing the array once instead of twice.
template <typename Butterfly>
void DoubleStage(double* re, double* im, std::size_t count, std::size_t q, const double* w1r,
                 const double* w1i, const double* w2r, const double* w2i, Butterfly butterfly) {
  for (std::size_t start = 0; start < count; start += 4 * q) {
    double* r0 = re + start;
    double* i0 = im + start;
    std::size_t j = 0;
    for (; j + kLanes <= q; j += kLanes) {
      Lanes ar = Load(r0 + j), ai = Load(i0 + j), br = Load(r0 + j + q), bi = Load(i0 + j + q);
      Lanes cr = Load(r0 + j + 2 * q), ci = Load(i0 + j + 2 * q);
      Lanes dr = Load(r0 + j + 3 * q), di = Load(i0 + j + 3 * q);
      butterfly(ar, ai, br, bi, cr, ci, dr, di, Load(w1r + j), Load(w1i + j), Load(w2r + j),
                Load(w2i + j));
      Store(r0 + j, ar);
      Store(i0 + j, ai);
      Store(r0 + j + q, br);
      Store(i0 + j + q, bi);
      Store(r0 + j + 2 * q, cr);
      Store(i0 + j + 2 * q, ci);
      Store(r0 + j + 3 * q, dr);
      Store(i0 + j + 3 * q, di);
    }
    for (; j < q; ++j) {
      butterfly(r0[j], i0[j], r0[j + q], i0[j + q], r0[j + 2 * q], i0[j + 2 * q], r0[j + 3 * q],
                i0[j + 3 * q], w1r[j], w1i[j], w2r[j], w2i[j]);
    }
  }
}

}  // namespace

void Fourier::ForwardDoubleStage(double* re, double* im, std::size_t count, std::size_t q) const {
  DoubleStage(re, im, count, q, rootRe_.data() + 2 * q, rootIm_.data() + 2 * q, rootRe_.data() + q,
              rootIm_.data() + q,
              [](auto& x0r, auto& x0i, auto& x1r, auto& x1i, auto& x2r, auto& x2i, auto& x3r,
                 auto& x3i, auto w1r, auto w1i, auto w2r, auto w2i) {
                const auto sr = x0r + x2r, si = x0i + x2i, dr = x0r - x2r, di = x0i - x2i;
                const auto tr = x1r + x3r, ti = x1i + x3i, er = x1r - x3r, ei = x1i - x3i;
                // Wide stage: x0 + x2, x1 + x3, (x0 - x2) w1 and (x1 - x3) w1 (-i),
                // since root j + q of that stage is root j times -i. Narrow
                // stage: pairs (0, 1) and (2, 3) under w2.
                const auto ur = sr - tr, ui = si - ti;
                x0r = sr + tr;
                x0i = si + ti;
                x1r = ur * w2r - ui * w2i;
                x1i = ur * w2i + ui * w2r;
                // (d - i e) w1 and (d + i e) w1 w2
                const auto mr = dr + ei, mi = di - er, pr = dr - ei, pi = di + er;
                const auto m1r = mr * w1r - mi * w1i, m1i = mr * w1i + mi * w1r;
                const auto p1r = pr * w1r - pi * w1i, p1i = pr * w1i + pi * w1r;
                x2r = m1r;
                x2i = m1i;
                x3r = p1r * w2r - p1i * w2i;
                x3i = p1r * w2i + p1i * w2r;
              });
}

// Decimation in frequency: (x, y) -> (x + y, (x - y) w).
void Fourier::ForwardStage(double* re, double* im, std::size_t count, std::size_t half) const {
  Stage(re, im, count, half, rootRe_.data() + half, rootIm_.data() + half,
        [](auto& xr, auto& xi, auto& yr, auto& yi, auto wr, auto wi) {
          const auto dr = xr - yr, di = xi - yi;
          xr += yr;
          xi += yi;
          yr = dr * wr - di * wi;
          yi = dr * wi + di * wr;
        });
}

// The exact reverse of a forward stage, times two: (x, y) -> (x + y w*,
// x - y w*).
void Fourier::InverseStage(double* re, double* im, std::size_t count, std::size_t half) const {
  Stage(re, im, count, half, rootRe_.data() + half, rootIm_.data() + half,
        [](auto& xr, auto& xi, auto& yr, auto& yi, auto wr, auto wi) {
          const auto tr = yr * wr + yi * wi, ti = yi * wr - yr * wi;
          yr = xr - tr;
          yi = xi - ti;
          xr += tr;
          xi += ti;
        });
}

void Fourier::Forward(double* re, double* im) const {
  const std::size_t block = std::min(size_, kCacheBlock);
  std::size_t half = size_ / 2;
  // The stages wider than a block over the whole array, two at a time while
  // two remain; then all the others block by block.
  while (2 * half > block) {
    if (half > block) {
      ForwardDoubleStage(re, im, size_, half / 2);
      half /= 4;
    } else {
      ForwardStage(re, im, size_, half);
      half /= 2;
    }
  }
  for (std::size_t start = 0; start < size_; start += block) {
    std::size_t h = half;
    for (; h >= 2; h /= 4) ForwardDoubleStage(re + start, im + start, block, h / 2);
    if (h == 1) ForwardStage(re + start, im + start, block, 1);
  }
}

void Fourier::Inverse(double* re, double* im) const {
  const std::size_t block = std::min(size_, kCacheBlock);
  for (std::size_t start = 0; start < size_; start += block) {
    for (std::size_t h = 1; 2 * h <= block; h *= 2) InverseStage(re + start, im + start, block, h);
  }
  for (std::size_t half = block; half < size_; half *= 2) InverseStage(re, im, size_, half);
}

}  // namespace quillabet
