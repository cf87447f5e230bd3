#pragma once

#include "types.h"

#include <optional>
#include <string_view>

namespace velmora {

// Characters outside the GSM alphabet that have a GSM form an Italian reader reads the
// same way; one of them in a slot is enough to send the whole message as UCS-2.
//   “ ” „ « » ″                      -> "
//   ‘ ’ ‚ ‹ › ′                      -> '
//   ‐ ‑ ‒ – — ― −                    -> -
//   …                                -> ...
//   U+00A0, U+2000 to U+200A, U+202F, U+205F, U+3000 (spaces)  -> a blank
//   U+200B, U+200C, U+200D, U+2060, U+00AD, U+FEFF (invisible) -> nothing
//   È À Ì Ò Ù                        -> E' A' I' O' U'
// All of them are single units outside the surrogate range, so a replacement never
// touches a surrogate, paired or not, nor a CR or LF.
//
// The joiners U+200C and U+200D are the one exception: after a character from U+0400 on
// that is neither € nor in the table (an emoji, a variation selector, a letter of a
// script that joins) a joiner is part of what that text shows, as in a family emoji or a
// Persian word, and stays.

// What c becomes wherever it is replaced; nothing for a unit outside the table.
std::optional<std::u16string_view> lookAlikeReplacement(char16_t c);

// Whether a joiner (U+200C, U+200D) right after `previous` stays.
bool keepsJoinerAfter(char16_t previous);

// Whether replaceLookAlikes would change the text.
bool hasReplaceable(std::u16string_view text);

// The text with every look-alike replaced and everything else as it was, in one pass.
// The result may be longer than the text (… becomes three characters) or shorter.
SlotText replaceLookAlikes(std::u16string_view text);

} // namespace velmora
