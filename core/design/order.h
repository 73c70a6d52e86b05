// The order sheet: primers as a vendor's bulk-entry form takes them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillabet {

struct OrderPrimer {
  std::string name;
  std::string sequence;  // as the primer field holds it
};

// A primer's sequence for ordering, 5'->3': upper case, IUPAC codes as
// written, gaps and blanks removed, deoxyinosine in the vendor's notation
// (/5deoxyI/ as the first base, /3deoxyI/ as the last, /ideoxyI/ inside).
// `error` says why a text cannot be ordered (no base, a letter that is no code).
struct OrderSequence {
  std::string sequence;
  std::string error;
};
OrderSequence ToOrderSequence(std::string_view primer);

inline constexpr std::string_view kOrderSheetHeader = "Name,Sequence,Scale,Purification";

// One CSV row "Name,Sequence,Scale,Purification" (RFC 4180 quoting) with a
// line break, for a sequence ToOrderSequence has made. A name starting with
// = + - or @ is prefixed with ' so that a spreadsheet does not run it as a
// formula.
std::string OrderSheetRow(std::string_view name, std::string_view orderSequence,
                          std::string_view scale, std::string_view purification);

// The whole sheet: the header line, then one row per primer; empty `error`
// when every primer can be ordered, otherwise the first primer's problem and
// no sheet.
struct OrderSheet {
  std::string text;
  std::string error;
};
OrderSheet MakeOrderSheet(const std::vector<OrderPrimer>& primers, std::string_view scale,
                          std::string_view purification);

// FASTA records of the primers, gaps and blanks removed, deoxyinosine as I.
OrderSheet MakeOrderFasta(const std::vector<OrderPrimer>& primers);

}  // namespace quillabet
