// Design files and order sheets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/design/design.h"
#include "core/design/order.h"

namespace quillabet {
namespace {

// Every input away from its default, texts with line breaks, non-ASCII and
// half-typed numbers.
Design Unusual() {
  Design d;
  // The line break inside the amino acids has to survive escaping in the written JSON and come
  // back as one character.
  d.aminoAcids = "MKL\nDFK";
  d.autoTranslation = AutoTranslation::ForwardToAminoAcids;
  d.forward = "GAYTTYAARATHGG";
  d.reverse = "CCDATYTTRAARTCNN";
  // A comma, double quotes and a non-ASCII letter in one name exercise the writer's string
  // escaping.
  d.forwardName = "Fwd, \"β-tubulin\"";
  d.reverseName = "=rev";
  // The last result is in lower case, so the round trip must keep case as typed.
  d.results = {"GATTTTAAAATAGG", "GACTTCAAGATCGG", "CCAATTTTAAAATCAA", "ccgatcttgaagtcgg"};
  d.seekingTime = "0.5";
  // 11 is a code the parser accepts, unlike 7 in the bad-file cases below.
  d.code = 11;
  d.conversion = PrimerConversion::ReverseIToN;
  d.method = TmMethod::SantaLucia;
  d.application = ApplicationMode::Hybridization;
  d.monovalent = "1.50";  // not the way JSON writes 1.5: stays a text
  // A half-typed number such as 2e is not a valid JSON number, so it must be written and read back
  // as a text.
  d.divalent = "2e";
  d.dntp = "0";
  d.primer = "250";
  d.excludeErroneous = false;
  d.productLength = "1200";
  d.autoDimers = true;
  d.dimerThreshold = "65.5";
  d.ta = TaState::Shown;
  // The state Shown is paired with a stored range here; a file may also carry the state alone, as
  // tested further down.
  d.taShown = TaRange{49.5, 82.8};
  d.notes = "Stable dimer pair(s) has(have) been found.\n°C";
  d.profile = {"52.5", "1", InosineSet::High};
  // 48.25 is exact in binary, so equality after the round trip does not hang on how many digits
  // are written.
  d.dimerWindowTa = 48.25;
  // Each coverage value, the 0 mismatches included, has to differ from the default Design for the
  // key check below to pass.
  d.coverage = {"/data/16S targets.fa.gz", 0, 5, 80, 900};
  return d;
}

TEST(DesignFile, RoundTripKeepsEveryInput) {
  // Both the default design and the unusual one must come back equal member by member through
  // Design's equality.
  for (const Design& d : {Design{}, Unusual()}) {
    const DesignParse back = ParseDesign(WriteDesign(d));
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back.design, d);
  }
  // Each member of the unusual design really differs from the default, so
  // the round trip above covers every key.
  const Design u = Unusual(), base;
  // Both designs are written once; base is default-constructed and gives the default line for each
  // key.
  const std::string uText = WriteDesign(u), baseText = WriteDesign(base);
  for (const char* key : {"amino_acids",
                          "auto_translation",
                          "forward",
                          "reverse",
                          "forward_name",
                          "reverse_name",
                          "lowest_forward",
                          "highest_forward",
                          "lowest_reverse",
                          "highest_reverse",
                          "seeking_time",
                          "code",
                          "conversion",
                          "method",
                          "application",
                          "monovalent",
                          "divalent",
                          "dntp",
                          "primer",
                          "exclude_erroneous",
                          "product_length",
                          "search_dimers_automatically",
                          "dimer_threshold",
                          "ta",
                          "ta_shown",
                          "notes",
                          "anneal_at",
                          "bin_width",
                          "set",
                          "annealing",
                          "target_path",
                          "mismatches",
                          "three_prime_exact",
                          "min_length",
                          "max_length"}) {
    // The closing quote and colon keep a key from matching a longer one: searching for "ta": does
    // not hit "ta_shown":.
    const std::string quoted = std::string("\"") + key + "\":";
    const auto line = [&](const std::string& text) {
      const auto at = text.find(quoted);
      // The line runs from the key to the next newline; with no newline left, npos minus the start
      // still makes substr take the rest of the text, so this relies on the writer putting each
      // key on its own line.
      return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
    };
    // The key must be present in the unusual file.
    ASSERT_FALSE(line(uText).empty()) << key;
    // A differing line means the unusual value differs from the default, so the round trip above
    // really read this key rather than falling back to a default.
    EXPECT_NE(line(uText), line(baseText)) << key;
  }
}

TEST(DesignFile, TheTaRangeIsKeptAsShownToTheLastBit) {
  // Values no rounding gives back exactly unless written in full.
  for (const TaRange shown :
       {TaRange{49.5, 82.8}, TaRange{0.1 + 0.2, 1.0 / 3.0}, TaRange{-11, -10.999999999999998}}) {
    // 0.1 + 0.2 gives 0.30000000000000004 and 1/3 needs 17 significant digits, so a writer
    // printing fewer digits would read back a different double.
    Design d;
    d.ta = TaState::Shown;
    d.taShown = shown;
    const DesignParse back = ParseDesign(WriteDesign(d));
    ASSERT_TRUE(back.ok()) << back.error;
    // taShown is optional; it has to be set after reading a file that stores it.
    ASSERT_TRUE(back.design.taShown);
    EXPECT_EQ(back.design.taShown->low, shown.low);
    EXPECT_EQ(back.design.taShown->high, shown.high);
  }
  // Files that keep only the state leave the range to be computed.
  const DesignParse old = ParseDesign(R"({"ta": "shown"})");
  ASSERT_TRUE(old.ok()) << old.error;
  EXPECT_EQ(old.design.ta, TaState::Shown);
  EXPECT_FALSE(old.design.taShown);
  // An explicit null for the range is read as absent as well.
  EXPECT_FALSE(ParseDesign(R"({"ta_shown": null})").design.taShown);
}

TEST(DesignFile, ARecoveryCopyNamesItsFileAndADesignFileDoesNot) {
  const Design d = Unusual();
  // One path with a blank and a non-ASCII letter, and an empty path; each must come back exactly
  // as the copy's recoveryOf.
  for (const std::string& of : {std::string("/home/me/β designs/DFKIG.quillabet"), std::string()}) {
    const DesignParse copy = ParseDesign(WriteRecoveryCopy(d, of));
    ASSERT_TRUE(copy.ok()) << copy.error;
    EXPECT_EQ(copy.design, d);
    // With the empty path, recoveryOf equals what an ordinary design file gives, as the last check
    // shows.
    EXPECT_EQ(copy.recoveryOf, of);
  }
  // Ordinary design files carry no recovery_of key at all.
  EXPECT_EQ(WriteDesign(d).find("recovery_of"), std::string::npos);
  EXPECT_EQ(ParseDesign(WriteDesign(d)).recoveryOf, "");
}

TEST(DesignFile, NumberFieldsAreNumbersWhenTypedAsJsonWritesThem) {
  struct Case {
    std::string typed, written;
  };
  // A typed text goes out as a bare JSON number only when it is exactly the form the writer gives
  // that number; 1.50 would read back as 1.5, 1e3 as 1000.0, and a leading blank would be lost, so
  // those stay quoted texts.
  for (const Case& c : std::vector<Case>{{"50", "50"},
                                         {"1.5", "1.5"},
                                         {"0.8", "0.8"},
                                         {"1.50", "\"1.50\""},
                                         {"", "\"\""},
                                         {" 50", "\" 50\""},
                                         {"abc", "\"abc\""},
                                         {"1e3", "\"1e3\""}}) {
    Design d;
    d.monovalent = c.typed;
    // The expected fragment fixes the writer's layout: a colon and one blank before the value, and
    // a comma after it since monovalent is not the last key.
    EXPECT_NE(WriteDesign(d).find("\"monovalent\": " + c.written + ","), std::string::npos)
        << c.typed;
    // Whichever form was written, parsing must give back the typed text unchanged.
    EXPECT_EQ(ParseDesign(WriteDesign(d)).design.monovalent, c.typed);
  }
  // A script may write numbers in any JSON form.
  const DesignParse p = ParseDesign(R"({"monovalent": 1e2, "primer": 250, "dntp": 0.25})");
  ASSERT_TRUE(p.ok()) << p.error;
  // Numbers from other tools become texts: integer literals keep their digits, while the exponent
  // form 1e2 is a floating-point value and comes back as 100.0.
  EXPECT_EQ(p.design.monovalent, "100.0");
  EXPECT_EQ(p.design.primer, "250");
  EXPECT_EQ(p.design.dntp, "0.25");
}

TEST(DesignFile, KeysLeftOutTakeDefaultsAndUnknownKeysAreIgnored) {
  // An unknown key holding a nested object, and version 1, are both accepted without changing any
  // member.
  const DesignParse p = ParseDesign(
      R"({"forward": "ACGTN", "reverse": "NNNN", "added_later": {"x": [1, 2]}, "version": 1})");
  ASSERT_TRUE(p.ok()) << p.error;
  Design expected;
  expected.forward = "ACGTN";
  expected.reverse = "NNNN";
  EXPECT_EQ(p.design, expected);
  // An empty object and empty or partial nested objects are valid files; members left out take
  // their defaults.
  EXPECT_TRUE(ParseDesign("{}").ok());
  EXPECT_TRUE(ParseDesign(R"({"profile": {}, "coverage": {"mismatches": 0}})").ok());
}

TEST(DesignFile, BadFilesGiveOneMessageNamingTheProblem) {
  const std::string good = WriteDesign(Unusual());
  struct Case {
    std::string text, mentions;
  };
  // Each case pairs a bad text with a fragment its error must contain: the JSON-level failure, a
  // version message, or the quoted name of the offending key, dotted for nested ones such as
  // ta_shown.high.
  const std::vector<Case> cases = {
      {"", "not valid JSON"},
      {"quillabet", "not valid JSON"},
      {good.substr(0, good.size() / 2), "not valid JSON"},  // truncated
      {"{\"forward\": \"AC\xff\"}", "not valid JSON"},      // not UTF-8
      {"[1, 2]", "no JSON object"},
      {R"({"monovalent": 1e308000})", "not valid JSON"},  // beyond any double
      {R"({"format": "something-else"})", "\"format\""},
      {R"({"version": 2})", "newer"},
      {R"({"version": "1"})", "\"version\""},
      {R"({"version": 0})", "\"version\""},
      // Past the signed and the unsigned 64-bit range: still a newer version.
      {R"({"version": 9223372036854775808})", "version 9223372036854775808 by a newer"},
      {R"({"version": 18446744073709551615})", "version 18446744073709551615 by a newer"},
      {R"({"version": 100000000000000000000})", "by a newer"},
      {R"({"version": -9223372036854775808})", "\"version\""},
      {R"({"version": 1.5})", "\"version\""},
      {R"({"forward": 12})", "\"forward\""},
      {R"({"forward": null})", "\"forward\""},
      {R"({"code": 7})", "\"code\""},
      {R"({"code": 1.5})", "\"code\""},
      {R"({"code": "1"})", "\"code\""},
      {R"({"method": "Original"})", "\"method\""},
      {R"({"application": 1})", "\"application\""},
      {R"({"auto_translation": "both"})", "\"auto_translation\""},
      {R"({"conversion": true})", "\"conversion\""},
      {R"({"ta": "computed"})", "\"ta\""},
      {R"({"ta_shown": 49.5})", "\"ta_shown\""},
      {R"({"ta_shown": {"low": 49.5}})", "\"ta_shown.high\""},
      {R"({"ta_shown": {"low": "49.5", "high": 82.8}})", "\"ta_shown.low\""},
      {R"({"monovalent": true})", "\"monovalent\""},
      {R"({"monovalent": [50]})", "\"monovalent\""},
      {R"({"exclude_erroneous": "yes"})", "\"exclude_erroneous\""},
      {R"({"profile": 3})", "\"profile\""},
      {R"({"profile": {"set": "middle"}})", "\"profile.set\""},
      {R"({"dimers_window": {"annealing": "55"}})", "\"dimers_window.annealing\""},
      {R"({"coverage": {"mismatches": -1}})", "\"coverage.mismatches\""},
      {R"({"coverage": {"min_length": 0}})", "\"coverage.min_length\""},
  };
  for (const Case& c : cases) {
    const DesignParse p = ParseDesign(c.text);
    EXPECT_FALSE(p.ok()) << c.text;
    // Streaming both the text and the error pins down which case failed.
    EXPECT_NE(p.error.find(c.mentions), std::string::npos) << c.text << " -> " << p.error;
    // Errors are one line each, so they fit a single message.
    EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
  }
}

TEST(OrderSheet, DeoxyinosineTakesThePositionalNotation) {
  struct Case {
    std::string primer, ordered;
  };
  for (const Case& c : std::vector<Case>{
           {"IACGT", "/5deoxyI/ACGT"},
           {"ACIGT", "AC/ideoxyI/GT"},
           {"ACGTI", "ACGT/3deoxyI/"},
           {"IIAII", "/5deoxyI//ideoxyI/A/ideoxyI//3deoxyI/"},
           {"I", "/5deoxyI/"},
           {"i-a-c\r\ngRyN", "/5deoxyI/ACGRYN"},  // gaps and blanks removed, upper case
           {"GAYTTYAARATHGG", "GAYTTYAARATHGG"},
       }) {
    const OrderSequence s = ToOrderSequence(c.primer);
    EXPECT_EQ(s.error, "") << c.primer;
    EXPECT_EQ(s.sequence, c.ordered) << c.primer;
  }
  // An empty text, a text of gaps only, and texts holding X or U each give a non-empty error.
  for (const char* bad : {"", "---", "ACGX", "AC GU"}) {
    EXPECT_FALSE(ToOrderSequence(bad).error.empty()) << bad;
  }
}

TEST(OrderSheet, CsvRowsQuoteAndDefuseNames) {
  // A name holding a comma or quote is quoted with inner quotes doubled; one starting with = also
  // gets a leading apostrophe so a spreadsheet shows it as text rather than a formula; an empty
  // name becomes primer plus its 1-based row, here primer4.
  const OrderSheet sheet = MakeOrderSheet({{"F1", "GAYTTYAARATHGG"},
                                           {"rev, \"B\"", "CCDATYTTRAARTCNN"},
                                           {"=HYPERLINK(\"x\")", "IAC"},
                                           {"", "ACGI"}},
                                          "25nm", "STD");
  ASSERT_EQ(sheet.error, "");
  EXPECT_EQ(sheet.text,
            "Name,Sequence,Scale,Purification\n"
            "F1,GAYTTYAARATHGG,25nm,STD\n"
            "\"rev, \"\"B\"\"\",CCDATYTTRAARTCNN,25nm,STD\n"
            "\"'=HYPERLINK(\"\"x\"\")\",/5deoxyI/AC,25nm,STD\n"
            "primer4,ACG/3deoxyI/,25nm,STD\n");
  // The purification text goes through the same quoting as names.
  EXPECT_EQ(MakeOrderSheet({{"F", "ACGT"}}, "100nm", "HPLC, desalted").text,
            "Name,Sequence,Scale,Purification\nF,ACGT,100nm,\"HPLC, desalted\"\n");
  // One bad primer empties the whole sheet, and the error names that primer and the refused
  // character.
  const OrderSheet bad = MakeOrderSheet({{"F", "ACGT"}, {"R", "AXC"}}, "25nm", "STD");
  EXPECT_EQ(bad.text, "");
  EXPECT_NE(bad.error.find("R: 'X'"), std::string::npos) << bad.error;
}

TEST(OrderSheet, FastaKeepsInosineAsALetter) {
  EXPECT_EQ(MakeOrderFasta({{"forward", "IAC-GT"}, {"two\nlines", "acgi"}}).text,
            ">forward\nIACGT\n>two lines\nACGI\n");
}

}  // namespace
}  // namespace quillabet
