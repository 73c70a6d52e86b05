#include "ui/design_window.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include "core/genetic/genetic.h"
#include "ui/code_list.h"
#include "ui/fields.h"
#include "ui/progress_window.h"

namespace quillabet::ui {
namespace {

// The fixed seed of the searches' random stream: the n-th draw of a run is
// the same in every run.
constexpr std::uint64_t kSearchSeed = 19900101;

const char* const kAminoAcidLegend =
    "A  Ala  Alanine\nC  Cys  Cysteine\nD  Asp  Aspartic acid\nE  Glu  Glutamic acid\n"
    "F  Phe  Phenylalanine\nG  Gly  Glycine\nH  His  Histidine\nI  Ile  Isoleucine\n"
    "K  Lys  Lysine\nL  Leu  Leucine\nM  Met  Methionine\nN  Asn  Asparagine\n"
    "P  Pro  Proline\nQ  Gln  Glutamine\nR  Arg  Arginine\nS  Ser  Serine\n"
    "T  Thr  Threonine\nV  Val  Valine\nW  Trp  Tryptophan\nY  Tyr  Tyrosine";

const char* const kCodeLegend =
    "B  C/G/T\nD  A/G/T\nH  A/C/T\nK  G/T\nM  A/C\nN  A/C/G/T\nR  A/G\nS  C/G\n"
    "V  A/C/G\nW  A/T\nY  C/T\nI  deoxyinosine";

QHBoxLayout* row(std::initializer_list<QWidget*> widgets, bool stretchLast = false) {
  auto* layout = new QHBoxLayout;
  layout->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : widgets) layout->addWidget(w);
  if (!stretchLast) layout->addStretch(1);
  return layout;
}

}  // namespace

DesignWindow::DesignWindow(QWidget* parent)
    : QMainWindow(parent), random_(kSearchSeed) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Vindralux"));
  buildControls();
  buildMenus();
  // The load step: the codon display of the Standard code, nothing else.
  writeCodonDisplay(1);
  wire();
  qApp->installEventFilter(this);
}

DesignWindow::~DesignWindow() = default;

QPlainTextEdit* DesignWindow::multiLine(const char* name, int lines) {
  auto* edit = new QPlainTextEdit;
  edit->setObjectName(QString::fromLatin1(name));
  edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edit->setTabChangesFocus(true);
  // Sequences are long words: the default wrapping at word boundaries lays a
  // pasted gene out in quadratic time, wrapping anywhere in linear time.
  edit->setWordWrapMode(QTextOption::WrapAnywhere);
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  edit->setFont(mono);
  const QFontMetrics metrics(mono);
  edit->setFixedHeight(metrics.lineSpacing() * lines + 12);
  // Wide enough to read a 40-letter primer on one line.
  edit->setMinimumWidth(metrics.horizontalAdvance(QString(42, QLatin1Char('N'))) + 30);
  return edit;
}

QLineEdit* DesignWindow::numberField(const char* name, const QString& text) {
  auto* edit = new QLineEdit(text);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setAlignment(Qt::AlignRight);
  edit->setMaximumWidth(90);
  return edit;
}

QLabel* DesignWindow::label(const char* name, const QString& caption) {
  auto* l = new QLabel(caption);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

QRadioButton* DesignWindow::option(const char* name, const char* caption, bool checked) {
  auto* o = new QRadioButton(QString::fromLatin1(caption));
  o->setObjectName(QString::fromLatin1(name));
  o->setChecked(checked);
  return o;
}

QGroupBox* DesignWindow::frame(const char* name, const char* caption,
                               std::initializer_list<QRadioButton*> options, bool vertical) {
  // A frame makes its options one exclusive choice of their own.
  auto* box = new QGroupBox(QString::fromLatin1(caption));
  box->setObjectName(QString::fromLatin1(name));
  QBoxLayout* layout = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(box))
                                : static_cast<QBoxLayout*>(new QHBoxLayout(box));
  for (QRadioButton* o : options) layout->addWidget(o);
  if (!vertical) layout->addStretch(1);
  return box;
}

