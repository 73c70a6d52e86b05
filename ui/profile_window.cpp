/*
 * Charts, for a forward and a reverse primer, the spread of their members' Tm: a filled step
 * histogram for each, dashed lines at the lowest and highest Tm, and a solid line at the annealing
 * temperature, with a sentence on the share of members at or above it. start() computes both sides
 * as a BackgroundJob, and ProfileOf reuses a side whose text, conditions and inosine set have not
 * changed; finished keeps the sides and the request they answer in shown_, then redraws. The
 * anneal and bin-width fields are read as they are typed and only redraw: invalid text is tinted
 * while annealKept_ and widthKept_ hold the last usable value, and an empty anneal field follows a
 * default Tm. Only the inosine set and setInputs start a new computation; the chart can be saved
 * as an image or as CSV bins.
 */
#include "ui/profile_window.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTextStream>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

#include "core/sequence/sequence.h"
#include "ui/controls.h"
#include "ui/fields.h"
#include "ui/file_writing.h"

namespace quillabet::ui {
namespace {

const QColor kForwardColour(31, 119, 180);
const QColor kReverseColour(230, 110, 20);
constexpr double kDefaultBinWidth = 0.5;

// One decimal place, as the field and the sentence show temperatures.
QString OneDecimal(double v) { return QString::number(v, 'f', 1); }

// A number typed whole: no trailing text, no infinity.
std::optional<double> ReadWhole(const QString& text) {
  bool ok = false;
  // The C locale makes "." the decimal point whatever the system locale is; trailing text such as
  // "55 C" fails the read, and infinity and NaN are turned away after it.
  const double v = QLocale::c().toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

// A field whose text is not used: tinted, with the reason as its tip.
void MarkField(QLineEdit* field, const QString& problem) {
  // An empty problem clears the mark: the palette starts again from the parent's, so the normal
  // base colour comes back.
  const bool invalid = !problem.isEmpty();
  field->setProperty("invalid", invalid);
  field->setToolTip(problem);
  QPalette palette = field->parentWidget() ? field->parentWidget()->palette() : QPalette();
  if (invalid) palette.setColor(QPalette::Base, QColor(255, 205, 205));
  field->setPalette(palette);
}

// A vertical line from 0 to top at x.
QLineSeries* Marker(const QString& name, double x, double top, const QColor& colour,
                    Qt::PenStyle style) {
  auto* line = new QLineSeries;
  line->setObjectName(name);
  line->setName(name);
  line->append(x, 0);
  line->append(x, top);
  QPen pen(colour);
  pen.setWidthF(1.5);
  pen.setStyle(style);
  line->setPen(pen);
  return line;
}

// The histogram drawn as steps over its bins, filled below.
QAreaSeries* Steps(const QString& name, const TmHistogram& h, const QColor& colour) {
  auto* upper = new QLineSeries;
  upper->setObjectName(name + QStringLiteral("Steps"));
  for (std::size_t k = 0; k < h.fractions.size(); ++k) {
    const double start = h.start + static_cast<double>(k) * h.width;
    upper->append(start, 0);
    upper->append(start, h.fractions[k]);
    upper->append(start + h.width, h.fractions[k]);
    upper->append(start + h.width, 0);
  }
  auto* area = new QAreaSeries(upper);
  // Parented to the area, the upper line is freed when the area is.
  upper->setParent(area);
  area->setObjectName(name);
  area->setName(name);
  QColor fill = colour;
  fill.setAlpha(110);
  area->setBrush(fill);
  area->setPen(QPen(colour, 1.2));
  return area;
}

}  // namespace

// widthKept_ starts at the same default as the bin-width field's text, so the first redraw uses
// the width the field shows.
ProfileWindow::ProfileWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), widthKept_(kDefaultBinWidth) {
  setObjectName(QStringLiteral("TmProfile"));
  setWindowTitle(QStringLiteral("Tm profile"));
  setAttribute(Qt::WA_DeleteOnClose);

  chart_ = new QChart;
  chart_->setTitle(QStringLiteral("Tm of the primers' members"));
  chart_->legend()->setAlignment(Qt::AlignBottom);
  view_ = new QChartView(chart_);
  view_->setObjectName(QStringLiteral("chart"));
  view_->setRenderHint(QPainter::Antialiasing);
  view_->setMinimumSize(560, 320);

  set_ = new QComboBox;
  set_->setObjectName(QStringLiteral("inosineSet"));
  set_->addItems({QStringLiteral("Low"), QStringLiteral("High")});
  anneal_ = new QLineEdit;
  anneal_->setObjectName(QStringLiteral("annealAt"));
  anneal_->setMaximumWidth(80);
  anneal_->setAlignment(Qt::AlignRight);
  width_ = new QLineEdit(QString::number(kDefaultBinWidth));
  width_->setObjectName(QStringLiteral("binWidth"));
  width_->setMaximumWidth(60);
  width_->setAlignment(Qt::AlignRight);
  auto* saveImageButton = new QPushButton(QStringLiteral("Save image…"));
  saveImageButton->setObjectName(QStringLiteral("saveImage"));
  auto* saveDataButton = new QPushButton(QStringLiteral("Save data…"));
  saveDataButton->setObjectName(QStringLiteral("saveData"));

  auto* controls = new QHBoxLayout;
  controls->addWidget(new QLabel(QStringLiteral("Anneal at")));
  controls->addWidget(anneal_);
  controls->addWidget(new QLabel(QStringLiteral("°C")));
  controls->addSpacing(16);
  controls->addWidget(new QLabel(QStringLiteral("Bin width")));
  controls->addWidget(width_);
  controls->addWidget(new QLabel(QStringLiteral("°C")));
  controls->addSpacing(16);
  controls->addWidget(new QLabel(QStringLiteral("Inosine parameters")));
  controls->addWidget(set_);
  controls->addStretch(1);
  controls->addWidget(saveImageButton);
  controls->addWidget(saveDataButton);

  sentence_ = new QLabel;
  sentence_->setObjectName(QStringLiteral("sentence"));
  sentence_->setWordWrap(true);
  sentence_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  note_ = new QLabel;
  note_->setObjectName(QStringLiteral("note"));
  note_->setWordWrap(true);
  note_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  fieldProblems_ = new QLabel;
  fieldProblems_->setObjectName(QStringLiteral("fieldProblems"));
  fieldProblems_->setWordWrap(true);
  fieldProblems_->setStyleSheet(QStringLiteral("color: #b00000"));
  fieldProblems_->hide();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(view_, 1);
  layout->addLayout(controls);
  layout->addWidget(fieldProblems_);
  layout->addWidget(sentence_);
  layout->addWidget(note_);
  resize(820, 560);

  // A typed temperature redraws at once with the profiles already computed; nothing is recomputed.
  connect(anneal_, &QLineEdit::textEdited, this, [this] {
    readAnneal();
    redraw();
    emit settingsEdited();
  });
  connect(anneal_, &QLineEdit::editingFinished, this, [this] {
    // Leaving an emptied field fills in the followed value again.
    if (!annealEdited_) followDefaultAnneal();
  });
  connect(width_, &QLineEdit::textEdited, this, [this] {
    readWidth();
    redraw();
    emit settingsEdited();
  });
  // activated comes only from the user, so settingsEdited reports the user's choices;
  // currentIndexChanged, which setSettings also triggers, recomputes the profiles for the new set.
  connect(set_, &QComboBox::activated, this, [this] { emit settingsEdited(); });
  connect(set_, &QComboBox::currentIndexChanged, this, [this] { start(); });
  connect(saveImageButton, &QPushButton::clicked, this, [this] {
    const QString path =
        AskImagePath(this, QStringLiteral("Save image"), QStringLiteral("tm-profile.png"));
    if (!path.isEmpty()) saveImage(path);
  });
  connect(saveDataButton, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save data"),
                                                      QStringLiteral("tm-profile.csv"),
                                                      QStringLiteral("CSV (*.csv)"));
    if (!path.isEmpty()) saveData(WithSuffix(path, QStringLiteral("csv")));
  });
  redraw();
}

