#pragma once

#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QWidget>

#include <functional>

class QPushButton;
class QTextEdit;

namespace quillabet::ui {

// The overview window "Form3": a fixed text about the program. Its "close"
// button only hides it, so the owner keeps one instance and shows it again.
class OverviewWindow : public QWidget {
  Q_OBJECT

 public:
  explicit OverviewWindow(QWidget* parent = nullptr);

  // The overview text as shown in Label1, paragraphs separated by blank lines.
  static QString Text();
};

// The guide window "Form4": a picture of the design window whose parts show
// a short help text beside themselves when clicked. A double-click on a help
// text hides it again. The picture computes nothing.
//
// hideOverview is called by "Close this help", which hides the guide and
// also the overview window; pass an empty function when there is no
// overview to hide. Like the overview, the guide is only hidden, never closed
// by its own buttons, so the owner keeps one instance.
class GuideWindow : public QWidget {
  Q_OBJECT

 public:
  explicit GuideWindow(std::function<void()> hideOverview, QWidget* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMockup();
  void ConnectPopups();
  void ShowPopup(QTextEdit* popup, QWidget* part);

  QWidget* mockup_ = nullptr;
  std::function<void()> hideOverview_;
  QHash<QObject*, QTextEdit*> pressParts_;      // parts that are not buttons: frames, a label, a field
  QHash<QObject*, QTextEdit*> popupViewports_;  // where a double-click hides the pop-up
};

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
