/*
 * Builds the program's help windows: a window showing the fixed overview text, a guide window, an
 * about dialog, and a helper that starts a system-information tool or reports that it can't. The
 * guide draws a non-working picture of the design window in which every part carries an object
 * name. kGuidePopups ties part names to hidden help texts. BuildMockup must run before
 * ConnectPopups, because ConnectPopups finds parts by name inside mockup_ and creates the pop-ups
 * as its children. Button-like parts show their pop-up through a signal, and other parts through
 * eventFilter and pressParts_. A double-click reaches eventFilter through popupViewports_ and
 * hides the pop-up; ShowPopup places each pop-up inside the picture.
 */
#include "ui/help_windows.h"


#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

#include "ui/code_list.h"
#include "ui/icon.h"

namespace quillabet::ui {
namespace {

// Customizing the hints and giving only a title and a close button leaves out the minimize and
// maximize buttons; OverviewWindow uses these flags.
constexpr Qt::WindowFlags kNoMinMaxWindow =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// ---------------------------------------------------------------- overview

const char16_t kOverviewText[] =
    u"Quillabet -Vindralux-\n"
    u"\n"
    u"This software helps to find and design degenerate oligoDNA probes and PCR primers by analysing the melting "
    u"temperatures of every sequences contained in degenerate DNAs. Melting temperatures of degenerate oligoDNAs "
    u"containing dexyinosines are calculated based on the nearest-neighbor thermodynamics parameters by Watkins and "
    u"SantaLucia (2005). An original equation for the prediction of melting temperatures with molar fraction "
    u"correction of DNA concentration is incorporated in this software.\n"
    u"\n"
    u"The main functions of this software are\n"
    u"1. translate amino acid sequence into degenerate DNA sequences,\n"
    u"2. translate degenerate DNA sequence into amino acid sequence,\n"
    u"3. find DNA sequences of the lowest or the highest melting temperature\n"
    u"by searching all of the possible sequences in the degenerate DNA.\n"
    u"\n"
    u"References\n"
    u"Nearest-neighbor thermodynamics of deoxyinosinepairs in DNA duplexes\n"
    u"N. E. Watkins Jr. and J. SantaLucia Jr.\n"
    u"Nucleic Acids Research, 2005, Vol. 33, pp. 6258-6267\n"
    u"A unified view of polymer, dumbbell, and oligonucleotide DNA nearest-neighbor thermodynamics\n"
    u"J. SantaLucia Jr.\n"
    u"Proceedings of National Academy of Sciences of USA, 1998, Vol. 95, pp. 1460-1465\n"
    u"Optimization of the annealing temperature for DNA amplification in vitro\n"
    u"W. Rychlik, W. J. Spencer and R. E. Rhoads\n"
    u"Nucleic Acids Research, 1990, Vol. 18, 6409-6412\n"
    u"Oligonucleotide melting temperatures under PCR conditions: Nearest-Neighber corrections for Mg2+, "
    u"deoxynucleotide triphosphate, and dimethyl sulfoxide concentrations with comparison to alternative\n"
    u"empirical formulas\n"
    u"N. von Ahsen, C. T. Wittwer and E. Sch\u00fctz\n"
    u"Clinical Chemistry, 2001, Vol. 47, 1956-1961\n"
    u"\n"
    u"(NOTE)\n"
    u"Please use this software at your own risk. Dimers and structural analyses are optional, please use other "
    u"softwares for detailed structural information.";

// ------------------------------------------------------------------- guide

// Each part of the guide's picture and the help text it shows. The texts keep
// their own line breaks (CR LF) and wording.
struct GuidePopup {
  // Object name searched with findChild inside the mockup; if no part has it, a debug build
  // asserts and a release build leaves that pop-up hidden for good.
  const char* part;
  // Object name given to the QTextEdit that shows the text.
  const char* popup;
  // Plain text whose CR LF breaks MakePopup also uses to measure the longest line.
  const char* text;
};

// Each entry gets one pop-up. Parts may be buttons, option buttons, a check box, group boxes, a
// label, a number field or the code list; ConnectPopups picks how each one is hooked up.
constexpr GuidePopup kGuidePopups[] = {
    {"Command14", "Text3",
     "Reverse translate protein \r\nsequence into degenerate DNAs\r\nIf the protein sequence cannot be \r\n"
     "translated, gaps \"---\" are inserted.\r\n"},
    {"Command12", "Text4",
     "Translate degenerate DNA (shown in \r\nthe forward primer box) into a protein \r\n"
     "sequence. If the degenerate DNA cannot \r\nbe translated, a gap \"-\" is inserted. \r\n"},
    {"Frame3", "Text41",
     "Select the direction of translation. If you choose 'none', all sequences are not changed until you click "
     "'Translate\" button.\r\n"},
    {"Option1", "Text24",
     "All universal base codes (N) in the forward \r\nprimer are replaced by deoxyinosines (I).\r\n"},
    {"Option2", "Text26", "All deoxyinosines (I) in the forward primer are replaced by universal bases (N).\r\n"},
    {"Command10", "Text14", "Delete gaps in the forward primer\r\n"},
    {"Command6", "Text19", "Search a non-degenerate sequence of the \r\nlowest melting temperature.\r\n"},
    {"Command7", "Text21", "Search a non-degenerate sequence of the highest melting temperature.\r\n"},
    {"Label23", "Text23",
     "For a long degenerate sequence, maximum seeking time need to be set before a search.\r\n"},
    {"Command5", "Text16", "Translate forward primer into reverse \r\nprimer\r\n"},
    {"Command4", "Text17", "Translate reverse primer into forward \r\nprimer\r\n"},
    {"Option3", "Text38",
     "All universal base codes (N) in the reverse \r\nprimer are replaced by deoxyinosines (I).\r\n"},
    {"Option4", "Text37",
     "All deoxyinosines (I) in the reverse primer \r\nare replaced by universal bases (N).\r\n"},
    {"Command11", "Text15", "Delete gaps in the reverse primer\r\n"},
    {"Command8", "Text40", "Search a non-degenerate sequence of the \r\nlowest melting temperature.\r\n"},
    {"Command9", "Text39", "Search a non-degenerate sequence of the highest melting temperature.\r\n"},
    {"Command33", "Text35",
     "Search all of possible dimer \r\npairs within a degenerate primer \r\nor in the primer set. \r\n"},
    {"Check2", "Text33",
     "Search dimers automatically.\r\nThis option may lower the performance, \r\nbecause the search repeats at any \r\n"
     "modifications in the sequences.\r\n"},
    {"Text28", "Text29",
     "Set the maximum allowable complementation to \r\ndetect primer dimers. For example, the pair of \r\n"
     "\"AAAA\" with \"TTTT\" is reported as a dimer \r\nbelow 99% allowable complementation.\r\n"},
    {"Command20", "Text34", "Clear notes.\r\n"},
    {"Frame2", "Text22", "Select a prediction equation for melting temperatures of DNA duplexes\r\n"},
    {"Frame1", "Text30",
     "Select an application of the DNAs, if the target DNA concentration is very low, please select \"PCR\"\r\n"},
    {"Command1", "Text31",
     "Calculate possible range of annealing temperature of the DNA duplex. For normal applications, the lowest "
     "value is used.\r\n"},
    {"Combo2", "Text25", "Select a codon usage table to translate between amino acids and DNAs.\r\n"},
    {"Command52", "Text32",
     "This tool reports whole of possible amino \r\nacids for a degenerate nucleotide triplet.\r\n"},
};

// Pixel cap on the pop-up's text width; longer lines wrap at this width.
constexpr int kPopupMaxTextWidth = 250;
// Pixels left between a part and its pop-up.
constexpr int kPopupGap = 4;

// Twenty rows in the order the codon column lays them out; row i matches the codon box whose
// "index" property is i.
const char* const kAminoAcidNames[20] = {
    "A  Alanine",    "C  Cysteine",      "D  Aspartic acid", "E  Glutamic acid", "F  Phenylalanine",
    "G  Glycine",    "H  Histidine",     "I  Isoleucine",    "K  Lysine",        "L  Leucine",
    "M  Methionine", "N  Asparagine",    "P  Proline",       "Q  Glutamine",     "R  Arginine",
    "S  Serine",     "T  Threonine",     "V  Valine",        "W  Tryptophan",    "Y  Tyrosine"};

// Small builders for the guide's picture: every part gets its object name.
template <typename W>
W* Named(W* widget, const char* name) {
  // These object names are what kGuidePopups and findChild match against.
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QLabel* MakeLabel(const char* name, const QString& caption, bool wrap = false) {
  auto* label = Named(new QLabel(caption), name);
  label->setWordWrap(wrap);
  return label;
}

QPushButton* MakeButton(const char* name, const QString& caption) {
  auto* button = Named(new QPushButton(caption), name);
  // Auto-default only acts inside a dialog; turning it off keeps a focused button from becoming
  // the default one.
  button->setAutoDefault(false);
  return button;
}

// Sized by line count rather than by layout. Example: line spacing 16, frame width 1, two lines
// gives 2*16 + 2 + 8 = 42 pixels.
QPlainTextEdit* MakeSequenceField(const char* name, int lines) {
  auto* field = Named(new QPlainTextEdit, name);
  // Always showing the scroll bar keeps the field's text width from changing.
  field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  const int lineHeight = field->fontMetrics().lineSpacing();
  field->setFixedHeight(lines * lineHeight + 2 * field->frameWidth() + 8);
  return field;
}

QLineEdit* MakeNumberBox(const char* name, const QString& text) {
  auto* box = Named(new QLineEdit(text), name);
  box->setAlignment(Qt::AlignRight);
  // Fixed 64 pixels so every number box in the picture has the same width.
  box->setFixedWidth(64);
  return box;
}

QRadioButton* MakeOption(const char* name, const QString& caption, bool checked = false) {
  auto* option = Named(new QRadioButton(caption), name);
  option->setChecked(checked);
  return option;
}

QGroupBox* MakeFrame(const char* name, const QString& caption, std::initializer_list<QRadioButton*> options,
                     Qt::Orientation orientation) {
  auto* frame = Named(new QGroupBox(caption), name);
  // The options become children of the group box, so the options of one frame exclude each other,
  // separate from the rest.
  QBoxLayout* layout = orientation == Qt::Horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(frame))
                                                     : static_cast<QBoxLayout*>(new QVBoxLayout(frame));
  for (QRadioButton* option : options) layout->addWidget(option);
  // The trailing stretch keeps the options packed at the start of the frame.
  layout->addStretch(1);
  return frame;
}

// stretchAfter is the index of the widget after which a stretch goes; -1 adds none. Example:
// Row({intro, close}, 0) puts the stretch between them and pushes close right, while an index
// equal to the last widget left-aligns the row.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets, int stretchAfter = -1) {
  auto* row = new QHBoxLayout;
  int index = 0;
  for (QWidget* widget : widgets) {
    row->addWidget(widget);
    if (index++ == stretchAfter) row->addStretch(1);
  }
  return row;
}

// The read-only help text of one part, sized to its text.
QTextEdit* MakePopup(const char* name, const char* text, QWidget* parent) {
  // Parented to the picture but kept out of any layout, so it floats over the parts and ShowPopup
  // moves it by hand.
  auto* popup = Named(new QTextEdit(parent), name);
  popup->setReadOnly(true);
  popup->setAcceptRichText(false);
  popup->setLineWrapMode(QTextEdit::WidgetWidth);
  popup->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  popup->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QPalette palette = popup->palette();
  // A fixed background and black text make the help look the same under any palette.
  palette.setColor(QPalette::Base, QColor(0xff, 0xff, 0xe1));
  palette.setColor(QPalette::Text, Qt::black);
  popup->setPalette(palette);
  const QString plain = QString::fromUtf8(text);
  popup->setPlainText(plain);

  // Width: the longest line, wrapped at kPopupMaxTextWidth; height: the wrapped text.
  const QFontMetrics metrics(popup->font());
  int widest = 0;
  // Splits on CR LF because the texts use those breaks; each line's unwrapped width counts.
  for (const QString& line : plain.split(QStringLiteral("\r\n")))
    widest = qMax(widest, metrics.horizontalAdvance(line));
  // A separate document with the same font and margin measures the wrapped height without
  // depending on the pop-up's current size.
  QTextDocument measure;
  measure.setDefaultFont(popup->font());
  measure.setDocumentMargin(popup->document()->documentMargin());
  measure.setPlainText(popup->toPlainText());
  const qreal margins = 2 * measure.documentMargin();
  const int textWidth = qMin(widest, kPopupMaxTextWidth) + qCeil(margins) + 2;
  // Fixing the width makes size() count the wrapped lines, so the height fits the wrapped text.
  measure.setTextWidth(textWidth);
  const int frame = 2 * popup->frameWidth();
  // The frame is added on both axes. If the text still overflows, the vertical scroll bar appears
  // as needed.
  popup->resize(textWidth + frame, qCeil(measure.size().height()) + frame);
  // Starts hidden; only ShowPopup shows it.
  popup->hide();
  return popup;
}

}  // namespace

