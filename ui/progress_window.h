// The progress window of the extreme-Tm search: no title and no window
// buttons, so it cannot be closed; it only displays.
#pragma once

#include <QFrame>

class QLabel;
class QProgressBar;

namespace quillabet::ui {

class ProgressWindow : public QFrame {
  Q_OBJECT

 public:
  explicit ProgressWindow(QWidget* parent = nullptr);

  // Shows the window centred.
  void showNow();
  void setTrials(const QString& caption);
  void setShare(int percent);

 private:
  QLabel* trials_;
  QProgressBar* bar_;
};

}  // namespace quillabet::ui
