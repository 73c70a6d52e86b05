/*
 * Turns a design into JSON text and back. ParseDesign parses the text and hands the root object to
 * Read, which fills a default Design key by key through Reader; the first bad key throws Invalid,
 * and ParseDesign turns that into an error message. ToJson writes the same keys in a fixed order.
 * WriteDesign and WriteRecoveryCopy dump that JSON, and DesignKeyValues flattens it into dotted
 * key/text pairs. The KeyList tables map each enumeration to its file key in both directions.
 */
#include "core/design/design.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/genetic/genetic.h"
#include "core/sequence/number.h"

namespace quillabet {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// The keys of an enumeration in the file: each value with its key.
template <typename E>
using KeyList = std::vector<std::pair<E, std::string_view>>;

// Built once, on the first call. Its first entry is KeyOf's fallback, and the order of entries is
// the order Choice lists them in its message.
const KeyList<AutoTranslation>& AutoTranslationKeys() {
  static const KeyList<AutoTranslation> keys = {
      {AutoTranslation::None, "none"},
      {AutoTranslation::AminoAcidsToForward, "aa-to-forward"},
      {AutoTranslation::ForwardToAminoAcids, "forward-to-aa"}};
  return keys;
}

const KeyList<PrimerConversion>& ConversionKeys() {
  static const KeyList<PrimerConversion> keys = {{PrimerConversion::None, "none"},
                                                 {PrimerConversion::ForwardNToI, "forward-n-to-i"},
                                                 {PrimerConversion::ForwardIToN, "forward-i-to-n"},
                                                 {PrimerConversion::ReverseNToI, "reverse-n-to-i"},
                                                 {PrimerConversion::ReverseIToN, "reverse-i-to-n"}};
  return keys;
}

const KeyList<TmMethod>& MethodKeys() {
  static const KeyList<TmMethod> keys = {{TmMethod::Original, "original"},
                                         {TmMethod::Rychlik, "rychlik"},
                                         {TmMethod::SantaLucia, "santalucia"}};
  return keys;
}

const KeyList<ApplicationMode>& ApplicationKeys() {
  static const KeyList<ApplicationMode> keys = {{ApplicationMode::Pcr, "pcr"},
                                                {ApplicationMode::Hybridization, "hybridization"}};
  return keys;
}

const KeyList<TaState>& TaKeys() {
  static const KeyList<TaState> keys = {
      {TaState::NotReady, "not-ready"}, {TaState::Ready, "ready"}, {TaState::Shown, "shown"}};
  return keys;
}

const KeyList<InosineSet>& SetKeys() {
  static const KeyList<InosineSet> keys = {{InosineSet::Low, "low"}, {InosineSet::High, "high"}};
  return keys;
}

// A linear search. A value missing from the list writes the list's first key, so an out-of-range
// TmMethod is saved as "original". The list must not be empty.
template <typename E>
std::string_view KeyOf(const KeyList<E>& keys, E value) {
  for (const auto& [v, key] : keys) {
    if (v == value) return key;
  }
  return keys.front().second;
}

// The i-th key names d.results[i], both when reading and when writing.
constexpr const char* kResultKeys[4] = {"lowest_forward", "highest_forward", "lowest_reverse",
                                        "highest_reverse"};

// A wrong type or value in the file; its text is the message.
struct Invalid {
  std::string message;
};

// Reads the keys of one JSON object into a design, checking each.
class Reader {
 public:
  // Keeps a reference to the JSON object, which must outlive the reader. The prefix is the dotted
  // path used in messages: with prefix "coverage." a failure reads "\"coverage.mismatches\" must
  // be ...".
  Reader(const Json& object, std::string prefix) : object_(object), prefix_(std::move(prefix)) {}

  // Null when the key is absent. Every reader except Number then leaves the design field at its
  // current value.
  const Json* Find(const char* key) const {
    const auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
  }

  void Text(const char* key, std::string& into) const {
    if (const Json* v = Find(key)) {
      if (!v->is_string()) Fail(key, "must be a text");
      into = v->get<std::string>();
    }
  }

  // A number field: a text as typed, or a number.
  void NumberText(const char* key, std::string& into) const {
    // A text is kept as typed, without checking that it reads as a number. A JSON number is stored
    // as its dump: 50 becomes "50" and 1.5 becomes "1.5".
    if (const Json* v = Find(key)) {
      if (v->is_string()) {
        into = v->get<std::string>();
      } else if (v->is_number() && std::isfinite(v->get<double>())) {
        into = v->dump();
      } else {
        Fail(key, "must be a number or a text");
      }
    }
  }

