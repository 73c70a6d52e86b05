// Small builders shared by the windows. Every control gets its window name
// as objectName: the windows' code and the tests find controls by it.
#pragma once

#include <QString>
#include <Qt>

#include <initializer_list>
#include <utility>

class QAbstractItemModel;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QDragEnterEvent;
class QFont;
class QDropEvent;
class QMimeData;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class QWidget;

namespace quillabet::ui {

template <typename W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QLabel* MakeLabel(const char* name, const QString& caption, bool wrap = false);

// Buttons never become the default button by taking the focus.
QPushButton* MakeButton(const char* name, const QString& caption);

QRadioButton* MakeOption(const char* name, const QString& caption, bool checked = false);

// A frame makes its options one exclusive choice of their own.
QGroupBox* MakeFrame(const char* name, const QString& caption,
                     std::initializer_list<QRadioButton*> options, Qt::Orientation orientation);

// A right-aligned field for one number.
QLineEdit* MakeNumberField(const char* name, const QString& text);

// A sequence field of the given number of lines, in a fixed-width font and
// wide enough to read a 40-letter primer on one line.
QPlainTextEdit* MakeSequenceField(const char* name, int lines);
// The same, as wide, with lines of `font`: for a picture of the field, which
// stays empty.
QPlainTextEdit* MakeSequenceField(const char* name, int lines, const QFont& font);

// An output list: broken into lines at its blanks, scrolled vertically.
QPlainTextEdit* MakeListField(const char* name);

// A row of widgets; a stretch follows the widget at stretchAfter (by default
// the last one, kNoStretch for none).
constexpr int kStretchAtEnd = -1;
constexpr int kNoStretch = -2;
QHBoxLayout* MakeRow(std::initializer_list<QWidget*> widgets, int stretchAfter = kStretchAtEnd);

// A whole-number box that reports a number once it is typed to the end, not
// at every digit.
QSpinBox* MakeCountBox(const char* name, int lowest, int highest, int value);

// A window's bold summary sentence and its note line, both selectable.
QLabel* MakeSentenceLabel(const char* name);
QLabel* MakeNoteLabel(const char* name);
// Shows a note, red for an error; an empty note hides the line.
void ShowNote(QLabel* note, const QString& text, bool error);

// A read-only results table ("table") over `model`: whole rows, one at a
// time, rows of one height (the view never measures them all), each column
// as wide as its heading plus `headPadding`, and at least `minWidth`.
QTableView* MakeResultTable(QAbstractItemModel* model, int headPadding, int minWidth);

// The progress bar ("progress", 0 to 1000) and the Cancel button ("cancel")
// of a window's background run, hidden. They keep their place while hidden,
// so that the row does not jump at every run.
std::pair<QProgressBar*, QPushButton*> MakeRunControls();

// An analysis window that works on one file: `window` is set up as a
// window of its own, gone when closed, named and titled, that takes a
// dropped file; the path field (a drop goes to the window, not into its text)
// and the "Open…" button are returned.
std::pair<QLineEdit*, QPushButton*> SetUpFileWindow(QWidget* window, const char* name,
                                                    const QString& title, const char* pathName,
                                                    const QString& placeholder,
                                                    const char* openName);

// The one local file a drag carries; empty for several files or a remote one.
QString DraggedLocalFile(const QMimeData* data);
// A window that opens one dropped file: the drag is accepted when it
// carries one local file, and the drop gives its path (empty: nothing to do).
void AcceptFileDrag(QDragEnterEvent* event);
QString TakeDroppedFile(QDropEvent* event);

// Writes how `widget` looks: SVG when the name ends in ".svg", PNG
// otherwise, written whole or not at all, so that a failed write leaves an existing
// file as it was. Empty when written, otherwise why not, in one line.
QString WriteWidgetImage(QWidget* widget, const QString& path, const QString& title);

// Asks where to save an image (PNG or SVG); a name without a suffix gets
// the chosen type's. Empty when the user cancels.
QString AskImagePath(QWidget* parent, const QString& title, const QString& suggestedName);

// Shows a top-level window and brings it to the front. The first time a
// window is shown this way it is centred on the screen of the active window
// (or the primary screen); later calls keep the place the user moved it to.
void ShowCentred(QWidget* window);

}  // namespace quillabet::ui
