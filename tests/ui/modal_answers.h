// Answering the dialogs a window opens, as a user would, from tests that
// call the code that opens them.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

namespace testing_ui {

// Answers the modal dialogs that open next, in order, and keeps their texts.
class ModalAnswers : public QObject {
 public:
  using Answer = std::function<void(QWidget*)>;
  explicit ModalAnswers(std::vector<Answer> answers) : answers_(std::move(answers)) {
    connect(&timer_, &QTimer::timeout, this, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || !modal->isVisible() || answered_ >= answers_.size()) return;
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        texts << box->text() + QLatin1Char(' ') + box->informativeText();
      }
      answers_[answered_++](modal);
    });
    timer_.start(10);
  }
  std::size_t answered() const { return answered_; }
  QStringList texts;

 private:
  std::vector<Answer> answers_;
  std::size_t answered_ = 0;
  QTimer timer_;
};

inline ModalAnswers::Answer Press(QMessageBox::StandardButton button) {
  return [button](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(button)->click(); };
}
inline ModalAnswers::Answer Key(Qt::Key key) {
  return [key](QWidget* w) { QTest::keyClick(w, key); };
}
inline ModalAnswers::Answer ChooseFile(const QString& path) {
  return [path](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    // Typed as a user would: selectFile() is ignored while the dialog's file
    // model is still loading the folder it opened in.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(path);
    static_cast<QDialog*>(dialog)->accept();
  };
}

}  // namespace testing_ui
