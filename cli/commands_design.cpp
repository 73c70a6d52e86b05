#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "cli/cli.h"
#include "core/design/design.h"
#include "core/design/order.h"
#include "core/search/search_types.h"
#include "core/sequence/number.h"
#include "core/sequence/sequence.h"
#include "core/thermo/thermo.h"

namespace quillabet::cli {
namespace {

// A value on one line: line breaks, tabs and backslashes escaped.
std::string OneLine(const std::string& value) {
  std::string line;
  for (char c : value) {
    switch (c) {
      case '\\': line += "\\\\"; break;
      case '\t': line += "\\t"; break;
      case '\n': line += "\\n"; break;
      case '\r': line += "\\r"; break;
      default: line += c;
    }
  }
  return line;
}

std::string Degeneracy(const std::string& upper) {
  if (upper.empty()) return "";
  const double d = CountDegeneracy(upper);
  if (d > kDegeneracyCap) return "over 1E+300";
  std::string text = FormatNumber(d);
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

// The exact lowest and highest member Tm, as `extremes` gives them; empty
// for an empty primer or one without a Tm.
std::pair<std::string, std::string> MemberTmRange(const std::string& upper,
                                                  const ReactionConditions& c) {
  if (upper.empty()) return {};
  try {
    return {TmField(MeltingTemperature(ExtremeMember(upper, SearchDirection::Lowest, c),
                                       InosineSet::Low, c),
                    c),
            TmField(MeltingTemperature(ExtremeMember(upper, SearchDirection::Highest, c),
                                       InosineSet::High, c),
                    c)};
  } catch (const RecordError&) {
    return {};
  }
}

// False when the file cannot be opened or read (a folder, say).
bool ReadWholeFile(const std::string& path, std::string& text) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return false;
  try {
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    return false;
  }
  return !in.bad();
}

}  // namespace

int RunOrder(const Invocation& inv) {
  if (!inv.Arguments().empty()) {
    throw UsageError(
        "order: reads NAME<TAB>SEQUENCE lines or FASTA records on standard input, "
        "not arguments");
  }
  const std::string scale = inv.Value("scale").value_or("25nm");
  const std::string purification = inv.Value("purification").value_or("STD");
  inv.Out() << kOrderSheetHeader << '\n';
  inv.ForEachNamedRecord([&](std::string& name, std::string& text) {
    if (name.empty()) throw RecordError("no name: give NAME<TAB>SEQUENCE or a FASTA record");
    const OrderSequence s = ToOrderSequence(text);
    if (!s.error.empty()) throw RecordError(s.error);
    inv.Out() << OrderSheetRow(name, s.sequence, scale, purification);
  });
  return 0;
}

int RunDesign(const Invocation& inv) {
  if (inv.Arguments().empty()) throw UsageError("design: give one or more design files");
  bool first = true;
  for (const std::string& path : inv.Arguments()) {
    std::string text;
    if (!ReadWholeFile(path, text)) {
      inv.Err() << "quillabet-cli: " << path << ": cannot be read\n";
      inv.Refused();
      continue;
    }
    const DesignParse parsed = ParseDesign(text);
    if (!parsed.ok()) {
      inv.Err() << "quillabet-cli: " << path << ": " << parsed.error << '\n';
      inv.Refused();
      continue;
    }
    if (!first) inv.Out() << '\n';
    first = false;
    const Design& d = parsed.design;
    for (const auto& [key, value] : DesignKeyValues(d)) {
      inv.Out() << key << '\t' << OneLine(value) << '\n';
    }
    const ReactionConditions c = DesignConditions(d);
    const std::string forward = ToUpper(d.forward), reverse = ToUpper(d.reverse);
    const auto [forwardLow, forwardHigh] = MemberTmRange(forward, c);
    const auto [reverseLow, reverseHigh] = MemberTmRange(reverse, c);
    inv.Out() << "forward_degeneracy\t" << Degeneracy(forward) << '\n'
              << "reverse_degeneracy\t" << Degeneracy(reverse) << '\n'
              << "forward_tm_lowest\t" << forwardLow << '\n'
              << "forward_tm_highest\t" << forwardHigh << '\n'
              << "reverse_tm_lowest\t" << reverseLow << '\n'
              << "reverse_tm_highest\t" << reverseHigh << '\n'
              << "ta_range\t"
              << AnnealingTemperatureCaption(ToUpper(d.results[0]), ToUpper(d.results[2]),
                                             ReadNumber(d.productLength), c)
                     .value_or("")
              << '\n';
  }
  return 0;
}

}  // namespace quillabet::cli
