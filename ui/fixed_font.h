// The font of sequences, codes and drawings, whose letters must stand in
// columns.
#pragma once

#include <QFont>

namespace quillabet::ui {

// Whether every printable ASCII character, which is all the fixed-width
// fields show, is drawn by `font` itself with one and the same advance.
bool DrawsInColumns(const QFont& font);

// The system's fixed-width font if it draws in columns, otherwise the first
// installed family at its size that does. Chosen by what the font draws:
// some monospaced fonts (Noto Sans Mono) do not declare a fixed pitch, and
// the "monospace" alias may name a proportional font where no monospaced
// one is installed.
QFont FixedFont();

}  // namespace quillabet::ui