// ---------------------------------------------------------------- overview

OverviewWindow::OverviewWindow(QWidget* parent) : QWidget(parent, kNoMinMaxWindow) {
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(QStringLiteral("Overview of this software"));
  setWindowIcon(ProgramIcon());
  setBackgroundRole(QPalette::Window);
  setAutoFillBackground(true);

  // Word wrap is on, so the label's height depends on the width it gets.
  auto* text = MakeLabel("Label1", Text(), true);
  text->setTextFormat(Qt::PlainText);
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Lets the reader select and copy the text but not edit it.
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Gives the wrapped text a width to wrap at; the resize below uses it.
  text->setMinimumWidth(560);

  auto* close = MakeButton("Command3", QStringLiteral("close"));
  // Only hides, so the owner can show the same instance again.
  connect(close, &QPushButton::clicked, this, &QWidget::hide);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 12);
  layout->addWidget(text, 1);
  layout->addLayout(Row({close}, -1), 0);
  // itemAt(1) is the button row added just before; this relies on the text being added first.
  layout->itemAt(1)->layout()->setAlignment(Qt::AlignRight);

  // The wrapped text needs the height for its width, which the plain size hint misses.
  const int width = sizeHint().width();
  // heightForWidth on the window follows its layout, which takes the wrapped label into account.
  resize(width, heightForWidth(width));
}

