// The overview, guide and version windows: the guide's help texts, the
// buttons that hide or close the windows, and the system-information box.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <memory>

#include "quillabet/version.h"
#include "ui/about_window.h"
#include "ui/controls.h"
#include "ui/guide_window.h"
#include "ui/icon.h"
#include "ui/overview_window.h"

using quillabet::ui::AboutWindow;
using quillabet::ui::GuideWindow;
using quillabet::ui::OverviewWindow;

namespace {

// Every help text of the guide, by its object name, with the text it must show.
struct ExpectedPopup {
  // Object name of the guide widget the test clicks; it is looked up anywhere under the guide by
  // Part.
  const char* part;
  QString caption;  // of the part that shows it
  // Object name of the QTextEdit that must appear when the part is clicked.
  const char* popup;
  // Expected text with Windows line breaks; the test converts each \r\n to \n before comparing it
  // with what the pop-up shows.
  QString text;
};

// Built once on first call and shared by the data function and VisiblePopups. The list order is
// also the order in which VisiblePopups reports names, whatever order the parts were clicked in.
const QList<ExpectedPopup>& GuidePopups() {
  static const QList<ExpectedPopup> popups = {
      {"Command14", QStringLiteral("Translate\u2193 (aa-> forwardNT)"), "Text3",
       "Reverse translate protein \r\nsequence into degenerate DNAs\r\nIf the protein sequence "
       "cannot be \r\n"
       "translated, gaps \"---\" are inserted.\r\n"},
      {"Command12", QStringLiteral("Translate\u2191 (forwardNT->aa)"), "Text4",
       "Translate degenerate DNA (shown in \r\nthe forward primer box) into a protein "
       "\r\nsequence. If the degenerate "
       "DNA cannot \r\nbe translated, a gap \"-\" is inserted. \r\n"},
      {"Frame3", "Auto-translation", "Text41",
       "Select the direction of translation. If you choose 'none', all sequences are not changed "
       "until you click "
       "'Translate\" button.\r\n"},
      {"Option1", "N->I", "Text24",
       "All universal base codes (N) in the forward \r\nprimer are replaced by deoxyinosines "
       "(I).\r\n"},
      {"Option2", "I->N", "Text26",
       "All deoxyinosines (I) in the forward primer are replaced by universal bases (N).\r\n"},
      {"Command10", "Delete gaps", "Text14", "Delete gaps in the forward primer\r\n"},
      {"Command6", "Search", "Text19",
       "Search a non-degenerate sequence of the \r\nlowest melting temperature.\r\n"},
      {"Command7", "Search", "Text21",
       "Search a non-degenerate sequence of the highest melting temperature.\r\n"},
      {"Label23", "Max seeking time (second)", "Text23",
       "For a long degenerate sequence, maximum seeking time need to be set before a search.\r\n"},
      {"Command5", "Translate (forward->reverse)", "Text16",
       "Translate forward primer into reverse \r\nprimer\r\n"},
      {"Command4", "Translate(reverse->forward)", "Text17",
       "Translate reverse primer into forward \r\nprimer\r\n"},
      {"Option3", "N->I", "Text38",
       "All universal base codes (N) in the reverse \r\nprimer are replaced by deoxyinosines "
       "(I).\r\n"},
      {"Option4", "I->N", "Text37",
       "All deoxyinosines (I) in the reverse primer \r\nare replaced by universal bases (N).\r\n"},
      {"Command11", "Delete gaps", "Text15", "Delete gaps in the reverse primer\r\n"},
      {"Command8", "Search", "Text40",
       "Search a non-degenerate sequence of the \r\nlowest melting temperature.\r\n"},
      {"Command9", "Search", "Text39",
       "Search a non-degenerate sequence of the highest melting temperature.\r\n"},
      {"Command33", "Search dimers", "Text35",
       "Search all of possible dimer \r\npairs within a degenerate primer \r\nor in the primer "
       "set. \r\n"},
      {"Check2", "Search dimers automatically", "Text33",
       "Search dimers automatically.\r\nThis option may lower the performance, \r\nbecause the "
       "search repeats at any "
       "\r\nmodifications in the sequences.\r\n"},
      {"Text28", "70", "Text29",
       "Set the maximum allowable complementation to \r\ndetect primer dimers. For example, the "
       "pair of \r\n\"AAAA\" "
       "with \"TTTT\" is reported as a dimer \r\nbelow 99% allowable complementation.\r\n"},
      {"Command20", "clear", "Text34", "Clear notes.\r\n"},
      {"Frame2", "Tm prediction", "Text22",
       "Select a prediction equation for melting temperatures of DNA duplexes\r\n"},
      {"Frame1", "Application", "Text30",
       "Select an application of the DNAs, if the target DNA concentration is very low, please "
       "select \"PCR\"\r\n"},
      {"Command1", "possible annealing temperature Ta =          C", "Text31",
       "Calculate possible range of annealing temperature of the DNA duplex. For normal "
       "applications, the lowest "
       "value is used.\r\n"},
      {"Combo2", "Standard Codon", "Text25",
       "Select a codon usage table to translate between amino acids and DNAs.\r\n"},
      {"Command52", "sequence decoder", "Text32",
       "This tool reports whole of possible amino \r\nacids for a degenerate nucleotide "
       "triplet.\r\n"},
  };
  return popups;
}

// Returns the caption by widget kind. The button cast comes first, so push buttons, option buttons
// and check boxes all report their text. A combo box reports its placeholder because the guide's
// list is empty. Any other kind, such as a QTextEdit, gives an empty string.
QString CaptionOf(QWidget* part) {
  if (auto* button = qobject_cast<QAbstractButton*>(part)) return button->text();
  if (auto* frame = qobject_cast<QGroupBox*>(part)) return frame->title();
  if (auto* label = qobject_cast<QLabel*>(part)) return label->text();
  if (auto* field = qobject_cast<QLineEdit*>(part)) return field->text();
  if (auto* list = qobject_cast<QComboBox*>(part)) return list->placeholderText();
  return QString();
}

// A click as the user makes it: on the indicator of an option or check box
// (which may be wider than its caption), and on a frame itself, away from the
// options inside.
void ClickPart(QWidget* part) {
  // Option and check boxes get their x capped at 8 px, so a 200 px wide option is clicked at x = 8
  // rather than x = 100. A box narrower than 16 px keeps its centre.
  QPoint point = part->rect().center();
  if (qobject_cast<QRadioButton*>(part) || qobject_cast<QCheckBox*>(part))
    point.setX(qMin(8, point.x()));
  if (qobject_cast<QGroupBox*>(part)) {
    // Three pixels inside the bottom-right corner of the frame. If a child sits there, the
    // QVERIFY2 records the failure and returns from this helper before any click is made.
    point = QPoint(part->width() - 3, part->height() - 3);
    QVERIFY2(part->childAt(point) == nullptr, "no free spot on the frame");
  }
  QTest::mouseClick(part, Qt::LeftButton, Qt::NoModifier, point);
}

// Only names listed in GuidePopups are checked. A pop-up missing from the guide is skipped here
// rather than reported.
QStringList VisiblePopups(QWidget* guide) {
  QStringList visible;
  for (const ExpectedPopup& expected : GuidePopups()) {
    auto* popup = guide->findChild<QTextEdit*>(QString::fromLatin1(expected.popup));
    if (popup && popup->isVisible()) visible << popup->objectName();
  }
  return visible;
}

// The widget's rectangle in the ancestor's coordinates: the top-left is mapped up the parent chain
// and the size is kept. This makes it comparable with a pop-up's geometry, which is relative to
// the pop-up's parent.
QRect RectIn(QWidget* widget, QWidget* ancestor) {
  return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

// Snapshot of the visible top-level windows, taken so that a later set difference shows which
// windows a click opened.
QSet<QWidget*> TopLevels() {
  QSet<QWidget*> windows;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible()) windows.insert(window);
  return windows;
}

}  // namespace

