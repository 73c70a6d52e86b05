/*
 * Puts a plain-text edit, a single-line edit or a label behind one text/setText/changed interface,
 * and converts texts to and from the core's byte strings. A TextField keeps its last raw text in
 * last_. Both its own writes and user edits reach onEdited through the widget's textChanged, and
 * onEdited emits changed() only when the raw text differs from last_. Nothing is reported until
 * connectChanges has run. For plain edits, setText turns every line break into "\n", replaces the
 * whole content as one edit block and puts the caret back, clamped to the new length.
 */
#include "ui/fields.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <string>

namespace quillabet::ui {
namespace {

// For example "a\r\nb\rc" becomes "a\nb\nc". CR LF is replaced first; otherwise each CR LF would
// become two breaks.
QString ToRaw(QString text) {
  // A text edit keeps no carriage return: CR LF and a lone CR both become "\n".
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

}  // namespace

TextField::TextField(QPlainTextEdit* edit) : QObject(edit), plain_(edit) { last_ = raw(); }

TextField::TextField(QLineEdit* edit) : QObject(edit), line_(edit) { last_ = raw(); }

void TextField::connectChanges() {
  // Read again here, so that contents set between construction and this call do not count as a
  // change at the first edit.
  last_ = raw();
  if (plain_) {
    connect(plain_, &QPlainTextEdit::textChanged, this, &TextField::onEdited);
  } else {
    connect(line_, &QLineEdit::textChanged, this, &TextField::onEdited);
  }
}

QWidget* TextField::widget() const {
  // Exactly one of plain_ and line_ is set, by whichever constructor ran.
  return plain_ ? static_cast<QWidget*>(plain_) : static_cast<QWidget*>(line_);
}

QString TextField::raw() const {
  if (line_) return line_->text();
  // toPlainText() turns the paragraph separators of Shift+Enter into "\n" too.
  return plain_->toPlainText();
}

QString TextField::text() const {
  QString t = raw();
  // Single-line edits hold no breaks, so only plain edits are converted: "a\nb" reads as "a\r\nb".
  if (plain_) t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return t;
}

void TextField::setText(const QString& text) {
  const QString target = plain_ ? ToRaw(text) : text;
  // The comparison is in raw form, so writing "a\r\nb" over a plain edit that shows "a\nb" raises
  // nothing.
  if (target == raw()) return;  // unchanged content raises nothing
  if (line_) {
    const int caret = line_->cursorPosition();
    line_->setText(target);  // emits textChanged once, which raises changed()
    // Clamped to the new length: a caret at 10 in a text that becomes 4 characters long moves to
    // 4.
    line_->setCursorPosition(qMin(caret, int(target.size())));
    return;
  }
  const int caret = plain_->textCursor().position();
  QTextCursor cursor(plain_->document());
  // The select-and-insert forms one undo step.
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.insertText(target);
  cursor.endEditBlock();
  QTextCursor keep = plain_->textCursor();
  // characterCount includes the document's closing paragraph separator, hence the minus one for
  // the last valid caret position.
  keep.setPosition(qMin(caret, int(plain_->document()->characterCount() - 1)));
  plain_->setTextCursor(keep);
}

void TextField::onEdited() {
  const QString now = raw();
  if (now == last_) return;  // same character typed over itself, and the like
  last_ = now;
  emit changed();
}

LabelField::LabelField(QLabel* label) : QObject(label), label_(label) {}

QString LabelField::text() const { return label_->text(); }

void LabelField::setText(const QString& text) {
  if (text == label_->text()) return;
  label_->setText(text);
  emit changed();
}

void SetReportColour(QLabel* label, bool red) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, red ? Qt::red : Qt::black);
  label->setPalette(p);
}

std::string ToCore(const QString& text) {
  std::string out;
  out.resize(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    out[static_cast<std::size_t>(i)] = c < 256 ? static_cast<char>(c) : '?';
  }
  return out;
}

QString FromCore(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace quillabet::ui
