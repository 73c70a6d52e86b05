#include "ui/code_list.h"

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

}  // namespace quillabet::ui
