#pragma once

// How to turn a slot's document into a new text by local edits, so that an assignment by
// the program keeps the slot's undo history, records a small undo step and leaves most of a
// long text's layout alone. The document's text is as QTextDocument::toRawText() gives it:
// every line break one U+2029 (or U+2028) where the slot's text has CR LF. No toolkit
// header, so the edits can be checked against plain strings.

#include <cstddef>
#include <string_view>
#include <vector>

namespace slotedits {

// Document positions [from, to) give way to the characters [textFrom, textTo) of the new
// text; either range may be empty.
struct Edit {
    std::size_t from;
    std::size_t to;
    std::size_t textFrom;
    std::size_t textTo;

    friend bool operator==(const Edit &, const Edit &) = default;
};

// The edits, in order and apart, that make the document read as the text; none when it
// already does. Equal parts at the ends stay; in between, a text of the same length keeps
// every character that matches where it stands, and a shorter text that the document holds
// in order only deletes. Any other text replaces the middle whole.
std::vector<Edit> editsFor(std::u16string_view document, std::u16string_view text);

// Where a position in the document lands once the edits have made it read as the text, in
// the document's own positions: before an edit or at its start it stays, at its end or
// after it moves with the text. Inside an edit the characters are paired up as the
// program's commands change them (a line break or special space becoming blanks, blanks and
// invisible characters going, one character becoming a few), so that a caret keeps its
// place among the characters that stay.
std::size_t mapPosition(std::u16string_view document, std::u16string_view text, const std::vector<Edit> &edits,
                        std::size_t position);

} // namespace slotedits
