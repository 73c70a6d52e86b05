// Every character the program shows has a glyph in the fonts it uses, font
// fallback included: captions, labels, menu items, list entries, field
// contents, window titles, pop-ups and the message text, of every window.
// On a machine without a font for the full-width parentheses or the Japanese
// message this fails and names the text.
#include <QAbstractButton>
#include <QComboBox>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSet>
#include <QTest>
#include <QTextEdit>
#include <QTextLayout>

#include <memory>

#include "helpers.h"
#include "ui/about_window.h"
#include "ui/decoder_window.h"
#include "ui/design_window.h"
#include "ui/fixed_font.h"
#include "ui/guide_window.h"
#include "ui/overview_window.h"
#include "ui/progress_window.h"

using namespace testing_ui;
using namespace quillabet::ui;

namespace {

// Whether the font, or the fonts Qt falls back to from it, draws the
// character (given as UCS-4).
bool HasGlyph(const QFont& font, char32_t c) {
  QTextLayout layout(QString::fromUcs4(&c, 1), font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  if (runs.isEmpty()) return false;
  for (const QGlyphRun& run : runs) {
    for (quint32 glyph : run.glyphIndexes()) {
      if (glyph == 0) return false;  // the "missing glyph" box
    }
  }
  return true;
}

// The characters of `text` that nothing can draw in `font`.
QString Missing(const QFont& font, const QString& text) {
  QString missing;
  QSet<char32_t> seen;
  for (char32_t c : text.toUcs4()) {
    if (c < 0x20 || c == 0x2028 || QChar::isSpace(c) || seen.contains(c)) continue;
    seen.insert(c);
    if (!HasGlyph(font, c)) missing += QString::fromUcs4(&c, 1);
  }
  return missing;
}

// Every text a window shows, with the font it is drawn in.
struct Shown {
  QFont font;
  QString text;
  QString where;
};

void AddActions(QList<Shown>& out, QWidget* menu, const QList<QAction*>& actions) {
  for (QAction* action : actions) {
    out.append({menu->font(), action->text(), QStringLiteral("menu item ") + action->text()});
    if (QMenu* sub = action->menu()) AddActions(out, sub, sub->actions());
  }
}

QList<Shown> TextsOf(QWidget* window) {
  QList<Shown> out;
  out.append({QApplication::font(), window->windowTitle(),
              QStringLiteral("title of ") + window->objectName()});
  QList<QWidget*> widgets = window->findChildren<QWidget*>();
  widgets.prepend(window);
  for (QWidget* w : widgets) {
    const QString where = window->objectName() + QLatin1Char('/') + w->objectName();
    auto add = [&](const QString& text) { out.append({w->font(), text, where}); };
    if (auto* label = qobject_cast<QLabel*>(w)) add(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) add(button->text());
    if (auto* frame = qobject_cast<QGroupBox*>(w)) add(frame->title());
    if (auto* line = qobject_cast<QLineEdit*>(w)) add(line->text());
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) add(plain->toPlainText());
    if (auto* rich = qobject_cast<QTextEdit*>(w)) add(rich->toPlainText());
    if (auto* list = qobject_cast<QComboBox*>(w)) {
      add(list->placeholderText());
      for (int i = 0; i < list->count(); ++i) add(list->itemText(i));
    }
    if (auto* bar = qobject_cast<QMenuBar*>(w)) AddActions(out, bar, bar->actions());
  }
  return out;
}

}  // namespace

class TestGlyphs : public QObject {
  Q_OBJECT

 private slots:
  // The check itself must see a missing glyph, or the test below proves nothing.
  void aCharacterWithoutAFontIsFound() {
    const QFont font = QApplication::font();
    QCOMPARE(Missing(font, QStringLiteral("A\uE000B")), QStringLiteral("\uE000"));
    QCOMPARE(Missing(font, QStringLiteral("ACGT")), QString());
  }

  void everyShownCharacterHasAGlyph() {
    DesignWindow design;
    design.show();
    QVERIFY(QTest::qWaitForWindowExposed(&design));
    // Fill the dynamic texts: translation, labels, notes, status line.
    Click(&design, "Check2");
    Type(&design, "Text1", QStringLiteral("MKL*X"));
    Click(&design, "Command1");
    Type(&design, "Text5", QStringLiteral("AC-GTNNI"));
    Type(&design, "Text6", QStringLiteral("GCGCATTAGC"));

    DecoderWindow* decoder = new DecoderWindow;
    Type(decoder, "Text1", QStringLiteral("NNN"));
    OverviewWindow overview;
    GuideWindow guide({});
    auto* about = new AboutWindow;
    about->show();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    StartSysInfo(about);
    auto* message = about->findChild<QMessageBox*>();  // walked with its owner
    QVERIFY(message);
    ProgressWindow progress;

    QStringList faults;
    int texts = 0;
    for (QWidget* window :
         std::initializer_list<QWidget*>{&design, decoder, &overview, &guide, about, &progress}) {
      for (const Shown& shown : TextsOf(window)) {
        ++texts;
        const QString missing = Missing(shown.font, shown.text);
        if (!missing.isEmpty()) {
          faults << QStringLiteral("%1 (font %2): no glyph for \"%3\" in \"%4\"")
                        .arg(shown.where, shown.font.family(), missing, shown.text.left(60));
        }
      }
    }
    QVERIFY(texts > 200);  // the walk reached the windows' controls
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    message->close();
    delete about;
    delete decoder;
  }

  // Sequences are set in a font chosen by what it draws, whatever it
  // declares: Noto Sans Mono declares no fixed pitch yet sets letters in
  // columns, a proportional font does not.
  void theFixedFontIsChosenByWhatItDraws_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("columns");
    QTest::newRow("Noto Sans Mono") << "Noto Sans Mono" << true;
    QTest::newRow("DejaVu Sans Mono") << "DejaVu Sans Mono" << true;
    QTest::newRow("DejaVu Sans") << "DejaVu Sans" << false;
  }
  void theFixedFontIsChosenByWhatItDraws() {
    QFETCH(QString, family);
    QFETCH(bool, columns);
    if (!QFontDatabase::hasFamily(family)) QSKIP("the font is not installed");
    const QFont font(family, 10);
    QCOMPARE(LaysOutInColumns(font), columns);
    QCOMPARE(DrawsInColumns(font), columns);
    QVERIFY(LaysOutInColumns(FixedFont()));
  }
};

QTEST_MAIN(TestGlyphs)
#include "tst_glyphs.moc"
