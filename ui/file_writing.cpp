#include "ui/file_writing.h"

#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

namespace quillabet::ui {
namespace {

// Writes all of `data`. What a short write left is written again, so that
// the system says why it stopped (a full disk) instead of the file being
// cut short without a reason.
bool PutAll(QSaveFile& file, const char* data, qint64 size) {
  while (size > 0) {
    const qint64 written = file.write(data, size);
    if (written <= 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

// The device a writer of parts is given: each part reaches the file whole,
// or this and every later write fails.
class WholeWrites final : public QIODevice {
 public:
  explicit WholeWrites(QSaveFile& file) : file_(file) {
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  }
  bool failed() const { return failed_; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    if (failed_ || !PutAll(file_, data, size)) {
      failed_ = true;
      return -1;
    }
    return size;
  }

 private:
  QSaveFile& file_;
  bool failed_ = false;
};

}  // namespace

QString WriteWholeFile(const QString& path, const std::function<bool(QIODevice&)>& write) {
  const QFileInfo target(path);
  // QSaveFile would rename a new file over a device or a pipe.
  if (target.exists() && !target.isFile()) {
    return target.isDir() ? QStringLiteral("it is a folder")
                          : QStringLiteral("it is not a regular file");
  }
  QSaveFile file(path);
  // Unbuffered: a buffered QSaveFile takes the bytes into its buffer, and
  // when writing that buffer out fails on a full disk, commit() still
  // reports success and leaves an empty file.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return file.errorString();
  WholeWrites device(file);
  if (!write(device) || device.failed()) {
    const QString why = file.error() != QFileDevice::NoError
                            ? file.errorString()
                            : QStringLiteral("the content could not be written");
    file.cancelWriting();
    return why;
  }
  if (!file.commit()) return file.errorString();
  return {};
}

QString WriteWholeFile(const QString& path, const QByteArray& bytes) {
  return WriteWholeFile(
      path, [&bytes](QIODevice& device) { return device.write(bytes) == bytes.size(); });
}

QString WithSuffix(QString path, const QString& suffix) {
  if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + suffix;
  return path;
}

}  // namespace quillabet::ui
