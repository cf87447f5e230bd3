// Reading the maximum field: never fails, whatever the text, and agrees with a plain
// reference on the short numbers where one is easy to write.
#include "fuzz_support.h"
#include "logic/maximum.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

std::int64_t digitsValue(std::u16string_view digits)
{
    std::int64_t value = 0;
    for (char16_t c : digits)
        value = value * 10 + (c - u'0');
    return value;
}

// Blanks or tabs, a sign, digits, optionally a full stop and more digits; whatever follows
// is not part of the number. No opinion on numbers too long for plain 64-bit arithmetic.
std::optional<std::int16_t> reference(std::u16string_view text)
{
    std::size_t pos = text.find_first_not_of(u" \t");
    if (pos == std::u16string_view::npos)
        return 0;
    const bool negative = text[pos] == u'-';
    if (text[pos] == u'-' || text[pos] == u'+')
        ++pos;

    const auto digitRun = [&] {
        const std::size_t start = pos;
        while (pos < text.size() && isDigit(text[pos]))
            ++pos;
        return text.substr(start, pos - start);
    };
    const std::u16string_view whole = digitRun();
    std::u16string_view fraction;
    const bool stop = pos < text.size() && text[pos] == u'.';
    if (stop) {
        ++pos;
        fraction = digitRun();
    }
    if (whole.empty() && fraction.empty())
        return 0;
    if (whole.size() > 15 || fraction.size() > 9)
        return std::nullopt;

    std::int64_t value = digitsValue(whole);
    // Compare the fraction with one half exactly: 2 * f against 10^digits.
    std::int64_t scale = 1;
    for (std::size_t i = 0; i < fraction.size(); ++i)
        scale *= 10;
    const std::int64_t twice = 2 * digitsValue(fraction);
    if (twice > scale || (twice == scale && value % 2 == 1))
        ++value;
    if (negative)
        value = -value;
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, INT16_MIN, INT16_MAX));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The first byte picks where to cut the text for the prefix property below.
    const std::size_t cut = size > 0 ? data[0] : 0;
    const std::u16string text = velmora::fuzz::utf16FromBytes(data + (size > 0), size - (size > 0));
    const std::int16_t value = velmora::readMaximum(text);

    if (const auto expected = reference(text))
        FUZZ_CHECK(value == *expected);

    FUZZ_CHECK(velmora::readMaximum(u" \t " + text) == value);

    // The number is read from the start only: what follows a character that cannot be part
    // of it is never looked at.
    const std::u16string prefix = text.substr(0, std::min(cut, text.size()));
    FUZZ_CHECK(velmora::readMaximum(prefix + u"x" + text.substr(prefix.size())) == velmora::readMaximum(prefix));

    if (!text.empty() && (isDigit(text[0]) || text[0] == u'.')) {
        FUZZ_CHECK(velmora::readMaximum(u"+" + text) == value);
        const std::int16_t negated = velmora::readMaximum(u"-" + text);
        // Only a clamped value may lose its symmetry: -32768 fits, +32768 does not.
        if (value < INT16_MAX)
            FUZZ_CHECK(negated == -value);
        else
            FUZZ_CHECK(negated <= -INT16_MAX);
    }
    return 0;
}
