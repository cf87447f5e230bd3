#pragma once

// What the logic tests add to the shared fake controls: colours, SMS summaries and cuts printed
// as themselves, cases named by their name, and texts built from a repeated piece.

#include "tests/support/fake_controls.h"

#include "logic/parts.h"
#include "logic/sms.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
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

inline void PrintTo(const SavingCut &c, std::ostream *os)
{
    *os << c.units << " units off, " << c.parts << " SMS";
}

} // namespace velmora

namespace velmora::test {

// Names a case of a parameterised test by its `name`.
template <typename Case>
std::string caseName(const testing::TestParamInfo<Case> &tested)
{
    return tested.param.name;
}

inline SlotText repeated(std::u16string_view piece, std::size_t times)
{
    SlotText text;
    text.reserve(piece.size() * times);
    for (std::size_t k = 0; k < times; ++k)
        text += piece;
    return text;
}

} // namespace velmora::test
