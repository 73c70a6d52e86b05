/*
 * Builds a help window that holds a picture of the design window; clicking a part of the picture
 * shows a yellow, read-only help text beside it. The constructor builds the picture with
 * BuildMockup before ConnectPopups, which finds the parts by object name inside it. It then sizes
 * the window to the picture, within the screen. Each pop-up is tied to its part either through a
 * signal (lists, buttons) or through the event filter (other parts). The event filter also hides a
 * pop-up on a double-click in its viewport. ShowPopup searches a grid of positions for the nearest
 * one that covers none of the picture's obstacles.
 */
#include "ui/guide_window.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include "ui/code_list.h"
#include "ui/controls.h"
#include "ui/fixed_font.h"
#include "ui/icon.h"

namespace quillabet::ui {
namespace {

// Each part of the guide's picture and the help text it shows. The texts keep
// their own line breaks (CR LF) and wording.
struct GuidePopup {
  // Object name of the picture's widget whose click shows this entry's help text.
  const char* part;
  // Object name given to the pop-up itself.
  const char* popup;
  // The help text, decoded as UTF-8, with CR LF breaks that also split it for measuring its width.
  const char* text;
};

// clang-format off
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
// clang-format on

constexpr int kPopupMaxTextWidth = 250;
// Pixels kept free between a part and its pop-up on every side.
constexpr int kPopupGap = 4;

// Twenty entries, one for each row of the codon grid, in the order of the loop that builds it.
const char* const kAminoAcidNames[20] = {
    "A  Alanine",    "C  Cysteine",   "D  Aspartic acid", "E  Glutamic acid", "F  Phenylalanine",
    "G  Glycine",    "H  Histidine",  "I  Isoleucine",    "K  Lysine",        "L  Leucine",
    "M  Methionine", "N  Asparagine", "P  Proline",       "Q  Glutamine",     "R  Arginine",
    "S  Serine",     "T  Threonine",  "V  Valine",        "W  Tryptophan",    "Y  Tyrosine"};

// The read-only help text of one part, sized to its text.
QTextEdit* MakePopup(const char* name, const char* text, QWidget* parent) {
  auto* popup = Named(new QTextEdit(parent), name);
  popup->setReadOnly(true);
  popup->setAcceptRichText(false);
  popup->setLineWrapMode(QTextEdit::WidgetWidth);
  popup->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  popup->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QPalette palette = popup->palette();
  // A pale yellow ground with black text, whatever the palette.
  palette.setColor(QPalette::Base, QColor(0xff, 0xff, 0xe1));
  palette.setColor(QPalette::Text, Qt::black);
  popup->setPalette(palette);
  const QString plain = QString::fromUtf8(text);
  // The plain text is set without rich-text interpretation, since setAcceptRichText is off.
  popup->setPlainText(plain);

  // Width: the longest line, wrapped at kPopupMaxTextWidth; height: the wrapped text.
  const QFontMetrics metrics(popup->font());
  // The width comes from the widest line as it was broken in the source text, before any wrapping.
  int widest = 0;
  for (const QString& line : plain.split(QStringLiteral("\r\n")))
    widest = qMax(widest, metrics.horizontalAdvance(line));
  // A separate document measures the wrapped height at the chosen width, so the pop-up need not be
  // shown to get its size.
  QTextDocument measure;
  measure.setDefaultFont(popup->font());
  measure.setDocumentMargin(popup->document()->documentMargin());
  measure.setPlainText(popup->toPlainText());
  const qreal margins = 2 * measure.documentMargin();
  // Example with a document margin of 4: a longest line of 310 px gives min(310, 250) + 8 + 2 =
  // 260; a longest line of 180 px gives 190.
  const int textWidth = qMin(widest, kPopupMaxTextWidth) + qCeil(margins) + 2;
  measure.setTextWidth(textWidth);
  const int frame = 2 * popup->frameWidth();
  // The frame is added on both sides, to the width and to the height alike.
  popup->resize(textWidth + frame, qCeil(measure.size().height()) + frame);
  // Hidden until its part is clicked.
  popup->hide();
  return popup;
}

}  // namespace

// hideOverview_ is called when the Close button hides this window, and only when it is set.
GuideWindow::GuideWindow(std::function<void()> hideOverview, QWidget* parent)
    : QWidget(parent, Qt::Window), hideOverview_(std::move(hideOverview)) {
  setObjectName(QStringLiteral("Form4"));
  setWindowTitle(QStringLiteral("Guide on the window"));
  setWindowIcon(ProgramIcon());

  auto* intro =
      MakeLabel("Label1", QStringLiteral("Quillabet -Vindralux-\n"
                                         "Please click an item which you need to know.  Each "
                                         "pop-up text can be hidden by a double-click."));
  QFont introFont = intro->font();
  introFont.setBold(true);
  intro->setFont(introFont);

  // BuildMockup must come first: ConnectPopups looks the parts up inside mockup_ and parents the
  // pop-ups to it.
  BuildMockup();
  ConnectPopups();

  auto* scroll = new QScrollArea;
  scroll->setWidget(mockup_);
  // Resizable, so the picture stretches with the scroll area and scrolls only once it is smaller
  // than the picture's minimum.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);

  auto* close = MakeButton("Command3", QStringLiteral("Close this help"));
  connect(close, &QPushButton::clicked, this, [this] {
    hide();
    if (hideOverview_) hideOverview_();
  });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);  // fits a 1366x768 screen in tall fonts too
  layout->addLayout(MakeRow({intro, close}, 0));
  layout->addWidget(scroll, 1);

