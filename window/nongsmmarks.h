#pragma once

// The marks on a slot's characters outside the GSM alphabet, by the rule of the count box's
// tooltip: each such character gets a light background, a text colour of its own so that it
// reads on that background in a dark palette too, and a wavy underline, so that the mark is
// not colour alone. A surrogate pair is one character, both of its units marked; a line
// break is GSM. The marks are formats of the layout only: they change no character, take no
// undo step and raise no change notification of the text.
//
// Since it sees every block whose text changes, it also keeps count of the document's line
// separators (Shift+Enter), which the slot holds as CR LF like a block break: the slot's
// length is then known without reading its text.

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <cstddef>
#include <memory>

class QTextDocument;

class NonGsmMarks : public QSyntaxHighlighter {
public:
    // The document must still be empty: given one that holds text, QSyntaxHighlighter marks
    // it in a later rehighlight, whose edit block the text box reports as a change of its
    // text. On an empty one every text is marked as it arrives, inside its own change.
    explicit NonGsmMarks(QTextDocument *document);

    static QTextCharFormat markFormat();

    std::size_t lineSeparators() const { return *lineSeparators_; }

protected:
    void highlightBlock(const QString &text) override;

private:
    QTextCharFormat format_;
    // Shared with each block's own count, which the document deletes with the block, after
    // this highlighter when the document itself goes.
    std::shared_ptr<std::size_t> lineSeparators_ = std::make_shared<std::size_t>(0);
};