  // A number that is written as a number, finite.
  void Number(const char* key, double& into) const {
    // Unlike the other readers, this one needs the key: an absent key fails as well.
    const Json* v = Find(key);
    if (!v || !v->is_number() || !std::isfinite(v->get<double>())) Fail(key, "must be a number");
    into = v->get<double>();
  }

  void Flag(const char* key, bool& into) const {
    if (const Json* v = Find(key)) {
      if (!v->is_boolean()) Fail(key, "must be true or false");
      into = v->get<bool>();
    }
  }

  // The range is checked on the 64-bit value before narrowing, so 3000000000 fails instead of
  // wrapping into range. A float such as 2.0 is rejected because it is not stored as an integer.
  void Whole(const char* key, int& into, int lowest, int highest) const {
    if (const Json* v = Find(key)) {
      if (!v->is_number_integer()) Fail(key, "must be a whole number");
      const auto n = v->get<long long>();
      if (n < lowest || n > highest) {
        Fail(key, "must be from " + std::to_string(lowest) + " to " + std::to_string(highest));
      }
      into = static_cast<int>(n);
    }
  }

  template <typename E>
  void Choice(const char* key, const KeyList<E>& keys, E& into) const {
    // The list of names grows while the scan looks for a match. It is complete only when nothing
    // matched, which is the only case where it is used. A value that is not a text fails with the
    // same message.
    if (const Json* v = Find(key)) {
      std::string list;
      for (const auto& [value, name] : keys) {
        if (v->is_string() && v->get<std::string>() == name) {
          into = value;
          return;
        }
        list += (list.empty() ? "" : ", ") + std::string(name);
      }
      Fail(key, "must be one of " + list);
    }
  }

  // A nested object, or nothing when the key is left out.
  std::optional<Reader> Object(const char* key) const {
    // The nested reader extends the prefix, so its failures name the full path.
    const Json* v = Find(key);
    if (!v) return std::nullopt;
    if (!v->is_object()) Fail(key, "must be an object");
    return Reader(*v, prefix_ + key + ".");
  }

  // Every check ends here. ParseDesign catches the Invalid this throws.
  [[noreturn]] void Fail(const char* key, const std::string& what) const {
    throw Invalid{"\"" + prefix_ + key + "\" " + what};
  }