// Reads the UTF-16 array up to its terminating zero.
QString OverviewWindow::Text() { return QString::fromUtf16(kOverviewText); }

// ------------------------------------------------------------------- guide

GuideWindow::GuideWindow(std::function<void()> hideOverview, QWidget* parent)
    : QWidget(parent, Qt::Window), hideOverview_(std::move(hideOverview)) {
  setObjectName(QStringLiteral("Form4"));
  setWindowTitle(QStringLiteral("Guide on the window"));
  setWindowIcon(ProgramIcon());

  auto* intro = MakeLabel(
      "Label1",
      QStringLiteral("Quillabet -Vindralux-\n"
                     "Please click an item which you need to know.  Each pop-up text can be hidden by a double-click."));
  QFont introFont = intro->font();
  introFont.setBold(true);
  intro->setFont(introFont);

  // Order matters: the picture must exist before pop-ups are looked up in it, and both before the
  // scroll area takes it.
  BuildMockup();
  ConnectPopups();

  auto* scroll = new QScrollArea;
  // The scroll area reparents the picture. Pop-ups stay its children, so their coordinates stay
  // picture coordinates.
  scroll->setWidget(mockup_);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);

  auto* close = MakeButton("Command3", QStringLiteral("Close this help"));
  // Hides the guide first, then the overview when a callback was given.
  connect(close, &QPushButton::clicked, this, [this] {
    hide();
    if (hideOverview_) hideOverview_();
  });

  auto* layout = new QVBoxLayout(this);
  // A stretch after index 0 pushes the close button to the right of the intro.
  layout->addLayout(Row({intro, close}, 0));
  layout->addWidget(scroll, 1);

  // As large as the picture, but never larger than most of the screen; the
  // scroll area shows the rest.
  const int pictureWidth = mockup_->minimumSizeHint().width() + 40;
  const int pictureHeight = mockup_->hasHeightForWidth() ? mockup_->heightForWidth(pictureWidth)
                                                         : mockup_->sizeHint().height();
  const QMargins margins = layout->contentsMargins();
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // Adds the vertical scroll bar, the layout margins, the intro row and the spacing between the
  // rows.
  QSize wanted(pictureWidth + scrollBar + margins.left() + margins.right(),
               pictureHeight + intro->sizeHint().height() + layout->spacing() + margins.top() + margins.bottom());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QSize available = screen->availableGeometry().size();
    // Example: an available area of 1920x1040 caps the window at 1824x936.
    wanted = wanted.boundedTo(QSize(available.width() * 19 / 20, available.height() * 9 / 10));
  }
  resize(wanted);
}

