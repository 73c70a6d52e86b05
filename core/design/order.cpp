#include "core/design/order.h"

#include "core/sequence/sequence.h"

namespace quillabet {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// The primer's bases, upper case, without gaps and blanks.
OrderSequence PlainBases(std::string_view primer) {
  OrderSequence result;
  for (char c : primer) {
    if (c == '-' || IsBlank(c)) continue;
    const char upper = ToUpper(c);
    if (!IsNucleotideCode(upper)) {
      result.error = std::string("'") + c + "' is not a nucleotide code";
      return result;
    }
    result.sequence += upper;
  }
  if (result.sequence.empty()) result.error = "no bases to order";
  return result;
}

// A CSV field, quoted as RFC 4180 asks when it holds a comma, a quote or a
// line break.
std::string CsvField(std::string_view text) {
  // Fields without special characters pass as they are; otherwise each quote is doubled inside the
  // quotes, so a"b becomes "a""b".
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// The name the primer goes under on the sheet.
std::string NameOf(const OrderPrimer& p, std::size_t index) {
  // An unnamed first primer (index 0) goes under "primer1".
  return p.name.empty() ? "primer" + std::to_string(index + 1) : p.name;
}

}  // namespace

OrderSequence ToOrderSequence(std::string_view primer) {
  const OrderSequence plain = PlainBases(primer);
  // The error from PlainBases is returned unchanged, with its partial sequence.
  if (!plain.error.empty()) return plain;
  OrderSequence result;
  const std::string& bases = plain.sequence;
  for (std::size_t i = 0; i < bases.size(); ++i) {
    if (bases[i] != 'I') {
      result.sequence += bases[i];
    } else if (i == 0) {
      result.sequence += "/5deoxyI/";
    } else if (i + 1 == bases.size()) {
      result.sequence += "/3deoxyI/";
    } else {
      result.sequence += "/ideoxyI/";
    }
  }
  return result;
}

std::string OrderSheetRow(std::string_view name, std::string_view orderSequence,
                          std::string_view scale, std::string_view purification) {
  std::string safeName(name);
  // The empty check guards safeName[0]. The apostrophe is added before CsvField, so it lands
  // inside any quoting.
  if (!safeName.empty() && std::string_view("=+-@").find(safeName[0]) != std::string_view::npos) {
    safeName.insert(0, 1, '\'');
  }
  return CsvField(safeName) + ',' + CsvField(orderSequence) + ',' + CsvField(scale) + ',' +
         CsvField(purification) + '\n';
}

OrderSheet MakeOrderSheet(const std::vector<OrderPrimer>& primers, std::string_view scale,
                          std::string_view purification) {
  OrderSheet sheet{std::string(kOrderSheetHeader) + '\n', {}};
  for (std::size_t i = 0; i < primers.size(); ++i) {
    const std::string name = NameOf(primers[i], i);
    const OrderSequence s = ToOrderSequence(primers[i].sequence);
    // The sheet text is dropped, so a partly built sheet never reaches the caller.
    if (!s.error.empty()) return {{}, name + ": " + s.error};
    sheet.text += OrderSheetRow(name, s.sequence, scale, purification);
  }
  return sheet;
}

OrderSheet MakeOrderFasta(const std::vector<OrderPrimer>& primers) {
  OrderSheet fasta;
  for (std::size_t i = 0; i < primers.size(); ++i) {
    std::string name = NameOf(primers[i], i);
    for (char& c : name) {
      if (c == '\r' || c == '\n') c = ' ';  // one header line
    }
    const OrderSequence s = PlainBases(primers[i].sequence);
    if (!s.error.empty()) return {{}, name + ": " + s.error};
    fasta.text += '>' + name + '\n' + s.sequence + '\n';
  }
  return fasta;
}

}  // namespace quillabet