class TestHelpWindows : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void guidePartShowsItsPopupBesideIt_data();
  void guidePartShowsItsPopupBesideIt();
  void doubleClickHidesOnlyThatPopup();
  void clickingPartOfVisiblePopupChangesNothing();
  void optionInsideFrameIsNotAClickOnTheFrame();
  void openingEmptyCodeListShowsItsPopup();
  void guideShowsSampleContents();
  void closeThisHelpHidesOverviewToo();
  void closeThisHelpWithoutOverview();

  void overviewShowsItsTextAndCloseHidesIt();

  void aboutWindowParts();
  void aboutClosesThroughOk_data();
  void aboutClosesThroughOk();
  void sysInfoShowsOnlyItsMessageBox();

  void showCentredCentresOnlyOnFirstShow();
  void programIconHasEverySize();

 private:
  // Recreated for every test by init. The guide's close callback reaches this window through this,
  // so cleanup must destroy the guide first.
  std::unique_ptr<OverviewWindow> overview_;
  std::unique_ptr<GuideWindow> guide_;
  QWidget* Part(const char* name);
  QTextEdit* Popup(const char* name);
};

void TestHelpWindows::init() {
  overview_ = std::make_unique<OverviewWindow>();
  // The callback runs when "Close this help" is clicked and hides the overview as well as the
  // guide.
  guide_ = std::make_unique<GuideWindow>([this] { overview_->hide(); });
  // The test waits for exposure so that geometry, mapping and simulated clicks refer to a
  // laid-out, visible window.
  quillabet::ui::ShowCentred(guide_.get());
  QVERIFY(QTest::qWaitForWindowExposed(guide_.get()));
}