QPushButton* DesignWindow::button(const char* name, const QString& caption) {
  auto* b = new QPushButton(caption);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  return b;
}

void DesignWindow::buildControls() {
  auto* central = new QWidget;
  auto* columns = new QHBoxLayout(central);

  // ---- Sequence column -------------------------------------------------
  auto* sequence = new QVBoxLayout;
  sequence->setSpacing(3);

  auto* title = label("Label10", QStringLiteral("Quillabet  -Vindralux-"));
  QFont titleFont = title->font();
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.8);
  titleFont.setBold(true);
  titleFont.setItalic(true);
  title->setFont(titleFont);
  sequence->addWidget(title);

  sequence->addWidget(label("Label3", QStringLiteral("Amino acid sequence")));
  auto* t1 = multiLine("Text1", 3);
  text1_ = new TextField(t1);
  sequence->addWidget(t1);

  option7_ = option("Option7", "aa->forwardNT");
  option8_ = option("Option8", "forwardNT->aa");
  option9_ = option("Option9", "none", true);
  auto* frame3 = frame("Frame3", "Auto-translation", {option7_, option8_, option9_}, false);
  command3_ = button("Command3", QStringLiteral("Translate\u2191\uFF08forwardNT -> aa\uFF09"));
  command1_ = button("Command1", QStringLiteral("Translate\u2193(aa -> forward NT\uFF09"));
  auto* translateButtons = new QVBoxLayout;
  translateButtons->addWidget(command3_);
  translateButtons->addWidget(command1_);
  auto* translateRow = new QHBoxLayout;
  translateRow->addWidget(frame3, 1);
  translateRow->addLayout(translateButtons);
  sequence->addLayout(translateRow);

  // Option1..Option4 act as one exclusive group that can also be cleared;
  // a QButtonGroup keeps the frames' radio buttons out of it.
  conversionGroup_ = new QButtonGroup(this);
  auto makeConversion = [this](const char* name, const char* caption, int id) {
    QRadioButton* conversion = option(name, caption);
    conversionGroup_->addButton(conversion, id);
    return conversion;
  };

  // A primer field with its heading, its label and its editing controls.
  struct PrimerRow {
    TextField* field;
    QLabel* label;
    QPushButton* deleteGaps;
    QRadioButton* toInosine;
    QRadioButton* toN;
  };
  auto addPrimer = [&](const char* headName, const char* head, const char* fieldName,
                       const char* labelName, const char* gapsName, const char* nToIName,
                       const char* iToNName, int firstOption) {
    sequence->addWidget(label(headName, QString::fromLatin1(head)));
    auto* edit = multiLine(fieldName, 2);
    sequence->addWidget(edit);
    PrimerRow r{new TextField(edit), label(labelName, QString()),
                button(gapsName, QStringLiteral("Delete gaps")),
                makeConversion(nToIName, "N->I", firstOption),
                makeConversion(iToNName, "I->N", firstOption + 1)};
    auto* tools = row({r.label});
    tools->addWidget(r.deleteGaps);
    tools->addWidget(r.toInosine);
    tools->addWidget(r.toN);
    sequence->addLayout(tools);
    return r;
  };

  const PrimerRow forward =
      addPrimer("Label4", "Nucleotide sequence of degenerate primer (forward)", "Text2", "Label24",
                "Command10", "Option1", "Option2", 0);
  text2_ = forward.field;
  label24_ = forward.label;
  command10_ = forward.deleteGaps;
  option1_ = forward.toInosine;
  option2_ = forward.toN;

  static const char* const kResultHeads[4] = {
      "Nucleotide sequence of the lowest melting temperature (forward)",
      "Nucleotide sequence of the highest melting temperature (forward)",
      "Nucleotide sequence of the lowest melting temperature (reverse)",
      "Nucleotide sequence of the highest melting temperature (reverse)"};
  static const char* const kHeadNames[4] = {"Label11", "Label12", "Label5", "Label27"};
  static const char* const kResultNames[4] = {"Text6", "Text7", "Text8", "Text9"};
  static const char* const kReportNames[4] = {"Label8", "Label17", "Label18", "Label19"};
  static const char* const kSearchNames[4] = {"Command6", "Command7", "Command8", "Command9"};
  auto addResult = [&](int i) {
    sequence->addWidget(label(kHeadNames[i], QString::fromLatin1(kResultHeads[i])));
    searchButtons_[i] = button(kSearchNames[i], QStringLiteral("Search"));
    auto* edit = multiLine(kResultNames[i], 1);
    results_[i] = new TextField(edit);
    auto* line = new QHBoxLayout;
    line->addWidget(searchButtons_[i]);
    line->addWidget(edit, 1);
    sequence->addLayout(line);
    reportLabels_[i] = label(kReportNames[i], QString());
    sequence->addWidget(reportLabels_[i]);
  };
  addResult(0);
  addResult(1);

  auto* t13 = numberField("Text13", QStringLiteral("2"));
  text13_ = new TextField(t13);
  command5_ = button("Command5", QStringLiteral("translate\u2193\uFF08forward->reverse\uFF09"));
  command4_ = button("Command4", QStringLiteral("translate\u2191\uFF08reverse->forward\uFF09"));
  auto* middleRow = row({label("Label23", QStringLiteral("max. seeking time (second)")), t13});
  middleRow->addWidget(command5_);
  middleRow->addWidget(command4_);
  sequence->addLayout(middleRow);

  const PrimerRow reverse =
      addPrimer("Label26", "Nucleotide sequence of degenerate primer (reverse)", "Text5", "Label25",
                "Command11", "Option3", "Option4", 2);
  text5_ = reverse.field;
  label25_ = reverse.label;
  command11_ = reverse.deleteGaps;
  option3_ = reverse.toInosine;
  option4_ = reverse.toN;
  addResult(2);
  addResult(3);

  command13_ = button("Command13", QStringLiteral("Search dimers"));
  check2_ = new QCheckBox(QStringLiteral("Search dimers automatically"));
  check2_->setObjectName(QStringLiteral("Check2"));
  sequence->addLayout(row({command13_, check2_}));
  auto* thresholdHead = label(
      "Label28", QStringLiteral("max. allowable complementation within a primer or in the primer set (%)"));
  thresholdHead->setWordWrap(true);
  sequence->addWidget(thresholdHead);
  auto* t15 = numberField("Text15", QStringLiteral("70"));
  text15_ = new TextField(t15);
  sequence->addLayout(row({t15}));
  sequence->addWidget(label("Label15", QStringLiteral("Note:")));
  auto* t10 = multiLine("Text10", 4);
  QPalette red = t10->palette();
  red.setColor(QPalette::Text, Qt::red);
  t10->setPalette(red);
  t10->setWordWrapMode(QTextOption::WordWrap);  // notes are sentences
  text10_ = new TextField(t10);
  sequence->addWidget(t10);
  command14_ = button("Command14", QStringLiteral("clear"));
  sequence->addLayout(row({command14_}));
  sequence->addStretch(1);

  // ---- Conditions column -----------------------------------------------
  auto* conditions = new QVBoxLayout;
  conditions->setSpacing(3);
  auto* legend = label("Label16", QString::fromLatin1(kCodeLegend));
  QFont bold = legend->font();
  bold.setBold(true);
  legend->setFont(bold);
  conditions->addWidget(legend);

  option5_ = option("Option5", "Original", true);
  option6_ = option("Option6", "Rychlik");
  option12_ = option("Option12", "SantaLucia");
  conditions->addWidget(frame("Frame2", "Tm prediction", {option5_, option6_, option12_}, true));

  auto addCondition = [&](const char* labelName, const char* caption, const char* name,
                          const char* initial) {
    conditions->addWidget(label(labelName, QString::fromLatin1(caption)));
    auto* edit = numberField(name, QString::fromLatin1(initial));
    conditions->addWidget(edit);
    return new TextField(edit);
  };
  text11_ = addCondition("Label20", "Monovalent cation[mM]", "Text11", "50");
  text3_ = addCondition("Label1", "Divalent cation[mM]", "Text3", "1.5");
  text4_ = addCondition("Label2", "total dNTPs [mM]", "Text4", "0.8");
  text12_ = addCondition("Label21", "Total conc. of each primer[nM]", "Text12", "500");

  option10_ = option("Option10", "PCR (primer >> target DNA)", true);
  option11_ = option("Option11", "Hybridization (probe >= target DNA)");
  conditions->addWidget(frame("Frame1", "Application", {option10_, option11_}, true));

  text14_ = addCondition("Label7", "expected length of product (bp)", "Text14", "500");
  text14_->widget()->setEnabled(false);
  command12_ = button("Command12",
                      QStringLiteral("possible annealing temperature Ta =          C"));
  command12_->setEnabled(false);
  conditions->addWidget(command12_);
  auto* taNote = label("Label13", QStringLiteral("Rychlik et al. (1990) with \"TATA\"(lowest Ta) and "
                                                 "cytosine (highest Ta) repeat insert."));
  taNote->setWordWrap(true);
  conditions->addWidget(taNote);
  check1_ = new QCheckBox(QStringLiteral("Exclude erroneous parameters (predicting dH/dS <0)"));
  check1_->setObjectName(QStringLiteral("Check1"));
  check1_->setChecked(true);
  conditions->addWidget(check1_);
  conditions->addStretch(1);

  // ---- Codon column ----------------------------------------------------
  auto* codon = new QVBoxLayout;
  codon->setSpacing(3);
  auto* codeLabel = label("Label14", QStringLiteral("1"));
  codeLabel->setAlignment(Qt::AlignCenter);
  codeLabel->setMinimumWidth(30);
  codeLabel->setFrameShape(QFrame::Panel);
  codeLabel->setFrameShadow(QFrame::Sunken);
  label14_ = new LabelField(codeLabel);
  codon->addLayout(row({label("Label9", QStringLiteral("Codon usage table   No.")), codeLabel}));

  auto* display = new QGridLayout;
  display->setVerticalSpacing(0);
  auto* aminoLegend = label("Label22", QString::fromLatin1(kAminoAcidLegend));
  aminoLegend->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  aminoLegend->setMargin(0);
  display->addWidget(aminoLegend, 0, 0);
  auto* boxes = new QVBoxLayout;
  boxes->setSpacing(0);
  boxes->setContentsMargins(0, 0, 0, 0);
  const int lineHeight = aminoLegend->fontMetrics().lineSpacing();
  for (int i = 0; i < 20; ++i) {
    auto* box = new QLineEdit;
    box->setObjectName(QStringLiteral("Text16(%1)").arg(i));
    box->setAlignment(Qt::AlignCenter);
    box->setFrame(false);
    box->setFixedHeight(lineHeight);
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("ACN or CTN (MYN)")) + 12);
    text16_[static_cast<std::size_t>(i)] = box;
    boxes->addWidget(box);
  }
  display->addLayout(boxes, 0, 1, Qt::AlignTop);
  codon->addLayout(display);

  combo1_ = new CodeList;
  combo1_->setObjectName(QStringLiteral("Combo1"));
  codon->addWidget(combo1_);
  auto* note = label("Label6", QStringLiteral(
      "If you translate undefined letter, the letter is translated into gaps \"---\".  Gaps are "
      "also inserted at undecodable sequences. Stop codon is represented by an asterisk. For "
      "highly degenerated sequences coding more than two amino acids (shown as the number of "
      "possible amino acids + stop codon), please use sequence decoder."));
  note->setWordWrap(true);
  note->setMaximumWidth(300);
  codon->addWidget(note);
  command2_ = button("Command2", QStringLiteral("sequence decoder"));
  codon->addWidget(command2_);
  codon->addStretch(1);

  columns->addLayout(sequence, 3);
  columns->addLayout(conditions, 1);
  columns->addLayout(codon, 1);

  // Scrolls on a small screen instead of cutting the window off.
  auto* scroll = new QScrollArea;
  scroll->setWidget(central);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  setCentralWidget(scroll);

  memberRange_ = new QLabel;
  memberRange_->setObjectName(QStringLiteral("MemberRange"));
  memberRange_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  statusBar()->addWidget(memberRange_, 1);

  progress_ = nullptr;
}

