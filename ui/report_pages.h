// An HTML report laid out on the pages of a PDF: text stays text, the chart
// is drawn as vectors and a heading never ends a page.
#pragma once

#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPainter;
class QRectF;

namespace quillabet::ui {

// Draws a chart into a rectangle of a painter's device.
using ChartPainter = std::function<void(QPainter* painter, const QRectF& target)>;

// The image source that stands for the chart in a report's HTML.
inline const QString kReportChartSource = QStringLiteral("quillabet-chart");

// Prints the HTML on the device's pages: an <img> whose source is
// kReportChartSource is drawn by `chart` at the full text width, at the
// image's aspect ratio. Lines break only at blanks; a heading that would end
// a page starts the next.
void PrintReportPages(const QString& html, QPagedPaintDevice* device, const ChartPainter& chart);

}  // namespace quillabet::ui
