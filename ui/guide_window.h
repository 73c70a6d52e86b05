#pragma once

#include <QHash>
#include <QWidget>

#include <functional>

class QTextEdit;

namespace quillabet::ui {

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
  QList<QRect> Obstacles(QWidget* part) const;

  QWidget* mockup_ = nullptr;
  std::function<void()> hideOverview_;
  QHash<QObject*, QTextEdit*> pressParts_;  // parts that are not buttons: frames, a label, a field
  QHash<QObject*, QTextEdit*> popupViewports_;  // where a double-click hides the pop-up
};

}  // namespace quillabet::ui
