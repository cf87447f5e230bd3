#include "window/marks/textmarks.h"

#include <QAbstractTextDocumentLayout>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QString>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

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

// How one period of the wave looks: its colour, amplitude, pixel ratio and its middle `above`
// device pixels and `phase` of one more from the top of its tile.
struct WaveLook {
    QRgb colour;
    qreal amplitude;
    qreal ratio;
    int above;
    qreal phase;

    friend bool operator==(const WaveLook &, const WaveLook &) = default;
};

// One period of the wave, drawn once for each look and then tiled: a path stroked with
// antialiasing for every word at every paint costs a fifth of a key's instructions in a slot
// with a misspelled word in view. Found without a key of text, which would be built at every
// word.
QPixmap waveTile(const WaveLook &look)
{
    static std::vector<std::pair<WaveLook, QPixmapCache::Key>> drawn;
    QPixmap tile;
    const auto known = std::find_if(drawn.begin(), drawn.end(), [&look](const auto &d) { return d.first == look; });
    if (known != drawn.end()) {
        if (QPixmapCache::find(known->second, &tile))
            return tile;
        drawn.erase(known);
    }
    // A whole number of device pixels a period, so that the tiles join without a seam.
    const int period = std::max(2, qRound(std::max<qreal>(4, look.amplitude * 4) * look.ratio));
    tile = QPixmap(period, 2 * look.above + 1);
    tile.fill(Qt::transparent);
    {
        QPainter painter(&tile);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal middle = look.above + look.phase;
        const qreal width = period;
        const qreal height = 2 * look.amplitude * look.ratio;
        // Crests and troughs on pixel centres, not between two pixels that would each get
        // half of them; and the periods either side too, so that the stroke that crosses an
        // edge of the tile is drawn on both sides of it.
        const qreal start = 0.5 - width;
        QPainterPath wave(QPointF(start, middle));
        for (qreal x = start; x < 2 * width - width / 4; x += width) {
            wave.quadTo(x + width / 4, middle - height, x + width / 2, middle);
            wave.quadTo(x + 3 * width / 4, middle + height, x + width, middle);
        }
        painter.setPen(QPen(QColor::fromRgba(look.colour), look.ratio));
        painter.drawPath(wave);
    }
    tile.setDevicePixelRatio(look.ratio);
    // Two colours, a few line heights, screens and phases: few enough to look through.
    if (drawn.size() >= 64)
        drawn.clear();
    drawn.emplace_back(look, QPixmapCache::insert(tile));
    return tile;
}

void drawWave(QPainter &painter, qreal left, qreal right, qreal y, qreal amplitude, const QColor &colour)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1;
    const qreal device = y * ratio;
    const qreal row = std::floor(device);
    const int above = qCeil((amplitude + 1) * ratio) + 1;
    // In quarters of a pixel: finer is not seen, and each is a tile of its own.
    const qreal phase = std::round((device - row) * 4) / 4;
    const QPixmap tile = waveTile({colour.rgba(), amplitude, ratio, above, phase});
    painter.drawTiledPixmap(QRectF(left, (row - above) / ratio, right - left, tile.height() / ratio), tile);
}

// The area of each glyph run of the marked runs, the line's height: every background of the
// line goes before every underline.
void drawLine(QPainter &painter, const QTextLine &line, QPointF origin, const std::vector<Run> &runs,
              const Style &style, std::vector<QRectF> &areas)
{
    const Bands bands = bandsOf(line, origin);
    areas.clear();
    for (const Run &run : runs) {
        if (style.words) {
            const qreal from = line.cursorToX(run.from);
            const qreal to = line.cursorToX(run.to);
            areas.emplace_back(origin.x() + std::min(from, to), bands.top, std::abs(to - from), line.height());
            continue;
        }
        for (const QGlyphRun &glyphs : line.glyphRuns(run.from, run.to - run.from)) {
            const QRectF bounds = glyphs.boundingRect();
            areas.emplace_back(origin.x() + bounds.x(), bands.top, bounds.width(), line.height());
        }
    }
    if (style.background.alpha() != 0) {
        for (const QRectF &area : areas)
            painter.fillRect(area, style.background);
    }
    const qreal amplitude = std::clamp<qreal>(line.descent() / 4, 0.75, 1.5);
    painter.setPen(QPen(style.underline, 1, Qt::DotLine, Qt::FlatCap));
    for (const QRectF &area : areas) {
        if (style.line == Style::Underline::Wave)
            drawWave(painter, area.left(), area.right(), bands.underline, amplitude, style.underline);
        else
            painter.drawLine(QPointF(area.left(), bands.underline), QPointF(area.right(), bands.underline));
    }
}

// The runs that a finder marks on one line of a block.
using LineFinder = std::function<void(const QTextBlock &block, const QTextLine &line, std::vector<Run> &runs)>;

void paintLines(QPainter &painter, const View &view, const LineFinder &find, const Style &style,
                const BlockFilter &holds)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    std::vector<Run> runs;
    std::vector<Run> pieces;
    std::vector<QRectF> areas;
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
            find(block, line, runs);
            pieces.clear();
            for (const Run &run : runs)
                appendUnselected(run, selectionFrom, selectionTo, pieces);
            if (!pieces.empty())
                drawLine(painter, line, origin, pieces, style, areas);
        }
    }
    painter.restore();
}

} // namespace

void paint(QPainter &painter, const View &view, const Finder &find, const Style &style, const BlockFilter &holds)
{
    // Each character read on its own is a lookup in the document: a paragraph that is not
    // long is read whole, in one copy, at its first line in view.
    int readBlock = -1;
    QString blockText;
    const auto lines = [&](const QTextBlock &block, const QTextLine &line, std::vector<Run> &runs) {
        if (block.blockNumber() != readBlock) {
            readBlock = block.blockNumber();
            blockText = block.length() <= WholeBlockRead ? block.text() : QString();
        }
        if (blockText.isNull())
            find(lineText(block, line), line.textStart(), runs);
        else
            find(QStringView(blockText).mid(line.textStart(), line.textLength()), line.textStart(), runs);
    };
    paintLines(painter, view, lines, style, holds);
}

void paint(QPainter &painter, const View &view, const RangeFinder &find, const Style &style, const BlockFilter &holds)
{
    const auto lines = [&find](const QTextBlock &, const QTextLine &line, std::vector<Run> &runs) {
        find(line.textStart(), line.textLength(), runs);
    };
    paintLines(painter, view, lines, style, holds);
}

Bands bandsOf(const QTextLine &line, QPointF origin)
{
    Bands bands{};
    bands.top = origin.y() + line.y();
    bands.baseline = bands.top + line.ascent();
    bands.bottom = bands.top + line.height();
    bands.bar = 2;
    // Clear of the bar where the descent leaves room, on the baseline where it is tight.
    const qreal room = bands.bottom - bands.bar - bands.baseline;
    bands.underline = bands.baseline + std::clamp<qreal>(line.descent() * 0.35, 0.5, std::max<qreal>(0.5, room - 0.5));
    return bands;
}

qreal luminance(const QColor &colour)
{
    const auto linear = [](qreal c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

qreal contrast(const QColor &a, const QColor &b)
{
    const qreal la = luminance(a);
    const qreal lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace textmarks
