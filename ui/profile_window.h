// The Tm profile window: histograms of the members' Tm of the forward and
// reverse primers, their exact ends, and the share of each mixture that has
// a Tm at or above a chosen annealing temperature.
#pragma once

#include <QWidget>

#include <array>
#include <memory>
#include <optional>

#include "core/design/design.h"
#include "core/search/profile.h"
#include "core/thermo/thermo.h"
#include "ui/background_job.h"

class QChart;
class QPainter;
class QRectF;
class QSizeF;
class QChartView;
class QComboBox;
class QIODevice;
class QLabel;
class QLineEdit;

namespace quillabet::ui {

// What the profiles are computed from, as the design window holds it.
struct ProfileInputs {
  QString forward;
  QString reverse;
  ReactionConditions conditions;
  std::optional<double> taLowest;  // the lower end of the computed Ta range
  friend bool operator==(const ProfileInputs&, const ProfileInputs&) = default;
};

class ProfileWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ProfileWindow(QWidget* parent = nullptr);

  // Recomputes off the UI thread when anything changed; a result that no
  // longer matches the latest inputs is dropped.
  void setInputs(const ProfileInputs& inputs);

  // The window's own inputs (anneal-at as typed, empty while it follows the
  // design; bin width; inosine set), for design files.
  ProfileSettings settings() const;
  void setSettings(const ProfileSettings& settings);
  // Draws the chart as laid out at `size` into `target` of the painter, as
  // vectors, whether or not the window is shown; the window keeps its own
  // layout.
  void paintChart(QPainter* painter, const QRectF& target, const QSizeF& size);
  // The sentence under the chart.
  QString sentence() const;

  // Whether the plot shows the latest inputs.
  bool isCurrent() const;
  QChart* chart() const { return chart_; }
  // PNG, or SVG when the name ends in ".svg". A failed write (a full disk, a
  // folder that cannot be written) says so in a message box and returns false.
  bool saveImage(const QString& path);
  // CSV: bin start, bin end, forward fraction, reverse fraction; failures as
  // for saveImage.
  bool saveData(const QString& path);

  // Primers longer than this are not profiled (the sample's cost grows with
  // the length).
  static constexpr int kLongestProfiled = 200;

 signals:
  void profilesShown();
  // The user changed one of the window's own inputs.
  void settingsEdited();

 private:
  struct Side {
    QString text;
    ReactionConditions conditions;
    InosineSet set = InosineSet::Low;
    std::shared_ptr<const TmProfile> profile;  // null: nothing to profile, or noTm
    bool noTm = false;                         // some member has no Tm
  };
  struct Request {
    ProfileInputs inputs;
    InosineSet set;
    friend bool operator==(const Request&, const Request&) = default;
  };

  // The profile of one primer; the previous one when nothing it depends on changed.
  static Side ProfileOf(const QString& text, const Request& request, const Side& previous);
  Request currentRequest() const;
  void start();
  void finished(const Request& request, const Side& forward, const Side& reverse);
  double binWidth() const { return widthKept_; }
  std::array<std::optional<TmHistogram>, 2> histograms() const;
  std::optional<double> annealTemperature() const { return annealKept_; }
  void followDefaultAnneal();
  // Reads a typed temperature or bin width; one outside its range marks the
  // field and leaves the value kept as it was.
  void readAnneal();
  void readWidth();
  void showFieldProblems();
  // Shows why a save failed, without blocking; returns false.
  bool saveFailed(const QString& what, const QString& path, const QString& reason);
  bool writeData(QIODevice& file) const;
  void redraw();

  QChartView* view_;
  QChart* chart_;
  QComboBox* set_;
  QLineEdit* anneal_;
  QLineEdit* width_;
  QLabel* sentence_;
  QLabel* note_;
  QLabel* fieldProblems_;

  ProfileInputs inputs_;
  bool annealEdited_ = false;
  // The values shown: the last valid ones typed (or the defaults).
  std::optional<double> annealKept_;
  double widthKept_;
  std::optional<Request> shown_;
  Side forward_;
  Side reverse_;
  BackgroundJob job_;  // last: stopped before anything its result shows in goes
};

}  // namespace quillabet::ui
