#include "logic_test_support.h"

#include "logic/sms.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace velmora {
namespace {

using test::caseName;

std::u16string times(std::size_t n, std::u16string_view piece)
{
    std::u16string out;
    for (std::size_t j = 0; j < n; ++j)
        out += piece;
    return out;
}

const std::u16string Emoji = u"\U0001F600";

struct PartsCase {
    const char *name;
    std::u16string text;
    SmsEncoding encoding;
    std::size_t parts;
    std::size_t roomLeft;
};

void PrintTo(const PartsCase &c, std::ostream *os)
{
    *os << c.name;
}

class SmsParts : public testing::TestWithParam<PartsCase> { };

TEST_P(SmsParts, EncodingPartsAndRoomLeft)
{
    const PartsCase &c = GetParam();
    const SmsSummary s = analyseSms(c.text);
    EXPECT_EQ(s.encoding, c.encoding);
    EXPECT_EQ(s.parts, c.parts);
    EXPECT_EQ(s.roomLeft, c.roomLeft);
}

// Multi-part figures: GSM parts hold 153 septets, UCS-2 parts 67 units, and a character
// that does not fit whole in what is left of a part opens the next one.
INSTANTIATE_TEST_SUITE_P(
    Sms, SmsParts,
    testing::Values(
        PartsCase{"Empty", u"", SmsEncoding::Gsm7Bit, 0, 160},
        PartsCase{"Letters160", times(160, u"a"), SmsEncoding::Gsm7Bit, 1, 0},
        PartsCase{"Letters161", times(161, u"a"), SmsEncoding::Gsm7Bit, 2, 145},
        PartsCase{"Letters306FillTwoParts", times(306, u"a"), SmsEncoding::Gsm7Bit, 2, 0},
        PartsCase{"Units70WithE", times(69, u"a") + u"È", SmsEncoding::Ucs2, 1, 0},
        PartsCase{"Units71WithE", times(70, u"a") + u"È", SmsEncoding::Ucs2, 2, 63},
        PartsCase{"Units134WithEFillTwoParts", times(133, u"a") + u"È", SmsEncoding::Ucs2, 2, 0},
        // 80 extension characters are exactly 160 septets: still one SMS.
        PartsCase{"Extension80", times(80, u"]"), SmsEncoding::Gsm7Bit, 1, 0},
        // 306 septets, but only 76 brackets fit in each 153-septet part: 76 + 76 + 1.
        PartsCase{"Extension153", times(153, u"]"), SmsEncoding::Gsm7Bit, 3, 151},
        // The euro sign cannot take the single septet left after 152 letters.
        PartsCase{"EuroAtBoundary", times(152, u"a") + u"€" + times(152, u"a"), SmsEncoding::Gsm7Bit, 3, 152},
        // After 151 letters the euro sign fills the first part exactly.
        PartsCase{"EuroFillsPart", times(151, u"a") + u"€" + times(10, u"a"), SmsEncoding::Gsm7Bit, 2, 143},
        // The pair cannot take the single unit left after 66 letters.
        PartsCase{"EmojiAtBoundary", times(66, u"a") + Emoji + times(66, u"a"), SmsEncoding::Ucs2, 3, 66},
        PartsCase{"Emoji35", times(35, Emoji), SmsEncoding::Ucs2, 1, 0},
        // An unpaired surrogate is one unit and can sit at a part's end.
        PartsCase{"LoneSurrogateAtBoundary", times(66, u"a") + u'\xD83D' + times(66, u"a"), SmsEncoding::Ucs2, 2, 1},
        PartsCase{"ReversedPair", std::u16string{u'\xDE00', u'\xD83D'}, SmsEncoding::Ucs2, 1, 68},
        PartsCase{"SmallCCedilla", u"ç", SmsEncoding::Ucs2, 1, 69},
        PartsCase{"CapitalCCedilla", u"Ç", SmsEncoding::Gsm7Bit, 1, 159},
        PartsCase{"FormFeed", u"\f", SmsEncoding::Gsm7Bit, 1, 158},
        PartsCase{"LineBreakCrossesLimit", times(159, u"a") + u"\r\n", SmsEncoding::Gsm7Bit, 2, 145}),
    caseName<PartsCase>);

TEST(SmsAlphabet, BasicSetIsOneSeptetAndExtensionTwo)
{
    const std::u16string basic = u"\r\n !\"#$%&'()*+,-./0123456789:;<=>?@"
                                 u"ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz"
                                 u"¡£¤¥§¿ÄÅÆÇÉÑÖØÜßàäåæèéìñòöøùüΓΔΘΛΞΠΣΦΨΩ";
    ASSERT_EQ(basic.size(), 127u);
    const SmsSummary b = analyseSms(basic);
    EXPECT_EQ(b.encoding, SmsEncoding::Gsm7Bit);
    EXPECT_EQ(b.roomLeft, 160u - 127u);

    const SmsSummary e = analyseSms(u"\f^{}\\[~]|€");
    EXPECT_EQ(e.encoding, SmsEncoding::Gsm7Bit);
    EXPECT_EQ(e.roomLeft, 160u - 20u);
}

TEST(SmsAlphabet, LookAlikesAndNeighboursAreNotGsm)
{
    const std::u16string notGsm = u"`\t\x7F\u00A0¢¦ÀÈÌÒÙÁÊçáΒα“”‘’–—\u03AA\u20AB\u20AD";
    for (char16_t c : notGsm) {
        SCOPED_TRACE(static_cast<unsigned>(c));
        const SmsSummary s = analyseSms(std::u16string(1, c));
        EXPECT_EQ(s.encoding, SmsEncoding::Ucs2);
        EXPECT_EQ(s.nonGsm, std::vector<char32_t>{c});
    }
}

// The one rule the window's marks use: whatever analyseSms lists as non-GSM, and nothing else.
TEST(SmsAlphabet, CharacterTestAgreesWithTheAnalysis)
{
    for (char32_t c = 0; c < 0x10000; ++c) {
        const SmsSummary s = analyseSms(std::u16string(1, static_cast<char16_t>(c)));
        ASSERT_EQ(isGsmCharacter(c), s.encoding == SmsEncoding::Gsm7Bit) << std::hex << static_cast<unsigned>(c);
    }
    for (char32_t c : {0x10000u, 0x1F600u, 0x10FFFFu})
        EXPECT_FALSE(isGsmCharacter(c));
}

TEST(SmsNonGsm, DistinctInOrderOfFirstAppearance)
{
    const SmsSummary s = analyseSms(u"aÈ“È" + Emoji + u"“b\xD800");
    EXPECT_EQ(s.nonGsm, (std::vector<char32_t>{0xC8, 0x201C, 0x1F600, 0xD800}));
    EXPECT_FALSE(s.moreNonGsm);
}

TEST(SmsNonGsm, ListsTenThenFlagsMore)
{
    const std::u16string ten = u"ÀÈÌÒÙç“”–—";
    const std::vector<char32_t> listed{0xC0, 0xC8, 0xCC, 0xD2, 0xD9, 0xE7, 0x201C, 0x201D, 0x2013, 0x2014};

    const SmsSummary repeated = analyseSms(ten + ten);
    EXPECT_EQ(repeated.nonGsm, listed);
    EXPECT_FALSE(repeated.moreNonGsm);

    const SmsSummary eleven = analyseSms(ten + u"À‘");
    EXPECT_EQ(eleven.nonGsm, listed);
    EXPECT_TRUE(eleven.moreNonGsm);
}

} // namespace
} // namespace velmora
