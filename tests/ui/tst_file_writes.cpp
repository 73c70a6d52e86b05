// Every file the windows write, written onto a disk that is full: the write
// fails and says why, the earlier file stays byte for byte with nothing left
// beside it, and the design keeps its unsaved mark; with room again the same
// write succeeds. The full disk is a real one, a small tmpfs mounted for the
// test and filled up; where this process may not mount, the kernel's file
// size limit fails the writes instead.
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include "helpers.h"
#include "modal_answers.h"
#include "tests/support/test_data.h"
#include "ui/coverage_window.h"
#include "ui/design_window.h"
#include "ui/profile_window.h"

using namespace testing_ui;
using quillabet::ui::CoverageWindow;
using quillabet::ui::DesignWindow;
using quillabet::ui::ProfileWindow;

namespace {

// A folder whose writes can be made to fail, and the reason the system gives.
class Medium {
 public:
  virtual ~Medium() = default;
  QString folder() const { return folder_; }
  QString reason() const { return reason_; }
  // From now on writes fail; until then they succeed.
  virtual bool fail() = 0;
  virtual void recover() = 0;

 protected:
  QString folder_;
  QString reason_;
};

// A 1 MiB tmpfs mounted for the test (room for a report), filled up to its
// last byte by a filler file.
class FullTmpfs final : public Medium {
 public:
  FullTmpfs() {
    reason_ = QStringLiteral("No space left on device");
    if (!base_.isValid()) return;
    folder_ = base_.filePath(QStringLiteral("disk"));
    QDir().mkpath(folder_);
    if (::mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                "size=1m") == 0) {
      mounted_ = true;
    } else {
      why_ = QString::fromLocal8Bit(std::strerror(errno));
    }
  }
  ~FullTmpfs() override {
    if (mounted_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  QString whyNot() const { return why_; }

  bool fail() override {
    const int fd = ::open(QFile::encodeName(filler()).constData(), O_WRONLY | O_CREAT, 0600);
    if (fd < 0) return false;
    const std::string block(4096, 'x');
    std::size_t size = block.size();
    // Down to single bytes, so that not even a partial page is left.
    while (size > 0) {
      if (::write(fd, block.data(), size) < 0) {
        if (errno != ENOSPC) break;
        size /= 2;
      }
    }
    ::close(fd);
    return size == 0;
  }
  void recover() override { QFile::remove(filler()); }
  QString filler() const { return QDir(folder_).filePath(QStringLiteral("filler")); }

 private:
  QTemporaryDir base_;
  bool mounted_ = false;
  QString why_;
};

// Writes past a few bytes of any file fail with EFBIG: this process's file
// size limit, with the signal that would end it ignored.
class FileSizeLimit final : public Medium {
 public:
  FileSizeLimit() {
    folder_ = dir_.path();
    reason_ = QStringLiteral("File too large");
    ::getrlimit(RLIMIT_FSIZE, &old_);
  }
  ~FileSizeLimit() override { recover(); }
  bool fail() override {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit low = old_;
    low.rlim_cur = 16;
    return ::setrlimit(RLIMIT_FSIZE, &low) == 0;
  }
  void recover() override { ::setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  QTemporaryDir dir_;
  rlimit old_{};
};

// The windows a writer needs, opened as a user would.
struct Windows {
  std::unique_ptr<DesignWindow> design;
  ProfileWindow* profile() {
    Child<QAction>(design.get(), "tmProfile")->trigger();
    auto* p = design->findChild<ProfileWindow*>();
    return p && QTest::qWaitFor([p] { return p->isCurrent(); }, 20000) ? p : nullptr;
  }
  CoverageWindow* coverage() {
    Child<QAction>(design.get(), "targetCoverage")->trigger();
    auto* c = design->findChild<CoverageWindow*>();
    if (!c) return nullptr;
    if (c->targetPath().isEmpty()) {
      Type(c, "targetPath",
           QString::fromStdString(quillabet::TestDataFile("coverage_targets.fa").string()));
      QTest::keyClick(Widget(c, "targetPath"), Qt::Key_Return);
    }
    return QTest::qWaitFor([c] { return c->isCurrent(); }, 20000) ? c : nullptr;
  }
};

// Writes to `path` (the recovery copy ignores it: its place is fixed).
using Writer = std::function<bool(Windows&, const QString& path)>;

// A save of an analysis window, opened first.
template <class Window>
Writer Saved(Window* (Windows::*open)(), bool (Window::*save)(const QString&)) {
  return [open, save](Windows& w, const QString& path) {
    Window* window = (w.*open)();
    return window && (window->*save)(path);
  };
}

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

}  // namespace

Q_DECLARE_METATYPE(Writer)

class TestFileWrites : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir config_;

 private slots:
  void initTestCase() {
    QVERIFY(config_.isValid());
    // Open Recent and the recovery copy stay out of the user's own folders.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(config_.filePath(QStringLiteral("data"))));
  }

  void keepsTheOldFileAndSaysWhy_data() {
    QTest::addColumn<bool>("tmpfs");
    QTest::addColumn<QString>("name");
    QTest::addColumn<Writer>("write");
    const std::vector<std::tuple<const char*, const char*, Writer>> writers = {
        {"design", "a.quillabet",
         [](Windows& w, const QString& path) { return w.design->saveDesignFile(path); }},
        {"recovery copy", "",
         [](Windows& w, const QString&) { return w.design->writeRecoveryCopy(); }},
        {"order sheet", "order.csv",
         [](Windows& w, const QString& path) { return w.design->writeOrderFile(path, false); }},
        {"order FASTA", "order.fasta",
         [](Windows& w, const QString& path) { return w.design->writeOrderFile(path, true); }},
        {"report PDF", "report.pdf",
         [](Windows& w, const QString& path) { return w.design->writeReport(path); }},
        {"report HTML", "report.html",
         [](Windows& w, const QString& path) { return w.design->writeReport(path); }},
        {"coverage table", "coverage.tsv", Saved(&Windows::coverage, &CoverageWindow::saveTable)},
        {"coverage PNG", "coverage.png", Saved(&Windows::coverage, &CoverageWindow::saveImage)},
        {"coverage SVG", "coverage.svg", Saved(&Windows::coverage, &CoverageWindow::saveImage)},
        {"profile PNG", "profile.png", Saved(&Windows::profile, &ProfileWindow::saveImage)},
        {"profile SVG", "profile.svg", Saved(&Windows::profile, &ProfileWindow::saveImage)},
        {"profile data", "profile.csv", Saved(&Windows::profile, &ProfileWindow::saveData)},
    };
    for (bool tmpfs : {true, false}) {
      for (const auto& [what, name, write] : writers) {
        QTest::newRow(
            qPrintable(QStringLiteral("%1 on %2")
                           .arg(QLatin1String(what), tmpfs ? "a full tmpfs" : "a file size limit")))
            << tmpfs << QString::fromLatin1(name) << write;
      }
    }
  }

  void keepsTheOldFileAndSaysWhy() {
    QFETCH(bool, tmpfs);
    QFETCH(QString, name);
    QFETCH(Writer, write);
    std::unique_ptr<Medium> medium;
    if (tmpfs) {
      auto disk = std::make_unique<FullTmpfs>();
      if (!disk->mounted()) {
        QSKIP(qPrintable(QStringLiteral("no tmpfs can be mounted here (%1); the rows on a file "
                                        "size limit fail the same writes")
                             .arg(disk->whyNot())));
      }
      medium = std::move(disk);
    } else {
      medium = std::make_unique<FileSizeLimit>();
    }
    // The recovery copy goes to the data folder, here on the medium.
    qputenv("XDG_DATA_HOME", QFile::encodeName(medium->folder()));
    const QString path =
        name.isEmpty() ? DesignWindow::RecoveryPath() : QDir(medium->folder()).filePath(name);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));