void ProfileWindow::setInputs(const ProfileInputs& inputs) {
  // The first inputs always start a run, since shown_ is empty until one finishes; after that,
  // only new inputs do.
  if (inputs == inputs_ && shown_) return;
  inputs_ = inputs;
  start();
}

ProfileWindow::Request ProfileWindow::currentRequest() const {
  // Entry 1 of the set combo box is "High"; every other index reads as Low.
  return Request{inputs_, set_->currentIndex() == 1 ? InosineSet::High : InosineSet::Low};
}

ProfileSettings ProfileWindow::settings() const {
  ProfileSettings s;
  // A followed temperature is saved as empty, so settings put back with setSettings keep following
  // the default.
  s.annealAt = annealEdited_ ? anneal_->text().toStdString() : std::string();
  s.binWidth = width_->text().toStdString();
  s.set = set_->currentIndex() == 1 ? InosineSet::High : InosineSet::Low;
  return s;
}

void ProfileWindow::setSettings(const ProfileSettings& s) {
  anneal_->setText(QString::fromStdString(s.annealAt));
  width_->setText(QString::fromStdString(s.binWidth));
  // A change of index here emits currentIndexChanged, which starts a new computation.
  set_->setCurrentIndex(s.set == InosineSet::High ? 1 : 0);
  // Read as if typed: an empty temperature follows the default, and a value
  // out of range is marked.
  readAnneal();
  readWidth();
  redraw();
}