void GuideWindow::BuildMockup() {
  // Created without a parent; the scroll area in the constructor takes ownership.
  mockup_ = Named(new QWidget, "Mockup");

  // Sequence column.
  auto* conversions = new QButtonGroup(mockup_);  // Option1..4 exclude each other, not the frames' options
  // Makes an option and adds it to the shared group, returning it so it can go straight into
  // addPrimer.
  auto conversion = [conversions](const char* name, const char* caption) {
    QRadioButton* option = MakeOption(name, QString::fromLatin1(caption));
    conversions->addButton(option);
    return option;
  };
  // Frame3 is a pop-up part; its own options exclude each other, with "none" checked at the start.
  auto* frame3 = MakeFrame("Frame3", QStringLiteral("Auto-translation"),
                           {MakeOption("Option7", QStringLiteral("aa->forwardNT")),
                            MakeOption("Option8", QStringLiteral("forwardNT->aa")),
                            MakeOption("Option9", QStringLiteral("none"), true)},
                           Qt::Horizontal);
  auto* translateButtons = new QVBoxLayout;
  translateButtons->addWidget(MakeButton("Command12", QStringLiteral("Translate\u2191 (forwardNT->aa)")));
  translateButtons->addWidget(MakeButton("Command14", QStringLiteral("Translate\u2193 (aa-> forwardNT)")));

  auto* sequences = new QVBoxLayout;
  sequences->setSpacing(3);
  sequences->addWidget(MakeLabel("Label3", QStringLiteral("Amino acid sequence")));
  sequences->addWidget(MakeSequenceField("Text1", 2));
  auto* translateRow = new QHBoxLayout;
  translateRow->addWidget(frame3, 1);
  translateRow->addLayout(translateButtons);
  sequences->addLayout(translateRow);

  // Adds a header, a two-line field and a row with an empty label, the delete-gaps button and the
  // two conversion options; the stretch after the empty label pushes the rest to the right.
  auto addPrimer = [&](const char* headName, const char* head, const char* fieldName, const char* labelName,
                       const char* gapsName, QRadioButton* toI, QRadioButton* toN) {
    sequences->addWidget(MakeLabel(headName, QString::fromLatin1(head)));
    sequences->addWidget(MakeSequenceField(fieldName, 2));
    sequences->addLayout(Row({MakeLabel(labelName, QString()), MakeButton(gapsName, QStringLiteral("Delete gaps")),
                              toI, toN},
                             0));
  };
  // Adds a wrapped header with a bottom-aligned Search button, a one-line result field and an
  // empty report label.
  auto addResult = [&](const char* headName, const char* head, const char* searchName, const char* fieldName,
                       const char* reportName) {
    auto* row = new QHBoxLayout;
    row->addWidget(MakeLabel(headName, QString::fromLatin1(head), true), 1);
    row->addWidget(MakeButton(searchName, QStringLiteral("Search")), 0, Qt::AlignBottom);
    sequences->addLayout(row);
    sequences->addWidget(MakeSequenceField(fieldName, 1));
    sequences->addWidget(MakeLabel(reportName, QString()));
  };

  // The order of these calls is the order of the column from top to bottom: forward primer first,
  // then reverse.
  addPrimer("Label4", "Nucleotide sequence of degenerate primer (forward)", "Text2", "Label24", "Command10",
            conversion("Option1", "N->I"), conversion("Option2", "I->N"));
  addResult("Label11", "Nucleotide sequence of the lowest melting temperature (forward)", "Command6", "Text6",
            "Label8");
  addResult("Label12", "Nucleotide sequence of the highest melting temperature (forward)", "Command7", "Text7",
            "Label17");
  // Label23 is a pop-up part that has no click signal, so it is handled by the press filter.
  auto* seekingLabel = MakeLabel("Label23", QStringLiteral("Max seeking time (second)"));
  // Stretch after index 1, the last widget, keeps the row left-aligned.
  sequences->addLayout(Row({seekingLabel, MakeNumberBox("Text13", QStringLiteral("2"))}, 1));
  sequences->addLayout(Row({MakeButton("Command5", QStringLiteral("Translate (forward->reverse)")),
                            MakeButton("Command4", QStringLiteral("Translate(reverse->forward)"))},
                           1));
  addPrimer("Label26", "Nucleotide sequence of degenerate primer (reverse)", "Text5", "Label25", "Command11",
            conversion("Option3", "N->I"), conversion("Option4", "I->N"));
  addResult("Label5", "Nucleotide sequence of the lowest melting temperature (reverse)", "Command8", "Text8",
            "Label18");
  addResult("Label27", "Nucleotide sequence of the highest melting temperature (reverse)", "Command9", "Text9",
            "Label19");
  sequences->addLayout(Row({MakeButton("Command33", QStringLiteral("Search dimers")),
                            Named(new QCheckBox(QStringLiteral("Search dimers automatically")), "Check2")},
                           1));
  // No stretch, so the wrapped label and the box share the row width.
  sequences->addLayout(Row(
      {MakeLabel("Label28", QStringLiteral("max. allowable complementation within a primer or in the primer set (%)"),
                 true),
       MakeNumberBox("Text28", QStringLiteral("70"))}));
  sequences->addLayout(Row({MakeLabel("Label15", QStringLiteral("Note:")), MakeButton("Command20", QStringLiteral("clear"))}, 0));
  auto* notes = MakeSequenceField("Text10", 3);
  QPalette notesPalette = notes->palette();
  // Red text for the notes field only.
  notesPalette.setColor(QPalette::Text, Qt::red);
  notes->setPalette(notesPalette);
  sequences->addWidget(notes);
  // The final stretch keeps the column packed at the top when the window is taller.
  sequences->addStretch(1);

  // Conditions column.
  auto* legend = MakeLabel("Label16", QStringLiteral("B: C/G/T   D: A/G/T   H: A/C/T\n"
                                                     "K: G/T     M: A/C     N: A/C/G/T\n"
                                                     "R: A/G     S: C/G     V: A/C/G\n"
                                                     "W: A/T     Y: C/T     I: deoxyinosine"));
  // A fixed-pitch font keeps the space-aligned columns of the legend lined up.
  QFont legendFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  legendFont.setBold(true);
  legend->setFont(legendFont);

  auto* conditionsGrid = new QGridLayout;
  // One row per condition: label name, caption, box name and the sample value shown in the box.
  const struct {
    const char* labelName;
    const char* caption;
    const char* boxName;
    const char* sample;
  } kConditions[] = {{"Label20", "Monovalent cation[mM]", "Text11", "115"},
                     {"Label2", "Divalent cation[mM]", "Text18", "1.5"},
                     {"Label29", "total dNTPs [mM]", "Text20", "0.8"},
                     {"Label21", "Total conc. of each primer[nM]", "Text12", "500"}};
  int conditionRow = 0;
  for (const auto& condition : kConditions) {
    // Captions in column 0 and number boxes in column 1, one row per table entry.
    conditionsGrid->addWidget(MakeLabel(condition.labelName, QString::fromLatin1(condition.caption)), conditionRow, 0);
    conditionsGrid->addWidget(MakeNumberBox(condition.boxName, QString::fromLatin1(condition.sample)), conditionRow, 1);
    ++conditionRow;
  }

  auto* conditions = new QVBoxLayout;
  conditions->addWidget(legend);
  conditions->addSpacing(6);
  conditions->addWidget(MakeFrame("Frame2", QStringLiteral("Tm prediction"),
                                  {MakeOption("Option5", QStringLiteral("Original"), true),
                                   MakeOption("Option6", QStringLiteral("Rychlik")),
                                   MakeOption("Option12", QStringLiteral("SantaLucia"))},
                                  Qt::Vertical));
  conditions->addLayout(conditionsGrid);
  conditions->addWidget(MakeFrame("Frame1", QStringLiteral("Application"),
                                  {MakeOption("Option10", QStringLiteral("PCR (primer >> target DNA)"), true),
                                   MakeOption("Option11", QStringLiteral("Hybridization (probe >= target DNA)"))},
                                  Qt::Vertical));
  conditions->addLayout(Row({MakeLabel("Label7", QStringLiteral("expected length of product (bp)")),
                             MakeNumberBox("Text27", QStringLiteral("500"))},
                            0));
  // The spaces in the caption leave room where a value would stand.
  conditions->addWidget(MakeButton("Command1", QStringLiteral("possible annealing temperature Ta =          C")));
  conditions->addWidget(MakeLabel(
      "Label13",
      QStringLiteral("Rychlik et al. (1990) with \"TATA\"(lowest Ta) and cytosine (highest Ta) repeat insert."), true));
  auto* exclude = Named(new QCheckBox(QStringLiteral("Exclude erroneous parameters (predicting dH/dS <0)")), "Check1");
  exclude->setChecked(true);
  conditions->addWidget(exclude);
  conditions->addStretch(1);

  // Codon column: the legend of the amino acids lines up with the empty codon boxes.
  auto* codeNumber = MakeLabel("Label14", QStringLiteral("1"));
  // A sunken centred panel showing "1" stands beside the table caption.
  codeNumber->setAlignment(Qt::AlignCenter);
  codeNumber->setFrameShape(QFrame::Panel);
  codeNumber->setFrameShadow(QFrame::Sunken);
  codeNumber->setMinimumWidth(32);
  auto* codons = new QGridLayout;
  codons->setVerticalSpacing(1);
  // All 20 labels share the name Label22 and all boxes Text36, and only the "index" property tells
  // them apart. A findChild on these names would find only one, so none of them are pop-up parts.
  for (int i = 0; i < 20; ++i) {
    codons->addWidget(MakeLabel("Label22", QString::fromLatin1(kAminoAcidNames[i])), i, 0);
    auto* box = Named(new QLineEdit, "Text36");
    box->setProperty("index", i);
    box->setAlignment(Qt::AlignCenter);
    box->setReadOnly(true);
    box->setMinimumWidth(120);
    codons->addWidget(box, i, 1);
  }
  // The same list as the design window's, without its entries.
  auto* codeList = Named(new CodeList(false), "Combo2");

  auto* codonColumn = new QVBoxLayout;
  codonColumn->addLayout(
      Row({MakeLabel("Label9", QStringLiteral("Codon usage table   No.")), codeNumber}, 1));
  codonColumn->addLayout(codons);
  codonColumn->addWidget(codeList);
  codonColumn->addWidget(MakeLabel(
      "Label6",
      QStringLiteral("If you translate undefined letter, the letter is translated into gaps \"---\".  Gaps are also "
                     "inserted at undecodable sequences. Stop codon is represented by an asterisk. For highly "
                     "degenerated sequences coding more than two amino acids (shown as the number of possible amino "
                     "acids + stop codon), please use sequence decoder."),
      true));
  codonColumn->addWidget(MakeButton("Command52", QStringLiteral("sequence decoder")));
  codonColumn->addStretch(1);

  // The three columns share the width in the ratio 4:3:3.
  auto* columns = new QHBoxLayout(mockup_);
  columns->setSpacing(18);
  columns->addLayout(sequences, 4);
  columns->addLayout(conditions, 3);
  columns->addLayout(codonColumn, 3);
}

