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

// Two doubles per step, written with the compiler's vector extension (GCC
// and Clang): one SSE2 register on every x86-64, NEON on ARM, plain scalar
// code elsewhere. Without it the compiler at -O2 keeps these loops scalar.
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

}  // namespace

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
  for (; 2 * half > block; half /= 2) ForwardStage(re, im, size_, half);
  for (std::size_t start = 0; start < size_; start += block) {
    for (std::size_t h = half; h >= 1; h /= 2) ForwardStage(re + start, im + start, block, h);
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
