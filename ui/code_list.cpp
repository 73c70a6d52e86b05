#include "ui/code_list.h"

#include <QKeyEvent>
#include <QWheelEvent>

#include "core/genetic/genetic.h"

namespace quillabet::ui {

CodeList::CodeList(bool withEntries, QWidget* parent) : QComboBox(parent) {
  setEditable(false);  // typing into the list must select nothing
  if (withEntries) {
    for (const GeneticCodeEntry& entry : GeneticCodes()) {
      addItem(QString::fromLatin1(entry.listText), entry.id);
    }
  }
  setPlaceholderText(QStringLiteral("Standard Codon"));
  setCurrentIndex(-1);
  // The placeholder stands for the Standard code: draw it as normal text.
  QPalette p = palette();
  p.setColor(QPalette::PlaceholderText, p.color(QPalette::ButtonText));
  setPalette(p);
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(22);
}

int CodeList::selectedCode() const {
  const int index = currentIndex();
  if (index < 0) return 1;
  return itemData(index).toInt();
}

void CodeList::showPopup() {
  emit opened();
  QComboBox::showPopup();
}

void CodeList::keyPressEvent(QKeyEvent* event) {
  // The keys that open the list still do; every other key (arrows, Home,
  // End, Page Up/Down, letters) goes to the window as if the list were not
  // there.
  const int key = event->key();
  const bool alt = event->modifiers() & Qt::AltModifier;
  if (key == Qt::Key_F4 || key == Qt::Key_Space || key == Qt::Key_Select ||
      (alt && (key == Qt::Key_Down || key == Qt::Key_Up))) {
    QComboBox::keyPressEvent(event);
    return;
  }
  event->ignore();
}

void CodeList::wheelEvent(QWheelEvent* event) { event->ignore(); }

void CodeList::inputMethodEvent(QInputMethodEvent* event) { event->ignore(); }

}  // namespace quillabet::ui
