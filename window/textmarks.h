#pragma once

// Marks drawn on runs of a text box's characters, over the text the box has painted: each
// marked run gets a background of its own, its glyphs drawn again in a colour of their own
// on it, and a wavy underline, so that a mark is not colour alone. They are paint only: the
// document, its layout and formats, its revision and undo history never see them.
//
// They are not character formats because Qt splits a paragraph's items at every format
// boundary each time it lays the paragraph out, which it does again at every caret blink and
// paint, by inserting into the list of items one boundary at a time: in a long paragraph with
// many marked runs that grows with the square of their number (seconds a blink at 250,000
// characters in many scripts). Drawn, a mark costs only the lines on screen.
//
// A kind of mark says which runs of a line it marks (a Finder) and how they look (a Style);
// the text box draws each kind after its own paint, in order.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QStringView>
#include <QTextBlock>

#include <functional>
#include <vector>

class QPainter;

namespace textmarks {

struct Style {
    QColor background;
    QColor text;
    QColor underline;
};

// Positions [from, to) in a block's text.
struct Run {
    int from;
    int to;

    friend bool operator==(const Run &, const Run &) = default;
};

// Appends to runs, in order, the marked runs of a stretch of a block's text that starts at
// position start in the block.
using Finder = std::function<void(QStringView text, int start, std::vector<Run> &runs)>;

// What the text box shows where it paints: its first visible block, the top left of that
// block in the viewport, the area being painted, and the selection [selectionStart,
// selectionEnd) in document positions, which keeps the selection's own look.
struct View {
    QTextBlock first;
    QPointF offset;
    QRectF area;
    int selectionStart = 0;
    int selectionEnd = 0;
};

// Whether a block may hold marked runs at all; a block it rules out is not read.
using BlockFilter = std::function<bool(const QTextBlock &block)>;

// Draws the runs that the finder marks on the lines that the view's area shows.
void paint(QPainter &painter, const View &view, const Finder &find, const Style &style, const BlockFilter &holds = {});

} // namespace textmarks
