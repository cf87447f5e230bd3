#pragma once

#include "types.h"

namespace velmora {

// The text transforms behind the two clean-up buttons. A blank is character 32 only;
// tabs and line breaks are not blanks. Each rewrites the text in place in one pass, so a
// command holds no more copies of a long slot than the window's own.

// Removes the blanks at either end.
void trimBlanks(SlotText &text);

// "Refresh": every CR and every LF becomes one blank, so the length never changes.
void lineBreaksToBlanks(SlotText &text);

// "No spazi doppi": of every run of blanks only the last one stays.
void collapseBlanks(SlotText &text);

} // namespace velmora
