#pragma once

#include <QTextCursor>

class QTextBlock;

// Qt throws a paragraph's layout away after each paint, and the caret's blink needs it again:
// twice a second, in a paragraph of a million characters, it analysed the whole text anew.
// The caret's paragraph keeps its layout instead while its slot has the focus, one paragraph
// in the window, at about 32 bytes a character.
class CaretLayout {
public:
    // The paragraph that keeps its layout from now on, wherever edits move it; none for an
    // invalid block.
    void keep(const QTextBlock &block);

private:
    QTextCursor kept_;
};
