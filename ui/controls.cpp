/*
 * Creates the widgets the windows are built from, names each through Named, and gives it the
 * behaviour the windows share. The builders return them without a parent until a layout or window
 * takes them. Helpers for one-file windows accept a drag only when it carries exactly one local
 * file and hand back that path on the drop. Widget images are drawn in memory first and then
 * written whole. ShowCentred marks each window with a dynamic property, so a window is sized and
 * centred only on its first showing.
 */
#include "ui/controls.h"

#include <QApplication>
#include <QBuffer>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QSvgGenerator>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/file_writing.h"
#include "ui/fixed_font.h"

namespace quillabet::ui {

QLabel* MakeLabel(const char* name, const QString& caption, bool wrap) {
  auto* label = Named(new QLabel(caption), name);
  label->setWordWrap(wrap);
  return label;
}

QPushButton* MakeButton(const char* name, const QString& caption) {
  auto* button = Named(new QPushButton(caption), name);
  button->setAutoDefault(false);
  return button;
}

QRadioButton* MakeOption(const char* name, const QString& caption, bool checked) {
  auto* option = Named(new QRadioButton(caption), name);
  option->setChecked(checked);
  return option;
}

QGroupBox* MakeFrame(const char* name, const QString& caption,
                     std::initializer_list<QRadioButton*> options, Qt::Orientation orientation) {
  auto* frame = Named(new QGroupBox(caption), name);
  // Both branches are cast to QBoxLayout so one variable serves either orientation. Creating the
  // layout with the frame as parent installs it, and the options added to it become the frame's
  // children.
  QBoxLayout* layout = orientation == Qt::Horizontal
                           ? static_cast<QBoxLayout*>(new QHBoxLayout(frame))
                           : static_cast<QBoxLayout*>(new QVBoxLayout(frame));
  for (QRadioButton* option : options) layout->addWidget(option);
  layout->addStretch(1);
  return frame;
}

QLineEdit* MakeNumberField(const char* name, const QString& text) {
  auto* field = Named(new QLineEdit(text), name);
  field->setAlignment(Qt::AlignRight);
  field->setFixedWidth(80);
  return field;
}

QPlainTextEdit* MakeSequenceField(const char* name, int lines) {
  return MakeSequenceField(name, lines, FixedFont());
}

QPlainTextEdit* MakeSequenceField(const char* name, int lines, const QFont& font) {
  auto* field = Named(new QPlainTextEdit, name);
  // With the scroll bar always present, the text area keeps its width and does not rewrap when the
  // text first overflows.
  field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  field->setTabChangesFocus(true);
  // Sequences are long words: the default wrapping at word boundaries lays a
  // pasted gene out in quadratic time, wrapping anywhere in linear time.
  field->setWordWrapMode(QTextOption::WrapAnywhere);
  field->setFont(font);
  // The height is the number of lines times the line spacing, plus 12 pixels: a 15-pixel spacing
  // and 3 lines give 57 pixels.
  field->setFixedHeight(QFontMetrics(font).lineSpacing() * lines + 12);
  // The width is always measured in FixedFont, whatever `font` is, so the picture variant is as
  // wide as the ordinary field: the advance of 42 letters N plus 30 pixels.
  field->setMinimumWidth(
      QFontMetrics(FixedFont()).horizontalAdvance(QString(42, QLatin1Char('N'))) + 30);
  return field;
}

QPlainTextEdit* MakeListField(const char* name) {
  auto* field = Named(new QPlainTextEdit, name);
  field->setReadOnly(true);
  field->setWordWrapMode(QTextOption::WordWrap);
  field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  field->setFont(FixedFont());  // codons in columns
  return field;
}

QHBoxLayout* MakeRow(std::initializer_list<QWidget*> widgets, int stretchAfter) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  const int last = static_cast<int>(widgets.size()) - 1;
  // By default the stretch follows the last widget. kNoStretch (-2) never equals an index, since
  // indexes start at 0, so no stretch is added. With three widgets and stretchAfter 0, the stretch
  // sits between the first and second widgets.
  const int after = stretchAfter == kStretchAtEnd ? last : stretchAfter;
  int index = 0;
  for (QWidget* widget : widgets) {
    row->addWidget(widget);
    if (index++ == after) row->addStretch(1);
  }
  return row;
}

QSpinBox* MakeCountBox(const char* name, int lowest, int highest, int value) {
  auto* box = Named(new QSpinBox, name);
  // The range is set before the value; otherwise a value above the spin box's default maximum of
  // 99 would be clamped.
  box->setRange(lowest, highest);
  box->setValue(value);
  box->setAlignment(Qt::AlignRight);
  box->setKeyboardTracking(false);
  return box;
}

QLabel* MakeSentenceLabel(const char* name) {
  QLabel* sentence = MakeNoteLabel(name);
  QFont bold = sentence->font();
  bold.setBold(true);
  sentence->setFont(bold);
  return sentence;
}

QTableView* MakeResultTable(QAbstractItemModel* model, int headPadding, int minWidth) {
  auto* table = Named(new QTableView, "table");
  table->setModel(model);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setWordWrap(false);
  table->verticalHeader()->hide();
  table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The hidden header still sets one fixed row height for every row: the font height plus 6
  // pixels.
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
  // Only the columns the model has at this moment get a width. A 40-pixel heading with padding 20
  // and minimum 50 gives a 60-pixel column.
  for (int c = 0; c < model->columnCount(); ++c) {
    const QString head = model->headerData(c, Qt::Horizontal).toString();
    table->setColumnWidth(
        c, std::max(table->fontMetrics().horizontalAdvance(head) + headPadding, minWidth));
  }
  return table;
}

QLabel* MakeNoteLabel(const char* name) {
  QLabel* note = MakeLabel(name, {}, true);
  note->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return note;
}

