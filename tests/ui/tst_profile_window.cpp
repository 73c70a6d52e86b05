// The Tm profile window: opened from the Analysis menu, its histograms and
// markers, the annealing sentence, following the design window, saving.
#include <QAreaSeries>
#include <QChart>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "core/search/profile.h"
#include "helpers.h"
#include "ui/design_window.h"
#include "ui/profile_window.h"

using namespace testing_ui;
using namespace quillabet;
using quillabet::ui::DesignWindow;
using quillabet::ui::ProfileWindow;

namespace {

// Under the standard IUPAC codes this forward primer has four two- or three-way positions (Y, Y,
// R, H), so it stands for 2·2·2·3 = 24 members, the count the note is expected to report.
const char* const kForward = "GAYTTYAARATHGG";
const char* const kReverse = "CCDATYTTRAARTCNN";

// Returns the first series with that object name, cast with qobject_cast, or null when no series
// has the name or it is of another type; the tests use that null to show a series is absent.
template <class Series>
Series* SeriesNamed(QChart* chart, const QString& name) {
  for (QAbstractSeries* s : chart->series()) {
    if (s->objectName() == name) return qobject_cast<Series*>(s);
  }
  return nullptr;
}

// The step outline of a histogram, as the window draws it.
QList<QPointF> StepPoints(const TmHistogram& h) {
  // Each bin adds four points: up from 0 at its start, across at its fraction, then down at its
  // end. For example, start 60, width 0.5 and fractions {0.25} give (60,0), (60,0.25),
  // (60.5,0.25), (60.5,0). The result is compared exactly, so the order of points matters.
  QList<QPointF> points;
  for (std::size_t k = 0; k < h.fractions.size(); ++k) {
    // Each bin's start is computed as start plus k times the width instead of by adding the width
    // bin after bin, so no rounding error builds up along the outline.
    const double start = h.start + static_cast<double>(k) * h.width;
    points << QPointF(start, 0) << QPointF(start, h.fractions[k])
           << QPointF(start + h.width, h.fractions[k]) << QPointF(start + h.width, 0);
  }
  return points;
}

// One decimal, as the sentence prints it: 0.375 gives "37.5".
QString Percent(double fraction) { return QString::number(100 * fraction, 'f', 1); }

}  // namespace

