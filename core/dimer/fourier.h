// A small complex fast Fourier transform for the pair counts of long
// primers: power-of-two sizes, real and imaginary parts in separate arrays so
// that the butterflies vectorise.
#pragma once

#include <cstddef>
#include <vector>

namespace quillabet {

class Fourier {
 public:
  // size: a power of two, at least 4.
  explicit Fourier(std::size_t size);

  std::size_t Size() const { return size_; }

  // In place, exponent sign -1. The input is in natural order, the output in
  // bit-reversed order: position p holds frequency Frequency(p). Pointwise
  // products do not care about the order, so no reordering pass is made.
  void Forward(double* re, double* im) const;

  // The inverse of Forward, without the 1/size factor: bit-reversed input,
  // natural-order output.
  void Inverse(double* re, double* im) const;

  // The position holding frequency size - f when position p holds f. In
  // bit-reversed order that is a mirror inside the block [2^m, 2^(m+1))
  // holding p, because negating f keeps its lowest set bit and flips the
  // bits above it.
  static std::size_t MirrorPosition(std::size_t p) {
    if (p < 2) return p;  // frequencies 0 and size/2 are their own mirrors
    std::size_t block = std::size_t{1} << (63 - __builtin_clzll(p));
    return 3 * block - 1 - p;
  }

 private:
  // Two forward stages at once, of halves 2q and q.
  void ForwardDoubleStage(double* re, double* im, std::size_t count, std::size_t q) const;
  void ForwardStage(double* re, double* im, std::size_t count, std::size_t half) const;
  void InverseStage(double* re, double* im, std::size_t count, std::size_t half) const;

  std::size_t size_;
  // Roots for a stage of butterflies half apart: position half + j holds
  // exp(-i pi j / half), for every half from 1 to size / 2, one run each.
  std::vector<double> rootRe_, rootIm_;
};

}  // namespace quillabet
