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
//   U+00A0, U+1680, U+2000 to U+200A, U+202F, U+205F, U+3000 (spaces)  -> a blank
//   U+200B, U+200C, U+200D, U+2060, U+00AD, U+FEFF (invisible) -> nothing
//   È À Ì Ò Ù                        -> E' A' I' O' U'
//   U+FF01 to U+FF5E (full-width forms) -> the ASCII character U+0021 to U+007E
// All of them are single units outside the surrogate range, so a replacement never
// touches a surrogate, paired or not, nor a CR or LF.
//
// The joiners U+200C and U+200D are the one exception: after a character from U+0400 on
// that is neither € nor in the table (an emoji, a variation selector, a letter of a
// script that joins) a joiner is part of what that text shows, as in a family emoji or a
// Persian word, and stays.
//
// Then, on what that leaves, a letter followed by one combining mark becomes the character
// that Unicode canonical composition makes of the two, where that is in the GSM alphabet:
// è é à ì ò ù ä ö ü å ñ and Ä Ö Ü Å É Ñ Ç; E, A, I, O, U with a grave accent become E' A' I'
// O' U' as È À Ì Ò Ù do. A letter that carries a further combining mark stays as it is,
// since its composition would still hold a mark outside GSM.

// What c becomes wherever it is replaced; nothing for a unit outside the table.
std::optional<std::u16string_view> lookAlikeReplacement(char16_t c);

// Whether a joiner (U+200C, U+200D) right after `previous` stays.
bool keepsJoinerAfter(char16_t previous);

// What a letter and the combining mark after it become, where they compose into GSM.
std::optional<std::u16string_view> composedReplacement(char16_t letter, char16_t mark);

// Whether c is a combining mark of the blocks that follow Latin letters (U+0300 to U+036F,
// U+1AB0 to U+1AFF, U+1DC0 to U+1DFF, U+20D0 to U+20FF, U+FE20 to U+FE2F).
bool isCombiningMark(char16_t c);

// Whether the swap may replace c, alone or as the mark of a composition: a quick test of a
// text's listed non-GSM characters.
bool mayBeReplaced(char32_t c);

// Whether replaceLookAlikes would change the text.
bool hasReplaceable(std::u16string_view text);

// The text with every look-alike replaced and everything else as it was, in one pass.
// The result may be longer than the text (… becomes three characters) or shorter.
SlotText replaceLookAlikes(std::u16string_view text);

} // namespace velmora