    Windows w{ActiveDesignWindow(0.001)};
    QVERIFY(w.design);
    Type(w.design.get(), "Text2", "GAYTTYAARATHGG");
    Type(w.design.get(), "Text5", "CCDATYTTRAARTCNN");
    Click(w.design.get(), "Command6");
    Click(w.design.get(), "Command8");
    Click(w.design.get(), "Command12");
    QVERIFY(w.design->isWindowModified());

    // An earlier file, then the disk fills up.
    const QByteArray earlier = "an earlier file, kept whole\n";
    {
      QFile old(path);
      QVERIFY(old.open(QIODevice::WriteOnly));
      QCOMPARE(old.write(earlier), earlier.size());
    }
    const QDir folder = QFileInfo(path).absoluteDir();
    const QStringList before = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QVERIFY(medium->fail());
    bool written = true;
    {
      ModalAnswers answers({Press(QMessageBox::Ok)});
      written = write(w, path);
      medium->recover();
      QTRY_COMPARE(answers.answered(), std::size_t(1));
      const QString message = answers.texts.value(0);
      QVERIFY2(
          message.contains(QDir::toNativeSeparators(path)) && message.contains(medium->reason()),
          qPrintable(message));
    }
    QVERIFY(!written);
    QCOMPARE(Read(path), earlier);
    // No part-written file beside it.
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY(w.design->isWindowModified());
    QVERIFY(w.design->windowTitle().contains(QStringLiteral("[*]")));

