/*
 * Builds the primer-design main window: three columns of fields, options and buttons inside a
 * scroll area, a menu bar generated from a table, and a twenty-line codon display. The constructor
 * runs in a fixed order. It builds the controls first, so every widget pointer member exists. It
 * then builds the menus, fills the codon display for code 1, and only then calls wire() and
 * setUpFiles(). buildMenus records each menu shortcut in menuKeys_. eventFilter reads that list so
 * menu shortcuts win over text fields anywhere in this window. sizeHint sizes the window to its
 * contents, clamped to the screen.
 */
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
#include <tuple>

#include <string_view>

#include "core/genetic/genetic.h"
#include "ui/code_list.h"
#include "ui/controls.h"
#include "ui/fields.h"
#include "ui/progress_window.h"

namespace quillabet::ui {
namespace {

// The fixed seed of the searches' random stream: the n-th draw of a run is
// the same in every run.
constexpr std::uint64_t kSearchSeed = 19900101;

// Twenty lines, one per amino acid (one-letter code, three-letter code, name). It sits beside the
// twenty codon boxes, and each box is given this label's line spacing as its height, so line n
// lines up with box n.
const char* const kAminoAcidLegend =
    "A  Ala  Alanine\nC  Cys  Cysteine\nD  Asp  Aspartic acid\nE  Glu  Glutamic acid\n"
    "F  Phe  Phenylalanine\nG  Gly  Glycine\nH  His  Histidine\nI  Ile  Isoleucine\n"
    "K  Lys  Lysine\nL  Leu  Leucine\nM  Met  Methionine\nN  Asn  Asparagine\n"
    "P  Pro  Proline\nQ  Gln  Glutamine\nR  Arg  Arginine\nS  Ser  Serine\n"
    "T  Thr  Threonine\nV  Val  Valine\nW  Trp  Tryptophan\nY  Tyr  Tyrosine";

const char* const kCodeLegend =
    "B  C/G/T\nD  A/G/T\nH  A/C/T\nK  G/T\nM  A/C\nN  A/C/G/T\nR  A/G\nS  C/G\n"
    "V  A/C/G\nW  A/T\nY  C/T\nI  deoxyinosine";

}  // namespace

DesignWindow::DesignWindow(QWidget* parent) : QMainWindow(parent), random_(kSearchSeed) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Vindralux"));
  // Scrolls on a small screen instead of cutting the window off.
  auto* scroll = new QScrollArea;
  scroll->setWidget(buildControls());
  // With a resizable widget the controls stretch to fill a larger viewport, and scroll bars appear
  // only when the viewport is smaller than the controls' size hint.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  setCentralWidget(scroll);
  buildMenus();
  // The load step: the codon display of the Standard code, nothing else.
  writeCodonDisplay(1);
  // Runs only after buildControls and buildMenus, so every widget and action member it may touch
  // already exists.
  wire();
  setUpFiles();
  // Installed on the whole application rather than on this window, because a ShortcutOverride goes
  // to the focused child widget, not to the main window; eventFilter itself narrows it to widgets
  // of this window.
  qApp->installEventFilter(this);
}

DesignWindow::~DesignWindow() = default;

QWidget* DesignWindow::buildControls() {
  auto* central = new QWidget;
  auto* columns = new QHBoxLayout(central);
  // Tight enough for a 1366x768 laptop screen without scrolling.
  columns->setContentsMargins(6, 2, 6, 2);
  // Stretch factors 3:1:1 give the sequence column three fifths of any extra width and the other
  // two columns one fifth each.
  columns->addLayout(buildSequenceColumn(), 3);
  columns->addLayout(buildConditionsColumn(), 1);
  columns->addLayout(buildCodonColumn(), 1);

  // The member-range label takes all spare status-bar width (stretch 1) and can be selected with
  // the mouse so its text can be copied.
  memberRange_ = Named(new QLabel, "MemberRange");
  memberRange_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  statusBar()->addWidget(memberRange_, 1);
  return central;
}

