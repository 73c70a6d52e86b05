#pragma once

#include <QIcon>

class QPainter;

namespace quillabet::ui {

// The pixel sizes the icon is drawn at: small sizes get fewer turns and rungs.
inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Paints the program's icon, a double helix on a rounded teal square, into
// the square (0, 0, size, size) of any paint device (pixmap, image, SVG).
void PaintIcon(QPainter& painter, int size);

// The program's icon at every size of kIconSizes. Needs a QGuiApplication.
QIcon ProgramIcon();

// Names the program to the desktop: its name, its icon and its desktop entry,
// so that docks and task bars match its windows to the launcher. Needs a
// QGuiApplication.
void PresentToDesktop();

}  // namespace quillabet::ui