  // As large as the picture, but never larger than most of the screen; the
  // scroll area shows the rest.
  const int pictureWidth = mockup_->minimumSizeHint().width() + 40;
  // 40 px beyond the picture's minimum width. Where the layout's height depends on its width, as
  // it does with wrapped labels, the height is taken at that width.
  const int pictureHeight = mockup_->hasHeightForWidth() ? mockup_->heightForWidth(pictureWidth)
                                                         : mockup_->sizeHint().height();
  const QMargins margins = layout->contentsMargins();
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // The window adds a scroll bar's width, the layout margins, the intro row and the spacing
  // between the rows.
  QSize wanted(pictureWidth + scrollBar + margins.left() + margins.right(),
               pictureHeight + intro->sizeHint().height() + layout->spacing() + margins.top() +
                   margins.bottom());
  // Without a primary screen the wanted size stays unbounded.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QSize available = screen->availableGeometry().size();
    // Room for the title bar, as the design window leaves it.
    wanted = wanted.boundedTo(QSize(available.width() * 19 / 20, available.height() - 48));
  }
  resize(wanted);
}

void GuideWindow::BuildMockup() {
  // mockup_ is the scroll area's widget and the parent of every pop-up, so pop-up positions are
  // given in its coordinates.
  mockup_ = Named(new QWidget, "Mockup");

  // Sequence column. Its fields stay empty: their lines are the window's
  // font's, so that a monospaced font with tall lines (Noto Sans Mono) does
  // not push the picture off a laptop screen.
  const QFont linesFont = font();
  // Every sequence field is made with the window's own font, at the number of lines given.
  auto field = [&linesFont](const char* name, int lines) {
    return MakeSequenceField(name, lines, linesFont);
  };
  auto* conversions =
      new QButtonGroup(mockup_);  // Option1..4 exclude each other, not the frames' options
  auto conversion = [conversions](const char* name, const char* caption) {
    QRadioButton* option = MakeOption(name, QString::fromLatin1(caption));
    conversions->addButton(option);
    return option;
  };
  auto* frame3 = MakeFrame("Frame3", QStringLiteral("Auto-translation"),
                           {MakeOption("Option7", QStringLiteral("aa->forwardNT")),
                            MakeOption("Option8", QStringLiteral("forwardNT->aa")),
                            MakeOption("Option9", QStringLiteral("none"), true)},
                           Qt::Horizontal);
  auto* translateButtons = new QVBoxLayout;
  translateButtons->addWidget(
      MakeButton("Command12", QStringLiteral("Translate\u2191 (forwardNT->aa)")));
  translateButtons->addWidget(
      MakeButton("Command14", QStringLiteral("Translate\u2193 (aa-> forwardNT)")));

  auto* sequences = new QVBoxLayout;
  sequences->setSpacing(2);
  sequences->addWidget(MakeLabel("Label3", QStringLiteral("Amino acid sequence")));
  sequences->addWidget(field("Text1", 2));
  auto* translateRow = new QHBoxLayout;
  translateRow->addWidget(frame3, 1);
  translateRow->addLayout(translateButtons);
  sequences->addLayout(translateRow);

  // One primer block: a head label, a two-line field, then a row of an empty label, a Delete gaps
  // button and the two conversion options.
  auto addPrimer = [&](const char* headName, const char* head, const char* fieldName,
                       const char* labelName, const char* gapsName, QRadioButton* toI,
                       QRadioButton* toN) {
    sequences->addWidget(MakeLabel(headName, QString::fromLatin1(head)));
    sequences->addWidget(field(fieldName, 2));
    sequences->addLayout(MakeRow({MakeLabel(labelName, QString()),
                                  MakeButton(gapsName, QStringLiteral("Delete gaps")), toI, toN},
                                 0));
  };
  // One result block: a head label with its Search button at the bottom, then a one-line field
  // beside an empty report label.
  auto addResult = [&](const char* headName, const char* head, const char* searchName,
                       const char* fieldName, const char* reportName) {
    auto* row = new QHBoxLayout;
    row->addWidget(MakeLabel(headName, QString::fromLatin1(head), true), 1);
    row->addWidget(MakeButton(searchName, QStringLiteral("Search")), 0, Qt::AlignBottom);
    sequences->addLayout(row);
    auto* result = new QHBoxLayout;
    result->addWidget(field(fieldName, 1), 1);
    result->addWidget(MakeLabel(reportName, QString()));
    sequences->addLayout(result);
  };

  addPrimer("Label4", "Nucleotide sequence of degenerate primer (forward)", "Text2", "Label24",
            "Command10", conversion("Option1", "N->I"), conversion("Option2", "I->N"));
  addResult("Label11", "Nucleotide sequence of the lowest melting temperature (forward)",
            "Command6", "Text6", "Label8");
  addResult("Label12", "Nucleotide sequence of the highest melting temperature (forward)",
            "Command7", "Text7", "Label17");
  // Label23 has no click signal, so its help is shown through the press filter set up in
  // ConnectPopups.
  auto* seekingLabel = MakeLabel("Label23", QStringLiteral("Max seeking time (second)"));
  sequences->addLayout(
      MakeRow({seekingLabel, MakeNumberField("Text13", QStringLiteral("2")),
               MakeButton("Command5", QStringLiteral("Translate (forward->reverse)")),
               MakeButton("Command4", QStringLiteral("Translate(reverse->forward)"))},
              1));
  addPrimer("Label26", "Nucleotide sequence of degenerate primer (reverse)", "Text5", "Label25",
            "Command11", conversion("Option3", "N->I"), conversion("Option4", "I->N"));
  addResult("Label5", "Nucleotide sequence of the lowest melting temperature (reverse)", "Command8",
            "Text8", "Label18");
  addResult("Label27", "Nucleotide sequence of the highest melting temperature (reverse)",
            "Command9", "Text9", "Label19");
  auto* dimers =
      MakeRow({MakeButton("Command33", QStringLiteral("Search dimers")),
               Named(new QCheckBox(QStringLiteral("Search dimers automatically")), "Check2")},
              kNoStretch);
  dimers->addSpacing(12);
  dimers->addWidget(
      MakeLabel(
          "Label28",
          QStringLiteral("max. allowable complementation within a primer or in the primer set (%)"),
          true),
      1);
  // Text28 is the threshold field that shows help text Text29 on a press.
  dimers->addWidget(MakeNumberField("Text28", QStringLiteral("70")));
  sequences->addLayout(dimers);
  auto* notes = field("Text10", 3);
  QPalette notesPalette = notes->palette();
  // The notes field draws its text in red.
  notesPalette.setColor(QPalette::Text, Qt::red);
  notes->setPalette(notesPalette);
  auto* notesRow = new QHBoxLayout;
  notesRow->addWidget(MakeLabel("Label15", QStringLiteral("Note:")), 0, Qt::AlignTop);
  notesRow->addWidget(notes, 1);
  notesRow->addWidget(MakeButton("Command20", QStringLiteral("clear")), 0, Qt::AlignBottom);
  sequences->addLayout(notesRow);
  sequences->addStretch(1);

  // Conditions column.
  auto* legend = MakeLabel("Label16", QStringLiteral("B: C/G/T   D: A/G/T   H: A/C/T\n"
                                                     "K: G/T     M: A/C     N: A/C/G/T\n"
                                                     "R: A/G     S: C/G     V: A/C/G\n"
                                                     "W: A/T     Y: C/T     I: deoxyinosine"));
  // A fixed font keeps the code legend's columns aligned across its four lines.
  QFont legendFont = FixedFont();
  legendFont.setBold(true);
  legend->setFont(legendFont);

  auto* conditionsGrid = new QGridLayout;
  // Each condition row is a caption label and a number field with a sample value, in one row of
  // the grid.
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
    conditionsGrid->addWidget(
        MakeLabel(condition.labelName, QString::fromLatin1(condition.caption)), conditionRow, 0);
    conditionsGrid->addWidget(
        MakeNumberField(condition.boxName, QString::fromLatin1(condition.sample)), conditionRow, 1);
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
  conditions->addWidget(
      MakeFrame("Frame1", QStringLiteral("Application"),
                {MakeOption("Option10", QStringLiteral("PCR (primer >> target DNA)"), true),
                 MakeOption("Option11", QStringLiteral("Hybridization (probe >= target DNA)"))},
                Qt::Vertical));
  conditions->addLayout(
      MakeRow({MakeLabel("Label7", QStringLiteral("expected length of product (bp)")),
               MakeNumberField("Text27", QStringLiteral("500"))},
              0));
  conditions->addWidget(
      MakeButton("Command1", QStringLiteral("possible annealing temperature Ta =          C")));
  conditions->addWidget(MakeLabel("Label13",
                                  QStringLiteral("Rychlik et al. (1990) with \"TATA\"(lowest Ta) "
                                                 "and cytosine (highest Ta) repeat insert."),
                                  true));
  auto* exclude =
      Named(new QCheckBox(QStringLiteral("Exclude erroneous parameters (predicting dH/dS <0)")),
            "Check1");
  // Check1 starts checked.
  exclude->setChecked(true);
  conditions->addWidget(exclude);
  conditions->addStretch(1);

  // Codon column: the legend of the amino acids lines up with the empty codon boxes.
  auto* codeNumber = MakeLabel("Label14", QStringLiteral("1"));
  codeNumber->setAlignment(Qt::AlignCenter);
  codeNumber->setFrameShape(QFrame::Panel);
  codeNumber->setFrameShadow(QFrame::Sunken);
  codeNumber->setMinimumWidth(32);
  auto* codons = new QGridLayout;
  codons->setVerticalSpacing(0);
  // Twenty rows. Every box shares the name "Text36" and is told apart by its "index" property.
  for (int i = 0; i < 20; ++i) {
    auto* name = MakeLabel("Label22", QString::fromLatin1(kAminoAcidNames[i]));
    codons->addWidget(name, i, 0);
    auto* box = Named(new QLineEdit, "Text36");
    box->setProperty("index", i);
    box->setAlignment(Qt::AlignCenter);
    box->setReadOnly(true);
    box->setFrame(false);
    // The box is one line of the label's font high, plus 2 px. With zero vertical spacing each box
    // stays level with its amino-acid name.
    box->setFixedHeight(name->fontMetrics().lineSpacing() + 2);
    box->setMinimumWidth(120);
    codons->addWidget(box, i, 1);
  }
  // The same list as the design window's, without its entries.
  auto* codeList = Named(new CodeList(false), "Combo2");

  auto* codonColumn = new QVBoxLayout;
  codonColumn->addLayout(
      MakeRow({MakeLabel("Label9", QStringLiteral("Codon usage table   No.")), codeNumber}, 1));
  codonColumn->addLayout(codons);
  codonColumn->addWidget(codeList);
  codonColumn->addWidget(MakeLabel(
      "Label6",
      QStringLiteral(
          "If you translate undefined letter, the letter is translated into gaps \"---\".  Gaps "
          "are also "
          "inserted at undecodable sequences. Stop codon is represented by an asterisk. For highly "
          "degenerated sequences coding more than two amino acids (shown as the number of possible "
          "amino "
          "acids + stop codon), please use sequence decoder."),
      true));
  codonColumn->addWidget(MakeButton("Command52", QStringLiteral("sequence decoder")));
  codonColumn->addStretch(1);

  // The three columns share the width 4:3:3.
  auto* columns = new QHBoxLayout(mockup_);
  columns->setContentsMargins(4, 2, 4, 2);  // fits a 1366x768 screen
  columns->setSpacing(18);
  columns->addLayout(sequences, 4);
  columns->addLayout(conditions, 3);
  columns->addLayout(codonColumn, 3);
}

