#pragma once

#include "types.h"

#include <string_view>

namespace velmora {

// The text transforms behind the two clean-up buttons. A blank is character 32 only;
// tabs and line breaks are not blanks. Each runs in one pass over its input.

// The text without blanks at either end.
SlotText trimBlanks(std::u16string_view text);

// "Refresh": every CR and every LF becomes one blank, so the length never changes.
SlotText lineBreaksToBlanks(std::u16string_view text);

// "No spazi doppi": of every run of blanks only the last one stays.
SlotText collapseBlanks(std::u16string_view text);

} // namespace velmora