void TestHelpWindows::cleanup() {
  // The guide goes first because its callback dereferences overview_.
  guide_.reset();
  overview_.reset();
}

QWidget* TestHelpWindows::Part(const char* name) {
  // Searches recursively by object name. A missing part is only warned about and comes back null,
  // so callers check the result with QVERIFY.
  auto* part = guide_->findChild<QWidget*>(QString::fromLatin1(name));
  if (!part) qWarning("guide part %s is missing", name);
  return part;
}

QTextEdit* TestHelpWindows::Popup(const char* name) {
  // Exactly one match is expected. value(0) gives null on an empty list and the first match when
  // the name is duplicated; both cases warn.
  const auto found = guide_->findChildren<QTextEdit*>(QString::fromLatin1(name));
  if (found.size() != 1) qWarning("pop-up %s found %d times", name, int(found.size()));
  return found.value(0);
}

void TestHelpWindows::guidePartShowsItsPopupBesideIt_data() {
  QTest::addColumn<QString>("part");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("popup");
  QTest::addColumn<QString>("text");
  // One row per GuidePopups entry, named for example "Command14 shows Text3".
  for (const ExpectedPopup& expected : GuidePopups())
    QTest::addRow("%s shows %s", expected.part, expected.popup)
        << QString::fromLatin1(expected.part) << expected.caption
        << QString::fromLatin1(expected.popup) << expected.text;
}

