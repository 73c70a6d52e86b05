// Shared helpers of the window tests: find controls by their window names,
// read fields as the program reads them, and act as a user would.
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextLayout>
#include <QWidget>
#include <cmath>
#include <memory>

#include "ui/design_window.h"

namespace testing_ui {

template <class T>
T* Child(QObject* parent, const QString& name) {
  T* child = parent->findChild<T*>(name);
  if (!child) qFatal("no control named %s", qPrintable(name));
  return child;
}

inline QWidget* Widget(QObject* parent, const QString& name) {
  return Child<QWidget>(parent, name);
}

// A field's text with CR LF line breaks, as the program reads it.
inline QString Text(QObject* parent, const QString& name) {
  QWidget* w = Widget(parent, name);
  if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
    return plain->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  }
  if (auto* line = qobject_cast<QLineEdit*>(w)) return line->text();
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  qFatal("%s has no text", qPrintable(name));
}

// Whether `font` sets text in columns: laid out in one line, every printable
// ASCII character, in both orders (so every neighbour pair of kerning
// counts), starts at a whole multiple of the first one's width.
inline bool LaysOutInColumns(const QFont& font) {
  QString text;
  for (char c = ' '; c <= '~'; ++c) text += QLatin1Char(c);
  for (char c = '~'; c >= ' '; --c) text += QLatin1Char(c);
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  const qreal cell = line.cursorToX(1);
  if (cell <= 0) return false;
  for (int i = 2; i <= text.size(); ++i) {
    if (std::abs(line.cursorToX(i) - i * cell) > 0.5) return false;
  }
  return true;
}

inline bool Checked(QObject* parent, const QString& name) {
  return Child<QAbstractButton>(parent, name)->isChecked();
}

inline void Focus(QWidget* w) {
  w->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
}

// Replaces a field's content as a user would: select everything, then type
// (or, for long texts, paste) the new content.
inline void Type(QObject* parent, const QString& name, const QString& text) {
  QWidget* w = Widget(parent, name);
  Focus(w);
  if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
    plain->selectAll();
    if (text.size() > 200) {
      plain->insertPlainText(text);  // a paste
    } else if (text.isEmpty()) {
      QTest::keyClick(plain, Qt::Key_Delete);
    } else {
      QTest::keyClicks(plain, text);
    }
  } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
    line->selectAll();
    if (text.isEmpty()) {
      QTest::keyClick(line, Qt::Key_Delete);
    } else {
      QTest::keyClicks(line, text);
    }
  }
}

// Appends characters at the end of a field, key by key.
inline void TypeAtEnd(QObject* parent, const QString& name, const QString& text) {
  QWidget* w = Widget(parent, name);
  Focus(w);
  if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
    plain->moveCursor(QTextCursor::End);
  } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
    line->end(false);
  }
  QTest::keyClicks(w, text);
}

inline void Click(QObject* parent, const QString& name) {
  auto* button = Child<QAbstractButton>(parent, name);
  // Option buttons and check boxes take clicks on their indicator and
  // caption only, not on the empty width a layout may give them.
  const bool indicator = button->inherits("QRadioButton") || button->inherits("QCheckBox");
  const QPoint where = indicator ? QPoint(6, button->height() / 2) : button->rect().center();
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, where);
}

// Presses a menu shortcut while the named field has the focus.
inline void Shortcut(QObject* parent, const QString& focusName, Qt::Key key) {
  QWidget* w = Widget(parent, focusName);
  Focus(w);
  QTest::keyClick(w, key, Qt::ControlModifier);
}

// A shown design window whose searches run on a fake clock that advances
// `step` seconds at every reading, so that a search's limit passes quickly.
inline std::unique_ptr<quillabet::ui::DesignWindow> ShownDesignWindow(double step) {
  auto w = std::make_unique<quillabet::ui::DesignWindow>();
  w->setSearchClock([step, t = 0.0]() mutable { return t += step; });
  w->show();
  if (!QTest::qWaitForWindowExposed(w.get())) return nullptr;
  return w;
}

// The same, made the active window, for tests that press keys into it.
inline std::unique_ptr<quillabet::ui::DesignWindow> ActiveDesignWindow(double step) {
  auto w = ShownDesignWindow(step);
  if (!w) return nullptr;
  w->activateWindow();
  if (!QTest::qWaitForWindowActive(w.get())) return nullptr;
  return w;
}

}  // namespace testing_ui