// The chart is laid out at `size` for the render and then put back to its on-screen geometry;
// without activating the layout, the items would still stand where the view last placed them.
void ProfileWindow::paintChart(QPainter* painter, const QRectF& target, const QSizeF& size) {
  // The chart's own items, drawn by the painter: lines and text on a PDF
  // page, not a picture of the view.
  const QRectF kept = chart_->geometry();
  chart_->setGeometry(QRectF(QPointF(0, 0), size));
  if (QGraphicsLayout* layout = chart_->layout()) layout->activate();
  // The whole scene is stretched onto `target`, whatever its aspect ratio.
  chart_->scene()->render(painter, target, chart_->sceneBoundingRect(), Qt::IgnoreAspectRatio);
  chart_->setGeometry(kept);
}

QString ProfileWindow::sentence() const { return sentence_->text(); }

bool ProfileWindow::isCurrent() const {
  // Current only when no job is running and the request last shown answers the present inputs and
  // inosine set.
  return !job_.busy() && shown_ && *shown_ == currentRequest();
}

void ProfileWindow::start() {
  const Request request = currentRequest();
  const Side previousForward = forward_;
  const Side previousReverse = reverse_;
  // The sides are copied when the request is made, so the job compares against what was shown
  // then; a stop between the two sides skips the second.
  job_.request([this, request, previousForward,
                previousReverse](std::stop_token stop) -> BackgroundJob::Delivery {
    const Side forward = ProfileOf(request.inputs.forward, request, previousForward);
    if (stop.stop_requested()) return nullptr;
    const Side reverse = ProfileOf(request.inputs.reverse, request, previousReverse);
    return [this, request, forward, reverse] { finished(request, forward, reverse); };
  });
}

ProfileWindow::Side ProfileWindow::ProfileOf(const QString& text, const Request& request,
                                             const Side& previous) {
  const Side side{text, request.inputs.conditions, request.set, nullptr};
  // A side is reused only when it had a result, a profile or a no-Tm verdict, and its text,
  // conditions and set all match.
  if ((previous.profile || previous.noTm) && previous.text == side.text &&
      previous.conditions == side.conditions && previous.set == side.set) {
    return previous;
  }
  const std::string upper = ToUpper(ToCore(text));
  // Empty text, or text longer than kLongestProfiled, leaves a side with neither a profile nor
  // noTm; redraw notes only the too-long case.
  if (upper.empty() || upper.size() > static_cast<std::size_t>(kLongestProfiled)) return side;
  Side computed = side;
  if (auto profile = ProfileMemberTms(upper, side.set, side.conditions)) {
    computed.profile = std::make_shared<const TmProfile>(std::move(*profile));
  } else {
    computed.noTm = true;
  }
  return computed;
}

void ProfileWindow::finished(const Request& request, const Side& forward, const Side& reverse) {
  forward_ = forward;
  reverse_ = reverse;
  shown_ = request;
  // The default temperature hangs on the new lowest Tm, so it is set before the redraw.
  followDefaultAnneal();
  redraw();
  emit profilesShown();
}

