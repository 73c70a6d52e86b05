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
  // bit-reversed order. Pointwise products do not care about the order, so
  // no reordering pass is made.
  void Forward(double* re, double* im) const;

  // The inverse of Forward, without the 1/size factor: bit-reversed input,
  // natural-order output.
  void Inverse(double* re, double* im) const;

  // Calls f(p, q) once for every pair of positions whose frequencies are f
  // and size - f (mod size), p <= q. In bit-reversed order such pairs lie
  // mirrored inside each block [2^m, 2^(m+1)): negating a frequency keeps its
  // lowest set bit and flips the bits above it. Positions 0 and 1 (frequencies
  // 0 and size / 2) pair with themselves.
  template <typename F>
  void ForEachMirrorPair(F f) const {
    f(0, 0);
    f(1, 1);
    for (std::size_t block = 2; block < size_; block *= 2) {
      for (std::size_t p = block; p < block + block / 2; ++p) f(p, 3 * block - 1 - p);
    }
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
