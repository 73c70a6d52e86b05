/*
 * Builds the overview window: the fixed program text in a word-wrapped, mouse-selectable label
 * above a right-aligned close button that hides the window rather than closing it. The text is
 * held as a UTF-16 literal, and Text() turns it into a QString on each call. The constructor sizes
 * the window once, after the layout exists, so the whole wrapped text fits.
 */
#include "ui/overview_window.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/controls.h"
#include "ui/icon.h"

namespace quillabet::ui {
namespace {

// Only the title and close hints are set on a customised window, so no minimise or maximise
// buttons appear.
constexpr Qt::WindowFlags kNoMinMaxWindow =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// Adjacent literals join into one string. Only the explicit newlines break lines; every other
// break comes from word wrapping in the label. The escaped letter keeps the text independent of
// the source file's encoding.
const char16_t kOverviewText[] =
    u"Quillabet -Vindralux-\n"
    u"\n"
    u"This software helps to find and design degenerate oligoDNA probes and PCR primers by "
    u"analysing the melting "
    u"temperatures of every sequences contained in degenerate DNAs. Melting temperatures of "
    u"degenerate oligoDNAs "
    u"containing dexyinosines are calculated based on the nearest-neighbor thermodynamics "
    u"parameters by Watkins and "
    u"SantaLucia (2005). An original equation for the prediction of melting temperatures with "
    u"molar fraction "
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
    u"A unified view of polymer, dumbbell, and oligonucleotide DNA nearest-neighbor "
    u"thermodynamics\n"
    u"J. SantaLucia Jr.\n"
    u"Proceedings of National Academy of Sciences of USA, 1998, Vol. 95, pp. 1460-1465\n"
    u"Optimization of the annealing temperature for DNA amplification in vitro\n"
    u"W. Rychlik, W. J. Spencer and R. E. Rhoads\n"
    u"Nucleic Acids Research, 1990, Vol. 18, 6409-6412\n"
    u"Oligonucleotide melting temperatures under PCR conditions: Nearest-Neighber corrections for "
    u"Mg2+, "
    u"deoxynucleotide triphosphate, and dimethyl sulfoxide concentrations with comparison to "
    u"alternative\n"
    u"empirical formulas\n"
    u"N. von Ahsen, C. T. Wittwer and E. Sch\u00fctz\n"
    u"Clinical Chemistry, 2001, Vol. 47, 1956-1961\n"
    u"\n"
    u"(NOTE)\n"
    u"Please use this software at your own risk. Dimers and structural analyses are optional, "
    u"please use other "
    u"softwares for detailed structural information.";

}  // namespace

OverviewWindow::OverviewWindow(QWidget* parent) : QWidget(parent, kNoMinMaxWindow) {
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(QStringLiteral("Overview of this software"));
  setWindowIcon(ProgramIcon());
  setBackgroundRole(QPalette::Window);
  setAutoFillBackground(true);

  auto* text = MakeLabel("Label1", Text(), true);
  // Plain text, so no character of the text is taken as rich-text markup.
  text->setTextFormat(Qt::PlainText);
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The minimum width also sets the width the window is sized for below, and so how many lines the
  // text wraps to.
  text->setMinimumWidth(560);

  auto* close = MakeButton("Command3", QStringLiteral("close"));
  connect(close, &QPushButton::clicked, this, &QWidget::hide);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 12);
  layout->addWidget(text, 1);
  layout->addLayout(MakeRow({close}, kNoStretch), 0);
  // Item 1 is the button row, because the label was added first; right-aligning the row keeps the
  // button at the right edge. Adding to the layout in another order would change this index.
  layout->itemAt(1)->layout()->setAlignment(Qt::AlignRight);

  // The wrapped text needs the height for its width, which the plain size hint misses.
  const int width = sizeHint().width();
  resize(width, heightForWidth(width));
}

// fromUtf16 reads the array up to its terminating zero.
QString OverviewWindow::Text() { return QString::fromUtf16(kOverviewText); }

}  // namespace quillabet::ui
