#pragma once

#include <QIcon>

namespace quillabet::ui {

// The program's icon: a double helix on a rounded teal square, drawn at
// 16, 24, 32, 48, 64, 128 and 256 pixels. Needs a QGuiApplication.
QIcon ProgramIcon();

}  // namespace quillabet::ui