void TestHelpWindows::guidePartShowsItsPopupBesideIt() {
  QFETCH(QString, part);
  QFETCH(QString, caption);
  QFETCH(QString, popup);
  QFETCH(QString, text);

  // Precondition: a freshly shown guide has no pop-up visible.
  QCOMPARE(VisiblePopups(guide_.get()), QStringList());
  QWidget* partWidget = Part(part.toLatin1());
  QTextEdit* popupWidget = Popup(popup.toLatin1());
  QVERIFY(partWidget && popupWidget);
  // Checking the caption guards against the object name pointing at a different widget than the
  // one the entry describes.
  QCOMPARE(CaptionOf(partWidget), caption);

  ClickPart(partWidget);

  // Exactly this pop-up is shown, so clicking one part opens no other pop-up.
  QCOMPARE(VisiblePopups(guide_.get()), QStringList{popup});
  QVERIFY(popupWidget->isReadOnly());
  // The line breaks of the text are shown as line breaks.
  QCOMPARE(popupWidget->toPlainText(),
           QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

  // Inside the picture, not covering the part it explains.
  QWidget* picture = popupWidget->parentWidget();
  // Relative to the picture, because the pop-up's parent is the picture.
  const QRect popupRect = popupWidget->geometry();
  QVERIFY2(picture->rect().contains(popupRect),
           qPrintable(QStringLiteral("pop-up outside the picture")));
  QVERIFY2(!popupRect.intersects(RectIn(partWidget, picture)), "pop-up covers its part");
  const QRect partRect = RectIn(partWidget, picture);
  // Horizontal gap, 0 when the two overlap in x. For a part spanning x 10..50 and a pop-up
  // spanning 80..200, the gap is max(0, max(80 - 50, 10 - 200)) = 30. dy is computed the same way
  // in y.
  const int dx =
      qMax(0, qMax(popupRect.left() - partRect.right(), partRect.left() - popupRect.right()));
  const int dy =
      qMax(0, qMax(popupRect.top() - partRect.bottom(), partRect.top() - popupRect.bottom()));
  // Beside it, or where the picture is crowded, at the nearest free place.
  QVERIFY2(dx + dy < 120, qPrintable(QStringLiteral("pop-up %1 px from its part").arg(dx + dy)));

  // It hides no other part a user clicks, nor the legends beside them.
  QStringList covered;
  // Every descendant of the picture is checked, not only its direct children.
  for (QWidget* w : picture->findChildren<QWidget*>()) {
    // Text28 and Label23 count as clickable although they are a line edit and a label, because
    // GuidePopups lists them as parts with their own pop-ups.
    const bool clickable = w->inherits("QAbstractButton") || w->inherits("QGroupBox") ||
                           w->inherits("QComboBox") || w->objectName() == QLatin1String("Text28") ||
                           w->objectName() == QLatin1String("Label23");
    const bool legend =
        w->objectName() == QLatin1String("Label16") || w->objectName() == QLatin1String("Label22");
    // The clicked part, its ancestors and its descendants are skipped. A pop-up may sit over the
    // frame that contains its part, and a frame's pop-up may sit over the frame's own options.
    if (!(clickable || legend) || !w->isVisible() || w == partWidget ||
        partWidget->isAncestorOf(w) || w->isAncestorOf(partWidget)) {
      continue;
    }
    if (popupRect.intersects(RectIn(w, picture))) covered << w->objectName();
  }
  QVERIFY2(covered.isEmpty(), qPrintable(covered.join(QLatin1Char(' '))));
}

void TestHelpWindows::doubleClickHidesOnlyThatPopup() {
  ClickPart(Part("Command14"));
  ClickPart(Part("Frame2"));
  ClickPart(Part("Label23"));
  // The list follows GuidePopups order: Command14's Text3, then Label23's Text23, then Frame2's
  // Text22, though Frame2 was clicked second.
  QCOMPARE(VisiblePopups(guide_.get()), (QStringList{"Text3", "Text23", "Text22"}));

  QTextEdit* popup = Popup("Text23");
  // The double-click goes to the viewport, which is the widget that receives a QTextEdit's mouse
  // events.
  QTest::mouseDClick(popup->viewport(), Qt::LeftButton, Qt::NoModifier,
                     popup->viewport()->rect().center());
  QCOMPARE(VisiblePopups(guide_.get()), (QStringList{"Text3", "Text22"}));

  // Hiding is not permanent: clicking the part again shows the same pop-up, back in its list
  // position.
  ClickPart(Part("Label23"));
  QCOMPARE(VisiblePopups(guide_.get()), (QStringList{"Text3", "Text23", "Text22"}));
}

void TestHelpWindows::clickingPartOfVisiblePopupChangesNothing() {
  ClickPart(Part("Command6"));
  QTextEdit* popup = Popup("Text19");
  const QRect before = popup->geometry();
  // A second click on a part whose pop-up is already shown neither hides it nor moves it.
  ClickPart(Part("Command6"));
  QVERIFY(popup->isVisible());
  QCOMPARE(popup->geometry(), before);
  QCOMPARE(VisiblePopups(guide_.get()), QStringList{"Text19"});
}

void TestHelpWindows::optionInsideFrameIsNotAClickOnTheFrame() {
  // Options inside the picture's frames. ClickPart clicks them on their indicator, as a user
  // would.
  for (const char* option : {"Option7", "Option8", "Option6", "Option11"}) {
    auto* button = qobject_cast<QRadioButton*>(Part(option));
    QVERIFY(button);
    ClickPart(button);
    QVERIFY2(button->isChecked(), option);  // the picture's options may still be toggled
  }
  // None of these clicks counts as a click on the surrounding frame, so no frame pop-up appears.
  QCOMPARE(VisiblePopups(guide_.get()), QStringList());
}

void TestHelpWindows::openingEmptyCodeListShowsItsPopup() {
  auto* list = qobject_cast<QComboBox*>(Part("Combo2"));
  QVERIFY(list);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_F4);  // opening by keyboard, not by a click
  QCOMPARE(VisiblePopups(guide_.get()), QStringList{"Text25"});
  // The list really is empty, with no current item, so the pop-up shows even though the list has
  // nothing to show.
  QCOMPARE(list->count(), 0);
  QCOMPARE(list->currentIndex(), -1);
}

