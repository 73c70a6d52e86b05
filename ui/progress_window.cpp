/*
 * Builds a fixed-size progress panel with a centred heading, a right-aligned count caption beside
 * a fixed unit label, and a 0–100 bar without text. The caller shows it with showNow, then passes
 * captions to setTrials and percentages to setShare; neither setter formats or clamps, and
 * QProgressBar ignores values outside its range.
 */
#include "ui/progress_window.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace quillabet::ui {

ProgressWindow::ProgressWindow(QWidget* parent)
    : QFrame(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QString());
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(2);
  // It only displays: the design window keeps the keyboard.
  setAttribute(Qt::WA_ShowWithoutActivating);

  auto* heading = new QLabel(QStringLiteral("Searching a primer ..."));
  heading->setObjectName(QStringLiteral("Label1"));
  heading->setAlignment(Qt::AlignCenter);
  QFont font(QStringLiteral("Times New Roman"));
  font.setPointSizeF(14.25);
  heading->setFont(font);

  trials_ = new QLabel;
  trials_->setObjectName(QStringLiteral("Label2"));
  trials_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  trials_->setMinimumWidth(120);
  auto* unit = new QLabel(QStringLiteral("primers searched"));
  unit->setObjectName(QStringLiteral("Label3"));

  bar_ = new QProgressBar;
  bar_->setObjectName(QStringLiteral("ProgressBar1"));
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setTextVisible(false);

  auto* count = new QHBoxLayout;
  count->addWidget(trials_, 1);
  count->addWidget(unit, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(18, 14, 18, 14);
  layout->addWidget(heading);
  layout->addLayout(count);
  layout->addWidget(bar_);
  // Sized once, with the caption still empty, so later captions never resize it; width is at least
  // 340.
  setFixedSize(sizeHint().expandedTo(QSize(340, 0)));
}

void ProgressWindow::showNow() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    // Aligns its own centre with the centre of the screen's area without taskbars; with no primary
    // screen it keeps its position.
    move(screen->availableGeometry().center() - rect().center());
  }
  show();
  raise();
}

void ProgressWindow::setTrials(const QString& caption) { trials_->setText(caption); }

void ProgressWindow::setShare(int percent) { bar_->setValue(percent); }

}  // namespace quillabet::ui
