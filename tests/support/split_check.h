#pragma once

// What "Dividi nei messaggi seguenti" must make of a text, checked from the outside, for the
// property test and the fuzz target alike. No toolkit header.

#include "logic/split.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::test {

inline bool isSplitPoint(char16_t c)
{
    return c == u' ' || c == u'\r' || c == u'\n';
}

inline bool partsPair(std::u16string_view text, std::size_t at)
{
    return at > 0 && at < text.size() && text[at - 1] >= 0xD800 && text[at - 1] <= 0xDBFF && text[at] >= 0xDC00 &&
        text[at] <= 0xDFFF;
}

// Empty when `pieces` are what the split must give for `text` and `limit`, else what is wrong.
//
// Walking the text without the blanks and line breaks at its ends, every piece must stand
// there in order, fit, and be followed either by a whole run of blanks and line breaks (a cut
// at the run, which joining the pieces with one blank reduces to that blank) or directly by
// the next piece (a word cut at the maximum, never inside a surrogate pair); nothing may be
// left over. And each cut must be the last that fits: no blank or line break later than the
// run up to the maximum, and none at all before a word cut.
inline std::string splitProblem(std::u16string_view text, std::int16_t limit,
                                const std::optional<std::vector<std::u16string_view>> &pieces)
{
    std::u16string_view rest = text;
    while (!rest.empty() && isSplitPoint(rest.front()))
        rest.remove_prefix(1);
    while (!rest.empty() && isSplitPoint(rest.back()))
        rest.remove_suffix(1);

    bool pairAlone = false;
    for (std::size_t j = 1; j < rest.size(); ++j)
        pairAlone = pairAlone || partsPair(rest, j);
    if (limit < 1 || (limit == 1 && pairAlone))
        return pieces ? "pieces where none can fit" : "";
    if (!pieces)
        return "no pieces, though each can fit";

    const auto max = static_cast<std::size_t>(limit);
    std::size_t pos = 0;
    for (std::size_t k = 0; k < pieces->size(); ++k) {
        const std::u16string_view piece = (*pieces)[k];
        const std::string which = "piece " + std::to_string(k) + ": ";
        if (piece.empty() || piece.size() > max)
            return which + "empty or over the maximum";
        if (rest.substr(pos, piece.size()) != piece)
            return which + "not the text that follows the previous cut";
        const std::size_t start = pos;
        pos += piece.size();
        if (k + 1 == pieces->size())
            return pos == rest.size() ? "" : which + "the last, yet text is left";
        if (rest.size() - start <= max)
            return which + "the rest would have fitted whole";
        std::size_t next = pos;
        while (next < rest.size() && isSplitPoint(rest[next]))
            ++next;
        const bool wordCut = next == pos;
        if (wordCut && partsPair(rest, pos))
            return which + "parts a surrogate pair";
        if (wordCut && piece.size() != max && !(piece.size() + 1 == max && partsPair(rest, pos + 1)))
            return which + "a word cut short of the maximum";
        for (std::size_t j = wordCut ? start : next; j <= start + max && j < rest.size(); ++j) {
            if (isSplitPoint(rest[j]))
                return which + "a later blank or line break still fits";
        }
        pos = next;
    }
    return rest.empty() ? "" : "no pieces for a text";
}

} // namespace velmora::test
