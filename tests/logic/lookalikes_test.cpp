#include "lookalikes_reference.h"

#include "logic/lookalikes.h"
#include "logic/sms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace velmora {
namespace {

struct EntryCase {
    char16_t character;
    std::u16string replacement;
};

void PrintTo(const EntryCase &c, std::ostream *os)
{
    *os << "U+" << std::hex << std::uppercase << unsigned(c.character);
}

std::string entryName(const testing::TestParamInfo<EntryCase> &tested)
{
    char name[8];
    std::snprintf(name, sizeof name, "U%04X", unsigned(tested.param.character));
    return name;
}

const std::vector<EntryCase> &everyEntry()
{
    static const std::vector<EntryCase> entries{
        // Double quotes, double prime.
        {u'\u201C', u"\""},
        {u'\u201D', u"\""},
        {u'\u201E', u"\""},
        {u'\u00AB', u"\""},
        {u'\u00BB', u"\""},
        {u'\u2033', u"\""},
        // Single quotes, prime.
        {u'\u2018', u"'"},
        {u'\u2019', u"'"},
        {u'\u201A', u"'"},
        {u'\u2039', u"'"},
        {u'\u203A', u"'"},
        {u'\u2032', u"'"},
        // Hyphens, dashes, minus.
        {u'\u2010', u"-"},
        {u'\u2011', u"-"},
        {u'\u2012', u"-"},
        {u'\u2013', u"-"},
        {u'\u2014', u"-"},
        {u'\u2015', u"-"},
        {u'\u2212', u"-"},
        {u'\u2026', u"..."},
        // Spaces.
        {u'\u00A0', u" "},
        {u'\u202F', u" "},
        {u'\u2000', u" "},
        {u'\u2001', u" "},
        {u'\u2002', u" "},
        {u'\u2003', u" "},
        {u'\u2004', u" "},
        {u'\u2005', u" "},
        {u'\u2006', u" "},
        {u'\u2007', u" "},
        {u'\u2008', u" "},
        {u'\u2009', u" "},
        {u'\u200A', u" "},
        {u'\u205F', u" "},
        {u'\u3000', u" "},
        {u'\u1680', u" "},
        // Invisible: zero-width space, the joiners, soft hyphen, byte-order mark.
        {u'\u200B', u""},
        {u'\u200C', u""},
        {u'\u200D', u""},
        {u'\u2060', u""},
        {u'\u00AD', u""},
        {u'\uFEFF', u""},
        // Capitals with a grave accent, in the typewriter way.
        {u'\u00C8', u"E'"},
        {u'\u00C0', u"A'"},
        {u'\u00CC', u"I'"},
        {u'\u00D2', u"O'"},
        {u'\u00D9', u"U'"},
    };
    static const std::vector<EntryCase> withFullWidth = [] {
        std::vector<EntryCase> all = entries;
        for (char16_t c = 0xFF01; c <= 0xFF5E; ++c)
            all.push_back({c, std::u16string(1, static_cast<char16_t>(c - 0xFEE0))});
        return all;
    }();
    return withFullWidth;
}

class LookAlikeEntry : public testing::TestWithParam<EntryCase> { };

// Alone amid plain letters (long enough to fill whole blocks of the scan) the character
// becomes its replacement, and the text is then GSM.
TEST_P(LookAlikeEntry, BecomesItsReplacement)
{
    const EntryCase &c = GetParam();
    const std::u16string plain(20, u'a');
    const std::u16string text = plain + c.character + plain;

    EXPECT_EQ(lookAlikeReplacement(c.character), c.replacement);
    EXPECT_TRUE(hasReplaceable(text));
    const SlotText replaced = replaceLookAlikes(text);
    EXPECT_EQ(replaced, plain + c.replacement + plain);
    EXPECT_EQ(analyseSms(text).encoding, SmsEncoding::Ucs2);
    // The one full-width form whose ASCII character GSM lacks: the grave accent.
    EXPECT_EQ(analyseSms(replaced).encoding, c.character == u'\uFF40' ? SmsEncoding::Ucs2 : SmsEncoding::Gsm7Bit);
}

INSTANTIATE_TEST_SUITE_P(Table, LookAlikeEntry, testing::ValuesIn(everyEntry()), entryName);

bool isListed(char16_t c)
{
    return std::any_of(everyEntry().begin(), everyEntry().end(), [c](const EntryCase &e) { return e.character == c; });
}

// After a digit, so that no combining mark has a letter to compose with.
TEST(LookAlikes, NoOtherUnitIsReplaced)
{
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        const auto c = static_cast<char16_t>(unit);
        if (isListed(c))
            continue;
        const std::u16string text{u'1', c};
        EXPECT_FALSE(lookAlikeReplacement(c)) << "U+" << std::hex << unsigned(unit);
        EXPECT_FALSE(hasReplaceable(text)) << "U+" << std::hex << unsigned(unit);
        EXPECT_EQ(replaceLookAlikes(text), text) << "U+" << std::hex << unsigned(unit);
    }
}