void TestHelpWindows::guideShowsSampleContents() {
  QCOMPARE(guide_->objectName(), QStringLiteral("Form4"));
  QCOMPARE(guide_->windowTitle(), QStringLiteral("Guide on the window"));
  QCOMPARE(qobject_cast<QLabel*>(Part("Label1"))->text(),
           QStringLiteral("Quillabet -Vindralux-\nPlease click an item which you need to know.  "
                          "Each pop-up text can "
                          "be hidden by a double-click."));
  // Each line edit's object name with the sample value it shows.
  const QList<QPair<const char*, QString>> samples = {
      {"Text13", "2"},   {"Text11", "115"}, {"Text18", "1.5"}, {"Text20", "0.8"},
      {"Text12", "500"}, {"Text27", "500"}, {"Text28", "70"}};
  for (const auto& [name, sample] : samples) {
    auto* box = qobject_cast<QLineEdit*>(Part(name));
    QVERIFY2(box, name);
    QCOMPARE(box->text(), sample);
  }
  QCOMPARE(qobject_cast<QLabel*>(Part("Label14"))->text(), QStringLiteral("1"));
  // Twenty line edits share the object name Text36, so they are fetched as a list; all of them
  // start empty.
  const auto codons = guide_->findChildren<QLineEdit*>(QStringLiteral("Text36"));
  QCOMPARE(codons.size(), 20);
  for (QLineEdit* codon : codons) QVERIFY(codon->text().isEmpty());
  auto* list = qobject_cast<QComboBox*>(Part("Combo2"));
  QVERIFY(!list->isEditable());
  // A non-editable combo box with no current item reports an empty current text.
  QCOMPARE(list->currentText(), QString());
}

void TestHelpWindows::closeThisHelpHidesOverviewToo() {
  quillabet::ui::ShowCentred(overview_.get());
  QVERIFY(QTest::qWaitForWindowExposed(overview_.get()));
  // Shows Text31 first, so the test can later prove that closing kept the guide's state.
  ClickPart(Part("Command1"));

  auto* close = qobject_cast<QPushButton*>(Part("Command3"));
  QCOMPARE(close->text(), QStringLiteral("Close this help"));
  // Besides hiding the guide, the click must run the callback set in init, which hides the
  // overview.
  QTest::mouseClick(close, Qt::LeftButton);
  QVERIFY(!guide_->isVisible());
  QVERIFY(!overview_->isVisible());

  // Only hidden: shown again, the guide keeps its pop-up.
  quillabet::ui::ShowCentred(guide_.get());
  QCOMPARE(VisiblePopups(guide_.get()), QStringList{"Text31"});
}

