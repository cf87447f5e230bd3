#include "window/marks/partmarks.h"

#include "window/text/slotcounts.h"
#include "window/text/slottext.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetrics>
#include <QMetaObject>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QString>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// The blocks that a view shows, each with the top left of its layout in the viewport.
template <typename Visit>
void forVisibleBlocks(const textmarks::View &view, Visit visit)
{
    QPointF offset = view.offset;
    for (QTextBlock block = view.first; block.isValid() && offset.y() <= view.area.bottom(); block = block.next()) {
        if (!block.isVisible())
            continue;
        const QRectF bounds = block.document()->documentLayout()->blockBoundingRect(block);
        const QPointF origin = offset + block.layout()->position();
        offset.ry() += bounds.height();
        if (offset.y() >= view.area.top())
            visit(block, origin);
    }
}

// A long paragraph has thousands of lines and a mark on many of them, and a caret blink
// paints it again: its lines are looked up by halves, never walked.

// The first line of the layout whose bottom is below y, or the line count.
int firstLineBelow(const QTextLayout *layout, qreal y)
{
    int low = 0;
    int high = layout->lineCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const QTextLine line = layout->lineAt(middle);
        if (line.y() + line.height() < y)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// The line that holds a position of the block, as QTextLayout::lineForTextPosition finds it.
QTextLine lineHolding(const QTextBlock &block, int position)
{
    const QTextLayout *layout = block.layout();
    if (layout->lineCount() == 0)
        return {};
    if (position == block.length() - 1)
        return layout->lineAt(layout->lineCount() - 1);
    int low = 0;
    int high = layout->lineCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const QTextLine line = layout->lineAt(middle);
        if (line.textStart() + line.textLength() > position)
            high = middle;
        else
            low = middle + 1;
    }
    return low < layout->lineCount() ? layout->lineAt(low) : QTextLine();
}

} // namespace

PartMarks::PartMarks(QTextDocument &document, QWidget &viewport, const SlotCounts &counts)
    : QObject(&document)
    , document_(document)
    , viewport_(viewport)
    , counts_(counts)
    , starts_(document)
{
    connect(&document, &QTextDocument::contentsChange, this, &PartMarks::changed);
}

void PartMarks::scrolled()
{
    drawn_.clear();
    viewport_.update();
}

PartMarks::Style PartMarks::style(const QPalette &palette)
{
    // The bar: #1A4FC4 has 7:1 on white and 3:1 down to a mid grey, #8FB4FF 7:1 on the
    // usual dark bases. In a selection the highlight is under it, and the selected text's
    // colour reads there, or else black or white does, at 4.5:1 at least.
    const QColor base = palette.color(QPalette::Base);
    const QColor bar = textmarks::luminance(base) > 0.18 ? QColor(0x1A, 0x4F, 0xC4) : QColor(0x8F, 0xB4, 0xFF);
    const QColor highlight = palette.color(QPalette::Highlight);
    QColor selected = palette.color(QPalette::HighlightedText);
    if (textmarks::contrast(selected, highlight) < 3)
        selected = textmarks::contrast(Qt::black, highlight) > textmarks::contrast(Qt::white, highlight)
            ? QColor(Qt::black)
            : QColor(Qt::white);
    // Dark blue with a white outline and white digits: the badge stands out from a white
    // background by its fill and from a dark one by its outline, and its number reads at
    // about 10:1 on either.
    return {bar, selected, QColor(0x0B, 0x2A, 0x6F), QColor(Qt::white), QColor(Qt::white)};
}

// A text of one SMS has no parts to mark. Past 160 units it is more than one SMS in either
// encoding; below, the whole text is short enough to analyse.
bool PartMarks::multiPart() const
{
    if (counts_.slotLength() > velmora::GsmSingle)
        return true;
    return velmora::analyseSms(slotTextOf(document_)).parts > 1;
}

// A start depends on the characters before it and on its own, whose width the unit after a
// high surrogate decides. A keystroke moves each start by a character or two, and its mark
// with it; a larger edit may move them anywhere.
void PartMarks::changed(int position, int removed, int added)
{
    const int from = std::max(0, position - 1);
    starts_.changedFrom(from);
    if (removed + added > 2) {
        viewport_.update();
        return;
    }
    const auto moved =
        std::find_if(drawn_.begin(), drawn_.end(), [from](const auto &drawn) { return drawn.first >= from; });
    if (moved == drawn_.end())
        return;
    const int margin = 2 * QFontMetrics(viewport_.font()).maxWidth();
    for (auto mark = moved; mark != drawn_.end(); ++mark)
        viewport_.update(mark->second.adjusted(-margin, 0, margin, 0));
}

