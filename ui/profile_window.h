// The Tm profile window: histograms of the members' Tm of the forward and
// reverse primers, their exact ends, and the share of each mixture that has
// a Tm at or above a chosen annealing temperature.
#pragma once

#include <QThreadPool>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

#include "core/search/profile.h"
#include "core/thermo/thermo.h"

class QChart;
class QChartView;
class QComboBox;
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
  ~ProfileWindow() override;

  // Recomputes off the UI thread when anything changed; a result that no
  // longer matches the latest inputs is dropped.
  void setInputs(const ProfileInputs& inputs);

  // Whether the plot shows the latest inputs.
  bool isCurrent() const;
  QChart* chart() const { return chart_; }
  // PNG, or SVG when the name ends in ".svg".
  bool saveImage(const QString& path);
  // CSV: bin start, bin end, forward fraction, reverse fraction.
  bool saveData(const QString& path) const;

  // Primers longer than this are not profiled (the sample's cost grows with
  // the length).
  static constexpr int kLongestProfiled = 200;

 signals:
  void profilesShown();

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
  void startIfIdle();
  void finished(const Request& request, const Side& forward, const Side& reverse);
  double binWidth() const;
  std::array<std::optional<TmHistogram>, 2> histograms() const;
  std::optional<double> annealTemperature() const;
  void followDefaultAnneal();
  void redraw();

  QChartView* view_;
  QChart* chart_;
  QComboBox* set_;
  QLineEdit* anneal_;
  QLineEdit* width_;
  QLabel* sentence_;
  QLabel* note_;

  ProfileInputs inputs_;
  bool busy_ = false;
  bool annealEdited_ = false;
  std::optional<Request> shown_;
  Side forward_;
  Side reverse_;
  QThreadPool pool_;
};

}  // namespace quillabet::ui