void ShowNote(QLabel* note, const QString& text, bool error) {
  note->setText(text);
  // The empty style sheet clears the red left by an earlier error.
  note->setStyleSheet(error ? QStringLiteral("color: #b00000") : QString());
  note->setVisible(!text.isEmpty());
}

std::pair<QProgressBar*, QPushButton*> MakeRunControls() {
  auto* progress = Named(new QProgressBar, "progress");
  progress->setRange(0, 1000);
  progress->setTextVisible(false);
  progress->setFixedWidth(160);
  QPushButton* cancel = MakeButton("cancel", QStringLiteral("Cancel"));
  for (QWidget* w : {static_cast<QWidget*>(progress), static_cast<QWidget*>(cancel)}) {
    QSizePolicy keep = w->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    w->setSizePolicy(keep);
    w->hide();
  }
  return {progress, cancel};
}

std::pair<QLineEdit*, QPushButton*> SetUpFileWindow(QWidget* window, const char* name,
                                                    const QString& title, const char* pathName,
                                                    const QString& placeholder,
                                                    const char* openName) {
  window->setObjectName(QString::fromLatin1(name));
  window->setWindowTitle(title);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setAcceptDrops(true);
  auto* path = Named(new QLineEdit, pathName);
  path->setPlaceholderText(placeholder);
  // A line edit would otherwise take dropped text itself; refusing drops lets them reach the
  // window.
  path->setAcceptDrops(false);
  return {path, MakeButton(openName, QStringLiteral("Open…"))};
}

QString DraggedLocalFile(const QMimeData* data) {
  // Null data gives an empty list and so an empty path. Only exactly one URL that is a local file
  // yields a path.
  const QList<QUrl> urls = data ? data->urls() : QList<QUrl>();
  return urls.size() == 1 && urls[0].isLocalFile() ? urls[0].toLocalFile() : QString();
}

void AcceptFileDrag(QDragEnterEvent* event) {
  // A drag left unaccepted is refused, so the window gets no drop event for it.
  if (!DraggedLocalFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

QString TakeDroppedFile(QDropEvent* event) {
  const QString path = DraggedLocalFile(event->mimeData());
  if (!path.isEmpty()) event->acceptProposedAction();
  return path;
}

namespace {

// The height a window manager's title bar and frame take, at most.
constexpr int kFrameAllowance = 48;

// The owner's top-level window decides the screen first, then the active window, then the primary
// screen.
QScreen* TargetScreen(const QWidget* window) {
  if (const QWidget* owner = window->parentWidget()) return owner->window()->screen();
  if (const QWidget* active = QApplication::activeWindow()) return active->screen();
  return QGuiApplication::primaryScreen();
}

}  // namespace

QString WriteWidgetImage(QWidget* widget, const QString& path, const QString& title) {
  // Drawn in memory first, so that a failed write leaves no empty image.
  QByteArray bytes;
  QBuffer image(&bytes);
  image.open(QIODevice::WriteOnly);
  // The size and view box both equal the widget's size, so one SVG unit is one pixel of the
  // widget.
  if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
    QSvgGenerator svg;
    svg.setOutputDevice(&image);
    svg.setSize(widget->size());
    svg.setViewBox(QRect(QPoint(0, 0), widget->size()));
    svg.setTitle(title);
    QPainter painter;
    if (!painter.begin(&svg)) return QStringLiteral("cannot draw the image");
    widget->render(&painter);
    painter.end();
  } else if (!widget->grab().save(&image, "PNG")) {
    return QStringLiteral("cannot draw the image");
  }
  return WriteWholeFile(path, bytes);
}

QString AskImagePath(QWidget* parent, const QString& title, const QString& suggestedName) {
  QString filter;
  const QString path =
      QFileDialog::getSaveFileName(parent, title, suggestedName,
                                   QStringLiteral("PNG image (*.png);;SVG image (*.svg)"), &filter);
  // A cancel (an empty path) or a name that already has a suffix comes back unchanged, so
  // "plot.txt" stays as it is. "plot" becomes "plot.svg" when the SVG filter was chosen and
  // "plot.png" otherwise.
  if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
  return path + (filter.startsWith(QStringLiteral("SVG")) ? QStringLiteral(".svg")
                                                          : QStringLiteral(".png"));
}

void ShowCentred(QWidget* window) {
  if (!window) return;
  // This dynamic property records that the window has been placed, so later calls skip the sizing
  // and centring.
  static const char kCentred[] = "quillabetCentred";
  if (!window->property(kCentred).toBool()) {
    window->setProperty(kCentred, true);
    if (!window->testAttribute(Qt::WA_Resized)) window->adjustSize();
    if (QScreen* screen = TargetScreen(window)) {
      const QRect available = screen->availableGeometry();
      // No larger than the screen leaves, with room for a title bar and frame,
      // which are not known before the window is first shown.
      const QSize room = available.size() - QSize(kFrameAllowance / 4, kFrameAllowance);
      if (window->width() > room.width() || window->height() > room.height()) {
        // The window shrinks to the room but never below its minimum size hint, so a window with a
        // large minimum can still exceed the room.
        window->resize(window->size().boundedTo(room).expandedTo(window->minimumSizeHint()));
      }
      QRect frame(QPoint(), window->frameGeometry().size());
      frame.moveCenter(available.center());
      // A window larger than the screen keeps its title bar reachable.
      frame.moveTopLeft(
          QPoint(qMax(frame.left(), available.left()), qMax(frame.top(), available.top())));
      window->move(frame.topLeft());
    }
  }
  // Only the minimised bit is cleared, so a minimised window comes back without losing a maximised
  // or full-screen state. It is then shown, raised and activated.
  window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace quillabet::ui