void PartMarks::paintUnder(QPainter &painter, const textmarks::View &view)
{
    selected_.clear();
    const bool shown = multiPart();
    const auto encoding = counts_.unitsOutsideGsm() == 0 ? velmora::SmsEncoding::Gsm7Bit : velmora::SmsEncoding::Ucs2;
    // Every mark goes, or every one moves, anywhere in the view.
    if (shown != shown_ || (shown && encoding != starts_.encoding())) {
        drawn_.clear();
        repaintLater(viewport_.rect());
    }
    shown_ = shown;
    if (!shown_)
        return;
    // The view also moves without its scroll bar saying so, as when the caret is kept in view
    // while the text grows: where the marks were drawn is then no longer known.
    const std::pair<int, QPointF> place{view.first.blockNumber(), view.offset};
    if (std::exchange(viewPlace_, place) != place && !drawn_.empty()) {
        drawn_.clear();
        repaintLater(viewport_.rect());
    }
    starts_.setEncoding(encoding);
    // The first position below the view.
    int end = 0;
    forVisibleBlocks(view, [&end, &view](const QTextBlock &block, QPointF origin) {
        const QTextLayout *layout = block.layout();
        // The first line that starts below the view's bottom.
        const int below = firstLineBelow(layout, view.area.bottom() - origin.y());
        int first = below;
        while (first < layout->lineCount() && origin.y() + layout->lineAt(first).y() <= view.area.bottom())
            ++first;
        end = first < layout->lineCount() ? block.position() + layout->lineAt(first).textStart()
                                          : block.position() + block.length();
    });
    starts_.findUpTo(end);
    draw(painter, view);
}

void PartMarks::draw(QPainter &painter, const textmarks::View &view)
{
    const Style colours = style(view.palette);
    const int height = viewport_.height();
    const std::vector<std::pair<int, QRect>> before = std::exchange(drawn_, {});
    forVisibleBlocks(view, [&](const QTextBlock &block, QPointF origin) {
        const int blockStart = block.position();
        // Only the lines in the viewport can hold a mark to draw or keep.
        const QTextLayout *layout = block.layout();
        const int firstShown = firstLineBelow(layout, -origin.y());
        if (firstShown >= layout->lineCount())
            return;
        int lastShown = firstLineBelow(layout, height - origin.y());
        lastShown = std::min(lastShown, layout->lineCount() - 1);
        const QTextLine lastLine = layout->lineAt(lastShown);
        const int shownFrom = blockStart + layout->lineAt(firstShown).textStart();
        const int shownTo =
            std::min(blockStart + lastLine.textStart() + lastLine.textLength(), blockStart + block.length() - 1);
        auto start = std::lower_bound(starts_.all().begin(), starts_.all().end(), shownFrom,
                                      [](const PartStarts::Start &s, int at) { return s.shownAt() < at; });
        for (; start != starts_.all().end() && start->shownAt() <= shownTo; ++start) {
            const int inBlock = start->shownAt() - blockStart;
            const QTextLine line = lineHolding(block, inBlock);
            if (!line.isValid())
                continue;
            const textmarks::Bands bands = textmarks::bandsOf(line, origin);
            if (bands.top > height || bands.bottom < 0)
                continue;
            // Placing a mark lays its line out again, which Qt has just thrown away: a line
            // that this paint leaves alone keeps its mark as drawn, since an edit before it
            // would have asked for it to be painted.
            if (bands.top > view.area.bottom() || bands.bottom < view.area.top()) {
                const auto kept = std::find_if(before.begin(), before.end(),
                                               [&start](const auto &drawn) { return drawn.first == start->position; });
                if (kept != before.end())
                    drawn_.push_back(*kept);
                else
                    repaintLater(QRectF(0, bands.top, viewport_.width(), line.height()).toAlignedRect());
                continue;
            }
            // Under the part's first character, at least 0.6 of a line wide for a narrow one,
            // the way its text runs; the tick on the edge where it begins.
            const qreal x = origin.x() + line.cursorToX(inBlock);
            const int next = layout->nextCursorPosition(inBlock);
            const qreal after =
                next > inBlock && next <= line.textStart() + line.textLength() ? origin.x() + line.cursorToX(next) : x;
            const bool leftward = after < x || (after == x && layout->textOption().textDirection() == Qt::RightToLeft);
            const qreal width = std::max(std::abs(after - x), line.height() * 0.6);
            const QRectF bar(leftward ? x - width : x, bands.bottom - bands.bar, width, bands.bar);
            const QRectF tick(leftward ? x - bands.bar : x, bands.baseline, bands.bar, bands.bottom - bands.baseline);
            const bool selected = start->shownAt() >= view.selectionStart && start->shownAt() < view.selectionEnd;
            if (selected) {
                selected_.push_back(bar);
                selected_.push_back(tick);
            } else {
                painter.fillRect(bar, colours.bar);
                painter.fillRect(tick, colours.bar);
            }
            drawn_.emplace_back(start->position,
                                QRectF(bar.left(), bands.top, bar.width(), line.height()).toAlignedRect());
        }
    });
}