QLayout* DesignWindow::buildSequenceColumn() {
  auto* sequence = new QVBoxLayout;
  sequence->setSpacing(2);

  auto* title = MakeLabel("Label10", QStringLiteral("Quillabet  -Vindralux-"));
  QFont titleFont = title->font();
  // Scales the inherited size rather than setting a fixed one, e.g. a 9 pt default font gives a
  // 14.4 pt title.
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
  titleFont.setBold(true);
  titleFont.setItalic(true);
  title->setFont(titleFont);
  sequence->addWidget(title);

  sequence->addWidget(MakeLabel("Label3", QStringLiteral("Amino acid sequence")));
  auto* aminoAcids = MakeSequenceField("Text1", 2);
  aminoAcidField_ = new TextField(aminoAcids);
  sequence->addWidget(aminoAcids);

  autoReverseTranslate_ = MakeOption("Option7", QStringLiteral("aa->forwardNT"));
  autoForwardTranslate_ = MakeOption("Option8", QStringLiteral("forwardNT->aa"));
  noAutoTranslate_ = MakeOption("Option9", QStringLiteral("none"), true);
  auto* autoTranslation =
      MakeFrame("Frame3", QStringLiteral("Auto-translation"),
                {autoReverseTranslate_, autoForwardTranslate_, noAutoTranslate_}, Qt::Horizontal);
  forwardTranslateButton_ =
      MakeButton("Command3", QStringLiteral("Translate\u2191\uFF08forwardNT -> aa\uFF09"));
  reverseTranslateButton_ =
      MakeButton("Command1", QStringLiteral("Translate\u2193(aa -> forward NT\uFF09"));
  auto* translateButtons = new QVBoxLayout;
  translateButtons->addWidget(forwardTranslateButton_);
  translateButtons->addWidget(reverseTranslateButton_);
  auto* translateRow = new QHBoxLayout;
  translateRow->addWidget(autoTranslation, 1);
  translateRow->addLayout(translateButtons);
  sequence->addLayout(translateRow);

  // Option1..Option4 act as one exclusive group that can also be cleared;
  // a QButtonGroup keeps the frames' radio buttons out of it.
  conversionGroup_ = new QButtonGroup(this);
  // Each conversion option joins conversionGroup_ under a caller-given id. The forward pair gets
  // ids 0 and 1 and the reverse pair 2 and 3, so all four are mutually exclusive as one group.
  auto makeConversion = [this](const char* name, const char* caption, int id) {
    QRadioButton* conversion = MakeOption(name, QString::fromLatin1(caption));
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
    // std::tie over the members yields a tuple of references; assigning it to a std::tie of window
    // members copies all five pointers in one statement.
    auto parts() const { return std::tie(field, label, deleteGaps, toInosine, toN); }
  };
  auto addPrimer = [&](const char* headName, const char* head, const char* fieldName,
                       const char* labelName, const char* gapsName, const char* nToIName,
                       const char* iToNName, int firstOption) {
    sequence->addWidget(MakeLabel(headName, QString::fromLatin1(head)));
    auto* edit = MakeSequenceField(fieldName, 2);
    sequence->addWidget(edit);
    // Braced initialisation evaluates left to right, so the widgets are created, and the two
    // options added to the group, in member order.
    PrimerRow r{new TextField(edit), MakeLabel(labelName, QString()),
                MakeButton(gapsName, QStringLiteral("Delete gaps")),
                makeConversion(nToIName, "N->I", firstOption),
                makeConversion(iToNName, "I->N", firstOption + 1)};
    auto* tools = MakeRow({r.label});
    tools->addWidget(r.deleteGaps);
    tools->addWidget(r.toInosine);
    tools->addWidget(r.toN);
    sequence->addLayout(tools);
    return r;
  };

  std::tie(forwardPrimerField_, forwardDegeneracy_, forwardGapsButton_, forwardNToI_,
           forwardIToN_) = addPrimer("Label4", "Nucleotide sequence of degenerate primer (forward)",
                                     "Text2", "Label24", "Command10", "Option1", "Option2", 0)
                               .parts();

  // Four parallel tables indexed by result slot: 0 forward lowest Tm, 1 forward highest, 2 reverse
  // lowest, 3 reverse highest. These match the indexes the Commands menu passes to
  // runExtremeTmSearch, and the slots of searchButtons_, results_ and reportLabels_.
  static const char* const kResultHeads[4] = {
      "Nucleotide sequence of the lowest melting temperature (forward)",
      "Nucleotide sequence of the highest melting temperature (forward)",
      "Nucleotide sequence of the lowest melting temperature (reverse)",
      "Nucleotide sequence of the highest melting temperature (reverse)"};
  static const char* const kHeadNames[4] = {"Label11", "Label12", "Label5", "Label27"};
  static const char* const kResultNames[4] = {"Text6", "Text7", "Text8", "Text9"};
  static const char* const kReportNames[4] = {"Label8", "Label17", "Label18", "Label19"};
  static const char* const kSearchNames[4] = {"Command6", "Command7", "Command8", "Command9"};
  // The heading, then the search button, the result and its Tm report on
  // one line.
  auto addResult = [&](int i) {
    sequence->addWidget(MakeLabel(kHeadNames[i], QString::fromLatin1(kResultHeads[i])));
    searchButtons_[i] = MakeButton(kSearchNames[i], QStringLiteral("Search"));
    auto* edit = MakeSequenceField(kResultNames[i], 1);
    results_[i] = new TextField(edit);
    reportLabels_[i] = MakeLabel(kReportNames[i], QString());
    // Reserving the width of a full sample report keeps the result field from shrinking or growing
    // as report texts of different lengths are written.
    reportLabels_[i]->setMinimumWidth(reportLabels_[i]->fontMetrics().horizontalAdvance(
        QStringLiteral("Tm 99.9C(Wallace); 99.9C(Nearest Neighbor); 40nt")));
    auto* line = new QHBoxLayout;
    line->addWidget(searchButtons_[i]);
    line->addWidget(edit, 1);
    line->addWidget(reportLabels_[i]);
    sequence->addLayout(line);
  };
  // The forward results are added right under the forward primer and the reverse results (slots 2
  // and 3) right under the reverse primer. The screen order is therefore forward primer, its two
  // results, the time/transfer row, reverse primer, its two results.
  addResult(0);
  addResult(1);

  // The search time limit starts at 2 seconds, per the row's label.
  auto* timeLimit = MakeNumberField("Text13", QStringLiteral("2"));
  timeLimitField_ = new TextField(timeLimit);
  forwardToReverseButton_ =
      MakeButton("Command5", QStringLiteral("translate\u2193\uFF08forward->reverse\uFF09"));
  reverseToForwardButton_ =
      MakeButton("Command4", QStringLiteral("translate\u2191\uFF08reverse->forward\uFF09"));
  auto* middleRow =
      MakeRow({MakeLabel("Label23", QStringLiteral("max. seeking time (second)")), timeLimit});
  middleRow->addWidget(forwardToReverseButton_);
  middleRow->addWidget(reverseToForwardButton_);
  sequence->addLayout(middleRow);

  std::tie(reversePrimerField_, reverseDegeneracy_, reverseGapsButton_, reverseNToI_,
           reverseIToN_) =
      addPrimer("Label26", "Nucleotide sequence of degenerate primer (reverse)", "Text5", "Label25",
                "Command11", "Option3", "Option4", 2)
          .parts();
  addResult(2);
  addResult(3);

  dimersButton_ = MakeButton("Command13", QStringLiteral("Search dimers"));
  autoDimers_ = Named(new QCheckBox(QStringLiteral("Search dimers automatically")), "Check2");
  // The allowed complementation starts at 70 percent.
  auto* threshold = MakeNumberField("Text15", QStringLiteral("70"));
  thresholdField_ = new TextField(threshold);
  auto* thresholdHead = MakeLabel(
      "Label28",
      QStringLiteral("max. allowable complementation within a primer or in the primer set (%)"),
      true);
  auto* dimerRow = MakeRow({dimersButton_, autoDimers_}, kNoStretch);
  // A 12-pixel gap separates the dimer controls from the threshold heading, which takes the row's
  // spare width.
  dimerRow->addSpacing(12);
  dimerRow->addWidget(thresholdHead, 1);
  dimerRow->addWidget(threshold);
  sequence->addLayout(dimerRow);
  auto* notesHead = MakeLabel("Label15", QStringLiteral("Note:"));
  auto* notes = MakeSequenceField("Text10", 3);
  // Copies the field's palette and changes only the text colour, so the other palette roles keep
  // their current values.
  QPalette red = notes->palette();
  red.setColor(QPalette::Text, Qt::red);
  notes->setPalette(red);
  notes->setWordWrapMode(QTextOption::WordWrap);  // notes are sentences
  notesField_ = new TextField(notes);
  clearNotesButton_ = MakeButton("Command14", QStringLiteral("clear"));
  auto* notesRow = new QHBoxLayout;
  // The heading hugs the top and the clear button the bottom of the three-line notes field, which
  // takes all remaining width.
  notesRow->addWidget(notesHead, 0, Qt::AlignTop);
  notesRow->addWidget(notes, 1);
  notesRow->addWidget(clearNotesButton_, 0, Qt::AlignBottom);
  sequence->addLayout(notesRow);
  // Pushes any extra height below the notes instead of spreading it between rows.
  sequence->addStretch(1);
  return sequence;
}

