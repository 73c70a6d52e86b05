// Design files as a user meets them: saving and opening restore the window
// exactly, bad files and failed saves lose nothing, the close prompt, the
// recovery copy, the order sheet and the report.
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

#include "core/design/design.h"
#include "helpers.h"
#include "modal_answers.h"
#include "tests/support/test_data.h"
#include "ui/coverage_window.h"
#include "ui/design_window.h"
#include "ui/profile_window.h"

using namespace testing_ui;
using quillabet::Design;
using quillabet::ParseDesign;
using quillabet::ui::DesignWindow;
using Action = std::function<void(DesignWindow*)>;
Q_DECLARE_METATYPE(Action)

namespace {

// Everything the window shows: each named control's text, check state,
// colour and whether it is enabled.
QStringList Snapshot(QWidget* window) {
  QStringList shown;
  for (QWidget* c : window->findChildren<QWidget*>()) {
    const QString name = c->objectName();
    if (name.isEmpty() || name.startsWith(QStringLiteral("qt_")) || c->window() != window) {
      continue;
    }
    QString v;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(c)) {
      v = plain->toPlainText();
    } else if (auto* line = qobject_cast<QLineEdit*>(c)) {
      v = line->text();
    } else if (auto* label = qobject_cast<QLabel*>(c)) {
      v = label->text() + QLatin1Char(' ') + label->palette().color(QPalette::WindowText).name();
    } else if (auto* button = qobject_cast<QAbstractButton*>(c)) {
      v = button->text() + (button->isChecked() ? QStringLiteral(" on") : QStringLiteral(" off"));
    } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
      v = QString::number(combo->currentIndex());
    } else {
      continue;
    }
    shown << name + QLatin1Char('=') + v + (c->isEnabled() ? QString() : QStringLiteral(" (off)"));
  }
  shown.sort();
  return shown;
}

void SelectCode(DesignWindow* w, int listPosition) {
  auto* combo = Child<QComboBox>(w, "Combo1");
  combo->setCurrentIndex(listPosition);
  emit combo->activated(listPosition);
}

// Both lowest-Tm members searched: the Ta button becomes usable.
void SearchLowest(DesignWindow* w) {
  Type(w, "Text2", "GAYTTYAARATHGG");
  Type(w, "Text5", "CCDATYTTRAARTCNN");
  Click(w, "Command6");
  Click(w, "Command8");
}

}  // namespace

