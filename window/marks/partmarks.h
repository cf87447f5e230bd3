#pragma once

// The marks where each SMS part after the first begins, in a slot of more than one SMS: under
// the first character of the part, a bar along the line's bottom edge with a tick up to the
// baseline at the edge where the part begins (textmarks.h), and level with its line in a
// strip beside the text a badge with the part's number (2, 3, ...). The bar is blue, dark on a
// light base and light on a dark one, at 3:1 or more against it, and in a selection the
// colour of the selected text, or black or white, at 3:1 or more against the highlight; the
// badge is dark blue with a white outline and a white number, so that the mark is not colour
// alone. A badge shows only whole and beside the line that holds its part's start: the line
// scrolled out of view takes it away, and of two parts that begin on one line the first has
// it. The parts are those of the count box's tooltip (partstarts.h).
//
// Like the marks on characters outside GSM, they are paint only (textmarks.h), drawn after
// them, still under the text. Only what the view shows is worked out: each paint finds the starts to the end of
// what it shows. Placing a mark lays its line out again, so a paint places only the marks on
// the lines it paints. An edit moves the starts after it, on lines whose text it did not
// touch too: a keystroke repaints where the marks after it were drawn, a larger edit, a
// scroll or a change of encoding the whole view, and a paint that finds a mark it has not
// drawn on a line outside what it paints asks for that line to be painted.

#include "window/marks/partstarts.h"
#include "window/marks/textmarks.h"

#include "logic/sms.h"

#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

#include <cstddef>
#include <utility>
#include <vector>

class SlotCounts;
class QPainter;
class QPalette;
class QTextDocument;
class QWidget;

class PartMarks : public QObject, public textmarks::Layer {
public:
    // A child of the document, drawn in the viewport that shows it.
    PartMarks(QTextDocument &document, QWidget &viewport, const SlotCounts &counts);

    struct Style {
        QColor bar;
        QColor selectedBar;
        QColor badge;
        QColor badgeOutline;
        QColor number;
    };
    static Style style(const QPalette &palette);

    void paintUnder(QPainter &painter, const textmarks::View &view) override;
    void paintOver(QPainter &painter, const textmarks::View &view) override;
    // The badges of the marks the last paints drew, each level with its line, in the strip
    // beside the text: in the text they would hide the letters they mark.
    void paintBeside(QPainter &painter, QSize strip) override;
    bool besideChanged(QSize strip) override;
    // The view has scrolled: the marks move with the text, and where they were drawn is no
    // longer known.
    void scrolled();
    // Whether the text, as it stands, is of more than one SMS.
    bool multiPart() const;
    // The document positions at which the last paint found parts to begin, so far as the
    // view has been shown: part 2 first.
    std::vector<int> startPositions() const;

private:
    // A part's number as the strip shows it, the top of its badge in the strip.
    struct Badge {
        int part;
        qreal top;
        int height;
        friend bool operator==(const Badge &, const Badge &) = default;
    };

    std::vector<Badge> placeBadges(QSize strip);
    void changed(int position, int removed, int added);
    void draw(QPainter &painter, const textmarks::View &view);
    const QPixmap &badge(int part, int height);
    void repaintLater(const QRect &rect) const;

    const QTextDocument &document_;
    QWidget &viewport_;
    const SlotCounts &counts_;
    PartStarts starts_;
    bool shown_ = false;
    // Where the last paint drew marks, in the viewport, by the start's document position:
    // the mark's width, its line's height.
    std::vector<std::pair<int, QRect>> drawn_;
    // The first block in view and its place at the last paint.
    std::pair<int, QPointF> viewPlace_{-1, QPointF()};
    // The bars and ticks of the marks in the selection, which its highlight covers.
    std::vector<QRectF> selected_;
    // What the strip last showed.
    std::vector<Badge> besideDrawn_;
    // The badges drawn lately, for one line height.
    std::vector<std::pair<int, QPixmap>> badges_;
    int badgeHeight_ = 0;
};
