#include "ui/report_pages.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextObjectInterface>

#include <utility>

namespace quillabet::ui {
namespace {

constexpr int kChartObject = QTextFormat::UserObject + 1;
constexpr int kChartAspect = QTextFormat::UserProperty + 1;  // height / width

// The chart as an object of the text: the layout places it, the painter of
// the page draws it, so it reaches the PDF as paths and text.
class ChartObject : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)

 public:
  explicit ChartObject(ChartPainter paint) : paint_(std::move(paint)) {}

  QSizeF intrinsicSize(QTextDocument* document, int, const QTextFormat& format) override {
    const QTextFrameFormat root = document->rootFrame()->frameFormat();
    // A pixel less than the text width, so that rounding never pushes it out.
    const qreal width = document->pageSize().width() - root.leftMargin() - root.rightMargin() - 1;
    return {width, width * format.doubleProperty(kChartAspect)};
  }

  void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                  const QTextFormat&) override {
    painter->save();
    paint_(painter, rect);
    painter->restore();
  }

 private:
  ChartPainter paint_;
};

// Puts the chart object where the HTML has the chart's image.
void PlaceChart(QTextDocument& document) {
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextImageFormat image = fragment.charFormat().toImageFormat();
      if (!image.isValid() || image.name() != kReportChartSource) continue;
      QTextCharFormat chart;
      chart.setObjectType(kChartObject);
      chart.setProperty(kChartAspect, image.width() > 0 && image.height() > 0
                                          ? image.height() / image.width()
                                          : 0.5);
      QTextCursor cursor(&document);
      cursor.setPosition(fragment.position());
      cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
      cursor.insertText(QString(QChar::ObjectReplacementCharacter), chart);
      return;
    }
  }
}

// A heading whose next line (a paragraph's, a table's first row, the chart)
// falls on the next page moves there with it.
void KeepHeadingsWithNext(QTextDocument& document) {
  QAbstractTextDocumentLayout* layout = document.documentLayout();
  const qreal pageHeight = document.pageSize().height();
  // The page of a block's first line: a line that does not fit is moved down
  // inside its block, whose rectangle starts where the block began. Its
  // middle, since a moved line starts on the page boundary, give or take a
  // rounding.
  const auto pageOf = [&](const QTextBlock& block) {
    const QTextLayout* lines = block.layout();
    qreal middle = layout->blockBoundingRect(block).top();
    if (lines->lineCount() > 0) {
      const QTextLine first = lines->lineAt(0);
      middle += first.y() + first.height() / 2;
    }
    return int(middle / pageHeight);
  };
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const QTextBlock next = block.next();
    if (block.blockFormat().headingLevel() == 0 || !next.isValid()) continue;
    if (pageOf(block) == pageOf(next)) continue;
    QTextBlockFormat breakBefore;
    breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(block).mergeBlockFormat(breakBefore);
    // Laid out again from the start: after a change the layout can leave
    // the blocks between the change and the next frame unlaid (no size,
    // not printed).
    document.markContentsDirty(0, document.characterCount());
  }
}

}  // namespace

void PrintReportPages(const QString& html, QPagedPaintDevice* device, const ChartPainter& chart) {
  QTextDocument document;
  // Laid out in the device's own units, so the pages are exactly its pages.
  document.documentLayout()->setPaintDevice(device);
  ChartObject chartObject(chart);
  document.documentLayout()->registerHandler(kChartObject, &chartObject);
  // Lines break at blanks only: a number or a word is never split, and a
  // column too narrow for it widens instead.
  QTextOption option = document.defaultTextOption();
  option.setWrapMode(QTextOption::WordWrap);
  document.setDefaultTextOption(option);
  document.setHtml(html);
  QTextFrameFormat root = document.rootFrame()->frameFormat();
  root.setMargin(0);  // the device's page margins are the margins
  document.rootFrame()->setFrameFormat(root);
  document.setPageSize(QSizeF(device->width(), device->height()));
  PlaceChart(document);
  document.markContentsDirty(0, document.characterCount());
  KeepHeadingsWithNext(document);
  document.print(device);
}

}  // namespace quillabet::ui

#include "report_pages.moc"