// Each slot starts from a freshly shown design window (init) and drops it afterwards (cleanup), so
// no profile window or typed field carries over between tests.
class TestProfileWindow : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<DesignWindow> w;

  // Ctrl+P, then the first computation's end; null when no window opened.
  ProfileWindow* open() {
    // The shortcut is sent with the forward primer field as target; the window is then looked up
    // as a child of the design window.
    Shortcut(w.get(), "Text2", Qt::Key_P);
    auto* p = w->findChild<ProfileWindow*>();
    // Computation ends asynchronously; a window that is not current within 10 s counts as not
    // opened, so callers fail at QVERIFY(p).
    if (p && !QTest::qWaitFor([p] { return p->isCurrent(); }, 10000)) return nullptr;
    return p;
  }

  // The histogram and the two end markers of one primer.
  static void compareSide(ProfileWindow* p, const QString& name, const TmProfile& expected) {
    // Histograms here are always expected at a bin width of 0.5 °C. The lowest marker is read from
    // its first point and the highest from its second point.
    auto* area = SeriesNamed<QAreaSeries>(p->chart(), name);
    QVERIFY(area);
    QCOMPARE(area->upperSeries()->points(), StepPoints(expected.Histogram(0.5)));
    auto* lowest = SeriesNamed<QLineSeries>(p->chart(), name + " lowest");
    auto* highest = SeriesNamed<QLineSeries>(p->chart(), name + " highest");
    QVERIFY(lowest && highest);
    QCOMPARE(lowest->at(0).x(), expected.lowest);
    QCOMPARE(highest->at(1).x(), expected.highest);
  }

 private slots:
  void init() { QVERIFY((w = ShownDesignWindow(0.001))); }
  void cleanup() { w.reset(); }

  void menuItemSitsBetweenCommandsAndHelpWithItsOwnShortcut() {
    QStringList top;
    QAction* analysis = nullptr;
    for (QAction* a : w->menuBar()->actions()) {
      top << a->text();
      if (a->text() == "Analysis") analysis = a;
    }
    // The exact order of the top-level menus, not just their presence.
    QCOMPARE(top, (QStringList{"File", "Commands", "Analysis", "Help", "End"}));
    QVERIFY(analysis && analysis->menu());
    const QList<QAction*> items = analysis->menu()->actions();
    QVERIFY(!items.isEmpty());
    QCOMPARE(items[0]->text(), QString("Tm profile…"));
    QCOMPARE(items[0]->shortcut(), QKeySequence("Ctrl+P"));
    // No command may also claim Ctrl+P, or the shortcut would be ambiguous.
    for (QAction* a : w->commandActions()) QVERIFY(a->shortcut() != QKeySequence("Ctrl+P"));
  }

  void showsBothPrimersMarkersAndTheSentence() {
    Type(w.get(), "Text2", kForward);
    Type(w.get(), "Text5", kReverse);
    ProfileWindow* p = open();
    QVERIFY(p);
    QCOMPARE(p->windowTitle(), QString("Tm profile"));
    // Default-constructed conditions: this test changes no condition field of the design window.
    const ReactionConditions c;
    const TmProfile f = *ProfileMemberTms(kForward, InosineSet::Low, c);
    const TmProfile r = *ProfileMemberTms(kReverse, InosineSet::Low, c);
    compareSide(p, "forward", f);
    compareSide(p, "reverse", r);

    // No Ta range yet: the lower of the two lowest member Tm.
    const double lower = std::min(f.lowest, r.lowest);
    QCOMPARE(Text(p, "annealAt"), QString::number(lower, 'f', 1));
    // The temperature used everywhere is the one-decimal text read back as a number, not the raw
    // lowest Tm, so the marker and the sentence use the rounded value.
    const double t = QString::number(lower, 'f', 1).toDouble();
    QCOMPARE(SeriesNamed<QLineSeries>(p->chart(), "anneal at")->at(0).x(), t);
    QCOMPARE(Text(p, "sentence"),
             QString("At %1 °C, %2 % of forward members and %3 % of reverse members have a Tm "
                     "at or above it.")
                 .arg(QString::number(t, 'f', 1), Percent(f.FractionAtOrAbove(t)),
                      Percent(r.FractionAtOrAbove(t))));
    QVERIFY(Text(p, "note").contains("Forward: 24 members"));
    // 24 members are few enough that none are sampled.
    QVERIFY(!Text(p, "note").contains("sampled"));

    // A typed temperature replaces the followed one in the sentence and moves the marker's second
    // point to 40.
    Type(p, "annealAt", "40");
    QCOMPARE(Text(p, "sentence"),
             QString("At 40.0 °C, %1 % of forward members and %2 % of reverse members have a Tm "
                     "at or above it.")
                 .arg(Percent(f.FractionAtOrAbove(40)), Percent(r.FractionAtOrAbove(40))));
    QCOMPARE(SeriesNamed<QLineSeries>(p->chart(), "anneal at")->at(1).x(), 40.0);
  }

  void followsPrimersConditionsAndTheTaRange() {
    Type(w.get(), "Text2", kForward);
    ProfileWindow* p = open();
    QVERIFY(p);
    // With only a forward primer there is no reverse histogram, and the sentence names members
    // once.
    QVERIFY(!SeriesNamed<QAreaSeries>(p->chart(), "reverse"));
    QCOMPARE(Text(p, "sentence").count("members"), 1);

    // A primer change, typed key by key while the window is open.
    TypeAtEnd(w.get(), "Text2", "NNNNNNNNNNNNNNNNNNNNNN");
    // Recomputation after each keystroke is asynchronous, so wait for the window to be current
    // again.
    QTRY_VERIFY_WITH_TIMEOUT(p->isCurrent(), 10000);
    // Twenty-two added N give 24·4^22 members, so the note reports sampling.
    const std::string longer = std::string(kForward) + std::string(22, 'N');
    compareSide(p, "forward", *ProfileMemberTms(longer, InosineSet::Low, w->conditions()));
    QVERIFY(Text(p, "note").contains("sampled"));

    // A condition change.
    Type(w.get(), "Text2", kForward);
    Type(w.get(), "Text12", "50");
    QTRY_VERIFY_WITH_TIMEOUT(p->isCurrent(), 10000);
    compareSide(p, "forward", *ProfileMemberTms(kForward, InosineSet::Low, w->conditions()));

    // The inosine set chosen in the window.
    Type(w.get(), "Text2", "GCINNIGCAT");
    // Index 1 of the combo box is expected to be the high inosine set.
    Child<QComboBox>(p, "inosineSet")->setCurrentIndex(1);
    QTRY_VERIFY_WITH_TIMEOUT(p->isCurrent(), 10000);
    compareSide(p, "forward", *ProfileMemberTms("GCINNIGCAT", InosineSet::High, w->conditions()));

    // Once a Ta range is computed its lower end is the default temperature.
    Type(w.get(), "Text6", "GCGCATTAGCCGATCGATTA");
    Type(w.get(), "Text8", "TTAGGCATCCGATAGCTAAC");
    // Typing two more primers and clicking this option is what produces the Ta range caption
    // checked below.
    Click(w.get(), "Option5");
    QTRY_VERIFY_WITH_TIMEOUT(p->isCurrent(), 10000);
    // section(' ', 1, 1) takes the second space-separated word of the caption, its lower end.
    const QString caption = Text(w.get(), "Command12");  // "Ta= 43.6 - 79.7 C" at 50 nM
    QVERIFY(caption.startsWith("Ta= "));
    QCOMPARE(Text(p, "annealAt"), caption.section(' ', 1, 1));
    // A typed temperature stays until the field is emptied.
    Type(p, "annealAt", "61");
    // A condition change would move a followed temperature; a typed one must stay.
    Type(w.get(), "Text12", "500");
    QTRY_VERIFY_WITH_TIMEOUT(p->isCurrent(), 10000);
    QCOMPARE(Text(p, "annealAt"), QString("61"));
  }

  // Emptying "Anneal at" to type another temperature: the field stays empty
  // for the typing, and shows the followed value again once left empty.
  void annealAtStaysEmptyWhileTyped() {
    Type(w.get(), "Text2", kForward);
    ProfileWindow* p = open();
    QVERIFY(p);
    // The window must be active for focus and key clicks to reach its fields.
    p->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(p));
    const QString followed = Text(p, "annealAt");
    QVERIFY(!followed.isEmpty());
    Type(p, "annealAt", "");
    // Emptying the field does not move focus, so typing can go on.
    QVERIFY(Widget(p, "annealAt")->hasFocus());
    QCOMPARE(Text(p, "annealAt"), QString());
    QTest::keyClicks(Widget(p, "annealAt"), "60");
    QCOMPARE(Text(p, "annealAt"), QString("60"));
    QVERIFY(Text(p, "sentence").startsWith("At 60.0 °C"));

    // Emptied again while the design changes, then left.
    Type(p, "annealAt", "");
    Type(w.get(), "Text12", "50");
    QTRY_VERIFY_WITH_TIMEOUT(p->isCurrent(), 10000);
    // A recomputation while the field is empty and focused must not refill it.
    QCOMPARE(Text(p, "annealAt"), QString());
    p->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(p));
    // Leaving the empty field is what brings back the followed value.
    Focus(Widget(p, "binWidth"));
    // Without a reverse primer or a Ta range, the followed value is the forward profile's lowest
    // Tm under the current conditions.
    const double lowest = ProfileMemberTms(kForward, InosineSet::Low, w->conditions())->lowest;
    QCOMPARE(Text(p, "annealAt"), QString::number(lowest, 'f', 1));
    // The stored setting stays empty, so the window keeps following.
    QCOMPARE(p->settings().annealAt, std::string());
  }

  // Anneal at takes -273.15 < T <= 150 °C, the bin width 0.01 to 50 °C.
  // Anything else marks the field, keeps its text, says which value is shown,
  // and the window goes on showing the last valid value.
  void refusesValuesOutsideTheirRange_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("shown");
    // The number 10^308 written out in 309 digits, so that the same magnitude as "1e308" is also
    // tested without an exponent.
    const QString huge = QStringLiteral("1") + QString(308, QLatin1Char('0'));
    // For each text: whether the field accepts it, and the value the window then shows. Invalid
    // rows keep the baseline of 40 °C or a 2 °C bin width.
    const struct {
      const char* text;
      bool valid;
      double shown;
    } anneal[] = {{"1e308", false, 40},  {"abc", false, 40},       {"-273.15", false, 40},
                  {"-300", false, 40},   {"150.01", false, 40},    {"12abc", false, 40},
                  {"inf", false, 40},    {"-273.1", true, -273.1}, {"150", true, 150},
                  {" 61.5 ", true, 61.5}},
      width[] = {{"0", false, 2},      {"-1", false, 2},   {"abc", false, 2},
                 {"0.009", false, 2},  {"50.5", false, 2}, {"1e308", false, 2},
                 {"0.01", true, 0.01}, {"50", true, 50},   {"0.25", true, 0.25}};
    for (const auto& c : anneal) {
      QTest::newRow(qPrintable(QStringLiteral("anneal at %1").arg(QLatin1String(c.text))))
          << "annealAt" << QString::fromLatin1(c.text) << c.valid << c.shown;
    }
    QTest::newRow("anneal at 309 digits") << "annealAt" << huge << false << 40.0;
    for (const auto& c : width) {
      QTest::newRow(qPrintable(QStringLiteral("bin width %1").arg(QLatin1String(c.text))))
          << "binWidth" << QString::fromLatin1(c.text) << c.valid << c.shown;
    }
  }
  void refusesValuesOutsideTheirRange() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, shown);
    Type(w.get(), "Text2", kForward);
    ProfileWindow* p = open();
    QVERIFY(p);
    // These baselines are the values that every invalid row expects the window to keep showing.
    Type(p, "annealAt", "40");
    Type(p, "binWidth", "2");
    const int width = p->width();
    // Pasted whole: typed key by key, the last valid value would be a prefix.
    auto* edit = Child<QLineEdit>(p, field);
    // Selecting all and inserting replaces the text in one edit, so only the whole value is
    // validated.
    edit->selectAll();
    edit->insert(text);
    QCOMPARE(Text(p, field), text);
    // The field is marked through a dynamic "invalid" property, not by changing its text.
    QCOMPARE(edit->property("invalid").toBool(), !valid);
    QCOMPARE(Widget(p, "fieldProblems")->isVisible(), !valid);
    if (!valid) {
      QVERIFY(!edit->toolTip().isEmpty());
      QCOMPARE(Text(p, "fieldProblems"), edit->toolTip());
      // arg(double) uses the 'g' format, so 40 becomes "40", 0.01 becomes "0.01" and -273.1
      // becomes "-273.1" in the expected "showing" phrase.
      QVERIFY2(edit->toolTip().contains(QStringLiteral("showing %1").arg(shown)),
               qPrintable(edit->toolTip()));
    }
    const TmProfile f = *ProfileMemberTms(kForward, InosineSet::Low, w->conditions());
    // The field that was not pasted into keeps its baseline.
    const double anneal = field == "annealAt" ? shown : 40;
    const double bins = field == "binWidth" ? shown : 2;
    QCOMPARE(SeriesNamed<QLineSeries>(p->chart(), "anneal at")->at(0).x(), anneal);
    // Formatted with one decimal, as the sentence prints it: 40 gives "40.0".
    QVERIFY(Text(p, "sentence").startsWith(QStringLiteral("At %1 °C").arg(anneal, 0, 'f', 1)));
    QCOMPARE(SeriesNamed<QAreaSeries>(p->chart(), "forward")->upperSeries()->points(),
             StepPoints(f.Histogram(bins)));
    // Nothing typed widens the window.
    QApplication::processEvents();
    // Compared with the width taken before the paste; a long text or tooltip must not resize the
    // window.
    QCOMPARE(p->width(), width);
    // A valid value clears the mark.
    Type(p, field, field == "annealAt" ? "45" : "1");
    QVERIFY(!edit->property("invalid").toBool());
    QVERIFY(!Widget(p, "fieldProblems")->isVisible());
  }

  // A write that fails says so and why (a full disk: tst_file_writes).
  void saysWhenASaveFails_data() {
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"png", "svg", "csv"}) QTest::newRow(kind) << kind;
  }
  void saysWhenASaveFails() {
    QFETCH(QString, kind);
    Type(w.get(), "Text2", kForward);
    Type(w.get(), "Text5", kReverse);
    ProfileWindow* p = open();
    QVERIFY(p);
    QTemporaryDir dir;
    // The "missing" folder is never created, so opening the file fails with "No such file or
    // directory".
    const QString path = dir.filePath("missing/profile." + kind);
    // CSV goes through saveData and images through saveImage; each must return false when the
    // write fails.
    QVERIFY(!(kind == "csv" ? p->saveData(path) : p->saveImage(path)));
    // The error box is found by its object name, so it must be a child of the profile window.
    auto* box = p->findChild<QMessageBox*>(QStringLiteral("saveFailed"));
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QVERIFY2(box->text().contains(path) && box->text().contains("No such file or directory"),
             qPrintable(box->text()));
    box->close();
  }

  // Unusable conditions give no Tm at all: no histogram at 0 °C, but the reason.
  void unusableConditionsDrawNothingAndSayWhy() {
    Type(w.get(), "Text2", kForward);
    Type(w.get(), "Text5", kReverse);
    ProfileWindow* p = open();
    QVERIFY(p);
    // A zero here makes the conditions unusable, so neither primer gets a Tm.
    Type(w.get(), "Text12", "0");
    QTRY_VERIFY_WITH_TIMEOUT(p->isCurrent(), 10000);
    QVERIFY(!SeriesNamed<QAreaSeries>(p->chart(), "forward"));
    QVERIFY(!SeriesNamed<QAreaSeries>(p->chart(), "reverse"));
    QCOMPARE(Text(p, "sentence"), QString("no Tm: the conditions are unusable"));
    QCOMPARE(Text(p, "note"), QString("Forward: no Tm: the conditions are unusable.\n"
                                      "Reverse: no Tm: the conditions are unusable."));
    // A usable value must bring the histograms back.
    Type(w.get(), "Text12", "500");
    QTRY_VERIFY_WITH_TIMEOUT(p->isCurrent(), 10000);
    compareSide(p, "forward", *ProfileMemberTms(kForward, InosineSet::Low, w->conditions()));
  }

  void savesImageAndData() {
    Type(w.get(), "Text2", kForward);
    Type(w.get(), "Text5", kReverse);
    ProfileWindow* p = open();
    QVERIFY(p);
    QTemporaryDir dir;
    QVERIFY(p->saveImage(dir.filePath("profile.png")));
    QVERIFY(!QImage(dir.filePath("profile.png")).isNull());
    QVERIFY(p->saveImage(dir.filePath("profile.svg")));
    QFile svg(dir.filePath("profile.svg"));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    QVERIFY(svg.readAll().contains("<svg"));

    QVERIFY(p->saveData(dir.filePath("profile.csv")));
    QFile csv(dir.filePath("profile.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines[0], QString("bin start,bin end,forward fraction,reverse fraction"));
    // Empty braces give default conditions, matching the untouched design window.
    const TmHistogram f = ProfileMemberTms(kForward, InosineSet::Low, {})->Histogram(0.5);
    const TmHistogram r = ProfileMemberTms(kReverse, InosineSet::Low, {})->Histogram(0.5);
    // The CSV spans the union of both histograms: from the smaller start to the larger end.
    const double first = std::min(f.start, r.start);
    const double last =
        std::max(f.start + 0.5 * f.fractions.size(), r.start + 0.5 * r.fractions.size());
    // One row per 0.5 °C bin across that span, after the header; qRound absorbs floating-point
    // error. For example, a span from 50 to 60 gives 20 rows.
    QCOMPARE(lines.size() - 1, qRound((last - first) / 0.5));
    double forwardSum = 0, reverseSum = 0;
    for (int i = 1; i < lines.size(); ++i) {
      const QStringList fields = lines[i].split(',');
      QCOMPARE(fields.size(), 4);
      // Row i covers first + 0.5·(i−1) up to first + 0.5·i.
      QCOMPARE(fields[0].toDouble(), first + 0.5 * (i - 1));
      QCOMPARE(fields[1].toDouble(), first + 0.5 * i);
      forwardSum += fields[2].toDouble();
      reverseSum += fields[3].toDouble();
    }
    // Each fraction column sums to one across all rows, to within 1e-6.
    QVERIFY(std::abs(forwardSum - 1) < 1e-6);
    QVERIFY(std::abs(reverseSum - 1) < 1e-6);
    // The forward histogram's first bin, where it starts.
    const int row = qRound((f.start - first) / 0.5) + 1;
    // The expected fraction is rounded to 8 decimals before comparing, the precision the file is
    // expected to hold.
    QCOMPARE(lines[row].split(',')[2].toDouble(),
             QString::number(f.fractions[0], 'f', 8).toDouble());
  }
};

// QTEST_MAIN creates the application and runs every private slot. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestProfileWindow)
#include "tst_profile_window.moc"