 private:
  const Json& object_;
  std::string prefix_;
};

Design Read(const Json& root) {
  if (!root.is_object()) throw Invalid{"the file holds no JSON object"};
  const Reader r(root, "");
  // Both format and version are optional, but a format that is present must match exactly.
  if (const Json* format = r.Find("format")) {
    if (!format->is_string() || format->get<std::string>() != kDesignFormat) {
      r.Fail("format", "must be \"" + std::string(kDesignFormat) + "\"");
    }
  }
  if (const Json* version = r.Find("version")) {
    const auto newer = [](const std::string& shown) {
      return Invalid{"the file was written in design format version " + shown +
                     " by a newer Quillabet; this one reads up to version " +
                     std::to_string(kDesignVersion)};
    };
    // Beyond 64 bits a whole number is read as a double.
    if (version->is_number_float() && version->get<double>() >= 0x1p64)
      throw newer(version->dump());
    // A parsed whole number from 0 up is unsigned: one past the signed range
    // is still a (newer) version.
    const bool whole = version->is_number_integer();
    // Floats map to 0, and so do integers below 1, so both fail the next check. Version 2.0 fails,
    // 1e20 was already reported as newer, and 18446744073709551615 arrives unsigned and is
    // reported as newer.
    const std::uint64_t number = !whole                          ? 0
                                 : version->is_number_unsigned() ? version->get<std::uint64_t>()
                                 : version->get<long long>() < 1
                                     ? 0
                                     : static_cast<std::uint64_t>(version->get<long long>());
    if (number < 1) r.Fail("version", "must be a whole number from 1");
    if (number > static_cast<std::uint64_t>(kDesignVersion)) throw newer(std::to_string(number));
  }
  // Keys left out of the file keep the defaults of Design.
  Design d;
  r.Text("amino_acids", d.aminoAcids);
  r.Choice("auto_translation", AutoTranslationKeys(), d.autoTranslation);
  r.Text("forward", d.forward);
  r.Text("reverse", d.reverse);
  r.Text("forward_name", d.forwardName);
  r.Text("reverse_name", d.reverseName);
  for (std::size_t i = 0; i < d.results.size(); ++i) r.Text(kResultKeys[i], d.results[i]);
  r.NumberText("seeking_time", d.seekingTime);
  // A non-integer gives n = 0 and fails. The range check comes before the cast to int, so a huge
  // number cannot wrap into a valid table id.
  if (const Json* code = r.Find("code")) {
    const long long n = code->is_number_integer() ? code->get<long long>() : 0;
    if (n < 1 || n > 99 || !IsValidCodonTableId(static_cast<int>(n))) {
      r.Fail("code", "must be a genetic-code number: 1-6, 9-16, 21-23");
    }
    d.code = static_cast<int>(n);
  }
  r.Choice("conversion", ConversionKeys(), d.conversion);
  r.Choice("method", MethodKeys(), d.method);
  r.Choice("application", ApplicationKeys(), d.application);
  r.NumberText("monovalent", d.monovalent);
  r.NumberText("divalent", d.divalent);
  r.NumberText("dntp", d.dntp);
  r.NumberText("primer", d.primer);
  r.Flag("exclude_erroneous", d.excludeErroneous);
  r.NumberText("product_length", d.productLength);
  r.Flag("search_dimers_automatically", d.autoDimers);
  r.NumberText("dimer_threshold", d.dimerThreshold);
  r.Choice("ta", TaKeys(), d.ta);
  // A null or absent ta_shown leaves d.taShown unset. The object check comes before Object so that
  // the message can mention null. Number requires both low and high.
  if (const Json* shown = r.Find("ta_shown"); shown && !shown->is_null()) {
    if (!shown->is_object()) r.Fail("ta_shown", "must be an object or null");
    const auto range = r.Object("ta_shown");
    TaRange t;
    range->Number("low", t.low);
    range->Number("high", t.high);
    d.taShown = t;
  }
  r.Text("notes", d.notes);
  if (const auto profile = r.Object("profile")) {
    profile->NumberText("anneal_at", d.profile.annealAt);
    profile->NumberText("bin_width", d.profile.binWidth);
    profile->Choice("set", SetKeys(), d.profile.set);
  }
  if (const auto dimers = r.Object("dimers_window")) {
    // A null annealing value leaves dimerWindowTa as it was.
    if (const Json* ta = dimers->Find("annealing")) {
      if (!ta->is_null()) {
        if (!ta->is_number() || !std::isfinite(ta->get<double>())) {
          dimers->Fail("annealing", "must be a number or null");
        }
        d.dimerWindowTa = ta->get<double>();
      }
    }
  }
  if (const auto coverage = r.Object("coverage")) {
    coverage->Text("target_path", d.coverage.targetPath);
    // The bounds only keep values within int. Nothing here checks that min_length is at most
    // max_length.
    constexpr int kLongest = 1'000'000'000;
    coverage->Whole("mismatches", d.coverage.mismatches, 0, kLongest);
    coverage->Whole("three_prime_exact", d.coverage.threePrimeExact, 0, kLongest);
    coverage->Whole("min_length", d.coverage.minLength, 1, kLongest);
    coverage->Whole("max_length", d.coverage.maxLength, 1, kLongest);
  }
  return d;
}

// A number field's text: as a JSON number when it is written exactly that
// way, otherwise as a text.
OrderedJson NumberOrText(const std::string& text) {
  // Parsing without exceptions gives a discarded value on failure, which is not a number. The text
  // becomes a number only if it dumps back unchanged: "50" and "50.0" do, while "5e1" (dumps
  // "50.0") and " 50" stay texts. Reading the file back with NumberText then gives the same text.
  const OrderedJson number = OrderedJson::parse(text, nullptr, false);
  if (number.is_number() && number.dump() == text) return number;
  return text;
}

}  // namespace

std::string_view MethodKey(TmMethod method) { return KeyOf(MethodKeys(), method); }
std::string_view ApplicationKey(ApplicationMode application) {
  return KeyOf(ApplicationKeys(), application);
}

// Syntax errors report their byte offset, and other library errors during parsing (such as a
// number out of range) get a fixed message. Only then are the keys checked. A recovery_of that is
// not a text is ignored.
DesignParse ParseDesign(std::string_view text) {
  DesignParse result;
  Json root;
  try {
    root = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    result.error =
        "not a design file: the text is not valid JSON (at byte " + std::to_string(e.byte) + ")";
    return result;
  } catch (const Json::exception&) {
    // A number beyond any double, and the like.
    result.error = "not a design file: the text is not valid JSON (a number out of range)";
    return result;
  }
  try {
    result.design = Read(root);
    if (const auto of = root.find("recovery_of"); of != root.end() && of->is_string()) {
      result.recoveryOf = of->get<std::string>();
    }
  } catch (const Invalid& e) {
    result.error = "not a usable design file: " + e.message;
  }
  return result;
}

