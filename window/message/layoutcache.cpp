/*
 * Turns on Qt's layout cache for chosen paragraphs and remembers each one, so that it can be
 * turned off again. hold runs before a paint and release after it, with keepCaret moving the
 * caret's paragraph independently of both. Paragraphs that stay held are remembered by cursors,
 * which follow edits; long ones by bare layout pointers, which release drops after the paint. The
 * caret's paragraph can also be in the view's list, so each side checks the other before letting
 * go.
 */
#include "window/message/layoutcache.h"

#include "window/marks/textmarks.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <utility>

namespace {

// A draw of no line frees what a layout holds when it does not cache (QTextLayout::draw):
// the clip is above its first line, and the painter is not touched.
void letGo(QTextLayout *layout, QPainter &painter)
{
    layout->setCacheEnabled(false);
    layout->draw(&painter, QPointF(0, 0), {}, QRectF(0, -2, 1, 1));
}

QRectF boundsOf(const QTextBlock &block)
{
    return block.document()->documentLayout()->blockBoundingRect(block);
}

} // namespace

void LayoutCache::keepCaret(const QTextBlock &block)
{
    if (block.isValid() && !caret_.isNull() && caret_.block() == block)
        return;
    if (!caret_.isNull()) {
        const QTextBlock old = caret_.block();
        caret_ = QTextCursor();
        const auto held = [&old](const QTextCursor &cursor) { return cursor.block() == old; };
        // A paragraph still held for the view keeps its cache; release lets it go later.
        if (std::none_of(heldInView_.begin(), heldInView_.end(), held))
            old.layout()->setCacheEnabled(false);
    }
    if (!block.isValid())
        return;
    block.layout()->setCacheEnabled(true);
    caret_ = QTextCursor(block);
}

void LayoutCache::hold(const textmarks::View &view, int height, bool marked)
{
    if (!marked)
        return;
    QPointF offset = view.offset;
    for (QTextBlock block = view.first; block.isValid(); block = block.next()) {
        const QRectF bounds = boundsOf(block).translated(offset);
        QTextLayout *layout = block.layout();
        const auto isHeld = [&block](const QTextCursor &held) { return held.block() == block; };
        // A layout already caching, such as the caret's, is not listed, so release leaves it
        // alone.
        if (block.isVisible() && bounds.bottom() >= view.area.top() && bounds.top() <= view.area.bottom() &&
            !layout->cacheEnabled() && std::none_of(heldInView_.begin(), heldInView_.end(), isHeld)) {
            layout->setCacheEnabled(true);
            // The length counts the paragraph separator: 8191 characters give 8192 and stay held,
            // one more is held for this paint only.
            if (block.length() > HeldParagraph)
                heldForPaint_.push_back(layout);
            else
                heldInView_.emplace_back(block);
        }
        offset.ry() += bounds.height();
        if (offset.y() > height)
            break;
    }
}

void LayoutCache::release(QPainter &painter, const textmarks::View &view, int height, bool marked)
{
    for (QTextLayout *layout : std::exchange(heldForPaint_, {}))
        letGo(layout, painter);
    const int first = view.first.blockNumber();
    int last = first;
    QPointF offset = view.offset;
    // Measured over the whole viewport, not the painted area, so a repaint of one line does not
    // drop the paragraphs around it.
    for (QTextBlock block = view.first; block.isValid() && offset.y() <= height; block = block.next()) {
        last = block.blockNumber();
        offset.ry() += boundsOf(block).height();
    }
    const QTextBlock caret = caret_.isNull() ? QTextBlock() : caret_.block();
    std::erase_if(heldInView_, [&](const QTextCursor &held) {
        const QTextBlock block = held.block();
        if (marked && block.blockNumber() >= first && block.blockNumber() <= last)
            return false;
        // The caret's paragraph leaves the list but keeps its cache until keepCaret moves on.
        if (block != caret)
            letGo(block.layout(), painter);
        return true;
    });
}