// For each table entry, creates the pop-up, then hooks up its part. The pop-up is created even
// when the part is not found.
void GuideWindow::ConnectPopups() {
  for (const GuidePopup& entry : kGuidePopups) {
    QTextEdit* popup = MakePopup(entry.popup, entry.text, mockup_);
    // Mouse events of a QTextEdit arrive at its viewport, so the filter and the map key use the
    // viewport, not the text edit.
    popup->viewport()->installEventFilter(this);
    popupViewports_.insert(popup->viewport(), popup);

    auto* part = mockup_->findChild<QWidget*>(QString::fromLatin1(entry.part));
    Q_ASSERT_X(part, "GuideWindow", entry.part);
    if (!part) continue;
    // The code list is checked before the button cast; it shows its pop-up when it reports being
    // opened.
    if (auto* list = qobject_cast<CodeList*>(part)) {
      connect(list, &CodeList::opened, this, [this, popup, list] { ShowPopup(popup, list); });
    } else if (auto* button = qobject_cast<QAbstractButton*>(part)) {
      // Option buttons and the check box are QAbstractButtons too, so they also use the clicked
      // signal.
      connect(button, &QAbstractButton::clicked, this, [this, popup, button] { ShowPopup(popup, button); });
    } else {
      // Frames, the label and the threshold field have no click signal. A press on
      // an option inside a frame goes to the option, so only the frame itself counts.
      part->installEventFilter(this);
      // A number field is handled here too; its pop-up shows when the field is pressed.
      pressParts_.insert(part, popup);
    }
  }
}