    // With room again the same write replaces the file.
    QVERIFY(write(w, path));
    const QByteArray now = Read(path);
    QVERIFY(!now.isEmpty() && now != earlier);
    if (path.endsWith(QStringLiteral(".pdf"))) QVERIFY(now.startsWith("%PDF"));
  }

  // The copy is tried every minute: a failure is said once, not every
  // minute, and again after a copy was written.
  void aFailedRecoveryCopyIsSaidOnce() {
    FileSizeLimit medium;
    qputenv("XDG_DATA_HOME", QFile::encodeName(medium.folder()));
    auto w = ActiveDesignWindow(0.001);
    QVERIFY(w);
    Type(w.get(), "Text2", "GAYTTYAARATHGG");
    QVERIFY(medium.fail());
    ModalAnswers answers({Press(QMessageBox::Ok), Press(QMessageBox::Ok)});
    QVERIFY(!w->writeRecoveryCopy());
    QTRY_COMPARE(answers.answered(), std::size_t(1));
    QVERIFY(!w->writeRecoveryCopy());
    QTest::qWait(100);
    QCOMPARE(answers.answered(), std::size_t(1));
    medium.recover();
    QVERIFY(w->writeRecoveryCopy());
    QVERIFY(medium.fail());
    QVERIFY(!w->writeRecoveryCopy());
    medium.recover();
    QTRY_COMPARE(answers.answered(), std::size_t(2));
    QFile::remove(DesignWindow::RecoveryPath());
  }

  // A save onto a pipe or a device is refused: it would put a file in its place.
  void aPipeIsNotReplaced() {
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe.quillabet"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    auto w = ActiveDesignWindow(0.001);
    QVERIFY(w);
    Type(w.get(), "Text2", "ACGT");
    ModalAnswers answers({Press(QMessageBox::Ok)});
    QVERIFY(!w->saveDesignFile(pipe));
    QCOMPARE(answers.answered(), std::size_t(1));
    QVERIFY2(answers.texts.value(0).contains(QStringLiteral("not a regular file")),
             qPrintable(answers.texts.value(0)));
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(pipe).constData(), &info), 0);
    QVERIFY(S_ISFIFO(info.st_mode));
    QVERIFY(w->isWindowModified());
  }
};

QTEST_MAIN(TestFileWrites)
#include "tst_file_writes.moc"
