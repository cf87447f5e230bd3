#pragma once

// The marks where each SMS part after the first begins, in a slot of more than one SMS: at
// the first character of the part, a bar the height of the line, and level with it in a strip
// beside the text, where it hides no letter, a badge with the part's number (2, 3, ...), in
// colours of their own that read on a light and on a dark palette, so that the mark is not
// colour alone. The parts are those of the count box's tooltip, found
// one character at a time as the analysis finds them (logic/parts.h); a part that begins at
// the LF of a line break is marked where the next line begins.
//
// Like the marks on characters outside GSM, they are paint only (textmarks.h), drawn over
// them. Only what the view shows is worked out: the starts found so far are kept up to the
// first change in the text, and each paint goes on from the last kept one to the end of
// what it shows. Placing a mark lays its line out again, so a paint places only the marks on
// the lines it paints. An edit moves the starts after it, on lines whose text it did not
// touch too: a keystroke repaints where the marks after it were drawn, a larger edit, a
// scroll or a change of encoding the whole view, and a paint that finds a mark it has not
// drawn on a line outside what it paints asks for that line to be painted.

#include "textmarks.h"

#include "logic/sms.h"

#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QRect>

#include <cstddef>
#include <utility>
#include <vector>

class MessageArea;
class NonGsmMarks;
class QPainter;

class PartMarks : public QObject {
public:
    PartMarks(const MessageArea &area, const NonGsmMarks &nonGsm);

    struct Style {
        QColor bar;
        QColor badge;
        QColor badgeOutline;
        QColor number;
    };
    static Style style();

    void paint(QPainter &painter, const textmarks::View &view);
    // The badges of the marks the last paints drew, each level with its line, in a strip
    // beside the text `width` wide: in the text they would hide the letters they mark.
    void paintBadges(QPainter &painter, int width);
    // Whether the last paint was of a text of more than one SMS, and whether it marked a
    // part's start at a document position.
    bool shown() const { return shown_; }
    // Whether the text, as it stands, is of more than one SMS.
    bool multiPart() const;
    bool markedAt(int position) const;
    // The document positions at which the last paint found parts to begin, so far as the
    // view has been shown: part 2 first.
    std::vector<int> startPositions() const;

private:
    // A part begins at the character at a document position or, at a line break there, at
    // its LF.
    struct Start {
        int position;
        bool atLf;

        int shownAt() const { return atLf ? position + 1 : position; }
    };

    void changed(int position, int removed, int added);
    void findUpTo(int end);
    void draw(QPainter &painter, const textmarks::View &view);
    const QPixmap &badge(int part, int height);
    void repaintLater(const QRect &rect) const;

    const MessageArea &area_;
    const NonGsmMarks &nonGsm_;
    velmora::SmsEncoding encoding_ = velmora::SmsEncoding::Gsm7Bit;
    // Every start before position found_, in order, and none after it; part i + 2 at i.
    std::vector<Start> starts_;
    int found_ = 0;
    bool shown_ = false;
    // Where the last paint drew marks, in the viewport, by the start's document position.
    std::vector<std::pair<int, QRect>> drawn_;
    // The badges drawn lately, for one line height.
    std::vector<std::pair<int, QPixmap>> badges_;
    int badgeHeight_ = 0;
};