bool GuideWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    // The press is not consumed, so the part still handles it as usual, for example a field taking
    // focus.
    if (QTextEdit* popup = pressParts_.value(watched)) ShowPopup(popup, static_cast<QWidget*>(watched));
  } else if (event->type() == QEvent::MouseButtonDblClick) {
    // Consuming the double-click hides the pop-up, and the text edit never receives it, so no word
    // gets selected.
    if (QTextEdit* popup = popupViewports_.value(watched)) {
      popup->hide();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Places the pop-up beside its part: to the right when it fits in the picture,
// else to the left, else below; a visible pop-up stays where it is.
void GuideWindow::ShowPopup(QTextEdit* popup, QWidget* part) {
  // A second click on a part whose pop-up is showing changes nothing.
  if (popup->isVisible()) return;
  // mapTo gives picture coordinates even for parts nested in frames.
  const QRect partRect(part->mapTo(mockup_, QPoint(0, 0)), part->size());
  const QSize size = popup->size();
  const QRect area = mockup_->rect();
  QPoint place;
  // QRect::right() is left + width - 1. Example: part right 300, gap 4 and width 260 need 564 to
  // lie within the picture's right edge.
  if (partRect.right() + kPopupGap + size.width() <= area.right()) {
    place = QPoint(partRect.right() + kPopupGap, partRect.top());
  } else if (partRect.left() - kPopupGap - size.width() >= area.left()) {
    place = QPoint(partRect.left() - kPopupGap - size.width(), partRect.top());
  } else {
    // Below the part, with x clamped to the picture. qMax keeps the upper bound no lower than the
    // lower one when the pop-up is wider than the picture, as qBound needs.
    place = QPoint(qBound(area.left(), partRect.left(), qMax(area.left(), area.right() - size.width())),
                   partRect.bottom() + kPopupGap);
  }
  // Clamps every placement vertically inside the picture; near the bottom this can move the pop-up
  // up over its part.
  place.setY(qBound(area.top(), place.y(), qMax(area.top(), area.bottom() - size.height())));
  popup->move(place);
  // A pop-up shown again starts at the top of its text.
  popup->verticalScrollBar()->setValue(0);
  popup->show();
  // Brings it above its siblings, including pop-ups shown earlier.
  popup->raise();
}

// ----------------------------------------------------------------- version

AboutWindow::AboutWindow(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("Software version"));
  setWindowIcon(ProgramIcon());
  // The dialog deletes itself once closed, so the caller must not keep a pointer to it.
  setAttribute(Qt::WA_DeleteOnClose);

  auto* icon = MakeLabel("picIcon", QString());
  icon->setPixmap(ProgramIcon().pixmap(64, 64));
  icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

  auto* title = MakeLabel("lblTitle", QStringLiteral("Quillabet Vindralux"));
  QFont titleFont = title->font();
  // Title at 1.6 times the base point size, in bold.
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
  titleFont.setBold(true);
  title->setFont(titleFont);
  auto* version = MakeLabel("Label1", QStringLiteral("Version 1.20"));
  auto* description = MakeLabel(
      "lblDescription",
      QStringLiteral("Design of degenerate PCR primers and hybridisation probes: translation, melting temperatures "
                     "and primer dimers."),
      true);
  // Minimum width gives the wrapped description a width to wrap at.
  description->setMinimumWidth(330);
  auto* disclaimer = MakeLabel(
      "lblDisclaimer",
      QStringLiteral("This program is distributed in the hope that it will be useful, but without any warranty."),
      true);

  auto* rule = Named(new QFrame, "Line1");
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);

  ok_ = Named(new QPushButton(QStringLiteral("OK")), "cmdOK");
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  auto* sysInfo = Named(new QPushButton(QStringLiteral("Sytem info.(&S)...")), "cmdSysInfo");
  sysInfo->setAutoDefault(false);
  // The dialog is passed on as the parent of any message the helper shows.
  connect(sysInfo, &QPushButton::clicked, this, [this] { StartSysInfo(this); });

  auto* texts = new QVBoxLayout;
  texts->addWidget(title);
  texts->addWidget(version);
  texts->addSpacing(8);
  texts->addWidget(description);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok_);
  buttons->addWidget(sysInfo);

  auto* layout = new QGridLayout(this);
  // The window takes the layout's size hint and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(icon, 0, 0);
  // Row 0: icon, then the texts across columns 1 and 2. Row 1: the rule across all three. Row 2:
  // the disclaimer across two columns and the buttons top-aligned in the last.
  layout->addLayout(texts, 0, 1, 1, 2);
  layout->addWidget(rule, 1, 0, 1, 3);
  layout->addWidget(disclaimer, 2, 0, 1, 2);
  layout->addLayout(buttons, 2, 2, Qt::AlignTop);
  layout->setColumnStretch(1, 1);
}

