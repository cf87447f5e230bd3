#pragma once

// Marks drawn on runs of a text box's characters: each kind of mark is a Layer that the text
// box holds in a list and paints in order, knowing nothing of the box but what a View gives.
// They are paint only: the document, its layout and formats, its revision and undo history
// never see them.
//
// They are drawn under the text, before the box draws its glyphs, so that a mark can hide no
// glyph, not even one that reaches past its own advance (a colour emoji, an italic, a
// combining mark, joined Arabic), and the box's own caret, drawn once over the text, is never
// drawn over again. The text keeps the desktop's colour: a mark's background is chosen to
// read under it. Where the mark of a kind goes in a line, so that the kinds read apart where
// they meet (see README.md):
//   - a background over the run, from the line's top to its bottom (characters outside GSM);
//   - an underline in the band just below the baseline: dotted for characters outside GSM,
//     a wave for a misspelt word; the text's descenders cross it;
//   - a bar along the line's bottom edge, under the first character of an SMS part, with a
//     tick up to the baseline at the edge where the part begins: never between two letters,
//     where the caret stands, and never as tall as the caret.
// The selection keeps its own look: Qt fills it over whatever is under the text, and a mark
// that must show there too is drawn over the text in the selection's colours (paintOver).
//
// They are not character formats because Qt splits a paragraph's items at every format
// boundary each time it lays the paragraph out, which it does again at every caret blink and
// paint, by inserting into the list of items one boundary at a time: in a long paragraph with
// many marked runs that grows with the square of their number (seconds a blink at 250,000
// characters in many scripts). Drawn, a mark costs only the lines on screen.

#include <QColor>
#include <QPalette>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QStringView>
#include <QTextBlock>

#include <functional>
#include <vector>

class QPainter;
class QTextLine;

namespace textmarks {

// A run's look: a background (none if transparent) and an underline in its band.
struct Style {
    enum class Underline { Dotted, Wave };

    QColor background;
    QColor underline;
    Underline line = Underline::Dotted;
    // Each run is a word, which reads in one piece on its line: its two edges bound it, where
    // a run of any characters is bounded by the glyphs of each of its pieces.
    bool words = false;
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

// Appends to runs, in order, the marked runs among the positions [start, start + length) of a
// block, for marks that need no look at the characters.
using RangeFinder = std::function<void(int start, int length, std::vector<Run> &runs)>;

// What the text box shows where it paints: its first visible block, the top left of that
// block in the viewport, the area being painted, the selection [selectionStart,
// selectionEnd) in document positions, and the palette its text is drawn in.
struct View {
    QTextBlock first;
    QPointF offset;
    QRectF area;
    int selectionStart = 0;
    int selectionEnd = 0;
    QPalette palette;
};

// One kind of mark.
class Layer {
public:
    virtual ~Layer() = default;
    // Before the text box draws its text.
    virtual void paintUnder(QPainter &painter, const View &view) = 0;
    // After it, for what the selection's highlight has covered.
    virtual void paintOver(QPainter &, const View &) { }
    // In a strip of the given size beside the text, level with the lines the last paint drew.
    virtual void paintBeside(QPainter &, QSize) { }
    // Whether what paintBeside would draw in such a strip now differs from what it last drew.
    virtual bool besideChanged(QSize) { return false; }

protected:
    Layer() = default;
    Layer(const Layer &) = default;
    Layer &operator=(const Layer &) = default;
};

// Whether a block may hold marked runs at all; a block it rules out is not read.
using BlockFilter = std::function<bool(const QTextBlock &block)>;

// Draws the runs that the finder marks, less the selection, on the lines that the view's
// area shows: every background of a line first, then every underline.
void paint(QPainter &painter, const View &view, const Finder &find, const Style &style, const BlockFilter &holds = {});
// The same, the characters left unread.
void paint(QPainter &painter, const View &view, const RangeFinder &find, const Style &style,
           const BlockFilter &holds = {});

// Where a line's marks lie, in the viewport, for a line whose layout is at origin.
struct Bands {
    qreal top;
    qreal baseline;
    qreal bottom;
    // The underlines' band, below the baseline.
    qreal underline;
    // The thickness of a part's bar, at the line's bottom edge.
    qreal bar;
};
Bands bandsOf(const QTextLine &line, QPointF origin);

// WCAG's relative luminance and contrast ratio.
qreal luminance(const QColor &colour);
qreal contrast(const QColor &a, const QColor &b);

} // namespace textmarks