void PartMarks::paintOver(QPainter &painter, const textmarks::View &view)
{
    const QColor colour = style(view.palette).selectedBar;
    for (const QRectF &piece : selected_)
        painter.fillRect(piece, colour);
}

std::vector<PartMarks::Badge> PartMarks::placeBadges(QSize strip)
{
    std::vector<Badge> placed;
    if (!shown_)
        return placed;
    int taken = std::numeric_limits<int>::min();
    for (const auto &[position, mark] : drawn_) {
        const auto start = std::lower_bound(starts_.all().begin(), starts_.all().end(), position,
                                            [](const PartStarts::Start &s, int at) { return s.position < at; });
        if (start == starts_.all().end() || start->position != position)
            continue;
        // One badge to a line, whole in the strip and beside its line, in the middle of the
        // line's part in view: a line mostly out of view has none.
        const int part = static_cast<int>(start - starts_.all().begin()) + 2;
        const QSizeF size = badge(part, mark.height()).deviceIndependentSize();
        const qreal from = std::max(0, mark.top());
        const qreal to = std::min(strip.height(), mark.bottom() + 1);
        if (mark.top() == taken || to - from < size.height())
            continue;
        taken = mark.top();
        placed.push_back({part, std::clamp(mark.top() + (mark.height() - size.height()) / 2, from, to - size.height()),
                          mark.height()});
    }
    return placed;
}

void PartMarks::paintBeside(QPainter &painter, QSize strip)
{
    besideDrawn_ = placeBadges(strip);
    for (const Badge &placed : besideDrawn_) {
        const QPixmap &number = badge(placed.part, placed.height);
        const qreal width = number.deviceIndependentSize().width();
        painter.drawPixmap(QPointF(std::max<qreal>(0, strip.width() - width) / 2, placed.top), number);
    }
}

bool PartMarks::besideChanged(QSize strip)
{
    return placeBadges(strip) != besideDrawn_;
}

// Drawn once for each number and line height: a number's glyphs are laid out anew at every
// drawText.
const QPixmap &PartMarks::badge(int part, int height)
{
    if (height != badgeHeight_ || badges_.size() > 64) {
        badges_.clear();
        badgeHeight_ = height;
    }
    for (const auto &[number, pixmap] : badges_) {
        if (number == part)
            return pixmap;
    }
    QFont font = viewport_.font();
    font.setBold(true);
    font.setPixelSize(std::max(8, static_cast<int>(height * 0.62 + 0.5)));
    const QString text = QString::number(part);
    const QFontMetrics metrics(font);
    const qreal ratio = viewport_.devicePixelRatioF();
    QPixmap pixmap(QSize(metrics.horizontalAdvance(text) + 4, metrics.height()) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    const Style colours = style(viewport_.palette());
    pixmap.fill(colours.badgeOutline);
    QPainter painter(&pixmap);
    const QRectF inside = QRectF(QPointF(0, 0), pixmap.deviceIndependentSize()).adjusted(1, 1, -1, -1);
    painter.fillRect(inside, colours.badge);
    painter.setFont(font);
    painter.setPen(colours.number);
    painter.drawText(inside, Qt::AlignCenter, text);
    painter.end();
    badges_.emplace_back(part, pixmap);
    return badges_.back().second;
}

// What a paint asks for is lost if asked for while it paints.
void PartMarks::repaintLater(const QRect &rect) const
{
    QWidget *viewport = &viewport_;
    QMetaObject::invokeMethod(
        viewport, [viewport, rect] { viewport->update(rect); }, Qt::QueuedConnection);
}

std::vector<int> PartMarks::startPositions() const
{
    std::vector<int> positions;
    if (shown_) {
        for (const PartStarts::Start &start : starts_.all())
            positions.push_back(start.shownAt());
    }
    return positions;
}
