#include "textmarks.h"

#include <QAbstractTextDocumentLayout>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace textmarks {
namespace {

// A paragraph up to this long is read in one piece, once a paint; a longer one line by line.
constexpr int WholeBlockRead = 8192;

// The characters of one line, read one at a time: a line on screen is short, and the whole
// of a long paragraph's text would be a copy of all of it.
QString lineText(const QTextBlock &block, const QTextLine &line)
{
    const QTextDocument *document = block.document();
    const int start = block.position() + line.textStart();
    QString text(line.textLength(), Qt::Uninitialized);
    for (int k = 0; k < line.textLength(); ++k)
        text[k] = document->characterAt(start + k);
    return text;
}

// The run less the selection, which may cut it in two.
void appendUnselected(const Run &run, int selectionFrom, int selectionTo, std::vector<Run> &pieces)
{
    if (selectionFrom >= selectionTo || run.to <= selectionFrom || run.from >= selectionTo) {
        pieces.push_back(run);
        return;
    }
    if (run.from < selectionFrom)
        pieces.push_back({run.from, selectionFrom});
    if (run.to > selectionTo)
        pieces.push_back({selectionTo, run.to});
}

void drawWave(QPainter &painter, qreal left, qreal right, qreal y, qreal amplitude, const QColor &colour)
{
    const qreal halfPeriod = std::max<qreal>(2, amplitude * 2);
    QPainterPath wave(QPointF(left, y));
    qreal x = left;
    for (int k = 0; x < right; ++k) {
        const qreal next = std::min(right, x + halfPeriod);
        wave.quadTo((x + next) / 2, y + (k % 2 == 0 ? -amplitude : amplitude) * 2, next, y);
        x = next;
    }
    painter.setPen(QPen(colour, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(wave);
}

void drawRun(QPainter &painter, const QTextLine &line, QPointF origin, const Run &run, const Style &style)
{
    const qreal top = origin.y() + line.y();
    const qreal baseline = top + line.ascent();
    // The wave sits in the descent, below the baseline and within the background.
    const qreal amplitude = std::clamp<qreal>(line.descent() / 4, 0.75, 1.5);
    const qreal waveY = std::min(baseline + line.descent() / 2, top + line.height() - amplitude - 0.5);
    for (const QGlyphRun &glyphs : line.glyphRuns(run.from, run.to - run.from)) {
        const QRectF bounds = glyphs.boundingRect();
        const QRectF area(origin.x() + bounds.x(), top, bounds.width(), line.height());
        painter.fillRect(area, style.background);
        painter.setPen(style.text);
        painter.drawGlyphRun(origin, glyphs);
        drawWave(painter, area.left(), area.right(), waveY, amplitude, style.underline);
    }
}

} // namespace

void paint(QPainter &painter, const View &view, const Finder &find, const Style &style, const BlockFilter &holds)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    std::vector<Run> runs;
    std::vector<Run> pieces;
    QPointF offset = view.offset;
    for (QTextBlock block = view.first; block.isValid() && offset.y() <= view.area.bottom(); block = block.next()) {
        if (!block.isVisible())
            continue;
        const QRectF bounds = block.document()->documentLayout()->blockBoundingRect(block);
        const QTextLayout *layout = block.layout();
        const QPointF origin = offset + layout->position();
        offset.ry() += bounds.height();
        if (offset.y() < view.area.top() || (holds && !holds(block)))
            continue;
        // Each character read on its own is a lookup in the document: a paragraph that is not
        // long is read whole, in one copy.
        const QString blockText = block.length() <= WholeBlockRead ? block.text() : QString();
        const int selectionFrom = view.selectionStart - block.position();
        const int selectionTo = view.selectionEnd - block.position();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const qreal top = origin.y() + line.y();
            if (top > view.area.bottom())
                break;
            if (top + line.height() < view.area.top() || line.textLength() == 0)
                continue;
            runs.clear();
            const QString own = blockText.isNull() ? lineText(block, line) : QString();
            find(blockText.isNull() ? QStringView(own) : QStringView(blockText).mid(line.textStart(), line.textLength()),
                 line.textStart(), runs);
            pieces.clear();
            for (const Run &run : runs)
                appendUnselected(run, selectionFrom, selectionTo, pieces);
            for (const Run &piece : pieces)
                drawRun(painter, line, origin, piece, style);
        }
    }
    painter.restore();
}

} // namespace textmarks