// Every table character with a CR LF on both sides, all in one text: the line breaks
// stay and each character becomes its replacement where it stood.
TEST(LookAlikes, EveryEntryBetweenLineBreaks)
{
    std::u16string text = u"\r\n";
    std::u16string expected = u"\r\n";
    for (const EntryCase &e : everyEntry()) {
        text += e.character;
        text += u"\r\n";
        expected += e.replacement + u"\r\n";
    }

    EXPECT_TRUE(hasReplaceable(text));
    EXPECT_EQ(replaceLookAlikes(text), expected);
}

TEST(LookAlikes, TableAndGsmCharactersMakeAGsmText)
{
    std::u16string text = u"Perch\u00E9 \u00E8 l\u00E0, \u00C9 \u00F2 \u00F9 \u00EC \u20AC [x] {y}\r\n";
    for (const EntryCase &e : everyEntry()) {
        if (e.character != u'\uFF40')
            text += e.character;
    }

    const SmsSummary after = analyseSms(replaceLookAlikes(text));
    EXPECT_EQ(after.encoding, SmsEncoding::Gsm7Bit);
    EXPECT_TRUE(after.nonGsm.empty());
}

// The case behind the command: two typographic quotes make 150 characters three SMS.
TEST(LookAlikes, FewerSmsAfterTheSwap)
{
    const std::u16string text = u"\u201C" + std::u16string(148, u'a') + u"\u201D";
    EXPECT_EQ(analyseSms(text).parts, 3u);
    const SmsSummary after = analyseSms(replaceLookAlikes(text));
    EXPECT_EQ(after.encoding, SmsEncoding::Gsm7Bit);
    EXPECT_EQ(after.parts, 1u);
}

struct TextCase {
    const char *name;
    std::u16string before;
    std::u16string after;
};

void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.name;
}

std::string textName(const testing::TestParamInfo<TextCase> &tested)
{
    return tested.param.name;
}

std::u16string withDashesAt(std::size_t length, std::initializer_list<std::size_t> at, char16_t dash)
{
    std::u16string text(length, u'a');
    for (std::size_t j : at)
        text[j] = dash;
    return text;
}

class LookAlikeText : public testing::TestWithParam<TextCase> { };

// hasReplaceable says whether the text changes, and a second swap changes nothing.
TEST_P(LookAlikeText, ReplacedAndStable)
{
    const TextCase &c = GetParam();
    const SlotText once = replaceLookAlikes(c.before);

    EXPECT_EQ(once, c.after);
    EXPECT_EQ(hasReplaceable(c.before), c.before != c.after);
    EXPECT_FALSE(hasReplaceable(once));
    EXPECT_EQ(replaceLookAlikes(once), once);
}

const std::u16string Emoji = u"\U0001F600";
const std::u16string FamilyEmoji = u"\U0001F468\u200D\U0001F469\u200D\U0001F467";
const std::u16string RainbowFlag = u"\U0001F3F3\uFE0F\u200D\U0001F308";
const std::u16string PersianWithZwnj = u"\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645";

