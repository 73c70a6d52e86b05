#pragma once

#include <QWidget>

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

}  // namespace quillabet::ui