void GuideWindow::ConnectPopups() {
  // The pop-up is made and its viewport registered before the part is looked up.
  for (const GuidePopup& entry : kGuidePopups) {
    QTextEdit* popup = MakePopup(entry.popup, entry.text, mockup_);
    // Double-clicks arrive at the viewport rather than at the text edit, so the viewport is what
    // the filter watches.
    popup->viewport()->installEventFilter(this);
    popupViewports_.insert(popup->viewport(), popup);

    auto* part = mockup_->findChild<QWidget*>(QString::fromLatin1(entry.part));
    // Q_ASSERT_X stops debug builds on a name not found in the picture; otherwise the entry's
    // pop-up stays hidden and unreachable.
    Q_ASSERT_X(part, "GuideWindow", entry.part);
    if (!part) continue;
    // CodeList is tested before QAbstractButton; the list's opened signal shows its pop-up.
    if (auto* list = qobject_cast<CodeList*>(part)) {
      connect(list, &CodeList::opened, this, [this, popup, list] { ShowPopup(popup, list); });
    } else if (auto* button = qobject_cast<QAbstractButton*>(part)) {
      connect(button, &QAbstractButton::clicked, this,
              [this, popup, button] { ShowPopup(popup, button); });
    } else {
      // Frames, the label and the threshold field have no click signal. A press on
      // an option inside a frame goes to the option, so only the frame itself counts.
      part->installEventFilter(this);
      pressParts_.insert(part, popup);
    }
  }
}

