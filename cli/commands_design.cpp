/*
 * Implements two commands. `order` turns NAME<TAB>SEQUENCE lines or FASTA records from standard
 * input into order-sheet rows under one header. `design` reads each design file given, prints its
 * stored keys and values, and then prints values worked out from the primers and conditions:
 * degeneracy, the lowest and highest member Tm, and the Ta range. A file that cannot be read or
 * parsed gets one line on standard error, and the next file is still read. A value that cannot be
 * worked out is printed as "-" followed by the reason in brackets.
 */
#include <functional>
#include <ostream>
#include <string>

#include "cli/cli.h"
#include "core/design/design.h"
#include "core/design/order.h"
#include "core/search/search_types.h"
#include "core/sequence/number.h"
#include "core/sequence/sequence.h"
#include "core/sequence/text.h"
#include "core/thermo/thermo.h"
#include "io/files.h"

namespace quillabet::cli {
namespace {

// A value on one line: backslashes doubled, control bytes escaped.
std::string OneLine(const std::string& value) {
  // Backslashes are doubled before Printable runs. That way a backslash that was in the value
  // cannot be confused with one that Printable adds for a control byte.
  std::string doubled;
  for (char c : value) {
    doubled += c;
    if (c == '\\') doubled += '\\';
  }
  return Printable(doubled);
}

// What the command that computes a value prints for it, or "-" and the
// reason that command gives for printing nothing; empty when nothing is
// stored to compute it from.
std::string ValueOrWhy(const std::string& stored, const std::function<std::string()>& compute) {
  // Empty input gives an empty field, not "-". Only RecordError is turned into text; any other
  // exception passes through to the caller.
  if (stored.empty()) return "";
  try {
    return compute();
  } catch (const RecordError& e) {
    return std::string("- (") + e.what() + ")";
  }
}

// As `degeneracy` gives it.
std::string Degeneracy(const std::string& upper) {
  return ValueOrWhy(upper, [&] {
    CheckNucleotides(upper, "");
    const double d = CountDegeneracy(upper);
    // Results above kDegeneracyCap are printed as words, not as a number.
    if (d > kDegeneracyCap) return std::string("over 1E+300");
    std::string text = FormatNumber(d);
    // FormatNumber may pad its output on the left, so the leading blanks are cut here. A text of
    // all blanks becomes empty.
    text.erase(0, text.find_first_not_of(' '));
    return text;
  });
}

// The exact lowest or highest member Tm, as `extremes` gives it.
std::string MemberTm(const std::string& upper, SearchDirection d, const ReactionConditions& c) {
  return ValueOrWhy(upper, [&] {
    CheckNucleotides(upper, "");
    // The conditions are checked inside the lambda, so unusable conditions are shown as "-
    // (reason)" on this line instead of stopping the command.
    RequireUsable(c);
    // The inosine set follows the direction: Low for the lowest member and High for the highest.
    return TmField(
        MeltingTemperature(ExtremeMember(upper, d, c),
                           d == SearchDirection::Lowest ? InosineSet::Low : InosineSet::High, c),
        c);
  });
}

}  // namespace

int RunOrder(const Invocation& inv) {
  // The header is written only after this check passes. With no records, the output is just the
  // header line.
  if (!inv.Arguments().empty()) {
    throw UsageError(
        "order: reads NAME<TAB>SEQUENCE lines or FASTA records on standard input, "
        "not arguments");
  }
  const std::string scale = inv.Value("scale").value_or("25nm");
  const std::string purification = inv.Value("purification").value_or("STD");
  inv.Out() << kOrderSheetHeader << '\n';
  inv.ForEachNamedRecord([&](std::string& name, std::string& text) {
    // A record without a name cannot get a row, so it is refused as a RecordError.
    if (name.empty()) throw RecordError("no name: give NAME<TAB>SEQUENCE or a FASTA record");
    const OrderSequence s = ToOrderSequence(text);
    if (!s.error.empty()) throw RecordError(s.error);
    inv.Out() << OrderSheetRow(Printable(name), s.sequence, scale, purification);
  });
  return 0;
}

int RunDesign(const Invocation& inv) {
  if (inv.Arguments().empty()) throw UsageError("design: give one or more design files");
  bool first = true;
  for (const std::string& path : inv.Arguments()) {
    std::string text;
    try {
      text = io::ReadWholeFile(path);
    } catch (const io::FileError& e) {
      inv.Err() << "quillabet-cli: " << Printable(path) << ": cannot be read: " << e.what() << '\n';
      inv.Refused();
      continue;
    }
    const DesignParse parsed = ParseDesign(text);
    if (!parsed.ok()) {
      inv.Err() << "quillabet-cli: " << Printable(path) << ": " << Printable(parsed.error) << '\n';
      inv.Refused();
      continue;
    }
    // The flag is cleared only once a file has parsed. Files that fail print nothing to standard
    // output, so one blank line separates each pair of printed designs.
    if (!first) inv.Out() << '\n';
    first = false;
    const Design& d = parsed.design;
    for (const auto& [key, value] : DesignKeyValues(d)) {
      inv.Out() << key << '\t' << OneLine(value) << '\n';
    }
    const ReactionConditions c = DesignConditions(d);
    const std::string forward = ToUpper(d.forward), reverse = ToUpper(d.reverse);
    // Elements 0 and 2 of results hold the stored lowest forward and lowest reverse values. The Ta
    // range is left empty only when both of them are empty.
    const std::string lowestForward = d.results[0], lowestReverse = d.results[2];
    const std::string ta = ValueOrWhy(lowestForward + lowestReverse, [&] {
      return TaCaption(lowestForward, lowestReverse, ReadNumber(d.productLength), c);
    });
    inv.Out() << "forward_degeneracy\t" << OneLine(Degeneracy(forward)) << '\n'
              << "reverse_degeneracy\t" << OneLine(Degeneracy(reverse)) << '\n'
              << "forward_tm_lowest\t" << OneLine(MemberTm(forward, SearchDirection::Lowest, c))
              << '\n'
              << "forward_tm_highest\t" << OneLine(MemberTm(forward, SearchDirection::Highest, c))
              << '\n'
              << "reverse_tm_lowest\t" << OneLine(MemberTm(reverse, SearchDirection::Lowest, c))
              << '\n'
              << "reverse_tm_highest\t" << OneLine(MemberTm(reverse, SearchDirection::Highest, c))
              << '\n'
              << "ta_range\t" << OneLine(ta) << '\n';
  }
  return 0;
}

}  // namespace quillabet::cli
