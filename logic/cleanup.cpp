#include "cleanup.h"

namespace velmora {

SlotText trimBlanks(std::u16string_view text)
{
    const auto first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos)
        return {};
    const auto last = text.find_last_not_of(u' ');
    return SlotText(text.substr(first, last - first + 1));
}

SlotText lineBreaksToBlanks(std::u16string_view text)
{
    SlotText result(text);
    for (char16_t &c : result) {
        if (c == u'\r' || c == u'\n')
            c = u' ';
    }
    return result;
}

SlotText collapseBlanks(std::u16string_view text)
{
    SlotText result;
    result.reserve(text.size());
    for (std::size_t j = 0; j < text.size(); ++j) {
        const bool blankFollowsBlank = text[j] == u' ' && j + 1 < text.size() && text[j + 1] == u' ';
        if (!blankFollowsBlank)
            result.push_back(text[j]);
    }
    return result;
}

} // namespace velmora