INSTANTIATE_TEST_SUITE_P(
    Texts, LookAlikeText,
    testing::ValuesIn(std::vector<TextCase>{
        {"Empty", u"", u""},
        {"PlainText", u"Ciao a tutti!\r\n", u"Ciao a tutti!\r\n"},
        {"SmallGraveLettersStay", u"\u00E8 \u00E9 \u00E0 \u00EC \u00F2 \u00F9",
         u"\u00E8 \u00E9 \u00E0 \u00EC \u00F2 \u00F9"},
        {"CapitalEAcuteIsGsm", u"\u00C9", u"\u00C9"},
        {"CapitalAndCombiningGraveAsTheComposedCapital", u"E\u0300", u"E'"},
        {"Cyrillic", u"\u041F\u0440\u0438\u0432\u0435\u0442", u"\u041F\u0440\u0438\u0432\u0435\u0442"},
        {"EmojiPair", Emoji, Emoji},
        {"LoneHighSurrogate", std::u16string{u'a', u'\xD83D', u'b'}, std::u16string{u'a', u'\xD83D', u'b'}},
        {"LoneLowSurrogate", std::u16string{u'\xDE00'}, std::u16string{u'\xDE00'}},
        {"UnlistedLookAlikesStay", u"\u201B\u201F\u02BC\u2028\uFF00\uFF5F\uFF61\u180E",
         u"\u201B\u201F\u02BC\u2028\uFF00\uFF5F\uFF61\u180E"},
        {"WorkedExample", u"\u201CCiao\u201D \u2013 \u00C8 l\u2019ora\u2026", u"\"Ciao\" - E' l'ora..."},
        {"NextToSurrogatePair", Emoji + u"\u2014" + Emoji, Emoji + u"-" + Emoji},
        {"BetweenLoneSurrogates", std::u16string{u'\xD83D', u'\u2019', u'\xDE00'},
         std::u16string{u'\xD83D', u'\'', u'\xDE00'}},
        {"OnlyInvisibles", u"\uFEFF\u200B\u00AD\u2060", u""},
        {"EllipsesGrow", std::u16string(40, u'\u2026'), std::u16string(120, u'.')},
        {"AtBlockEdges", withDashesAt(64, {0, 15, 16, 17, 31, 32, 63}, u'\u2013'),
         withDashesAt(64, {0, 15, 16, 17, 31, 32, 63}, u'-')},
        {"LastOfAShortTail", std::u16string(20, u'a') + u"\u00A0", std::u16string(20, u'a') + u" "},
        // A joiner stays where it is part of what an emoji or a joining script shows.
        {"FamilyEmojiKeepsItsJoiners", FamilyEmoji, FamilyEmoji},
        {"FlagKeepsJoinerAfterSelector", RainbowFlag, RainbowFlag},
        {"PersianKeepsNonJoiner", PersianWithZwnj, PersianWithZwnj},
        {"JoinersAfterLatinGo", u"a\u200Db\u200Cc", u"abc"},
        {"JoinerAtStartGoes", u"\u200D" + Emoji, Emoji},
        {"JoinerAfterEuroGoes", u"\u20AC\u200D", u"\u20AC"},
        {"JoinerAfterGsmGreekGoes", u"\u0394\u200D", u"\u0394"},
        {"JoinerAfterReplacedSpaceGoes", Emoji + u"\u00A0\u200D" + Emoji, Emoji + u" " + Emoji},
        {"SecondJoinerInARowGoes", Emoji + u"\u200D\u200D" + Emoji, Emoji + u"\u200D" + Emoji},
        {"WordJoinerAfterEmojiGoes", Emoji + u"\u2060" + Emoji, Emoji + Emoji},
        {"FullWidthWordAndIdeographicSpace", u"\uFF33\uFF2D\uFF33\u3000\uFF11\uFF10\uFF05\uFF01", u"SMS 10%!"},
        {"JoinerAfterFullWidthGoes", u"\uFF21\u200D", u"A"},
        {"OghamSpaceMark", u"a\u1680b", u"a b"},
    }),
    textName);

