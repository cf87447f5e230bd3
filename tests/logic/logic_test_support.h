#pragma once

// What the logic tests add to the shared fake controls: colours and SMS summaries printed as
// themselves, and texts built from a repeated piece.

#include "tests/support/fake_controls.h"

#include "logic/sms.h"

#include <cstddef>
#include <ostream>
#include <string_view>

namespace velmora {

// Found by argument lookup, so failures show colours rather than bytes.
inline void PrintTo(IndicatorColour c, std::ostream *os)
{
    *os << "rgb(" << int(c.red) << ',' << int(c.green) << ',' << int(c.blue) << ')';
}

inline void PrintTo(const SmsSummary &s, std::ostream *os)
{
    *os << s.parts << (s.encoding == SmsEncoding::Gsm7Bit ? " GSM" : " UCS-2") << ", room " << s.roomLeft
        << ", non-GSM {";
    for (char32_t c : s.nonGsm)
        *os << " U+" << std::hex << std::uppercase << static_cast<unsigned>(c) << std::dec << std::nouppercase;
    *os << (s.moreNonGsm ? " ...}" : " }");
}

} // namespace velmora

namespace velmora::test {

inline SlotText repeated(std::u16string_view piece, std::size_t times)
{
    SlotText text;
    text.reserve(piece.size() * times);
    for (std::size_t k = 0; k < times; ++k)
        text += piece;
    return text;
}

} // namespace velmora::test