// Escape and the close button go through the OK button, so the dialog always ends as accepted.
void AboutWindow::reject() { ok_->click(); }

// On Windows, tries the registry's MSINFO PATH value first. Only when that value is missing does
// it build MSINFO32.EXE from the shared tools location and require the file to exist. Success
// returns at once. A failed start, and any other platform, ends in the message box.
void StartSysInfo(QWidget* messageParent) {
#ifdef Q_OS_WIN
  const QString machine = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\");
  // NativeFormat with an HKEY path reads the Windows registry.
  const QSettings msinfo(machine + QStringLiteral("Shared Tools\\MSINFO"), QSettings::NativeFormat);
  if (msinfo.contains(QStringLiteral("PATH"))) {
    // If PATH exists but the start fails, the second location is not tried.
    if (QProcess::startDetached(msinfo.value(QStringLiteral("PATH")).toString(), {})) return;
  } else {
    const QSettings location(machine + QStringLiteral("Shared Tools Location"), QSettings::NativeFormat);
    if (location.contains(QStringLiteral("MSINFO"))) {
      const QString program = location.value(QStringLiteral("MSINFO")).toString() + QStringLiteral("\\MSINFO32.EXE");
      if (QFileInfo(program).isFile() && QProcess::startDetached(program, {})) return;
    }
  }
#endif
  // Parented to the caller's widget.
  auto* box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Quillabet"),
                              QString::fromUtf8("現時点ではｼｽﾃﾑ情報を使用できません"), QMessageBox::Ok, messageParent);
  box->setObjectName(QStringLiteral("SysInfoMessage"));
  // Deleted when closed, so nothing has to keep track of the box.
  box->setAttribute(Qt::WA_DeleteOnClose);
  // open() returns at once, with the box modal to its parent window.
  box->open();
}

}  // namespace quillabet::ui