// Builds the middle column from top to bottom: the bold ambiguity-code legend, the Tm method
// options, four reaction conditions with their default values, the application options, the
// product length field, the annealing button with its note, and the exclude-erroneous check box
// (checked at start).
QLayout* DesignWindow::buildConditionsColumn() {
  auto* conditions = new QVBoxLayout;
  conditions->setSpacing(3);
  auto* legend = MakeLabel("Label16", QString::fromLatin1(kCodeLegend));
  QFont bold = legend->font();
  bold.setBold(true);
  legend->setFont(bold);
  conditions->addWidget(legend);

  originalMethod_ = MakeOption("Option5", QStringLiteral("Original"), true);
  rychlikMethod_ = MakeOption("Option6", QStringLiteral("Rychlik"));
  santaLuciaMethod_ = MakeOption("Option12", QStringLiteral("SantaLucia"));
  conditions->addWidget(MakeFrame("Frame2", QStringLiteral("Tm prediction"),
                                  {originalMethod_, rychlikMethod_, santaLuciaMethod_},
                                  Qt::Vertical));

  // Each condition's heading and field on one line.
  auto addCondition = [&](const char* labelName, const char* caption, const char* name,
                          const char* initial) {
    auto* edit = MakeNumberField(name, QString::fromLatin1(initial));
    conditions->addLayout(MakeRow({MakeLabel(labelName, QString::fromLatin1(caption)), edit}, 0));
    return new TextField(edit);
  };
  monovalentField_ = addCondition("Label20", "Monovalent cation[mM]", "Text11", "50");
  divalentField_ = addCondition("Label1", "Divalent cation[mM]", "Text3", "1.5");
  dntpField_ = addCondition("Label2", "total dNTPs [mM]", "Text4", "0.8");
  primerConcField_ = addCondition("Label21", "Total conc. of each primer[nM]", "Text12", "500");

  pcrMode_ = MakeOption("Option10", QStringLiteral("PCR (primer >> target DNA)"), true);
  hybridizationMode_ =
      MakeOption("Option11", QStringLiteral("Hybridization (probe >= target DNA)"));
  conditions->addWidget(MakeFrame("Frame1", QStringLiteral("Application"),
                                  {pcrMode_, hybridizationMode_}, Qt::Vertical));

  productLengthField_ = addCondition("Label7", "expected length of product (bp)", "Text14", "500");
  // The product length field and the annealing button both start disabled.
  productLengthField_->widget()->setEnabled(false);
  annealingButton_ =
      MakeButton("Command12", QStringLiteral("possible annealing temperature Ta =          C"));
  annealingButton_->setEnabled(false);
  conditions->addWidget(annealingButton_);
  conditions->addWidget(MakeLabel("Label13",
                                  QStringLiteral("Rychlik et al. (1990) with \"TATA\"(lowest Ta) "
                                                 "and cytosine (highest Ta) repeat insert."),
                                  true));
  excludeErroneous_ =
      Named(new QCheckBox(QStringLiteral("Exclude erroneous parameters (predicting dH/dS <0)")),
            "Check1");
  excludeErroneous_->setChecked(true);
  conditions->addWidget(excludeErroneous_);
  conditions->addStretch(1);
  return conditions;
}

