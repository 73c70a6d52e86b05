// Target files of any bytes (FASTA, FASTQ, gzip, or neither), handed to the
// reader in pieces of any size, and the coverage scan of every record read:
// the vector and bit-parallel scans find the same sites, short records the
// sites the plain reference finds, and a result's line comes out.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/coverage/coverage.h"
#include "core/coverage/coverage_internal.h"
#include "fuzz/fuzz_input.h"
#include "io/targets.h"
#include "tests/support/coverage_reference.h"

namespace {

// A primer of 1 to 32 codes from the input.
std::string Primer(quillabet::fuzz::FuzzInput& input) {
  static constexpr char kCodes[] = "ACGTRYKMSWBDHVNI";
  std::string p(1 + input.Byte() % 32, 'A');
  for (char& c : p) c = kCodes[input.Byte() % 16];
  return p;
}

// The sites the plain reference finds for one primer, on the given strand
// or the other, in the scan's order.
std::vector<quillabet::coverage::Site> ReferenceOn(const std::string& primer,
                                                   const std::string& target,
                                                   const quillabet::CoverageRules& rules,
                                                   bool given) {
  std::vector<quillabet::coverage::Site> sites;
  for (const quillabet::ReferenceSite& s : quillabet::ReferenceSites(primer, target, rules))
    if (s.onGivenStrand == given) sites.push_back({s.begin, s.mismatches});
  std::sort(sites.begin(), sites.end(),
            [](const auto& a, const auto& b) { return a.begin < b.begin; });
  return sites;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillabet;
  using namespace quillabet::coverage;
  fuzz::FuzzInput input(data, size);
  CoverageRules rules;
  const std::uint8_t k = input.Byte(), e = input.Byte();
  rules.mismatches = k == 0 ? 2 : k % 8 == 7 ? k : k % 8;
  rules.threePrimeExact = e == 0 ? 3 : e % 10;
  const std::uint8_t cut = input.Byte();  // the reader's pieces: 0 whole, else that many bytes
  const std::size_t piece = cut == 0 ? std::size_t{1} << 20 : cut;
  const std::string forward = Primer(input), reverse = Primer(input);
  const std::string_view file = input.Rest();

  CoverageSettings settings;
  settings.rules = rules;
  const CoverageScanner scanner(forward, reverse, settings);
  const ScanTables tables = MakeScanTables(forward, reverse, rules);
  std::size_t at = 0;
  io::TargetReader reader([&](char* buffer, std::size_t room) {
    const std::size_t n = std::min({room, piece, file.size() - at});
    std::memcpy(buffer, file.data() + at, n);
    at += n;
    return n;
  });
  std::size_t letters = 0;  // a small gzip input can hold a long text
  try {
    for (io::TargetRecord r; letters < (1u << 16) && reader.Next(r);) {
      letters += r.sequence.size() + 1;
      PatternSites vector, bitParallel;
      BadTargetLetter vectorBad{0, 'q'}, bitParallelBad{0, 'q'};
      const bool ok = FindSites(tables, r.sequence, vector, &vectorBad, nullptr);
      FUZZ_CHECK(FindSites(tables, r.sequence, bitParallel, &bitParallelBad, nullptr,
                           ScanPath::BitParallel) == ok);
      FUZZ_CHECK(vectorBad.position == bitParallelBad.position &&
                     vectorBad.letter == bitParallelBad.letter,
                 "bad letter at %zu, not %zu", vectorBad.position, bitParallelBad.position);
      for (int p = 0; p < 4 && ok; ++p) FUZZ_CHECK(vector[p] == bitParallel[p], "pattern %d", p);

      BadTargetLetter bad;
      const std::optional<CoverageResult> result = scanner.Scan(r.sequence, &bad);
      FUZZ_CHECK(result.has_value() == ok);
      if (!ok) {
        FUZZ_CHECK(bad.position < r.sequence.size() && bad.letter == r.sequence[bad.position]);
        FUZZ_CHECK(!BadTargetLetterText(r.name, r.line, bad).empty());
        continue;
      }
      FUZZ_CHECK(!CoverageLine("pair", r.name, *result).empty());
      if (r.sequence.size() > 300) continue;
      std::string upper = ToUpper(r.sequence);
      std::replace(upper.begin(), upper.end(), 'U', 'T');
      FUZZ_CHECK(vector[kForward] == ReferenceOn(forward, upper, rules, true));
      FUZZ_CHECK(vector[kForwardRc] == ReferenceOn(forward, upper, rules, false));
      FUZZ_CHECK(vector[kReverse] == ReferenceOn(reverse, upper, rules, true));
      FUZZ_CHECK(vector[kReverseRc] == ReferenceOn(reverse, upper, rules, false));
    }
  } catch (const io::TargetReadError&) {
  }
  return 0;
}