void ProfileWindow::readAnneal() {
  // An emptied field follows the default again.
  annealEdited_ = !anneal_->text().trimmed().isEmpty();
  if (!annealEdited_) {
    followDefaultAnneal();
    return;
  }
  const std::optional<double> t = ReadWhole(anneal_->text());
  const bool valid = t && TemperatureInRange(*t);
  // Invalid text leaves annealKept_ at its last valid value, and the tip says whether a
  // temperature is still shown.
  if (valid) annealKept_ = t;
  MarkField(
      anneal_,
      valid ? QString()
            : QStringLiteral("Anneal at takes a temperature above %1 °C and up to %2 °C; %3.")
                  .arg(kAbsoluteZero)
                  .arg(kHighestTemperature)
                  .arg(annealKept_ ? QStringLiteral("showing %1 °C").arg(OneDecimal(*annealKept_))
                                   : QStringLiteral("no temperature shown")));
  showFieldProblems();
}

void ProfileWindow::readWidth() {
  const std::optional<double> w = ReadWhole(width_->text());
  const bool valid = w && BinWidthInRange(*w);
  // An invalid width keeps the last valid one for the chart, and the tip names the width in use.
  if (valid) widthKept_ = *w;
  MarkField(width_, valid ? QString()
                          : QStringLiteral("Bin width takes %1 to %2 °C; showing %3 °C bins.")
                                .arg(kNarrowestBinWidth)
                                .arg(kWidestBinWidth)
                                .arg(widthKept_));
  showFieldProblems();
}

// The field problems line gathers the tips of both fields, so one field's problem stays listed
// while the other is fixed.
void ProfileWindow::showFieldProblems() {
  QStringList problems;
  for (const QLineEdit* field : {anneal_, width_}) {
    if (!field->toolTip().isEmpty()) problems << field->toolTip();
  }
  fieldProblems_->setText(problems.join(QLatin1Char(' ')));
  fieldProblems_->setVisible(!problems.isEmpty());
}

void ProfileWindow::followDefaultAnneal() {
  if (annealEdited_) return;
  // A taLowest in the inputs wins; otherwise the lowest Tm of the profiled sides is used. With
  // forward at 52.34 and reverse at 55.1, the field shows 52.3 and 52.3 is drawn.
  std::optional<double> t = inputs_.taLowest;
  if (!t) {
    for (const Side* side : {&forward_, &reverse_}) {
      if (side->profile) t = t ? std::min(*t, side->profile->lowest) : side->profile->lowest;
    }
  }
  // The value drawn is the one the field shows.
  annealKept_ = t ? std::optional<double>(OneDecimal(*t).toDouble()) : std::nullopt;
  // A field the user has just emptied stays empty for the value they are
  // about to type; it shows the followed value again once they leave it.
  if (!anneal_->hasFocus() || !anneal_->text().isEmpty()) {
    anneal_->setText(t ? OneDecimal(*t) : QString());
  }
  // A followed temperature is always valid, so any earlier mark is cleared.
  MarkField(anneal_, QString());
  showFieldProblems();
}

std::array<std::optional<TmHistogram>, 2> ProfileWindow::histograms() const {
  // One width for both, so that their bins line up: the chosen one, or wider
  // where a Tm spread would need more bins than a histogram holds.
  double width = binWidth();
  std::array<std::optional<TmHistogram>, 2> h;
  // Histogram may widen a width it cannot cover, so both sides are made again at the widest width
  // until neither widens it. Chosen 0.5 with a forward spread that needs 1.0 gives a second pass
  // at 1.0 for both.
  for (;;) {
    double widest = width;
    for (int i = 0; i < 2; ++i) {
      const Side& side = i == 0 ? forward_ : reverse_;
      if (side.profile) {
        h[i] = side.profile->Histogram(width);
        widest = std::max(widest, h[i]->width);
      }
    }
    if (widest == width) return h;
    width = widest;
  }
}

