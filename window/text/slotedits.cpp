#include "window/text/slotedits.h"

#include <algorithm>
#include <cstddef>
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

bool isBlankLike(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\u00A0' || c == u'\u202F' || c == u'\u205F' || c == u'\u3000' ||
        (c >= u'\u2000' && c <= u'\u200A') || isLineBreak(c);
}

bool isInvisible(char16_t c)
{
    return (c >= u'\u200B' && c <= u'\u200D') || c == u'\u00AD' || c == u'\u2060' || c == u'\uFEFF';
}

// How many text characters from `at` make one document character: CR LF is one line break.
std::size_t unitLength(std::u16string_view text, std::size_t at)
{
    return text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
}

std::size_t documentLength(std::u16string_view text)
{
    std::size_t length = 0;
    for (std::size_t t = 0; t < text.size(); t += unitLength(text, t))
        ++length;
    return length;
}

// How many document characters of the edit's new text come before `position`, which lies
// inside the edit.
std::size_t offsetWithin(std::u16string_view document, std::u16string_view text, const Edit &edit, std::size_t position)
{
    const std::u16string_view inserted = text.substr(0, edit.textTo);
    std::size_t p = edit.from;
    std::size_t t = edit.textFrom;
    std::size_t offset = 0;
    const auto take = [&] {
        t += unitLength(inserted, t);
        ++offset;
    };
    while (p < position && t < edit.textTo) {
        const char16_t c = document[p];
        if (readsAs(c, inserted, t)) {
            take();
        } else if (isBlankLike(c) && isBlankLike(inserted[t])) {
            for (std::size_t n = 0; n < readLength(c) && t < edit.textTo && isBlankLike(inserted[t]); ++n)
                take();
        } else if (!isBlankLike(c) && !isInvisible(c)) {
            // One character written as a few, up to where the document's next one is read.
            take();
            for (std::size_t n = 1;
                 n < 4 && t < edit.textTo && !(p + 1 < edit.to && readsAs(document[p + 1], inserted, t)); ++n)
                take();
        }
        ++p;
    }
    return offset;
}

} // namespace

std::size_t mapPosition(std::u16string_view document, std::u16string_view text, const std::vector<Edit> &edits,
                        std::size_t position)
{
    // The new position less the old one, once past the edits so far.
    std::ptrdiff_t shift = 0;
    for (const Edit &edit : edits) {
        if (position <= edit.from)
            break;
        const std::size_t length = documentLength(text.substr(edit.textFrom, edit.textTo - edit.textFrom));
        if (position < edit.to)
            return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(edit.from) + shift) +
                std::min(offsetWithin(document, text, edit, position), length);
        shift += static_cast<std::ptrdiff_t>(length) - static_cast<std::ptrdiff_t>(edit.to - edit.from);
    }
    return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(position) + shift);
}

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
