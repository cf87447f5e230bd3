#pragma once

// A slot's length and how many of its units lie outside GSM 7 bit, kept block by block as
// the document's text changes, so that neither needs the text to be read. The document holds
// a line separator (Shift+Enter) as one character and the slot as CR LF, like a block break;
// a surrogate is never GSM, so both halves of a pair count.

#include <QObject>

#include <cstddef>
#include <memory>

class QTextBlock;
class QTextDocument;

class SlotCounts : public QObject {
public:
    // A child of the document, which it counts from the start.
    explicit SlotCounts(QTextDocument *document);

    struct Counts {
        std::size_t lineSeparators = 0;
        std::size_t outsideGsm = 0;
    };

    // A unit of the document outside GSM 7 bit; a line separator is a line break.
    static bool outsideGsm(char16_t unit);
    // Whether a block of the document holds a unit outside GSM.
    static bool outsideGsm(const QTextBlock &block);

    std::size_t lineSeparators() const { return counts_->lineSeparators; }
    std::size_t unitsOutsideGsm() const { return counts_->outsideGsm; }
    // The slot's length, every line break two units (CR LF).
    std::size_t slotLength() const;

private:
    void countBlocks(int position, int added);

    QTextDocument *document_;
    // Shared with each block's own counts, which the document deletes with the block, after
    // this object when the document itself goes.
    std::shared_ptr<Counts> counts_ = std::make_shared<Counts>();
};