void ProfileWindow::redraw() {
  chart_->removeAllSeries();
  for (QAbstractAxis* axis : chart_->axes()) {
    // Its grid and labels leave the scene only when the event loop next
    // runs: hidden now, they never show in a chart drawn before that (the
    // report's), where they stood as a small copy of the old grid.
    axis->hide();
    chart_->removeAxis(axis);
    delete axis;
  }
  const auto bins = histograms();
  const std::optional<double> anneal = annealTemperature();
  struct Shown {
    const char* name;
    const Side& side;
    const std::optional<TmHistogram>& bins;
    QColor colour;
  };
  const Shown shown[] = {{"forward", forward_, bins[0], kForwardColour},
                         {"reverse", reverse_, bins[1], kReverseColour}};

  // The x span covers both histograms and both sides' lowest and highest Tm; it stays infinite
  // when nothing is profiled.
  double top = 0, left = INFINITY, right = -INFINITY;
  for (const Shown& s : shown) {
    if (!s.side.profile) continue;
    const TmHistogram& h = *s.bins;
    for (double f : h.fractions) top = std::max(top, f);
    left = std::min({left, h.start, s.side.profile->lowest});
    right = std::max({right, h.start + h.width * static_cast<double>(h.fractions.size()),
                      s.side.profile->highest});
  }
  // The anneal line widens the span only when a histogram is drawn; on an empty chart it is not
  // shown.
  if (anneal && std::isfinite(left)) {
    left = std::min(left, *anneal);
    right = std::max(right, *anneal);
  }
  // 10% headroom above the tallest bin; an empty chart gets a height of 1.
  top = top > 0 ? top * 1.1 : 1;

  // Round tick values; the markers span the whole height.
  auto* x = new QValueAxis;
  x->setTitleText(QStringLiteral("Tm (°C)"));
  x->setLabelFormat(QStringLiteral("%g"));
  if (std::isfinite(left)) {
    // The margin is 5% of the span, but at least 1 °C: 50 to 70 °C gives 49 to 71 °C before nice
    // numbers round it.
    const double margin = std::max(1.0, (right - left) * 0.05);
    x->setRange(left - margin, right + margin);
  } else {
    x->setRange(0, 100);
  }
  x->applyNiceNumbers();
  auto* y = new QValueAxis;
  y->setTitleText(QStringLiteral("fraction of members per bin"));
  y->setRange(0, top);
  y->applyNiceNumbers();
  // top is taken after the rounding, so the marker lines reach the top of the plot.
  top = y->max();

  std::vector<QAbstractSeries*> series;
  for (const Shown& s : shown) {
    if (!s.side.profile) continue;
    const QString name = QString::fromLatin1(s.name);
    series.push_back(Steps(name, *s.bins, s.colour));
    series.push_back(Marker(name + QStringLiteral(" lowest"), s.side.profile->lowest, top, s.colour,
                            Qt::DashLine));
    series.push_back(Marker(name + QStringLiteral(" highest"), s.side.profile->highest, top,
                            s.colour, Qt::DashLine));
  }
  if (anneal && std::isfinite(left)) {
    series.push_back(Marker(QStringLiteral("anneal at"), *anneal, top, Qt::black, Qt::SolidLine));
  }
  chart_->addAxis(x, Qt::AlignBottom);
  chart_->addAxis(y, Qt::AlignLeft);
  for (QAbstractSeries* s : series) {
    chart_->addSeries(s);
    s->attachAxis(x);
    s->attachAxis(y);
    // Only the histograms and the annealing temperature in the legend.
    if (qobject_cast<QLineSeries*>(s) && s->objectName() != QStringLiteral("anneal at")) {
      for (QLegendMarker* m : chart_->legend()->markers(s)) m->setVisible(false);
    }
  }

  // The sentence and the note.
  QStringList shares, notes;
  QString noTm;
  for (const Shown& s : shown) {
    const QString name = QString::fromLatin1(s.name);
    // A side with no Tm adds its reason to the note and keeps it for the sentence.
    if (s.side.noTm) {
      noTm = FromCore(NoTmReason(s.side.conditions));
      notes << QStringLiteral("%1: %2.").arg(name.left(1).toUpper() + name.mid(1), noTm);
      continue;
    }
    if (!s.side.profile) {
      if (s.side.text.size() > kLongestProfiled) {
        notes << QStringLiteral("The %1 primer is longer than %2 letters: not profiled.")
                     .arg(name)
                     .arg(kLongestProfiled);
      }
      continue;
    }
    const TmProfile& p = *s.side.profile;
    // Shares are listed only when there is a temperature to anneal at.
    if (anneal) {
      shares << QStringLiteral("%1 % of %2 members")
                    .arg(OneDecimal(100 * p.FractionAtOrAbove(*anneal)), name);
    }
    QString note = QStringLiteral("%1: %2 member%3, Tm %4 to %5 °C, median %6 °C")
                       .arg(name.left(1).toUpper() + name.mid(1), FromCore(p.MembersText()),
                            p.members == 1 ? QString() : QStringLiteral("s"), OneDecimal(p.lowest),
                            OneDecimal(p.highest), OneDecimal(p.Percentile(50)));
    note += p.sampled ? QStringLiteral(
                            "; sampled: the histogram and the share are from %1 "
                            "members drawn at random, the lowest and highest Tm "
                            "are exact.")
                            .arg(p.Counted())
                      : QStringLiteral("; every member counted.");
    notes << note;
  }
  if (shares.isEmpty()) {
    // Drawn profiles with no temperature ask for one; otherwise a no-Tm reason is given if any,
    // and failing that a request for a primer.
    sentence_->setText(std::isfinite(left) ? QStringLiteral("Type a temperature to anneal at.")
                       : !noTm.isEmpty()   ? noTm
                                           : QStringLiteral("Type a forward or reverse primer."));
  } else {
    sentence_->setText(QStringLiteral("At %1 °C, %2 have a Tm at or above it.")
                           .arg(OneDecimal(*anneal), shares.join(QStringLiteral(" and "))));
  }
  note_->setText(notes.join(QLatin1Char('\n')));
}