// Builds the right column: the code-number panel (starting at "1", matching the constructor's
// writeCodonDisplay(1)), the amino-acid legend beside twenty borderless codon boxes, the code
// list, a translation note and the sequence decoder button.
QLayout* DesignWindow::buildCodonColumn() {
  auto* codon = new QVBoxLayout;
  codon->setSpacing(3);
  auto* codeLabel = MakeLabel("Label14", QStringLiteral("1"));
  codeLabel->setAlignment(Qt::AlignCenter);
  codeLabel->setMinimumWidth(30);
  codeLabel->setFrameShape(QFrame::Panel);
  codeLabel->setFrameShadow(QFrame::Sunken);
  codeNumber_ = new LabelField(codeLabel);
  codon->addLayout(
      MakeRow({MakeLabel("Label9", QStringLiteral("Codon usage table   No.")), codeLabel}));

  auto* display = new QGridLayout;
  display->setVerticalSpacing(0);
  auto* aminoLegend = MakeLabel("Label22", QString::fromLatin1(kAminoAcidLegend));
  aminoLegend->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  aminoLegend->setMargin(0);
  display->addWidget(aminoLegend, 0, 0);
  auto* boxes = new QVBoxLayout;
  boxes->setSpacing(0);
  boxes->setContentsMargins(0, 0, 0, 0);
  // Each box gets the legend's line spacing as its fixed height, with zero spacing and margins, so
  // the boxes step down exactly one legend line at a time.
  const int lineHeight = aminoLegend->fontMetrics().lineSpacing();
  for (int i = 0; i < 20; ++i) {
    auto* box = new QLineEdit;
    // The boxes are named Text16(0) to Text16(19) after their index in codonBoxes_.
    box->setObjectName(QStringLiteral("Text16(%1)").arg(i));
    box->setAlignment(Qt::AlignCenter);
    box->setFrame(false);
    box->setFixedHeight(lineHeight);
    // Wide enough for a sample entry such as "ACN or CTN (MYN)", plus 12 pixels of slack.
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("ACN or CTN (MYN)")) +
                         12);
    codonBoxes_[static_cast<std::size_t>(i)] = box;
    boxes->addWidget(box);
  }
  // Aligned to the top so the first box starts level with the legend's first line.
  display->addLayout(boxes, 0, 1, Qt::AlignTop);
  codon->addLayout(display);

  codeList_ = Named(new CodeList, "Combo1");
  codon->addWidget(codeList_);
  auto* note = MakeLabel(
      "Label6",
      QStringLiteral(
          "If you translate undefined letter, the letter is translated into gaps \"---\".  Gaps "
          "are "
          "also inserted at undecodable sequences. Stop codon is represented by an asterisk. For "
          "highly degenerated sequences coding more than two amino acids (shown as the number of "
          "possible amino acids + stop codon), please use sequence decoder."),
      true);
  // Caps the width so the long note wraps instead of widening the column.
  note->setMaximumWidth(300);
  codon->addWidget(note);
  decoderButton_ = MakeButton("Command2", QStringLiteral("sequence decoder"));
  codon->addWidget(decoderButton_);
  codon->addStretch(1);
  return codon;
}

