#pragma once

#include <QIcon>

class QWidget;

namespace quillabet::ui {

// The program's icon: a double helix on a rounded teal square, drawn at
// 16, 24, 32, 48, 64, 128 and 256 pixels. Needs a QGuiApplication.
QIcon ProgramIcon();

// Shows a top-level window and brings it to the front. The first time a
// window is shown this way it is centred on the screen of the active window
// (or the primary screen); later calls keep the place the user moved it to.
void ShowCentred(QWidget* window);

}  // namespace quillabet::ui
