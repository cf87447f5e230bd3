#pragma once

#include <cstdint>
#include <string_view>

namespace velmora {

// The maximum typed into Text2, as a whole number.
//
// Leading blanks and tabs are skipped, then an optional sign, then decimal digits with at
// most one full stop and at least one digit; reading stops at the first character that
// cannot continue the number. A text with no number at its start gives 0. The value is
// rounded half to even on the digits exactly as typed and clamped to -32768..32767, so no
// text, however long, can overflow.
std::int16_t readMaximum(std::u16string_view text);

} // namespace velmora
