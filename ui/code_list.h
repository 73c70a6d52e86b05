// The drop-down list of genetic codes: shows "Standard Codon" with no entry
// selected until the user chooses one, and tells when its list is opened
// (even when it has no entries). Only a choice in the opened list selects:
// keys and the mouse wheel over the closed list change nothing (the wheel
// scrolls the window instead), so the code never changes unnoticed.
#pragma once

#include <QComboBox>

namespace quillabet::ui {

class CodeList : public QComboBox {
  Q_OBJECT

 public:
  // withEntries: the seventeen codes; false for an empty look-alike.
  explicit CodeList(bool withEntries = true, QWidget* parent = nullptr);

  // The code of the selected entry, or 1 when none is selected.
  int selectedCode() const;

  void showPopup() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 signals:
  void opened();
};

}  // namespace quillabet::ui
