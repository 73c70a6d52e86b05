// The status line: the member count and the exact lowest and highest member
// Tm of each primer, on every change, checked against enumeration.
#include <QStatusBar>
#include <QtTest>

#include <memory>

#include "core/sequence/sequence.h"
#include "core/thermo/thermo.h"
#include "helpers.h"
#include "ui/design_window.h"

using namespace testing_ui;
using namespace quillabet;
using quillabet::ui::DesignWindow;

namespace {

// Every member of a primer of A C G T and degenerate codes.
void Members(const std::string& primer, std::size_t at, std::string& current,
             std::vector<std::string>& out) {
  // Every position is filled, so one complete member is recorded.
  if (at == primer.size()) {
    out.push_back(current);
    return;
  }
  // Only upper-case codes are listed. at() throws std::out_of_range for any other character, such
  // as a lower-case letter or a gap, so callers pass upper-case primers without gaps.
  static const std::map<char, std::string> kBases = {
      {'A', "A"},   {'C', "C"},   {'G', "G"},    {'T', "T"},  {'R', "AG"},  {'Y', "CT"},
      {'K', "GT"},  {'M', "AC"},  {'S', "CG"},   {'W', "AT"}, {'B', "CGT"}, {'D', "AGT"},
      {'H', "ACT"}, {'V', "ACG"}, {'N', "ACGT"}, {'I', "I"}};
  // current already has the primer's length, so each position is overwritten in place. For
  // example, "AR" yields "AA" and then "AG".
  for (char b : kBases.at(primer[at])) {
    current[at] = b;
    Members(primer, at + 1, current, out);
  }
}

// "Forward primer: 24 members, Tm 40.1 to 55.2 °C" for a primer, by enumeration.
QString Expected(const char* name, const std::string& primer, const ReactionConditions& c) {
  // Enumerates every member, so the work grows with the degeneracy; only short primers are passed.
  std::vector<std::string> members;
  std::string current = primer;
  Members(primer, 0, current, members);
  // Sentinels that the first member always replaces. The lowest reading comes from
  // NearestNeighborTmLow and the highest from NearestNeighborTmHigh.
  double low = 1e9, high = -1e9;
  for (const std::string& m : members) {
    low = std::min(low, NearestNeighborTmLow(m, c));
    high = std::max(high, NearestNeighborTmHigh(m, c));
  }
  auto celsius = [](double tm) {
    // The temperature is first rounded the way FormatTemperature writes it, then printed with one
    // decimal, matching how the window writes it.
    return QString::number(std::stod(FormatTemperature(tm)), 'f', 1);
  };
  return QStringLiteral("%1 primer: %2 members, Tm %3 to %4 \u00B0C")
      .arg(name)
      .arg(members.size())
      .arg(celsius(low), celsius(high));
}

}  // namespace

