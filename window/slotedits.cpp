#include "slotedits.h"

namespace slotedits {
namespace {

bool isLineBreak(char16_t c)
{
    return c == u'\u2029' || c == u'\u2028';
}

// How many characters of the text one document character reads as.
std::size_t readLength(char16_t c)
{
    return isLineBreak(c) ? 2 : 1;
}

// Whether the document character reads as the text at `at`. The document holds no CR or
// LF of its own, so a CR or LF in the text matches only as part of a CR LF line break.
bool readsAs(char16_t c, std::u16string_view text, std::size_t at)
{
    if (isLineBreak(c))
        return at + 1 < text.size() && text[at] == u'\r' && text[at + 1] == u'\n';
    return at < text.size() && text[at] == c;
}

} // namespace

std::vector<Edit> editsFor(std::u16string_view document, std::u16string_view text)
{
    std::size_t from = 0;
    std::size_t textFrom = 0;
    while (from < document.size() && readsAs(document[from], text, textFrom))
        textFrom += readLength(document[from++]);

    std::size_t to = document.size();
    std::size_t textTo = text.size();
    while (to > from) {
        const std::size_t length = readLength(document[to - 1]);
        if (textTo < textFrom + length || !readsAs(document[to - 1], text, textTo - length))
            break;
        --to;
        textTo -= length;
    }
    if (from == to && textFrom == textTo)
        return {};

    const std::u16string_view middle = text.substr(0, textTo);
    std::size_t middleLength = 0;
    for (std::size_t p = from; p < to; ++p)
        middleLength += readLength(document[p]);
    const Edit whole{from, to, textFrom, textTo};
    if (middleLength < textTo - textFrom)
        return {whole};

    // Walk both at once: a run of document characters that do not read as the text there
    // becomes one edit, with as many text characters as the run reads as when the lengths
    // agree, and none when the text is shorter.
    const bool sameLength = middleLength == textTo - textFrom;
    std::vector<Edit> edits;
    std::size_t p = from;
    std::size_t t = textFrom;
    while (p < to) {
        if (readsAs(document[p], middle, t)) {
            t += readLength(document[p++]);
            continue;
        }
        const Edit start{p, p, t, t};
        while (p < to && !readsAs(document[p], middle, t)) {
            if (sameLength)
                t += readLength(document[p]);
            ++p;
        }
        edits.push_back({start.from, p, start.textFrom, t});
    }
    if (t != textTo)
        return {whole};
    return edits;
}

} // namespace slotedits