// The box is opened without blocking and frees itself when closed; returning false lets callers
// write failure.isEmpty() || saveFailed(...).
bool ProfileWindow::saveFailed(const QString& what, const QString& path, const QString& reason) {
  auto* box = new QMessageBox(QMessageBox::Warning, what,
                              QStringLiteral("Could not save %1: %2.").arg(path, reason),
                              QMessageBox::Ok, this);
  box->setObjectName(QStringLiteral("saveFailed"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
  return false;
}

bool ProfileWindow::saveImage(const QString& path) {
  const QString failure = WriteWidgetImage(view_, path, QStringLiteral("Tm profile"));
  return failure.isEmpty() || saveFailed(QStringLiteral("Save image"), path, failure);
}

bool ProfileWindow::saveData(const QString& path) {
  const QString failure = WriteWholeFile(path, [this](QIODevice& file) { return writeData(file); });
  return failure.isEmpty() || saveFailed(QStringLiteral("Save data"), path, failure);
}

bool ProfileWindow::writeData(QIODevice& file) const {
  QTextStream out(&file);
  out << "bin start,bin end,forward fraction,reverse fraction\n";
  const auto bins = histograms();
  // Bins are counted on one grid of multiples of the width, the bin index being round(start /
  // width). With width 0.5, forward bins starting at 50 (index 100, 4 bins) and reverse at 51
  // (index 102, 3 bins) give rows 100 to 104, with 0 where a side has no bin. With no histograms,
  // only the header is written.
  double width = 0, first = INFINITY, last = -INFINITY;
  for (const auto& h : bins) {
    if (!h) continue;
    width = h->width;
    first = std::min(first, std::round(h->start / width));
    last =
        std::max(last, std::round(h->start / width) + static_cast<double>(h->fractions.size()) - 1);
  }
  for (double k = first; k <= last; ++k) {
    out << QString::number(k * width, 'g', 12) << ',' << QString::number((k + 1) * width, 'g', 12);
    for (const auto& h : bins) {
      double f = 0;
      if (h) {
        const double index = k - std::round(h->start / width);
        if (index >= 0 && index < static_cast<double>(h->fractions.size())) {
          f = h->fractions[static_cast<std::size_t>(index)];
        }
      }
      out << ',' << QString::number(f, 'f', 8);
    }
    out << '\n';
  }
  out.flush();
  // The status covers every write made through the stream, flushed just before.
  return out.status() == QTextStream::Ok;
}

}  // namespace quillabet::ui