void TestHelpWindows::closeThisHelpWithoutOverview() {
  // An empty std::function stands for "no overview": the close button must still hide the guide
  // without calling anything.
  GuideWindow alone{std::function<void()>()};
  quillabet::ui::ShowCentred(&alone);
  QTest::mouseClick(alone.findChild<QPushButton*>(QStringLiteral("Command3")), Qt::LeftButton);
  QVERIFY(!alone.isVisible());
}

void TestHelpWindows::overviewShowsItsTextAndCloseHidesIt() {
  quillabet::ui::ShowCentred(overview_.get());
  QVERIFY(QTest::qWaitForWindowExposed(overview_.get()));
  QCOMPARE(overview_->objectName(), QStringLiteral("Form3"));
  QCOMPARE(overview_->windowTitle(), QStringLiteral("Overview of this software"));
  // Neither the minimize nor the maximize hint may be set.
  QVERIFY(
      !(overview_->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

  auto* label = overview_->findChild<QLabel*>(QStringLiteral("Label1"));
  QVERIFY(label);
  const QString text = label->text();
  QVERIFY(text.startsWith(QStringLiteral("Quillabet -Vindralux-\n")));
  const QStringList passages = {
      "This software helps to find and design degenerate oligoDNA probes and PCR primers by "
      "analysing the melting "
      "temperatures of every sequences contained in degenerate DNAs. Melting temperatures of "
      "degenerate oligoDNAs "
      "containing dexyinosines are calculated based on the nearest-neighbor thermodynamics "
      "parameters by Watkins and "
      "SantaLucia (2005). An original equation for the prediction of melting temperatures with "
      "molar fraction "
      "correction of DNA concentration is incorporated in this software.\n",
      "\nThe main functions of this software are\n"
      "1. translate amino acid sequence into degenerate DNA sequences,\n"
      "2. translate degenerate DNA sequence into amino acid sequence,\n"
      "3. find DNA sequences of the lowest or the highest melting temperature\n"
      "by searching all of the possible sequences in the degenerate DNA.\n",
      "\nReferences\nNearest-neighbor thermodynamics of deoxyinosinepairs in DNA duplexes\n",
      "\nNucleic Acids Research, 2005, Vol. 33, pp. 6258-6267\n",
      "\nA unified view of polymer, dumbbell, and oligonucleotide DNA nearest-neighbor "
      "thermodynamics\n",
      "\nProceedings of National Academy of Sciences of USA, 1998, Vol. 95, pp. 1460-1465\n",
      "\nOptimization of the annealing temperature for DNA amplification in vitro\n",
      "\nNucleic Acids Research, 1990, Vol. 18, 6409-6412\n",
      "\nOligonucleotide melting temperatures under PCR conditions: Nearest-Neighber corrections "
      "for Mg2+, "
      "deoxynucleotide triphosphate, and dimethyl sulfoxide concentrations with comparison to "
      "alternative\n"
      "empirical formulas\n",
      "\nClinical Chemistry, 2001, Vol. 47, 1956-1961\n",
      "\n(NOTE)\n",
      "Please use this software at your own risk. Dimers and structural analyses are optional, "
      "please use other "
      "softwares for detailed structural information."};
  // Search position for the next passage. Passages must appear in this order, and each may begin
  // with the line break that ends the one before.
  qsizetype from = 0;
  for (const QString& passage : passages) {
    const qsizetype at = text.indexOf(passage, from);
    QVERIFY2(at >= 0, qPrintable(QStringLiteral("missing or out of order: ") + passage));
    // Backs up one character onto the passage's last character. The first passage ends with "\n"
    // and the second begins with "\n", so the second must be able to start on that same line
    // break.
    from = at + passage.size() - 1;
  }
  // The whole text is visible without scrolling or cutting.
  QVERIFY(label->height() >= label->heightForWidth(label->width()));

  auto* close = overview_->findChild<QPushButton*>(QStringLiteral("Command3"));
  QCOMPARE(close->text(), QStringLiteral("close"));
  QTest::mouseClick(close, Qt::LeftButton);
  QVERIFY(!overview_->isVisible());
}

void TestHelpWindows::aboutWindowParts() {
  // On the stack, shown without waiting, because only properties are checked here.
  AboutWindow about;
  about.show();
  QCOMPARE(about.objectName(), QStringLiteral("frmAbout"));
  QCOMPARE(about.windowTitle(), QStringLiteral("Software version"));
  QCOMPARE(about.windowType(), Qt::Tool);  // not in the task bar
  QVERIFY(!(about.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
  // Equal minimum and maximum sizes mean the user cannot resize the window.
  QCOMPARE(about.minimumSize(), about.maximumSize());  // fixed frame

  const QList<QPair<const char*, QString>> labels = {{"lblTitle", "Quillabet Vindralux"},
                                                     {"Label1", "Version " QUILLABET_VERSION}};
  for (const auto& [name, caption] : labels)
    QCOMPARE(about.findChild<QLabel*>(QString::fromLatin1(name))->text(), caption);
  QVERIFY(!about.findChild<QLabel*>(QStringLiteral("lblDescription"))->text().isEmpty());
  QVERIFY(!about.findChild<QLabel*>(QStringLiteral("lblDisclaimer"))->text().isEmpty());
  QVERIFY(!about.findChild<QLabel*>(QStringLiteral("picIcon"))->pixmap().isNull());
  auto* rule = about.findChild<QFrame*>(QStringLiteral("Line1"));
  QCOMPARE(rule->frameShape(), QFrame::HLine);
  QCOMPARE(rule->frameShadow(), QFrame::Sunken);

  // OK is the default button, so Enter activates it; System info must not be the default.
  auto* ok = about.findChild<QPushButton*>(QStringLiteral("cmdOK"));
  QCOMPARE(ok->text(), QStringLiteral("OK"));
  QVERIFY(ok->isDefault());
  auto* sysInfo = about.findChild<QPushButton*>(QStringLiteral("cmdSysInfo"));
  QCOMPARE(sysInfo->text(), QStringLiteral("Sytem info.(&S)..."));
  QVERIFY(!sysInfo->isDefault());
}

void TestHelpWindows::aboutClosesThroughOk_data() {
  // Four ways to close the window. Each must end in exactly one clicked signal from OK, so Enter,
  // Escape and the frame's close all go through the OK button.
  QTest::addColumn<QString>("how");
  QTest::newRow("click on OK") << "click";
  QTest::newRow("Enter") << "enter";
  QTest::newRow("Escape") << "escape";
  QTest::newRow("window frame close") << "frame";
}

void TestHelpWindows::aboutClosesThroughOk() {
  QFETCH(QString, how);
  // Created on the heap and held by a QPointer, because the window is expected to delete itself;
  // the QPointer becomes null once it is gone.
  QPointer<AboutWindow> about = new AboutWindow;
  quillabet::ui::ShowCentred(about);
  QVERIFY(QTest::qWaitForWindowExposed(about));
  auto* ok = about->findChild<QPushButton*>(QStringLiteral("cmdOK"));
  QSignalSpy pressed(ok, &QPushButton::clicked);
  // Keys go to the focused child if there is one, as a real key press would, otherwise to the
  // window.
  QWidget* keyTarget = about->focusWidget() ? about->focusWidget() : about.data();

  if (how == "click") QTest::mouseClick(ok, Qt::LeftButton);
  if (how == "enter") QTest::keyClick(keyTarget, Qt::Key_Return);
  if (how == "escape") QTest::keyClick(keyTarget, Qt::Key_Escape);
  // close() stands in for the close box of the window frame.
  if (how == "frame") about->close();

  // The spy counts clicked on OK, whichever of the four ways was used.
  QCOMPARE(pressed.count(), 1);
  // QTRY_VERIFY polls while processing events, so a deletion that happens later in the event loop
  // is still seen.
  QTRY_VERIFY(about.isNull());  // unloaded, not only hidden
}

void TestHelpWindows::sysInfoShowsOnlyItsMessageBox() {
#ifdef Q_OS_WIN
  QSKIP("Windows looks the tool up in the registry");
#endif
  // The window is created on the heap and watched by a QPointer, as in aboutClosesThroughOk.
  QPointer<AboutWindow> about = new AboutWindow;
  quillabet::ui::ShowCentred(about);
  QVERIFY(QTest::qWaitForWindowExposed(about));
  // Taken after the about window is exposed, so the set difference contains only what the click
  // opens.
  const QSet<QWidget*> before = TopLevels();

  QTest::mouseClick(about->findChild<QPushButton*>(QStringLiteral("cmdSysInfo")), Qt::LeftButton);

  // Exactly one new visible top-level window, and it must be a message box.
  const QSet<QWidget*> added = TopLevels() - before;
  QCOMPARE(added.size(), 1);
  // A QPointer, so the test can see the box destroyed after OK.
  QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(*added.begin());
  QVERIFY(box);
  QCOMPARE(box->text(), QString::fromUtf8("現時点ではｼｽﾃﾑ情報を使用できません"));
  // The length is counted in UTF-16 units.
  QCOMPARE(box->text().size(), 19);
  QCOMPARE(box->text().at(5), QChar(0xFF7C));  // half-width katakana SI
  QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
  // Exactly one button, and it is OK.
  QCOMPARE(box->buttons().size(), 1);
  // The box opens without hiding the about window.
  QVERIFY(about->isVisible());

  QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  QTRY_VERIFY(box.isNull());
  // Closing the box leaves the about window open.
  QVERIFY(about->isVisible());
  // The about window was never closed, so the test deletes it itself.
  delete about;
}

void TestHelpWindows::showCentredCentresOnlyOnFirstShow() {
  QWidget window;
  window.resize(300, 200);
  quillabet::ui::ShowCentred(&window);
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const QPoint screenCentre = window.screen()->availableGeometry().center();
  // Frame geometry includes the window decorations. A 4 px Manhattan tolerance allows for rounding
  // between the window size and the available area.
  QVERIFY2((window.frameGeometry().center() - screenCentre).manhattanLength() <= 4,
           qPrintable(QStringLiteral("centre %1,%2")
                          .arg(window.frameGeometry().center().x())
                          .arg(window.frameGeometry().center().y())));

  window.hide();
  // After being hidden and moved by hand, the window must not be re-centred.
  window.move(20, 30);
  // Second call: the window has already been shown once, so ShowCentred must only show it.
  quillabet::ui::ShowCentred(&window);
  QVERIFY(window.isVisible());
  QCOMPARE(window.pos(), QPoint(20, 30));  // a moved window keeps its place
}

void TestHelpWindows::programIconHasEverySize() {
  const QIcon icon = quillabet::ui::ProgramIcon();
  // Each size must be in the icon and render at exactly that size.
  for (int size : {16, 32, 64, 128}) {
    QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
    const QImage image = icon.pixmap(size, size).toImage();
    QCOMPARE(image.size(), QSize(size, size));
    // The centre pixel is fully opaque and the corner is not, so the image is drawn and has
    // transparent corners.
    QVERIFY(qAlpha(image.pixel(size / 2, size / 2)) == 255);  // drawn, not blank
    QVERIFY(qAlpha(image.pixel(0, 0)) < 255);                 // rounded corners
  }
}

QTEST_MAIN(TestHelpWindows)
#include "tst_help_windows.moc"