// Adds the scroll bar width and the menu and status bar heights, each plus 4, to the controls' own
// hint, then clamps the result to the screen. E.g. with controls of 1200x700, a 15 px scroll bar,
// a 22 px menu bar and a 24 px status bar, the hint is 1219x750. On a 1366x728 available area the
// clamp is 1350x680, giving 1219x680.
QSize DesignWindow::sizeHint() const {
  // The cast holds because the constructor always installs a QScrollArea as the central widget.
  const auto* scroll = static_cast<const QScrollArea*>(centralWidget());
  QSize size = scroll->widget()->sizeHint();
  size += QSize(scroll->verticalScrollBar()->sizeHint().width() + 4,
                menuBar()->sizeHint().height() + statusBar()->sizeHint().height() + 4);
  if (const QScreen* s = screen()) size = size.boundedTo(s->availableSize() - QSize(16, 48));
  return size;
}

void DesignWindow::buildMenus() {
  // The menu bar, in order: a submenu lists its items; an entry without items
  // but with a handler is a top-level item. A menu stays off the bar until it
  // has items.
  struct Item {
    const char* name;
    const char* caption;
    QKeySequence key;
    std::function<void()> run;
  };
  struct Entry {
    const char* name;
    const char* caption;
    std::vector<Item> items;
    std::function<void()> run;
  };
  const Entry kMenuBar[] = {
      // Design files and what is exported from them (design_files.cpp).
      {"file",
       "File",
       {
           {"newDesign", "New", Qt::CTRL | Qt::SHIFT | Qt::Key_N, [this] { newDesign(); }},
           {"openDesign", "Open…", Qt::CTRL | Qt::SHIFT | Qt::Key_O, [this] { openDesign(); }},
           {"saveDesign", "Save", Qt::CTRL | Qt::SHIFT | Qt::Key_S, [this] { saveDesign(); }},
           {"saveDesignAs", "Save As…", Qt::CTRL | Qt::ALT | Qt::Key_S,
            [this] { saveDesignAs(); }},
           {"exportOrderSheet", "Export order sheet…", {}, [this] { exportOrderSheet(); }},
           {"exportReport", "Export report…", {}, [this] { exportReport(); }},
       },
       {}},
      {"c",
       "Commands",
       {
           {"ab", "Amino acids -> Nucleotides", Qt::CTRL | Qt::Key_A,
            [this] { reverseTranslate(); }},
           {"ba", "Nucleotides -> Amino acids", Qt::CTRL | Qt::Key_B,
            [this] { forwardTranslate(); }},
           {"fg", "Delete gaps in forward primer", Qt::CTRL | Qt::Key_D,
            [this] { deleteGaps(forwardPrimerField_); }},
           {"rg", "Delete gaps in reverse primer", Qt::CTRL | Qt::Key_E,
            [this] { deleteGaps(reversePrimerField_); }},
           {"fr", "Forward primer-> Reverse primer", Qt::CTRL | Qt::Key_F,
            [this] { forwardToReverse(); }},
           {"rf", "Reverse primer-> Forward primer", Qt::CTRL | Qt::Key_G,
            [this] { reverseToForward(); }},
           {"fl", "Search forward primer with lowest Tm", Qt::CTRL | Qt::Key_H,
            [this] { runExtremeTmSearch(0); }},
           {"fh", "Search forward primer with highest Tm", Qt::CTRL | Qt::Key_I,
            [this] { runExtremeTmSearch(1); }},
           {"rl", "Search reverse primer with lowest Tm", Qt::CTRL | Qt::Key_J,
            [this] { runExtremeTmSearch(2); }},
           {"rh", "Search reverse primer with highest Tm", Qt::CTRL | Qt::Key_K,
            [this] { runExtremeTmSearch(3); }},
           {"fi", "N -> I (forward)", Qt::CTRL | Qt::Key_L,
            [this] { forwardNToI_->setChecked(true); }},
           {"fn", "I -> N (forward)", Qt::CTRL | Qt::Key_M,
            [this] { forwardIToN_->setChecked(true); }},
           {"ri", "N -> I (reverse)", Qt::CTRL | Qt::Key_N,
            [this] { reverseNToI_->setChecked(true); }},
           {"rn", "I -> N (reverse)", Qt::CTRL | Qt::Key_O,
            [this] { reverseIToN_->setChecked(true); }},
           {"sd", "Sequence decoder", Qt::CTRL | Qt::Key_S, [this] { openDecoder(); }},
       },
       {}},
      // Analyses that open windows of their own.
      {"analysis",
       "Analysis",
       {
           {"tmProfile", "Tm profile…", Qt::CTRL | Qt::Key_P, [this] { openProfile(); }},
           {"dimersHairpins", "Dimers and hairpins…", {}, [this] { openFoldWindow(); }},
           {"targetCoverage", "Target coverage…", {}, [this] { openCoverage(); }},
           {"designFromAlignment", "Design from alignment…", {}, [this] { openPick(); }},
       },
       {}},
      {"rd",
       "Help",
       {
           {"ex", "Overview of this software", {}, [this] { openOverview(); }},
           {"if", "Guide on the window", {}, [this] { openGuide(); }},
           {"g", "Software version", {}, [this] { openAbout(); }},
       },
       {}},
      {"e", "End", {}, [this] { endProgram(); }},
  };
  // Entries with no items and no handler are skipped. Entries with a handler but no items, such as
  // End, become top-level bar actions without a shortcut. All other entries become menus.
  for (const Entry& entry : kMenuBar) {
    if (entry.items.empty()) {
      if (!entry.run) continue;
      // Captions go through fromUtf8 because some contain the non-Latin-1 ellipsis character;
      // object names are plain ASCII.
      QAction* action = menuBar()->addAction(QString::fromUtf8(entry.caption));
      action->setObjectName(QString::fromLatin1(entry.name));
      connect(action, &QAction::triggered, this, entry.run);
      continue;
    }
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(entry.caption));
    menu->menuAction()->setObjectName(QString::fromLatin1(entry.name));
    for (const Item& item : entry.items) {
      QAction* action = menu->addAction(QString::fromUtf8(item.caption));
      action->setObjectName(QString::fromLatin1(item.name));
      action->setShortcut(item.key);
      connect(action, &QAction::triggered, this, item.run);
      // Only non-empty shortcuts are recorded for eventFilter. Ctrl+N and Ctrl+Shift+N, or Ctrl+S
      // and Ctrl+Shift+S, are distinct sequences and are stored separately.
      if (!item.key.isEmpty()) menuKeys_.append(item.key);
      // Comparing through string_view compares characters, not pointers. Only actions of the
      // Commands menu end up in commandActions_.
      if (entry.name == std::string_view("c")) commandActions_.push_back(action);
    }
  }
}

// Fills the boxes from CodonDisplay(code) in index order. The loop runs over all twenty boxes, so
// the returned texts must have at least twenty entries.
void DesignWindow::writeCodonDisplay(int code) {
  const auto& texts = CodonDisplay(code);
  for (std::size_t i = 0; i < codonBoxes_.size(); ++i) codonBoxes_[i]->setText(FromCore(texts[i]));
}

// A ShortcutOverride that a focused text field accepts makes that field handle the key itself.
// Ignoring the event and returning true stops the field from claiming it, so the key goes to the
// menu action.
bool DesignWindow::eventFilter(QObject* watched, QEvent* event) {
  // Text fields claim Ctrl+A (select all) and, under X11, Ctrl+E for
  // themselves; the menu's shortcuts must win while this window has focus.
  if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only keys recorded by buildMenus are taken over; every other key, and every event from other
    // top-level windows, falls through to the base filter unchanged.
    if (menuKeys_.contains(QKeySequence(key->keyCombination()))) {
      event->ignore();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace quillabet::ui
