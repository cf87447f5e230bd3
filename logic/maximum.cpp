#include "maximum.h"

#include <algorithm>
#include <cstdint>

namespace velmora {
namespace {

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

std::int16_t readMaximum(std::u16string_view text)
{
    std::size_t pos = 0;
    const auto at = [&](std::size_t i) { return i < text.size() ? text[i] : char16_t{0}; };

    while (at(pos) == u' ' || at(pos) == u'\t')
        ++pos;

    bool negative = false;
    if (at(pos) == u'+' || at(pos) == u'-') {
        negative = at(pos) == u'-';
        ++pos;
    }

    // Anything past 32768 clamps, so the whole part saturates just above it and a digit
    // string of any length is read in one pass without overflow.
    constexpr std::int64_t saturated = 100000;
    std::int64_t whole = 0;
    bool anyDigit = false;
    for (; isDigit(at(pos)); ++pos) {
        anyDigit = true;
        whole = std::min<std::int64_t>(whole * 10 + (at(pos) - u'0'), saturated);
    }

    int firstFraction = 0; // the tenths digit
    bool restNonZero = false; // any non-zero digit after the tenths
    if (at(pos) == u'.') {
        ++pos;
        if (isDigit(at(pos))) {
            anyDigit = true;
            firstFraction = at(pos) - u'0';
            for (++pos; isDigit(at(pos)); ++pos)
                restNonZero = restNonZero || at(pos) != u'0';
        }
    }

    if (!anyDigit)
        return 0;

    const bool roundUp = firstFraction > 5 || (firstFraction == 5 && (restNonZero || whole % 2 == 1));
    std::int64_t value = whole + (roundUp ? 1 : 0);
    if (negative)
        value = -value;
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, INT16_MIN, INT16_MAX));
}

} // namespace velmora
