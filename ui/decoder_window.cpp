/*
 * A top-level window that shows what one degenerate triplet stands for. Each edit of the triplet
 * field and each user choice in the code list calls updateDecoder. updateDecoder hands the typed
 * text and the selected code to UpdateDecoder and copies the returned view into the two lists and
 * the two read-only count fields. The window keeps no state besides its widgets, so the outputs
 * stay empty until the first edit or choice.
 */
#include "ui/decoder_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/genetic/genetic.h"
#include "ui/code_list.h"
#include "ui/controls.h"
#include "ui/fields.h"
#include "ui/icon.h"

namespace quillabet::ui {
namespace {

// Only the triplet field is made editable; the two count fields are read-only outputs.
QLineEdit* MakeLineField(const char* name, bool readOnly) {
  auto* field = Named(new QLineEdit, name);
  field->setReadOnly(readOnly);
  return field;
}

}  // namespace

DecoderWindow::DecoderWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Form6"));
  setWindowTitle(QStringLiteral("sequence decoder"));
  setWindowIcon(ProgramIcon());
  // Closing by the frame deletes the window, while the close button below only hides it, so its
  // fields survive until the next showing.
  setAttribute(Qt::WA_DeleteOnClose);

  auto* heading = MakeLabel(
      "Label5", QStringLiteral("Please enter degenerate nucleotide sequence (a triplet)"));
  tripletField_ = MakeLineField("Text1", false);
  codeList_ = Named(new CodeList(true), "Combo5");
  auto* codonHead = MakeLabel("Label4", QStringLiteral("nucleotides"));
  codonList_ = MakeListField("Text2");
  auto* resultHead = MakeLabel("Label3", QStringLiteral("amino acid"));
  resultList_ = MakeListField("Text3");
  auto* stopLegend = MakeLabel("Label6", QStringLiteral("* stop codon   "));
  auto* codonCountHead = MakeLabel("Label1", QStringLiteral("degeneracy"));
  codonCount_ = MakeLineField("Text4", true);
  auto* resultCountHead = MakeLabel("Label2", QStringLiteral("degeneracy (amino acids)"));
  resultCount_ = MakeLineField("Text5", true);
  auto* close = MakeButton("Command2", QStringLiteral("close"));

  auto* grid = new QGridLayout(this);
  grid->addWidget(heading, 0, 0, 1, 2);
  grid->addWidget(tripletField_, 1, 0);
  grid->addWidget(codeList_, 1, 1);
  grid->addWidget(codonHead, 2, 0);
  grid->addWidget(resultHead, 2, 1);
  grid->addWidget(codonList_, 3, 0);
  grid->addWidget(resultList_, 3, 1);
  grid->addWidget(stopLegend, 4, 1, Qt::AlignRight);
  auto* counts = new QHBoxLayout;
  counts->addWidget(codonCountHead);
  counts->addWidget(codonCount_);
  counts->addSpacing(12);
  counts->addWidget(resultCountHead);
  counts->addWidget(resultCount_);
  counts->addStretch();
  counts->addWidget(close);
  grid->addLayout(counts, 5, 0, 1, 2);
  // Row 3 holds the two lists, so they take any extra height when the window grows.
  grid->setRowStretch(3, 1);
  codonCount_->setMaximumWidth(80);
  resultCount_->setMaximumWidth(80);
  resize(560, 360);

  // Nothing is computed at opening; only edits and code choices update.
  connect(tripletField_, &QLineEdit::textChanged, this, &DecoderWindow::updateDecoder);
  // activated fires only on a user's choice, not on setCurrentIndex, so a programmatic change of
  // the list does not refresh the outputs.
  connect(codeList_, &QComboBox::activated, this, &DecoderWindow::updateDecoder);
  connect(close, &QPushButton::clicked, this, &QWidget::hide);
}

void DecoderWindow::updateDecoder() {
  // Each call rewrites all four fields from the one returned view, so an unusable triplet replaces
  // the old results with whatever UpdateDecoder returns for it.
  const DecoderView view = UpdateDecoder(ToCore(tripletField_->text()), codeList_->selectedCode());
  codonList_->setPlainText(FromCore(view.codons));
  resultList_->setPlainText(FromCore(view.results));
  codonCount_->setText(FromCore(view.degeneracy));
  resultCount_->setText(FromCore(view.aminoAcidEntries));
}

}  // namespace quillabet::ui