class TestDesignFiles : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QString path(const QString& name) const { return dir_.filePath(name); }

  // A window that holds another design in every field and choice, so that
  // opening a file must replace each of them.
  std::unique_ptr<DesignWindow> noisyWindow() {
    auto w = ActiveDesignWindow(0.001);
    Click(w.get(), "Option8");
    Click(w.get(), "Check2");
    Click(w.get(), "Option6");
    Click(w.get(), "Option11");
    Click(w.get(), "Check1");
    SelectCode(w.get(), 5);
    for (auto [field, text] : {std::pair{"Text2", "ACGTRYKMNNI"},
                               {"Text5", "NNNNNNGC"},
                               {"Text6", "acgtacgtac"},
                               {"Text9", "ggggccccaa"},
                               {"Text11", "20"},
                               {"Text3", "0"},
                               {"Text13", "7"},
                               {"Text15", "40"},
                               {"Text10", "noise"}}) {
      Type(w.get(), field, text);
    }
    Click(w.get(), "Option4");
    return w;
  }

 private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir_.isValid());
  }

  void cleanup() { QFile::remove(DesignWindow::RecoveryPath()); }

  void roundTripRestoresTheWindow_data() {
    QTest::addColumn<Action>("edit");
    const std::vector<std::pair<const char*, Action>> cases = {
        {"untouched", [](DesignWindow*) {}},
        {"amino acids translated to the forward primer",
         [](DesignWindow* w) {
           Click(w, "Option7");
           Type(w, "Text1", "MKLWDF");
         }},
        {"forward primer translated to amino acids, then the text edited",
         [](DesignWindow* w) {
           Click(w, "Option8");
           Type(w, "Text2", "GAYTTYAARATHGG");
           Click(w, "Option9");
           TypeAtEnd(w, "Text1", "XX");
         }},
        {"forward N->I and reverse I->N",
         [](DesignWindow* w) {
           Type(w, "Text2", "GCNNACNGT");
           Click(w, "Option1");
           Type(w, "Text5", "ICCIIA");
           Click(w, "Option4");
         }},
        {"results typed in lower case",
         [](DesignWindow* w) {
           for (auto [f, t] : {std::pair{"Text6", "gattttaaaatagg"},
                               {"Text7", "GACTTCAAGATCGG"},
                               {"Text8", "ccaattttaaaatcaa"},
                               {"Text9", "AC"}}) {
             Type(w, f, t);
           }
         }},
        {"conditions, method, application, exclusion",
         [](DesignWindow* w) {
           // The exclusion alone recomputes no report: it comes first.
           Click(w, "Check1");
           Type(w, "Text6", "GCGCATTAGCCGATCGATTA");
           Type(w, "Text11", "1.50");
           Type(w, "Text3", "2e");
           Type(w, "Text4", "0");
           Type(w, "Text12", "250");
           Click(w, "Option12");
           Click(w, "Option11");
         }},
        {"Rychlik", [](DesignWindow* w) { Click(w, "Option6"); }},
        {"genetic code",
         [](DesignWindow* w) {
           Click(w, "Option7");
           SelectCode(w, 3);
           Type(w, "Text1", "MKLW*");
         }},
        {"seeking time, threshold, automatic dimers and notes",
         [](DesignWindow* w) {
           Type(w, "Text13", "0.5");
           Type(w, "Text15", "50");
           Click(w, "Check2");
           Type(w, "Text2", "ACGTACGTAC");
           Type(w, "Text5", "GTACGTACGT");
           TypeAtEnd(w, "Text10", "my own note");
         }},
        {"Ta usable", [](DesignWindow* w) { SearchLowest(w); }},
        {"Ta shown",
         [](DesignWindow* w) {
           SearchLowest(w);
           Click(w, "Command12");
         }},
    };
    for (const auto& [name, edit] : cases) QTest::newRow(name) << edit;
  }

  void roundTripRestoresTheWindow() {
    QFETCH(Action, edit);
    auto saved = ActiveDesignWindow(0.001);
    edit(saved.get());
    const QString file = path(QStringLiteral("round.quillabet"));
    QVERIFY(saved->saveDesignFile(file));
    QVERIFY(!saved->isWindowModified());
    QCOMPARE(saved->windowTitle(), QStringLiteral("round.quillabet[*] - Vindralux"));

    auto opened = noisyWindow();
    QVERIFY(opened->isWindowModified());
    QVERIFY(opened->openDesignFile(file));
    QCOMPARE(Snapshot(opened.get()), Snapshot(saved.get()));
    QVERIFY(opened->design() == saved->design());
    QVERIFY(!opened->isWindowModified());
    QCOMPARE(opened->designPath(), QFileInfo(file).absoluteFilePath());
  }

  void everyStoredInputMarksTheDesignUnsaved_data() {
    QTest::addColumn<Action>("edit");
    for (const char* field : {"Text1", "Text2", "Text5", "Text6", "Text7", "Text8", "Text9",
                              "Text13", "Text11", "Text3", "Text4", "Text12", "Text15", "Text10"}) {
      QTest::newRow(field) << Action([field](DesignWindow* w) { TypeAtEnd(w, field, "1"); });
    }
    for (const char* option : {"Option7", "Option8", "Option1", "Option2", "Option3", "Option4",
                               "Option6", "Option12", "Option11", "Check1", "Check2"}) {
      QTest::newRow(option) << Action([option](DesignWindow* w) { Click(w, option); });
    }
    QTest::newRow("code") << Action([](DesignWindow* w) { SelectCode(w, 2); });
    const QString saved = path(QStringLiteral("marks.quillabet"));
    QTest::newRow("product length") << Action([saved](DesignWindow* w) {
      SearchLowest(w);
      QVERIFY(w->saveDesignFile(saved));
      Type(w, "Text14", "900");
    });
    QTest::newRow("Ta shown") << Action([saved](DesignWindow* w) {
      SearchLowest(w);
      QVERIFY(w->saveDesignFile(saved));
      Click(w, "Command12");
    });
  }

  void everyStoredInputMarksTheDesignUnsaved() {
    QFETCH(Action, edit);
    auto w = ActiveDesignWindow(0.001);
    QVERIFY(!w->isWindowModified());
    edit(w.get());
    QVERIFY(w->isWindowModified());
    QVERIFY(w->windowTitle().contains(QStringLiteral("[*]")));
  }

  void analysisWindowsKeepTheirInputs() {
    auto saved = ActiveDesignWindow(0.001);
    Type(saved.get(), "Text2", "GAYTTYAARATHGG");
    Child<QAction>(saved.get(), "tmProfile")->trigger();
    auto* profile = saved->findChild<quillabet::ui::ProfileWindow*>();
    QVERIFY(profile);
    Type(profile, "annealAt", "33.5");
    Type(profile, "binWidth", "1");
    auto* set = Child<QComboBox>(profile, "inosineSet");
    set->setCurrentIndex(1);
    emit set->activated(1);
    Child<QAction>(saved.get(), "dimersHairpins")->trigger();
    QDoubleSpinBox* ta = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* box = top->findChild<QDoubleSpinBox*>(QStringLiteral("annealing"))) ta = box;
    }
    QVERIFY(ta);
    ta->setValue(61.5);
    QVERIFY(saved->isWindowModified());
    const QString file = path(QStringLiteral("analysis.quillabet"));
    QVERIFY(saved->saveDesignFile(file));
    ta->window()->close();

    auto opened = ActiveDesignWindow(0.001);
    QVERIFY(opened->openDesignFile(file));
    QVERIFY(opened->design() == saved->design());
    Child<QAction>(opened.get(), "tmProfile")->trigger();
    auto* reopened = opened->findChild<quillabet::ui::ProfileWindow*>();
    QCOMPARE(Text(reopened, "annealAt"), QStringLiteral("33.5"));
    QCOMPARE(Text(reopened, "binWidth"), QStringLiteral("1"));
    QCOMPARE(Child<QComboBox>(reopened, "inosineSet")->currentIndex(), 1);
    Child<QAction>(opened.get(), "dimersHairpins")->trigger();
    QDoubleSpinBox* reopenedTa = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* box = top->findChild<QDoubleSpinBox*>(QStringLiteral("annealing"));
      if (box && top->isVisible()) reopenedTa = box;
    }
    QVERIFY(reopenedTa);
    QCOMPARE(reopenedTa->value(), 61.5);
    reopenedTa->window()->close();
  }

  // The coverage window's target file and rules are the design's too, and
  // the report carries its summary once the targets are read.
  void coverageInputsAndSummaryBelongToTheDesign() {
    auto saved = ActiveDesignWindow(0.001);
    Type(saved.get(), "Text2", "GAYTTYAARATHGG");
    Type(saved.get(), "Text5", "CCDATYTTRAARTCNN");
    const QString file = path(QStringLiteral("coverage.quillabet"));
    QVERIFY(saved->saveDesignFile(file));
    QVERIFY(!saved->isWindowModified());
    Child<QAction>(saved.get(), "targetCoverage")->trigger();
    auto* coverage = saved->findChild<quillabet::ui::CoverageWindow*>();
    QVERIFY(coverage);
    const QString targets =
        QString::fromStdString(quillabet::TestDataFile("coverage_targets.fa").string());
    Type(coverage, "targetPath", targets);
    QVERIFY(saved->isWindowModified());
    Child<QSpinBox>(coverage, "mismatches")->setValue(1);
    Child<QSpinBox>(coverage, "maxLength")->setValue(2500);
    QTRY_VERIFY_WITH_TIMEOUT(coverage->isCurrent(), 30000);
    QVERIFY(coverage->summary().targets > 0);

    const QString html = path(QStringLiteral("coverage-report.html"));
    QVERIFY(saved->writeReport(html));
    QFile page(html);
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString sentence =
        QString::fromStdString(quillabet::CoverageSummarySentence(coverage->summary()));
    QVERIFY2(QString::fromUtf8(page.readAll()).contains(sentence.toHtmlEscaped()),
             qPrintable(sentence));

    QVERIFY(saved->saveDesignFile(file));
    auto opened = ActiveDesignWindow(0.001);
    QVERIFY(opened->openDesignFile(file));
    QVERIFY(opened->design() == saved->design());
    Child<QAction>(opened.get(), "targetCoverage")->trigger();
    auto* reopened = opened->findChild<quillabet::ui::CoverageWindow*>();
    QVERIFY(reopened);
    QCOMPARE(reopened->targetPath(), targets);
    QCOMPARE(reopened->rules(), coverage->rules());
    QCOMPARE(reopened->rules().mismatches, 1);
    QCOMPARE(reopened->rules().maxLength, std::size_t(2500));
    QTRY_VERIFY_WITH_TIMEOUT(reopened->isCurrent(), 30000);
    QCOMPARE(reopened->summary().amplified, coverage->summary().amplified);
  }

  void badFilesLeaveTheWindowAsItWas_data() {
    QTest::addColumn<QByteArray>("content");  // empty: the path is a folder or missing
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mentions");
    const QByteArray good = QByteArray::fromStdString(quillabet::WriteDesign(Design{}));
    QTest::newRow("not JSON") << QByteArray("primer: ACGT") << "a.quillabet"
                              << "not valid JSON";
    QTest::newRow("truncated") << good.left(good.size() / 2) << "b.quillabet"
                               << "not valid JSON";
    QTest::newRow("wrong type") << QByteArray(R"({"forward": 5})") << "c.quillabet"
                                << "\"forward\"";
    QTest::newRow("wrong value") << QByteArray(R"({"code": 8})") << "d.quillabet"
                                 << "\"code\"";
    QTest::newRow("newer version")
        << QByteArray(R"({"format": "quillabet-design", "version": 7})") << "e.quillabet"
        << "newer";
    QTest::newRow("missing") << QByteArray() << "missing.quillabet"
                             << "missing.quillabet";
    QTest::newRow("folder") << QByteArray() << ""
                            << "folder";
  }

  void badFilesLeaveTheWindowAsItWas() {
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    QFETCH(QString, mentions);
    const QString file = path(name);
    if (!content.isEmpty()) {
      QFile out(file);
      QVERIFY(out.open(QIODevice::WriteOnly));
      out.write(content);
    }
    auto w = noisyWindow();
    const QStringList before = Snapshot(w.get());
    const QString title = w->windowTitle();
    ModalAnswers answers({Press(QMessageBox::Ok)});
    QVERIFY(!w->openDesignFile(file));
    QCOMPARE(answers.answered(), std::size_t(1));
    QVERIFY2(answers.texts.value(0).contains(mentions), qPrintable(answers.texts.value(0)));
    QCOMPARE(Snapshot(w.get()), before);
    QCOMPARE(w->windowTitle(), title);
    QVERIFY(w->isWindowModified());
  }

  void aFailedSaveKeepsTheUnsavedMark() {
    auto w = ActiveDesignWindow(0.001);
    Type(w.get(), "Text2", "ACGT");
    for (const QString& target : {path(QStringLiteral("no/such/folder/x.quillabet")), path("")}) {
      ModalAnswers answers({Press(QMessageBox::Ok)});
      QVERIFY(!w->saveDesignFile(target));
      QCOMPARE(answers.answered(), std::size_t(1));
      QVERIFY(answers.texts.value(0).contains(QStringLiteral("still unsaved")));
      QVERIFY(w->isWindowModified());
      QCOMPARE(w->windowTitle(), QStringLiteral("Vindralux[*]"));
    }
    // An earlier file stays whole when a later save fails.
    const QString file = path(QStringLiteral("kept.quillabet"));
    QVERIFY(w->saveDesignFile(file));
    QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    Type(w.get(), "Text2", "GGGG");
    if (!QFileInfo(dir_.path()).isWritable()) {  // root writes anyway
      ModalAnswers answers({Press(QMessageBox::Ok)});
      QVERIFY(!w->saveDesignFile(file));
      QVERIFY(w->isWindowModified());
    }
    QFile::setPermissions(dir_.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }

  void closePrompt_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("answer");
    for (const char* how : {"close button", "End", "New", "Open", "Open Recent"}) {
      for (const char* answer : {"Save (Return)", "Discard", "Cancel (Esc)"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(how, answer))) << how << answer;
      }
    }
  }

  void closePrompt() {
    QFETCH(QString, how);
    QFETCH(QString, answer);
    const QString file = path(QStringLiteral("prompt.quillabet"));
    const QString other = path(QStringLiteral("other.quillabet"));
    auto w = ActiveDesignWindow(0.001);
    QVERIFY(w->saveDesignFile(other));  // the second newest recent file
    QVERIFY(w->saveDesignFile(file));
    {
      Design d;
      d.forward = "TTTTTTTTTT";
      QFile out(other);
      QVERIFY(out.open(QIODevice::WriteOnly));
      out.write(QByteArray::fromStdString(quillabet::WriteDesign(d)));
    }
    Type(w.get(), "Text2", "GAYTTYAARATHGG");
    const QStringList edited = Snapshot(w.get());

    std::vector<ModalAnswers::Answer> steps;
    steps.push_back(answer.startsWith("Save")      ? Key(Qt::Key_Return)
                    : answer.startsWith("Discard") ? Press(QMessageBox::Discard)
                                                   : Key(Qt::Key_Escape));
    if (how == "Open" && !answer.startsWith("Cancel")) steps.push_back(ChooseFile(other));
    ModalAnswers answers(steps);
    if (how == "close button") {
      w->close();
    } else if (how == "End") {
      Child<QAction>(w.get(), "e")->trigger();
    } else if (how == "New") {
      Child<QAction>(w.get(), "newDesign")->trigger();
    } else if (how == "Open") {
      Child<QAction>(w.get(), "openDesign")->trigger();
    } else {
      QMenu* recent = Child<QAction>(w.get(), "openRecent")->menu();
      emit recent->aboutToShow();
      QCOMPARE(recent->actions().value(1)->text(), QDir::toNativeSeparators(other));
      recent->actions().value(1)->trigger();
    }
    QTRY_COMPARE(answers.answered(), steps.size());
    QVERIFY(answers.texts.value(0).contains(QStringLiteral("unsaved changes")));

    // What is on disk: saved only when asked to.
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const bool savedEdit =
        ParseDesign(saved.readAll().toStdString()).design.forward == "GAYTTYAARATHGG";
    QCOMPARE(savedEdit, answer.startsWith("Save"));

    if (answer.startsWith("Cancel")) {
      QCOMPARE(Snapshot(w.get()), edited);
      QVERIFY(w->isWindowModified());
      QVERIFY(w->isVisible());
      return;
    }
    QVERIFY(!w->isWindowModified());
    if (how == "close button" || how == "End") {
      QVERIFY(!w->isVisible());
    } else if (how == "New") {
      QCOMPARE(Text(w.get(), "Text2"), QString());
      QCOMPARE(w->windowTitle(), QStringLiteral("Vindralux"));
    } else {
      QCOMPARE(Text(w.get(), "Text2"), QStringLiteral("TTTTTTTTTT"));
      QCOMPARE(w->designPath(), QFileInfo(other).absoluteFilePath());
    }
  }

  void recoveryAfterACrash() {
    // A crashed run's copy: its process no longer exists.
    const QString folder = QFileInfo(DesignWindow::RecoveryPath()).absolutePath();
    QVERIFY(QDir().mkpath(folder));
    const QString orphan = QDir(folder).filePath(QStringLiteral("recovery-2147483000.quillabet"));
    Design lost;
    lost.forward = "GAYTTYAARATHGG";
    lost.method = quillabet::TmMethod::SantaLucia;
    for (const char* choice : {"Discard", "Restore"}) {
      QFile out(orphan);
      QVERIFY(out.open(QIODevice::WriteOnly));
      out.write(QByteArray::fromStdString(quillabet::WriteDesign(lost)));
      out.close();
      auto w = ActiveDesignWindow(0.001);
      ModalAnswers answers({[choice](QWidget* box) {
        for (QAbstractButton* b : qobject_cast<QMessageBox*>(box)->buttons()) {
          if (b->text().remove(QLatin1Char('&')) == QLatin1String(choice)) b->click();
        }
      }});
      w->offerRecovery();
      QCOMPARE(answers.answered(), std::size_t(1));
      QVERIFY(!QFile::exists(orphan));
      const bool restored = QLatin1String(choice) == QLatin1String("Restore");
      QCOMPARE(w->design() == lost, restored);
      QCOMPARE(w->isWindowModified(), restored);
    }
    // Nothing left behind: nothing is offered.
    auto w = ActiveDesignWindow(0.001);
    ModalAnswers none({Press(QMessageBox::Discard)});
    w->offerRecovery();
    QTest::qWait(50);
    QCOMPARE(none.answered(), std::size_t(0));
  }

  // The Ta caption stays while the conditions or the lowest-Tm members
  // change; a saved design and a recovery copy come back with the caption
  // the window showed, not one computed again.
  void aStaleTaCaptionComesBackAsShown_data() {
    QTest::addColumn<Action>("edit");
    QTest::addColumn<bool>("recovery");
    const std::vector<std::pair<const char*, Action>> edits = {
        {"monovalent 50 to 40", [](DesignWindow* w) { Type(w, "Text11", "40"); }},
        {"lowest forward member emptied", [](DesignWindow* w) { Type(w, "Text6", ""); }},
        {"primer 500 to 50 nM", [](DesignWindow* w) { Type(w, "Text12", "50"); }},
    };
    for (const auto& [name, edit] : edits) {
      for (bool recovery : {false, true}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(
            QLatin1String(name), recovery ? "recovery copy" : "saved file")))
            << edit << recovery;
      }
    }
  }

  void aStaleTaCaptionComesBackAsShown() {
    QFETCH(Action, edit);
    QFETCH(bool, recovery);
    auto saved = ActiveDesignWindow(0.001);
    SearchLowest(saved.get());
    Click(saved.get(), "Command12");
    const QString file = path(QStringLiteral("stale.quillabet"));
    QVERIFY(saved->saveDesignFile(file));
    const QString shown = Text(saved.get(), "Command12");
    edit(saved.get());
    QCOMPARE(Text(saved.get(), "Command12"), shown);  // the caption stays

    auto opened = noisyWindow();
    if (recovery) {
      QVERIFY(saved->writeRecoveryCopy());
      const QString orphan = QDir(QFileInfo(DesignWindow::RecoveryPath()).absolutePath())
                                 .filePath(QStringLiteral("recovery-2147483001.quillabet"));
      QFile::remove(orphan);
      QVERIFY(QFile::copy(DesignWindow::RecoveryPath(), orphan));
      ModalAnswers answers({[](QWidget* box) {
        for (QAbstractButton* b : qobject_cast<QMessageBox*>(box)->buttons()) {
          if (b->text().remove(QLatin1Char('&')) == QLatin1String("Restore")) b->click();
        }
      }});
      opened->offerRecovery();
      QCOMPARE(answers.answered(), std::size_t(1));
    } else {
      QVERIFY(saved->saveDesignFile(file));
      QVERIFY(opened->openDesignFile(file));
    }
    QCOMPARE(Text(opened.get(), "Command12"), shown);
    QCOMPARE(Snapshot(opened.get()), Snapshot(saved.get()));
    // The range itself too, which the analysis windows follow.
    QVERIFY(opened->design() == saved->design());
  }

  void theRecoveryPromptNamesTheDesignAndRestoresItsFile() {
    const QString file = path(QStringLiteral("named.quillabet"));
    for (bool titled : {true, false}) {
      auto lost = ActiveDesignWindow(0.001);
      if (titled) QVERIFY(lost->saveDesignFile(file));
      Type(lost.get(), "Text2", "GAYTTYAARATHGG");
      QVERIFY(lost->writeRecoveryCopy());
      const QString orphan = QDir(QFileInfo(DesignWindow::RecoveryPath()).absolutePath())
                                 .filePath(QStringLiteral("recovery-2147483002.quillabet"));
      QFile::remove(orphan);
      QVERIFY(QFile::copy(DesignWindow::RecoveryPath(), orphan));

      auto w = ActiveDesignWindow(0.001);
      ModalAnswers answers({[](QWidget* box) {
        for (QAbstractButton* b : qobject_cast<QMessageBox*>(box)->buttons()) {
          if (b->text().remove(QLatin1Char('&')) == QLatin1String("Restore")) b->click();
        }
      }});
      w->offerRecovery();
      QCOMPARE(answers.answered(), std::size_t(1));
      const QString named = titled ? QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())
                                   : QStringLiteral("an untitled design");
      QVERIFY2(answers.texts.value(0).contains(named), qPrintable(answers.texts.value(0)));
      QCOMPARE(Text(w.get(), "Text2"), QStringLiteral("GAYTTYAARATHGG"));
      QVERIFY(w->isWindowModified());
      QCOMPARE(w->designPath(), titled ? QFileInfo(file).absoluteFilePath() : QString());
      QCOMPARE(w->windowTitle(), titled ? QStringLiteral("named.quillabet[*] - Vindralux")
                                        : QStringLiteral("Vindralux[*]"));
      if (titled) {
        // Save writes the design back to its own file, without asking.
        Child<QAction>(w.get(), "saveDesign")->trigger();
        QFile back(file);
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(ParseDesign(back.readAll().toStdString()).design.forward,
                 std::string("GAYTTYAARATHGG"));
      }
    }
  }

  void openRecentDropsAFileThatIsGone() {
    const QString kept = path(QStringLiteral("kept-recent.quillabet"));
    const QString gone = path(QStringLiteral("gone-recent.quillabet"));
    auto w = ActiveDesignWindow(0.001);
    QVERIFY(w->saveDesignFile(kept));
    QVERIFY(w->saveDesignFile(gone));
    QVERIFY(QFile::remove(gone));
    Type(w.get(), "Text2", "ACGT");
    const QStringList before = Snapshot(w.get());
    QMenu* recent = Child<QAction>(w.get(), "openRecent")->menu();
    emit recent->aboutToShow();
    QCOMPARE(recent->actions().value(0)->text(), QDir::toNativeSeparators(gone));
    ModalAnswers answers({Press(QMessageBox::Ok)});
    recent->actions().value(0)->trigger();
    QTRY_COMPARE(answers.answered(), std::size_t(1));
    QVERIFY2(answers.texts.value(0).contains(QDir::toNativeSeparators(gone)) &&
                 answers.texts.value(0).contains(QStringLiteral("no longer there")),
             qPrintable(answers.texts.value(0)));
    emit recent->aboutToShow();
    QStringList listed;
    for (QAction* a : recent->actions()) listed << a->text();
    QVERIFY(!listed.contains(QDir::toNativeSeparators(gone)));
    QCOMPARE(listed.value(0), QDir::toNativeSeparators(kept));
    // Nothing was asked or changed in the window.
    QCOMPARE(Snapshot(w.get()), before);
    QVERIFY(w->isWindowModified());
  }

  void theRecoveryCopyFollowsUnsavedChanges() {
    auto w = ActiveDesignWindow(0.001);
    w->writeRecoveryCopy();
    QVERIFY(!QFile::exists(DesignWindow::RecoveryPath()));  // nothing unsaved
    Type(w.get(), "Text2", "ACGTN");
    w->writeRecoveryCopy();
    QFile copy(DesignWindow::RecoveryPath());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QVERIFY(ParseDesign(copy.readAll().toStdString()).design == w->design());
    ModalAnswers answers({Press(QMessageBox::Discard)});
    w->close();
    QVERIFY(!QFile::exists(DesignWindow::RecoveryPath()));
  }

  void orderSheetFromTheDialog() {
    auto w = ActiveDesignWindow(0.001);
    Type(w.get(), "Text2", "IAYTTYAAR-ATHGG");
    Type(w.get(), "Text5", "CCDATYTTRAIRTCNI");
    QVERIFY(w->saveDesignFile(path(QStringLiteral("order.quillabet"))));
    const QString sheet = path(QStringLiteral("order.csv"));
    ModalAnswers answers(
        {[](QWidget* dialog) {
           Child<QLineEdit>(dialog, "forwardName")->setText(QStringLiteral("Fwd, 1"));
           Child<QComboBox>(dialog, "scale")->setCurrentText(QStringLiteral("100nm"));
           qobject_cast<QDialog*>(dialog)->accept();
         },
         ChooseFile(sheet)});
    Child<QAction>(w.get(), "exportOrderSheet")->trigger();
    QCOMPARE(answers.answered(), std::size_t(2));
    QFile csv(sheet);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(csv.readAll()),
             QStringLiteral("Name,Sequence,Scale,Purification\n"
                            "\"Fwd, 1\",/5deoxyI/AYTTYAARATHGG,100nm,STD\n"
                            "reverse,CCDATYTTRA/ideoxyI/RTCN/3deoxyI/,100nm,STD\n"));
    // The name belongs to the design.
    QVERIFY(w->isWindowModified());
    QCOMPARE(w->design().forwardName, std::string("Fwd, 1"));
  }

  void reportHoldsThePrimersAndTheTaRange() {
    auto w = ActiveDesignWindow(0.001);
    SearchLowest(w.get());
    Click(w.get(), "Command12");
    const QString ta = Text(w.get(), "Command12");
    QVERIFY(ta.startsWith(QStringLiteral("Ta=")));
    const QString pdf = path(QStringLiteral("report.pdf"));
    const QString html = path(QStringLiteral("report.html"));
    QVERIFY(w->writeReport(pdf));
    QVERIFY(w->writeReport(html));

    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY2(text.waitForFinished(30000), "pdftotext (poppler-utils) is needed");
    QCOMPARE(text.exitCode(), 0);
    const QString pdfText = QString::fromUtf8(text.readAllStandardOutput());
    QFile page(html);
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString htmlText = QString::fromUtf8(page.readAll());
    for (const QString& report : {pdfText, htmlText}) {
      for (const QString& expected :
           {QStringLiteral("GAYTTYAARATHGG"), QStringLiteral("CCDATYTTRAARTCNN"), ta,
            Text(w.get(), "Text6"), Text(w.get(), "Text8"), QStringLiteral("Annealing temperature"),
            QStringLiteral("Dimers and hairpins"), QStringLiteral("Forward self-dimer")}) {
        QVERIFY2(report.contains(expected), qPrintable(expected));
      }
    }
    QVERIFY(pdfText.contains(QRegularExpression(QStringLiteral("Quillabet \\d+\\.\\d+, 20"))));
    // The Tm profile chart is in both.
    QVERIFY(htmlText.contains(QStringLiteral("<img src=\"data:image/png;base64,")));
    QProcess images;
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    QVERIFY(images.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(images.readAllStandardOutput()).count(QStringLiteral(" image ")), 1);
  }
};

QTEST_MAIN(TestDesignFiles)
#include "tst_design_files.moc"