bool GuideWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    // A press on a registered part shows its pop-up. The event is not consumed, so the part still
    // handles the press.
    if (QTextEdit* popup = pressParts_.value(watched))
      ShowPopup(popup, static_cast<QWidget*>(watched));
  } else if (event->type() == QEvent::MouseButtonDblClick) {
    if (QTextEdit* popup = popupViewports_.value(watched)) {
      popup->hide();
      // Returning true consumes the double-click, so the read-only text does not also act on it.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

namespace {

// How far apart two rectangles are: 0 when they touch or overlap.
int Distance(const QRect& a, const QRect& b) {
  // Gaps along each axis, summed. Example: with a spanning x 0..9 and b spanning x 15..20, dx =
  // max(0, 0 - 20, 15 - 9) = 6.
  const int dx = qMax(0, qMax(a.left() - b.right(), b.left() - a.right()));
  const int dy = qMax(0, qMax(a.top() - b.bottom(), b.top() - a.bottom()));
  return dx + dy;
}

}  // namespace

// What a pop-up may not cover: the other parts a user clicks (buttons,
// options, frames, lists, fields with a help text) and the legends a user
// reads beside them.
QList<QRect> GuideWindow::Obstacles(QWidget* part) const {
  QList<QRect> obstacles;
  for (QWidget* w : mockup_->findChildren<QWidget*>()) {
    // Parts that take a press through the filter count as clickable, whatever their widget type.
    const bool clickable = qobject_cast<QAbstractButton*>(w) || qobject_cast<QGroupBox*>(w) ||
                           qobject_cast<QComboBox*>(w) || pressParts_.contains(w);
    const bool legend =
        w->objectName() == QLatin1String("Label16") || w->objectName() == QLatin1String("Label22");
    if (!(clickable || legend) || w->isHidden()) continue;
    // The part, its children and its ancestors are left out. Otherwise a part would block itself,
    // and an option inside a frame would find every place beside it covered by its own frame.
    if (w == part || part->isAncestorOf(w) || w->isAncestorOf(part)) continue;
    // In mockup_ coordinates, like partRect and the candidates.
    obstacles.append(QRect(w->mapTo(mockup_, QPoint(0, 0)), w->size()));
  }
  return obstacles;
}

// Places the pop-up beside its part where it covers nothing of the picture's
// obstacles: the nearest such place, preferring one level with the part.
// Where there is none, to the right when it fits in the picture, else to the
// left, else below. A visible pop-up stays where it is.
void GuideWindow::ShowPopup(QTextEdit* popup, QWidget* part) {
  if (popup->isVisible()) return;
  const QRect partRect(part->mapTo(mockup_, QPoint(0, 0)), part->size());
  const QSize size = popup->size();
  const QRect area = mockup_->rect();
  const QList<QRect> obstacles = Obstacles(part);
  // The part grown by kPopupGap on each side; a candidate touching it is skipped, so a gap always
  // remains.
  const QRect keepClear = partRect.adjusted(-kPopupGap, -kPopupGap, kPopupGap, kPopupGap);
  QPoint place;
  int best = -1;
  constexpr int kStep = 4;
  // Candidate top-left corners at 4 px steps over the whole picture, each keeping the pop-up fully
  // inside it.
  for (int y = area.top(); y + size.height() <= area.bottom(); y += kStep) {
    for (int x = area.left(); x + size.width() <= area.right(); x += kStep) {
      const QRect candidate(QPoint(x, y), size);
      if (candidate.intersects(keepClear)) continue;
      // Ten per pixel of distance, plus the smaller of the vertical and horizontal offsets of the
      // top-left corners. Example: a place 8 px right of the part and level with it scores 80; the
      // same place 20 px lower scores 100.
      const int score = 10 * Distance(candidate, partRect) +
                        qMin(qAbs(y - partRect.top()), qAbs(x - partRect.left()));
      // A candidate that cannot beat the best score so far skips the obstacle test. On a tie the
      // earlier candidate, higher up and then further left, stays.
      if (best >= 0 && score >= best) continue;
      bool free = true;
      for (const QRect& obstacle : obstacles) {
        if (candidate.intersects(obstacle)) {
          free = false;
          break;
        }
      }
      if (free) {
        best = score;
        place = candidate.topLeft();
      }
    }
  }
  // No free place: right of the part when that fits in the picture, else left of it, else below
  // it.
  if (best < 0) {
    if (partRect.right() + kPopupGap + size.width() <= area.right()) {
      place = QPoint(partRect.right() + kPopupGap, partRect.top());
    } else if (partRect.left() - kPopupGap - size.width() >= area.left()) {
      place = QPoint(partRect.left() - kPopupGap - size.width(), partRect.top());
    } else {
      // Below the part, x is clamped into the picture. The qMax keeps the upper bound at least the
      // lower one when the pop-up is wider than the picture, as qBound needs.
      place = QPoint(
          qBound(area.left(), partRect.left(), qMax(area.left(), area.right() - size.width())),
          partRect.bottom() + kPopupGap);
    }
    // The fallback position is clamped vertically in the same way.
    place.setY(qBound(area.top(), place.y(), qMax(area.top(), area.bottom() - size.height())));
  }
  popup->move(place);
  // A pop-up shown again starts at its first line.
  popup->verticalScrollBar()->setValue(0);
  popup->show();
  // Raised above the picture's parts, which are its siblings under mockup_.
  popup->raise();
}

}  // namespace quillabet::ui