class TestMemberRange : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<DesignWindow> w;
  // The status text of the MemberRange widget, read as the window shows it.
  QString line() const { return Text(w.get(), "MemberRange"); }

 private slots:
  void init() { QVERIFY((w = ShownDesignWindow(0.001))); }
  void cleanup() { w.reset(); }

  void followsPrimersAndConditions() {
    // With both primers empty the line is empty.
    QCOMPARE(line(), QString());
    TypeAtEnd(w.get(), "Text2", "gayttyaarathgg");
    ReactionConditions c;
    // The primer is typed in lower case, but the line reflects the upper-case primer.
    QCOMPARE(line(), Expected("Forward", "GAYTTYAARATHGG", c));
    Type(w.get(), "Text5", "CCDATYTTRAARTCNN");
    // With both primers present the two reports are joined by four spaces, a bar and four spaces.
    QCOMPARE(line(), Expected("Forward", "GAYTTYAARATHGG", c) + "    |    " +
                         Expected("Reverse", "CCDATYTTRAARTCNN", c));
    // Clearing the forward primer leaves only the reverse report.
    Type(w.get(), "Text2", QString());
    Type(w.get(), "Text12", "50");
    // The same change is mirrored in the test's conditions so that Expected computes with them.
    c.primerConc = 50;
    QCOMPARE(line(), Expected("Reverse", "CCDATYTTRAARTCNN", c));
    Click(w.get(), "Option12");
    // Selecting Option12 switches the method to SantaLucia for both the window and the check.
    c.method = TmMethod::SantaLucia;
    QCOMPARE(line(), Expected("Reverse", "CCDATYTTRAARTCNN", c));
    Click(w.get(), "Check1");
    c.excludeErroneous = false;
    Type(w.get(), "Text5", "GCINNGC");
    QCOMPARE(line(), Expected("Reverse", "GCINNGC", c));
  }

  // How the line reads, to the letter: one decimal, a blank before a minus
  // sign, the degree sign, and a word on gaps where the count differs from
  // the degeneracy label.
  void readsAsABiologistWritesIt_data() {
    QTest::addColumn<QString>("primer");
    QTest::addColumn<QString>("expected");
    // Y, Y, R and H give 2 × 2 × 2 × 3 = 24 members.
    QTest::newRow("degenerate") << "GAYTTYAARATHGG"
                                << "Forward primer: 24 members, Tm 23.5 to 36.2 \u00B0C";
    // The gap is counted as any base, so one gap gives 4 members, and the note is added because
    // the count differs from the degeneracy label. The row also checks a negative Tm written with
    // its minus sign.
    QTest::newRow("negative, with a gap")
        << "AC-GT"
        << "Forward primer: 4 members (a gap taken as any base), Tm -44.2 to -32.0 \u00B0C";
    // A single member reads "1 member" and gives one Tm instead of a range.
    QTest::newRow("one member") << "ACGTACGTAC"
                                << "Forward primer: 1 member, Tm 20.4 \u00B0C";
    QTest::newRow("too short for a Tm")
        << "A"
        << "Forward primer: 1 member, no Tm: the equation gives no temperature above absolute "
           "zero (a sequence too short for a Tm, or extreme conditions)";
  }
  void readsAsABiologistWritesIt() {
    QFETCH(QString, primer);
    QFETCH(QString, expected);
    Type(w.get(), "Text2", primer);
    QCOMPARE(line(), expected);
  }

  // The Tm reports keep their own reading (a value of 0); the status line
  // says there is no Tm.
  void unusableConditionsGiveNoTm() {
    Type(w.get(), "Text2", "GAYTTYAARATHGG");
    const QString none("Forward primer: 24 members, no Tm: the conditions are unusable");
    Type(w.get(), "Text12", "0");  // no primer
    QCOMPARE(line(), none);
    Type(w.get(), "Text6", "GCGCATTAGCCGATCGATTA");
    QVERIFY2(Text(w.get(), "Label8").contains(" 0C(Nearest Neighbor)"),
             qPrintable(Text(w.get(), "Label8")));
    Type(w.get(), "Text12", "500");
    Type(w.get(), "Text11", "0");  // no cations
    Type(w.get(), "Text3", "0");
    QCOMPARE(line(), none);
    Type(w.get(), "Text11", "50");
    // Text3 is still 0, so the expected line is computed from the window's own conditions rather
    // than the defaults.
    QCOMPARE(line(), Expected("Forward", "GAYTTYAARATHGG", w->conditions()));
  }

  void searchResultsMatchTheRange() {
    Type(w.get(), "Text2", "TGYTGGWSNGGNCAYAARGAYTTY");
    // Command6 and Command7 run the searches that fill Text6 and Text7.
    Click(w.get(), "Command6");
    Click(w.get(), "Command7");
    ReactionConditions c;
    const QString expected = Expected("Forward", "TGYTGGWSNGGNCAYAARGAYTTY", c);
    QCOMPARE(line(), expected);
    auto celsius = [](double tm) {
      return QString::number(std::stod(FormatTemperature(tm)), 'f', 1);
    };
    // The searched sequences' Tm must equal the ends of the enumerated range, rounded the same
    // way.
    const QString low = celsius(NearestNeighborTmLow(Text(w.get(), "Text6").toStdString(), c));
    const QString high = celsius(NearestNeighborTmHigh(Text(w.get(), "Text7").toStdString(), c));
    QVERIFY2(expected.endsWith(QStringLiteral("Tm %1 to %2 \u00B0C").arg(low, high)),
             qPrintable(low + high));
  }

  void longPrimersSayWhatIsNotComputed() {
    Type(w.get(), "Text2", QString(300, 'N'));
    // Either wording passes, and no temperature may appear for a primer this long.
    QVERIFY2(line().startsWith(QStringLiteral("Forward primer: over 1E+300 members")) ||
                 line().contains(QStringLiteral("up to")),
             qPrintable(line()));
    QVERIFY(!line().contains(QStringLiteral("\u00B0C")));
  }
};

QTEST_MAIN(TestMemberRange)
#include "tst_member_range.moc"