namespace {

// Ordered JSON keeps insertion order, so the file's keys appear in this order. Every key is
// written, with empty optionals as null, and format and version are always the current ones.
OrderedJson ToJson(const Design& d) {
  OrderedJson j;
  j["format"] = kDesignFormat;
  j["version"] = kDesignVersion;
  j["amino_acids"] = d.aminoAcids;
  j["auto_translation"] = KeyOf(AutoTranslationKeys(), d.autoTranslation);
  j["forward"] = d.forward;
  j["reverse"] = d.reverse;
  j["forward_name"] = d.forwardName;
  j["reverse_name"] = d.reverseName;
  for (std::size_t i = 0; i < d.results.size(); ++i) j[kResultKeys[i]] = d.results[i];
  j["seeking_time"] = NumberOrText(d.seekingTime);
  j["code"] = d.code;
  j["conversion"] = KeyOf(ConversionKeys(), d.conversion);
  j["method"] = MethodKey(d.method);
  j["application"] = ApplicationKey(d.application);
  j["monovalent"] = NumberOrText(d.monovalent);
  j["divalent"] = NumberOrText(d.divalent);
  j["dntp"] = NumberOrText(d.dntp);
  j["primer"] = NumberOrText(d.primer);
  j["exclude_erroneous"] = d.excludeErroneous;
  j["product_length"] = NumberOrText(d.productLength);
  j["search_dimers_automatically"] = d.autoDimers;
  j["dimer_threshold"] = NumberOrText(d.dimerThreshold);
  j["ta"] = KeyOf(TaKeys(), d.ta);
  j["ta_shown"] = d.taShown ? OrderedJson{{"low", d.taShown->low}, {"high", d.taShown->high}}
                            : OrderedJson(nullptr);
  j["notes"] = d.notes;
  j["profile"] = {{"anneal_at", NumberOrText(d.profile.annealAt)},
                  {"bin_width", NumberOrText(d.profile.binWidth)},
                  {"set", KeyOf(SetKeys(), d.profile.set)}};
  j["dimers_window"] = {
      {"annealing", d.dimerWindowTa ? OrderedJson(*d.dimerWindowTa) : OrderedJson(nullptr)}};
  j["coverage"] = {{"target_path", d.coverage.targetPath},
                   {"mismatches", d.coverage.mismatches},
                   {"three_prime_exact", d.coverage.threePrimeExact},
                   {"min_length", d.coverage.minLength},
                   {"max_length", d.coverage.maxLength}};
  return j;
}

// A JSON value as one line of text: texts as they are, null as nothing.
void Flatten(const OrderedJson& value, const std::string& key,
             std::vector<std::pair<std::string, std::string>>& into) {
  if (value.is_object()) {
    for (const auto& [name, member] : value.items()) Flatten(member, key + "." + name, into);
  } else if (value.is_string()) {
    into.emplace_back(key, value.get<std::string>());
  } else if (value.is_null()) {
    into.emplace_back(key, std::string());
  } else {
    into.emplace_back(key, value.dump());
  }
}

}  // namespace

// The pairs follow ToJson's key order.
std::vector<std::pair<std::string, std::string>> DesignKeyValues(const Design& design) {
  std::vector<std::pair<std::string, std::string>> pairs;
  const OrderedJson j = ToJson(design);
  for (const auto& [key, value] : j.items()) Flatten(value, key, pairs);
  return pairs;
}

// Only the reaction fields are copied. The concentrations go through ReadNumber, whatever text
// they hold.
ReactionConditions DesignConditions(const Design& d) {
  ReactionConditions c;
  c.monovalent = ReadNumber(d.monovalent);
  c.divalent = ReadNumber(d.divalent);
  c.dntp = ReadNumber(d.dntp);
  c.primerConc = ReadNumber(d.primer);
  c.method = d.method;
  c.application = d.application;
  c.excludeErroneous = d.excludeErroneous;
  return c;
}

namespace {

// The output uses two-space indents, and non-ASCII text is written as is, not escaped.
std::string Dump(const OrderedJson& j) {
  // Texts that are not valid UTF-8 (a field holding a lone byte) are written
  // with the replacement character rather than failing the save.
  return j.dump(2, ' ', false, OrderedJson::error_handler_t::replace) + "\n";
}

}  // namespace

std::string WriteDesign(const Design& d) { return Dump(ToJson(d)); }

// recovery_of is added after every other key. ParseDesign reads it back into recoveryOf.
std::string WriteRecoveryCopy(const Design& d, std::string_view recoveryOf) {
  OrderedJson j = ToJson(d);
  j["recovery_of"] = std::string(recoveryOf);
  return Dump(j);
}

}  // namespace quillabet
