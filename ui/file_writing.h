// The one way the windows write files (designs, recovery copies, order
// sheets, reports, tables, images, data): whole or not at all.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

namespace quillabet::ui {

// Writes `bytes` as the file at `path`. The file is replaced only once every
// byte has reached the disk: a full disk, a missing folder or a crash leaves
// an earlier file as it was and no part-written one. Empty when written,
// otherwise why not, in one line (the system's reason, such as "No space
// left on device").
QString WriteWholeFile(const QString& path, const QByteArray& bytes);

// The same for content too large to hold a second copy of in memory:
// `write` puts it into the device in parts and returns false when a part
// was not taken.
QString WriteWholeFile(const QString& path, const std::function<bool(QIODevice&)>& write);

// The name a file is saved under: `path`, with `.suffix` added when the
// user typed no suffix.
QString WithSuffix(QString path, const QString& suffix);

}  // namespace quillabet::ui
