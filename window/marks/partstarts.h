#pragma once

// Where each SMS part after the first begins in a slot's document, as the count box's tooltip
// counts the parts (logic/parts.h), found one character at a time and only as far as asked:
// the starts found are kept up to the first change in the text, and a later search goes on
// from the last one kept. A part that begins at the LF of a line break begins there, which a
// mark shows where the next line begins.

#include "logic/sms.h"

#include <vector>

class QTextDocument;

class PartStarts {
public:
    // A part begins at the character at a document position or, at a line break there, at
    // its LF.
    struct Start {
        int position;
        bool atLf;

        // Where the part's first character is shown: the next line's start for an LF.
        int shownAt() const { return atLf ? position + 1 : position; }
    };

    explicit PartStarts(const QTextDocument &document);

    // The text changed from document position `from` on.
    void changedFrom(int from);
    // In another encoding every start moves.
    void setEncoding(velmora::SmsEncoding encoding);
    velmora::SmsEncoding encoding() const { return encoding_; }
    // Goes on from the last start found to document position end at least.
    void findUpTo(int end);
    // Every start found so far, in order: part 2 first.
    const std::vector<Start> &all() const { return starts_; }

private:
    const QTextDocument &document_;
    velmora::SmsEncoding encoding_ = velmora::SmsEncoding::Gsm7Bit;
    // Every start before position found_, in order, and none after it.
    std::vector<Start> starts_;
    int found_ = 0;
};
