#include "logic/maximum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace velmora {
namespace {

struct MaximumCase {
    const char *name;
    std::u16string text;
    std::int16_t value;
};

void PrintTo(const MaximumCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReadMaximum : public testing::TestWithParam<MaximumCase> { };

TEST_P(ReadMaximum, GivesTheRoundedClampedValue)
{
    EXPECT_EQ(readMaximum(GetParam().text), GetParam().value);
}

std::string nameOf(const testing::TestParamInfo<MaximumCase> &info)
{
    return info.param.name;
}

const std::u16string hundredThousandNines(100000, u'9');

// Long digit strings, each 100,000 digits or more, that a reader with a fixed-width
// accumulator or a binary double would get wrong.
std::vector<MaximumCase> longCases()
{
    return {
        {"HundredThousandDigits", hundredThousandNines, 32767},
        {"HundredThousandDigitsNegative", u"-" + hundredThousandNines, -32768},
        {"HundredThousandLeadingZeros", std::u16string(100000, u'0') + u"160", 160},
        {"HalfFollowedByFarNonZeroDigit", u"160.5" + std::u16string(100000, u'0') + u"1", 161},
        {"HalfFollowedByZerosOnly", u"161.5" + std::u16string(100000, u'0'), 162},
        {"TinyFraction", u"0." + std::u16string(100000, u'0') + u"5", 0},
    };
}

INSTANTIATE_TEST_SUITE_P(Texts, ReadMaximum,
                         testing::ValuesIn(std::vector<MaximumCase>{
                             {"Default", u"160", 160},
                             {"Empty", u"", 0},
                             {"Letters", u"abc", 0},
                             {"BlanksOnly", u"   ", 0},
                             {"LeadingBlanks", u"   160", 160},
                             {"LeadingTabsAndBlanks", u"\t \t160", 160},
                             {"LeadingLineBreakIsNotSkipped", u"\r\n160", 0},
                             {"WordAfterNumber", u"150 parole", 150},
                             {"DigitsThenLetters", u"12abc", 12},
                             {"BlankInsideNumber", u"1 60", 1},
                             {"PlusSign", u"+160", 160},
                             {"MinusSign", u"-5", -5},
                             {"BlankAfterSign", u"- 5", 0},
                             {"TwoSigns", u"+-5", 0},
                             {"SignAfterBlanks", u"  -20", -20},
                             {"LeadingZeros", u"0160", 160},
                             {"FractionOnly", u".5", 0},
                             {"FractionOnlyAboveHalf", u".6", 1},
                             {"NegativeFractionOnly", u"-.5", 0},
                             {"TrailingStop", u"5.", 5},
                             {"StopOnly", u".", 0},
                             {"SignAndStopOnly", u"-.", 0},
                             {"SecondStopEndsNumber", u"1.5.9", 2},
                             {"CommaEndsNumber", u"160,5", 160},
                             {"ThousandsSeparator", u"1,000", 1},
                             {"HalfToEvenDown", u"160.5", 160},
                             {"HalfToEvenUp", u"161.5", 162},
                             {"HalfWithTrailingZeros", u"160.5000", 160},
                             {"JustAboveHalf", u"160.50000000000000001", 161},
                             {"JustBelowHalf", u"161.49999999999999999999", 161},
                             {"BelowHalf", u"160.4", 160},
                             {"AboveHalf", u"160.6", 161},
                             {"NegativeHalfToEvenDown", u"-2.5", -2},
                             {"NegativeHalfToEvenUp", u"-1.5", -2},
                             {"ExponentNotRead", u"1e3", 1},
                             {"HexPrefixNotRead", u"0x10", 0},
                             {"Infinity", u"inf", 0},
                             {"NegativeInfinity", u"-inf", 0},
                             {"NotANumber", u"nan", 0},
                             {"FullWidthDigits", u"\uff11\uff16\uff10", 0},
                             {"Top", u"32767", 32767},
                             {"AboveTop", u"32768", 32767},
                             {"RoundsAboveTop", u"32767.5", 32767},
                             {"RoundsToTop", u"32766.5", 32766},
                             {"Bottom", u"-32768", -32768},
                             {"BelowBottom", u"-32769", -32768},
                             {"HalfAtBottom", u"-32768.5", -32768},
                             {"RoundsBelowBottom", u"-32768.6", -32768},
                             {"FarAboveTop", u"99999999999999999999999", 32767},
                         }),
                         nameOf);

INSTANTIATE_TEST_SUITE_P(LongTexts, ReadMaximum, testing::ValuesIn(longCases()), nameOf);

} // namespace
} // namespace velmora
