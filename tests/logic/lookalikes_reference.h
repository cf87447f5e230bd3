#pragma once

// replaceLookAlikes the slow and obvious way, in its two steps: every unit by the table on
// its own, then on what that leaves, every letter and mark that compose into GSM. For the
// tests and the fuzz target to hold the one-pass swap against.
#include "logic/lookalikes.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::reference {

inline bool keptJoinerAt(std::u16string_view text, std::size_t at)
{
    return (text[at] == u'\u200C' || text[at] == u'\u200D') && at > 0 && keepsJoinerAfter(text[at - 1]);
}

inline std::u16string replaceUnits(std::u16string_view text)
{
    std::u16string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto replacement = lookAlikeReplacement(text[at]);
        if (replacement && !keptJoinerAt(text, at))
            out += *replacement;
        else
            out += text[at];
    }
    return out;
}

inline std::u16string compose(std::u16string_view text)
{
    std::u16string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto composed = at > 0 ? composedReplacement(text[at - 1], text[at]) : std::nullopt;
        if (composed && !(at + 1 < text.size() && isCombiningMark(text[at + 1]))) {
            out.pop_back();
            out += *composed;
        } else {
            out += text[at];
        }
    }
    return out;
}

inline std::u16string replaceLookAlikes(std::u16string_view text)
{
    return compose(replaceUnits(text));
}

} // namespace velmora::reference
