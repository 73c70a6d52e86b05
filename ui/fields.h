// The field layer: every text field of the design window behind one small
// adapter, so that the window's rules hold whatever Qt does underneath.
//  - text() reads line breaks as CR LF;
//  - setText() raises changed() synchronously, before it returns, and only
//    when the content really differs (raw Qt signals same-text writes too);
//  - a user's edit raises the same changed();
//  - a write keeps the caret where it was, so a handler that rewrites the
//    field while the user types (upper-casing) does not scramble the input.
#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace quillabet::ui {

class TextField : public QObject {
  Q_OBJECT

 public:
  explicit TextField(QPlainTextEdit* edit);
  explicit TextField(QLineEdit* edit);

  QString text() const;
  void setText(const QString& text);
  QWidget* widget() const;

  // Starts raising changed(); the contents set before this raise nothing.
  void connectChanges();

 signals:
  void changed();

 private:
  void onEdited();
  QString raw() const;  // the widget's text with "\n" line breaks

  QPlainTextEdit* plain_ = nullptr;
  QLineEdit* line_ = nullptr;
  QString last_;  // raw form
};

// A label whose caption change is an event (the current genetic code).
class LabelField : public QObject {
  Q_OBJECT

 public:
  explicit LabelField(QLabel* label);
  QString text() const;
  void setText(const QString& text);

 signals:
  void changed();

 private:
  QLabel* label_;
};

// A Tm report's colour: red for a fallback report, black otherwise.
void SetReportColour(QLabel* label, bool red);

// Conversions between the window's texts and the core's byte strings: one
// character is one byte; characters beyond Latin-1 become '?'.
std::string ToCore(const QString& text);
QString FromCore(const std::string& text);

}  // namespace quillabet::ui
