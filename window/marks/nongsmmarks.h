#pragma once

// The marks on a slot's characters outside the GSM alphabet, by the rule of the count box's
// tooltip: each such character gets an amber background, light under a dark text and dark
// under a light one, so that the desktop's text colour reads on it, and a dotted underline,
// so that the mark is not colour alone. A surrogate pair is one character, both of its units
// marked; a line break is GSM. The marks are drawn by the slot under its text (textmarks.h):
// they change no character, take no undo step and raise no change notification of the text.
//
// It also keeps count of the document's line separators (Shift+Enter), which the slot holds
// as CR LF like a block break, and of its marked units, block by block as their text
// changes: the slot's length, and whether it goes in GSM 7 bit, are then known without
// reading its text. Those counts go on whether the marks are painted or not.

#include "window/marks/textmarks.h"

#include <QObject>
#include <QStringView>
#include <QTextBlock>

#include <cstddef>
#include <memory>
#include <vector>

class QPainter;
class QPalette;
class QTextDocument;

class NonGsmMarks : public QObject, public textmarks::Layer {
public:
    // A child of the document, which it counts from the start.
    explicit NonGsmMarks(QTextDocument *document);

    // For a text drawn in the palette's text colour on its base.
    static textmarks::Style style(const QPalette &palette);
    static bool marked(char16_t unit);
    // The marked runs of a block's text, in block positions.
    static std::vector<textmarks::Run> runsOf(const QTextBlock &block);

    void paintUnder(QPainter &painter, const textmarks::View &view) override;

    struct Counts {
        std::size_t lineSeparators = 0;
        std::size_t markedUnits = 0;
    };
    std::size_t lineSeparators() const { return counts_->lineSeparators; }
    std::size_t markedUnits() const { return counts_->markedUnits; }
    // The slot's length, every line break two units (CR LF).
    std::size_t slotLength() const;

private:
    void countBlocks(int position, int added);

    QTextDocument *document_;
    // Shared with each block's own counts, which the document deletes with the block, after
    // this object when the document itself goes.
    std::shared_ptr<Counts> counts_ = std::make_shared<Counts>();
};
