#pragma once

#include <QTextCursor>

#include <vector>

class QPainter;
class QTextBlock;
class QTextLayout;

namespace textmarks {
struct View;
}

// Which of a slot's paragraphs keep their layouts between paints. Qt throws a paragraph's
// layout away after each paint:
// - the caret's blink needs it again: twice a second, in a paragraph of a million characters,
//   it analysed the whole text anew. The caret's paragraph keeps its layout while its slot
//   has the focus, one paragraph in the window, at about 32 bytes a character;
// - a part mark is placed with its line's glyphs (QTextLine::cursorToX) before Qt draws the
//   text, and every paint shaped the paragraphs in view again, for the marks and for Qt, at
//   each key and each blink: a fifth to a third of a key in a text of several SMS. So while
//   the text has part marks, a short paragraph keeps its glyphs for as long as it is in view,
//   a long one for the paint that places its marks.
class LayoutCache {
public:
    // The caret's paragraph from now on, wherever edits move it; none for an invalid block.
    void keepCaret(const QTextBlock &block);

    // Before a paint of `view`, `height` pixels high, of a text that has part marks or not.
    void hold(const textmarks::View &view, int height, bool marked);
    // After it: the long paragraphs at once, and the short ones that have left the view, or
    // all of them once the text has no part marks; the caret's stays.
    void release(QPainter &painter, const textmarks::View &view, int height, bool marked);

private:
    // The longest paragraph whose glyphs stay while it is in view.
    static constexpr int HeldParagraph = 8192;

    QTextCursor caret_;
    std::vector<QTextCursor> heldInView_;
    std::vector<QTextLayout *> heldForPaint_;
};