// A letter and one combining mark where canonical composition gives a GSM character.
INSTANTIATE_TEST_SUITE_P(Compositions, LookAlikeText,
                         testing::ValuesIn(std::vector<TextCase>{
                             {"ItalianSmallLetters", u"perche\u0301 e\u0300 la\u0300 cosi\u0300 pero\u0300 piu\u0300",
                              u"perch\u00E9 \u00E8 l\u00E0 cos\u00EC per\u00F2 pi\u00F9"},
                             {"CapitalsWithGraveAsTheTypewriter", u"A\u0300 E\u0300 I\u0300 O\u0300 U\u0300",
                              u"A' E' I' O' U'"},
                             {"CapitalEAcute", u"E\u0301", u"\u00C9"},
                             {"DiaeresesRingsTildesCedilla",
                              u"a\u0308o\u0308u\u0308A\u0308O\u0308U\u0308a\u030AA\u030An\u0303N\u0303C\u0327",
                              u"\u00E4\u00F6\u00FC\u00C4\u00D6\u00DC\u00E5\u00C5\u00F1\u00D1\u00C7"},
                             // Canonical composition gives characters that GSM lacks: they stay decomposed.
                             {"CompositionsOutsideGsmStay", u"a\u0301 i\u0301 c\u0327 o\u0303 e\u0302 E\u0308 y\u0308",
                              u"a\u0301 i\u0301 c\u0327 o\u0303 e\u0302 E\u0308 y\u0308"},
                             {"AFurtherMarkKeepsTheLetterAsItIs", u"e\u0301\u0301 e\u0301\u0323 e\u0300\u20DD",
                              u"e\u0301\u0301 e\u0301\u0323 e\u0300\u20DD"},
                             {"AMarkWithoutALetterStays", u"\u0300e \u0301 1\u0300", u"\u0300e \u0301 1\u0300"},
                             {"ComposedLetterAndAMarkStay", u"\u00E9\u0301 \u00C8\u0300", u"\u00E9\u0301 E'\u0300"},
                             // The swap composes what it leaves: an invisible between letter and mark goes first,
                             // one after the mark does not count as a further mark.
                             {"InvisibleBetweenLetterAndMark", u"e\u200B\u0301 E\u00AD\u200D\u0300", u"\u00E9 E'"},
                             {"InvisibleBeforeAFurtherMark", u"e\u0301\u200B\u0301", u"e\u0301\u0301"},
                             {"InvisibleAfterTheMark", u"e\u0301\uFEFF!", u"\u00E9!"},
                             {"NextToLineBreaksAndPairs", u"\r\ne\u0300\r\n" + Emoji + u"u\u0308" + Emoji,
                              u"\r\n\u00E8\r\n" + Emoji + u"\u00FC" + Emoji},
                             {"AtTheEnd", std::u16string(40, u'x') + u"a\u0300", std::u16string(40, u'x') + u"\u00E0"},
                             {"FullWidthLetterAndMark", u"\uFF25\u0300\uFF45\u200D\u0301", u"E'\u00E9"},
                         }),
                         textName);

TEST(LookAlikes, DecomposedItalianBecomesGsm)
{
    const std::u16string text = u"Perche\u0301 E\u0300 gia\u0300 l\u2019ora\uFF01";
    const SmsSummary before = analyseSms(text);
    EXPECT_EQ(before.encoding, SmsEncoding::Ucs2);
    EXPECT_TRUE(std::all_of(before.nonGsm.begin(), before.nonGsm.end(), mayBeReplaced));
    EXPECT_EQ(replaceLookAlikes(text), u"Perch\u00E9 E' gi\u00E0 l'ora!");
    EXPECT_EQ(analyseSms(replaceLookAlikes(text)).encoding, SmsEncoding::Gsm7Bit);
}

// Letters, marks, invisibles and joiners in every order, against the swap in its two steps.
TEST(LookAlikes, OnePassMatchesTheTwoStepsOnGeneratedTexts)
{
    const std::u16string pieces = u"eEaAuUnCx1 \u00E9\u00C8\u0300\u0301\u0303\u0308\u030A\u0327\u0302\u0323"
                                  u"\u20DD\u200B\u200C\u200D\u00AD\uFEFF\u2060\u2019\uFF21\u0416\U0001F600";
    std::mt19937 random(42);
    for (int k = 0; k < 20000; ++k) {
        std::u16string text;
        for (std::size_t n = random() % 12; n > 0; --n)
            text += pieces[random() % pieces.size()];
        const SlotText once = replaceLookAlikes(text);
        ASSERT_EQ(once, reference::replaceLookAlikes(text)) << k << " from " << testing::PrintToString(text);
        ASSERT_EQ(hasReplaceable(text), once != text) << k;
        ASSERT_FALSE(hasReplaceable(once)) << k;
    }
}

TEST(LookAlikes, MayBeReplacedOnlyWhatTheSwapTakes)
{
    for (char32_t c :
         {U'\u201C', U'\u00C8', U'\uFF01', U'\u1680', U'\u0300', U'\u0301', U'\u0303', U'\u0308', U'\u030A', U'\u0327'})
        EXPECT_TRUE(mayBeReplaced(c)) << std::hex << unsigned(c);
    for (char32_t c : {U'\u0302', U'\u0323', U'\u00E7', U'\uFF00', U'\U0001F600', U'\U0001FF01'})
        EXPECT_FALSE(mayBeReplaced(c)) << std::hex << unsigned(c);
}

} // namespace
} // namespace velmora
