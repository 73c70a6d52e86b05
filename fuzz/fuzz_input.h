// Reading a fuzz input: a few leading control bytes that pick options and
// numbers, then the text under test. A control byte of 0 always picks the
// default, so that a seed file is a row of zero bytes followed by a readable
// example.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "core/thermo/thermo.h"

namespace quillabet::fuzz {

// An invariant that does not hold is a fault: report it and stop, so that
// libFuzzer keeps the input.
#define FUZZ_CHECK(condition, ...)                                                           \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #condition); \
      std::fprintf(stderr, "" __VA_ARGS__);                                                  \
      std::fprintf(stderr, "\n");                                                            \
      std::abort();                                                                          \
    }                                                                                        \
  } while (0)

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : data_(reinterpret_cast<const char*>(data)), size_(size) {}

  std::uint8_t Byte() { return pos_ < size_ ? static_cast<std::uint8_t>(data_[pos_++]) : 0; }

  // A number for a field: byte 0 the default, small bytes a table of the
  // values that break formulas, 0xFF eight raw bytes.
  double Number(double fallback) {
    static constexpr double kInf = std::numeric_limits<double>::infinity();
    const double special[] = {fallback,
                              0.0,
                              -0.0,
                              -1.0,
                              1e-300,
                              5e-324,
                              1e300,
                              std::numeric_limits<double>::max(),
                              -std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::quiet_NaN(),
                              kInf,
                              -kInf,
                              0.5,
                              1.5,
                              0.8,
                              2e9,
                              -2e9,
                              1e15,
                              40,
                              9.2e18};
    const std::uint8_t b = Byte();
    if (b == 0xFF) {
      double raw = 0;
      char bytes[sizeof raw] = {};
      for (char& c : bytes) c = static_cast<char>(Byte());
      std::memcpy(&raw, bytes, sizeof raw);
      return raw;
    }
    if (b < sizeof special / sizeof special[0]) return special[b];
    return fallback * (b - 128) / 16.0;  // around the default, negative too
  }

  // Five control bytes: method, application and flag, then the four
  // concentrations.
  ReactionConditions Conditions() {
    ReactionConditions c;
    const std::uint8_t choice = Byte();
    c.method = static_cast<TmMethod>(choice % 3);
    c.application = (choice / 3) % 2 ? ApplicationMode::Hybridization : ApplicationMode::Pcr;
    c.excludeErroneous = (choice / 6) % 2 == 0;
    c.monovalent = Number(c.monovalent);
    c.divalent = Number(c.divalent);
    c.dntp = Number(c.dntp);
    c.primerConc = Number(c.primerConc);
    return c;
  }

  // Everything not yet read.
  std::string_view Rest() {
    std::string_view rest(data_ + pos_, size_ - pos_);
    pos_ = size_;
    return rest;
  }

 private:
  const char* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// The seventeen genetic codes, by a control byte.
inline int CodeFromByte(std::uint8_t b) {
  static constexpr int kCodes[] = {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15, 16, 21, 22, 23};
  return kCodes[b % 17];
}

// A genetic code from the first byte, and the rest as text: the input of
// the translation and decoder targets.
struct CodedText {
  int code;
  std::string_view text;
};
inline CodedText ReadCodedText(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const int code = CodeFromByte(input.Byte());
  return {code, input.Rest()};
}

// Temperatures come out of formulas that guard their unusable inputs: a NaN
// is always a fault, an infinity too where the inputs were finite.
inline bool IsUsableTemperature(double t) { return !std::isnan(t); }

}  // namespace quillabet::fuzz
