#include "slotedits.h"

#include <algorithm>
#include <cstdint>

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
    if (at >= text.size())
        return false;
    if (text[at] == c)
        return !isLineBreak(c);
    return isLineBreak(c) && text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n';
}

// Long texts are compared in blocks of a fixed length, loops the compiler turns into
// vector code.
constexpr std::size_t Block = 16;

// How many characters from document[p] and text[t] on are the same and no line break.
std::size_t sameRun(std::u16string_view document, std::size_t p, std::u16string_view text, std::size_t t)
{
    const char16_t *const d = document.data() + p;
    const char16_t *const x = text.data() + t;
    const std::size_t limit = std::min(document.size() - p, text.size() - t);
    std::size_t n = 0;
    for (; n + Block <= limit; n += Block) {
        const char16_t *const db = d + n;
        const char16_t *const xb = x + n;
        std::uint16_t differs = 0;
        for (std::size_t k = 0; k < Block; ++k)
            differs |= std::uint16_t(db[k] ^ xb[k]) | std::uint16_t(isLineBreak(db[k]) ? 0xFFFF : 0);
        if (differs != 0)
            break;
    }
    while (n < limit && d[n] == x[n] && !isLineBreak(d[n]))
        ++n;
    return n;
}

// How many characters of the text the whole document reads as.
std::size_t readLengthOf(std::u16string_view document)
{
    std::size_t lineBreaks = 0;
    std::size_t j = 0;
    for (; j + Block <= document.size(); j += Block) {
        const char16_t *const block = document.data() + j;
        std::uint16_t inBlock = 0;
        for (std::size_t k = 0; k < Block; ++k)
            inBlock += isLineBreak(block[k]) ? 1 : 0;
        lineBreaks += inBlock;
    }
    for (; j < document.size(); ++j)
        lineBreaks += isLineBreak(document[j]) ? 1 : 0;
    return document.size() + lineBreaks;
}

} // namespace

std::vector<Edit> editsFor(std::u16string_view document, std::u16string_view text)
{
    std::size_t from = 0;
    std::size_t textFrom = 0;
    for (;;) {
        const std::size_t same = sameRun(document, from, text, textFrom);
        from += same;
        textFrom += same;
        if (from == document.size() || !readsAs(document[from], text, textFrom))
            break;
        textFrom += readLength(document[from++]);
    }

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

    const std::u16string_view middleDocument = document.substr(0, to);
    const std::u16string_view middle = text.substr(0, textTo);
    const std::size_t middleLength = readLengthOf(document.substr(from, to - from));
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
        const std::size_t same = sameRun(middleDocument, p, middle, t);
        p += same;
        t += same;
        if (p == to)
            break;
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
