#include "ui/decoder_window.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/genetic/genetic.h"
#include "ui/code_list.h"
#include "ui/icon.h"

namespace quillabet::ui {
namespace {

QLabel* MakeLabel(const char* name, const char* caption, QWidget* parent) {
  auto* label = new QLabel(QString::fromLatin1(caption), parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

QLineEdit* MakeLineField(const char* name, bool readOnly, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setReadOnly(readOnly);
  return field;
}

// An output list: broken into lines at its blanks, scrolled vertically.
QPlainTextEdit* MakeListField(const char* name, QWidget* parent) {
  auto* field = new QPlainTextEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setReadOnly(true);
  field->setWordWrapMode(QTextOption::WordWrap);
  field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  field->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));  // codons in columns
  return field;
}

}  // namespace

DecoderWindow::DecoderWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Form6"));
  setWindowTitle(QStringLiteral("sequence decoder"));
  setWindowIcon(ProgramIcon());
  setAttribute(Qt::WA_DeleteOnClose);

  auto* label5 =
      MakeLabel("Label5", "Please enter degenerate nucleotide sequence (a triplet)", this);
  text1_ = MakeLineField("Text1", false, this);
  combo5_ = new CodeList(true, this);
  combo5_->setObjectName(QStringLiteral("Combo5"));
  auto* label4 = MakeLabel("Label4", "nucleotides", this);
  text2_ = MakeListField("Text2", this);
  auto* label3 = MakeLabel("Label3", "amino acid", this);
  text3_ = MakeListField("Text3", this);
  auto* label6 = MakeLabel("Label6", "* stop codon   ", this);
  auto* label1 = MakeLabel("Label1", "degeneracy", this);
  text4_ = MakeLineField("Text4", true, this);
  auto* label2 = MakeLabel("Label2", "degeneracy (amino acids)", this);
  text5_ = MakeLineField("Text5", true, this);
  auto* command2 = new QPushButton(QStringLiteral("close"), this);
  command2->setObjectName(QStringLiteral("Command2"));

  auto* grid = new QGridLayout(this);
  grid->addWidget(label5, 0, 0, 1, 2);
  grid->addWidget(text1_, 1, 0);
  grid->addWidget(combo5_, 1, 1);
  grid->addWidget(label4, 2, 0);
  grid->addWidget(label3, 2, 1);
  grid->addWidget(text2_, 3, 0);
  grid->addWidget(text3_, 3, 1);
  grid->addWidget(label6, 4, 1, Qt::AlignRight);
  auto* counts = new QHBoxLayout;
  counts->addWidget(label1);
  counts->addWidget(text4_);
  counts->addSpacing(12);
  counts->addWidget(label2);
  counts->addWidget(text5_);
  counts->addStretch();
  counts->addWidget(command2);
  grid->addLayout(counts, 5, 0, 1, 2);
  grid->setRowStretch(3, 1);
  text4_->setMaximumWidth(80);
  text5_->setMaximumWidth(80);
  resize(560, 360);

  // Nothing is computed at opening; only edits and code choices update.
  connect(text1_, &QLineEdit::textChanged, this, &DecoderWindow::updateDecoder);
  connect(combo5_, &QComboBox::activated, this, &DecoderWindow::updateDecoder);
  connect(command2, &QPushButton::clicked, this, &QWidget::hide);
}

void DecoderWindow::updateDecoder() {
  // One byte per character; anything beyond Latin-1 is outside the alphabet
  // either way.
  const DecoderView view =
      UpdateDecoder(text1_->text().toLatin1().toStdString(), combo5_->selectedCode());
  text2_->setPlainText(QString::fromStdString(view.codons));
  text3_->setPlainText(QString::fromStdString(view.results));
  text4_->setText(QString::fromStdString(view.degeneracy));
  text5_->setText(QString::fromStdString(view.aminoAcidEntries));
}

}  // namespace quillabet::ui
