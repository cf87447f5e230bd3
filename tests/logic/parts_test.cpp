#include "logic_test_support.h"

#include "logic/parts.h"
#include "logic/sms.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velmora {
namespace {

using test::caseName;
using test::repeated;

const std::u16string Emoji = u"\U0001F600";

struct StartsCase {
    const char *name;
    std::u16string text;
    std::vector<std::size_t> starts;
};

void PrintTo(const StartsCase &c, std::ostream *os)
{
    *os << c.name;
}

class PartStarts : public testing::TestWithParam<StartsCase> { };

// Every part after the first is counted by the analysis, one start each.
TEST_P(PartStarts, WhereEachPartBegins)
{
    const StartsCase &c = GetParam();
    const SmsSummary summary = analyseSms(c.text);
    EXPECT_EQ(partStarts(c.text, summary), c.starts);
    EXPECT_EQ(c.starts.empty() ? std::size_t{summary.parts != 0} : c.starts.size() + 1, summary.parts);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, PartStarts,
    testing::Values(
        StartsCase{"Empty", u"", {}}, StartsCase{"OneFullSms", repeated(u"a", 160), {}},
        StartsCase{"OneSeptetOver", repeated(u"a", 161), {153}}, StartsCase{"TwoFullParts", repeated(u"a", 306), {153}},
        StartsCase{"ThirdPartOfOne", repeated(u"a", 307), {153, 306}},
        // 80 extension characters are 160 septets, one SMS; one more and each part holds 76.
        StartsCase{"ExtensionOneSms", repeated(u"]", 80), {}}, StartsCase{"ExtensionParts", repeated(u"]", 81), {76}},
        StartsCase{"EuroNotSplitAt152", repeated(u"a", 152) + u"\u20AC" + repeated(u"a", 10), {152}},
        StartsCase{"EuroFillsThePartAt151", repeated(u"a", 151) + u"\u20AC" + repeated(u"a", 10), {152}},
        StartsCase{"CrFillsThePartLfOpensTheNext", repeated(u"a", 152) + u"\r\n" + repeated(u"a", 10), {153}},
        StartsCase{"LineBreakFillsThePart", repeated(u"a", 151) + u"\r\n" + repeated(u"a", 10), {153}},
        StartsCase{"LineBreakOpensThePart", repeated(u"a", 153) + u"\r\n" + repeated(u"a", 10), {153}},
        StartsCase{"Ucs2OneFullSms", u"\u00C8" + repeated(u"a", 69), {}},
        StartsCase{"Ucs2OneOver", u"\u00C8" + repeated(u"a", 70), {67}},
        StartsCase{"Ucs2TwoFullParts", u"\u00C8" + repeated(u"a", 133), {67}},
        StartsCase{"PairNotSplitAt66", repeated(u"a", 66) + Emoji + repeated(u"a", 10), {66}},
        StartsCase{"PairFillsThePartAt65", repeated(u"a", 65) + Emoji + repeated(u"a", 10), {67}},
        StartsCase{"LoneSurrogateAtTheEnd", repeated(u"a", 66) + u'\xD83D' + repeated(u"a", 10), {67}},
        StartsCase{"Ucs2LfOpensThePart", u"\u00C8" + repeated(u"a", 65) + u"\r\n" + repeated(u"a", 10), {67}},
        StartsCase{"EmojiOnly", repeated(Emoji, 36), {66}},
        StartsCase{"Ucs2ThreeParts", u"\u201C" + repeated(u"a", 148) + u"\u201D", {67, 134}}),
    caseName<StartsCase>);

TEST(PartStarts, AtMostAsManyAsAsked)
{
    const std::u16string text = repeated(u"a", 1000);
    EXPECT_EQ(partStarts(text, analyseSms(text), 2), (std::vector<std::size_t>{153, 306}));
    EXPECT_EQ(partStarts(text, analyseSms(text)).size(), 6u);
}

struct CutCase {
    const char *name;
    std::u16string text;
    std::optional<SavingCut> cut;
};

void PrintTo(const CutCase &c, std::ostream *os)
{
    *os << c.name;
}

class SavingCuts : public testing::TestWithParam<CutCase> { };

TEST_P(SavingCuts, FewestUnitsOffTheEnd)
{
    const CutCase &c = GetParam();
    const auto cut = savingCut(c.text, analyseSms(c.text));
    EXPECT_EQ(cut, c.cut);
    if (cut) {
        EXPECT_EQ(analyseSms(c.text.substr(0, c.text.size() - cut->units)).parts, cut->parts);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, SavingCuts,
    testing::Values(CutCase{"Empty", u"", std::nullopt}, CutCase{"OneSms", repeated(u"a", 160), std::nullopt},
                    CutCase{"OneOver", repeated(u"a", 161), SavingCut{1, 1}},
                    CutCase{"TwoFullPartsBackToOne", repeated(u"a", 306), SavingCut{146, 1}},
                    CutCase{"ThirdPartOfOne", repeated(u"a", 307), SavingCut{1, 2}},
                    CutCase{"EuroOver", repeated(u"a", 159) + u"\u20AC", SavingCut{1, 1}},
                    // A line break goes whole.
                    CutCase{"LineBreakOver", repeated(u"a", 159) + u"\r\n", SavingCut{2, 1}},
                    CutCase{"LineBreakInTheCut", repeated(u"a", 159) + u"\r\nb", SavingCut{3, 1}},
                    CutCase{"Ucs2ThreeToTwo", u"\u00C8" + repeated(u"a", 140), SavingCut{7, 2}},
                    CutCase{"Ucs2TwoToOne", u"\u00C8" + repeated(u"a", 70), SavingCut{1, 1}},
                    // Taking off the one character outside GSM makes the rest GSM 7 bit.
                    CutCase{"LastNonGsmGoesToTwo", repeated(u"a", 200) + u"\u00C8", SavingCut{1, 2}},
                    CutCase{"LastNonGsmGoesToOne", repeated(u"a", 150) + u"\u00C8", SavingCut{1, 1}},
                    CutCase{"LastNonGsmGoesNotFarEnough", repeated(u"]", 100) + u"\u00C8", SavingCut{21, 1}},
                    CutCase{"LastNonGsmAfterExtensionsThatFillParts", repeated(u"]", 229) + u"\u00C8", SavingCut{2, 3}},
                    CutCase{"LfBeginsTheLastPart", repeated(u"a", 305) + u"\r\n" + repeated(u"a", 10),
                            SavingCut{12, 2}},
                    CutCase{"PairEndsTheLastPart", u"\u00C8" + repeated(u"a", 133) + Emoji + repeated(u"a", 5) + Emoji,
                            SavingCut{9, 2}},
                    CutCase{"NonGsmKeptAtTheStart", u"\u201C" + repeated(u"a", 148) + u"\u201D", SavingCut{16, 2}},
                    // A pair goes whole.
                    CutCase{"PairAtTheEdge", repeated(u"a", 68) + Emoji + u"a", SavingCut{1, 1}},
                    CutCase{"PairOver", repeated(u"a", 69) + Emoji, SavingCut{2, 1}},
                    CutCase{"EmojiOnly", repeated(Emoji, 36), SavingCut{2, 1}}),
    caseName<CutCase>);

struct ExcerptCase {
    const char *name;
    std::u16string text;
    std::size_t start;
    std::u16string excerpt;
};

void PrintTo(const ExcerptCase &c, std::ostream *os)
{
    *os << c.name;
}

class PartExcerpts : public testing::TestWithParam<ExcerptCase> { };

TEST_P(PartExcerpts, TwelveCharactersLineBreaksAsBlanks)
{
    const ExcerptCase &c = GetParam();
    EXPECT_EQ(partExcerpt(c.text, c.start), c.excerpt);
}

INSTANTIATE_TEST_SUITE_P(
    Excerpts, PartExcerpts,
    testing::Values(ExcerptCase{"Words", u"xxGiulia porta anche", 2, u"Giulia porta"},
                    ExcerptCase{"ShortTail", u"xxfine", 2, u"fine"}, ExcerptCase{"AtTheEnd", u"xx", 2, u""},
                    ExcerptCase{"LineBreaks", u"x\r\nalle\r\notto ci", 1, u" alle otto c"},
                    ExcerptCase{"StartingAtTheLf", u"x\r\nalle otto ci", 2, u" alle otto c"},
                    ExcerptCase{"PairsAreOneCharacter", u"x" + repeated(Emoji, 12) + u"x", 1, repeated(Emoji, 12)}),
    caseName<ExcerptCase>);

} // namespace
} // namespace velmora
