#pragma once

#include <QDialog>

class QPushButton;

namespace quillabet::ui {

// The version window "frmAbout". Build a new one each time it is opened:
// "OK" (also Enter and Escape) closes it and it deletes itself.
class AboutWindow : public QDialog {
  Q_OBJECT

 public:
  explicit AboutWindow(QWidget* parent = nullptr);

 public slots:
  // Escape and the window's close button press "OK", as Enter does.
  void reject() override;

 private:
  QPushButton* ok_ = nullptr;
};

// Starts the operating system's system-information tool. Where there is none
// (every system but Windows, or a Windows without the tool), shows a message
// box saying that system information cannot be used. The box is opened
// without a nested event loop (window-modal over messageParent when given),
// so the caller returns at once; it deletes itself when closed.
void StartSysInfo(QWidget* messageParent = nullptr);

}  // namespace quillabet::ui
