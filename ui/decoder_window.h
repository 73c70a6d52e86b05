// The sequence decoder: everything one degenerate triplet stands for under a
// genetic code chosen in the window itself.
#pragma once

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

namespace quillabet::ui {

class CodeList;

class DecoderWindow : public QWidget {
  Q_OBJECT

 public:
  // A top-level window that is discarded when closed by its frame; its
  // "close" button only hides it, keeping its contents.
  explicit DecoderWindow(QWidget* parent = nullptr);

 private:
  // Rewrites the four output fields from the triplet field and the code.
  void updateDecoder();

  QLineEdit* tripletField_;
  QPlainTextEdit* codonList_;
  QPlainTextEdit* resultList_;
  QLineEdit* codonCount_;
  QLineEdit* resultCount_;
  CodeList* codeList_;
};

}  // namespace quillabet::ui
