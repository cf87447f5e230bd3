#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace velmora {

// The text transforms behind the two clean-up buttons. A blank is character 32 only;
// tabs and line breaks are not blanks. Each rule rewrites the characters in place in one
// pass and returns how many of them stay at the front, so a command holds no more copies
// of a long slot than the one it read.

// The text without the blanks at either end.
std::u16string_view trimBlanks(std::u16string_view text);

// "Refresh": every CR and every LF becomes one blank, so the length never changes.
std::size_t lineBreaksToBlanks(std::span<char16_t> text);

// "No spazi doppi": of every run of blanks only the last one stays.
std::size_t collapseBlanks(std::span<char16_t> text);

} // namespace velmora