QSize DesignWindow::sizeHint() const {
  const auto* scroll = static_cast<const QScrollArea*>(centralWidget());
  QSize size = scroll->widget()->sizeHint();
  size += QSize(scroll->verticalScrollBar()->sizeHint().width() + 4,
                menuBar()->sizeHint().height() + statusBar()->sizeHint().height() + 4);
  if (const QScreen* s = screen()) size = size.boundedTo(s->availableSize() - QSize(16, 48));
  return size;
}

void DesignWindow::buildMenus() {
  struct Item {
    const char* name;
    const char* caption;
    QKeyCombination key;
  };
  static const Item kCommands[] = {
      {"ab", "Amino acids -> Nucleotides", Qt::CTRL | Qt::Key_A},
      {"ba", "Nucleotides -> Amino acids", Qt::CTRL | Qt::Key_B},
      {"fg", "Delete gaps in forward primer", Qt::CTRL | Qt::Key_D},
      {"rg", "Delete gaps in reverse primer", Qt::CTRL | Qt::Key_E},
      {"fr", "Forward primer-> Reverse primer", Qt::CTRL | Qt::Key_F},
      {"rf", "Reverse primer-> Forward primer", Qt::CTRL | Qt::Key_G},
      {"fl", "Search forward primer with lowest Tm", Qt::CTRL | Qt::Key_H},
      {"fh", "Search forward primer with highest Tm", Qt::CTRL | Qt::Key_I},
      {"rl", "Search reverse primer with lowest Tm", Qt::CTRL | Qt::Key_J},
      {"rh", "Search reverse primer with highest Tm", Qt::CTRL | Qt::Key_K},
      {"fi", "N -> I (forward)", Qt::CTRL | Qt::Key_L},
      {"fn", "I -> N (forward)", Qt::CTRL | Qt::Key_M},
      {"ri", "N -> I (reverse)", Qt::CTRL | Qt::Key_N},
      {"rn", "I -> N (reverse)", Qt::CTRL | Qt::Key_O},
      {"sd", "Sequence decoder", Qt::CTRL | Qt::Key_S},
  };
  QMenu* commands = menuBar()->addMenu(QStringLiteral("Commands"));
  commands->menuAction()->setObjectName(QStringLiteral("c"));
  for (const Item& item : kCommands) {
    QAction* action = commands->addAction(QString::fromLatin1(item.caption));
    action->setObjectName(QString::fromLatin1(item.name));
    action->setShortcut(QKeySequence(item.key));
    commandActions_.push_back(action);
    menuKeys_.append(action->shortcut());
  }
  QMenu* analysis = menuBar()->addMenu(QStringLiteral("Analysis"));
  analysis->menuAction()->setObjectName(QStringLiteral("analysis"));
  analysis->addAction(QStringLiteral("Dimers and hairpins\u2026"))
      ->setObjectName(QStringLiteral("dimersHairpins"));
  QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
  help->menuAction()->setObjectName(QStringLiteral("rd"));
  help->addAction(QStringLiteral("Overview of this software"))->setObjectName(QStringLiteral("ex"));
  help->addAction(QStringLiteral("Guide on the window"))->setObjectName(QStringLiteral("if"));
  help->addAction(QStringLiteral("Software version"))->setObjectName(QStringLiteral("g"));
  menuBar()->addAction(QStringLiteral("End"))->setObjectName(QStringLiteral("e"));
}

void DesignWindow::writeCodonDisplay(int code) {
  const auto& texts = CodonDisplay(code);
  for (std::size_t i = 0; i < text16_.size(); ++i) text16_[i]->setText(FromCore(texts[i]));
}

bool DesignWindow::eventFilter(QObject* watched, QEvent* event) {
  // Text fields claim Ctrl+A (select all) and, under X11, Ctrl+E for
  // themselves; the menu's shortcuts must win while this window has focus.
  if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (menuKeys_.contains(QKeySequence(key->keyCombination()))) {
      event->ignore();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace quillabet::ui
