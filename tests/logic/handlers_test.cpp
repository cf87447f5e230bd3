#include "logic/startup.h"
#include "logic_test_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velmora {

void PrintTo(const SlotReport &r, std::ostream *os)
{
    *os << "count " << r.count << ", limit " << r.limit << ", band " << static_cast<int>(r.band) << ", ";
    PrintTo(r.sms, os);
}

} // namespace velmora

namespace velmora::test {
namespace {

// --- Evaluation of one slot -------------------------------------------------------------

struct BandCase {
    std::u16string maximum;
    std::size_t count;
    IndicatorColour colour;
    Flag overLimit;
};

void PrintTo(const BandCase &c, std::ostream *os)
{
    *os << '"' << std::string(c.maximum.begin(), c.maximum.end()) << "\" count " << c.count;
}

std::string bandCaseName(const testing::TestParamInfo<BandCase> &info)
{
    std::string name = "max";
    for (char16_t c : info.param.maximum)
        name += c == u'-' ? std::string("Minus") : std::isalnum(c) ? std::string(1, char(c)) : std::string();
    if (info.param.maximum.empty())
        name += "Empty";
    return name + "_count" + std::to_string(info.param.count);
}

class Evaluation : public testing::TestWithParam<BandCase> { };

TEST_P(Evaluation, WritesCountBandAndFlag)
{
    const BandCase &c = GetParam();
    FakeWindow w;
    w.controls.text2 = c.maximum;
    w.controls.buffers[1] = SlotText(c.count, u'x');

    w.handlers.Buffer_Change(1);

    EXPECT_EQ(w.controls.captions[1], decimalCaption(c.count));
    EXPECT_EQ(w.controls.colours[1], c.colour);
    EXPECT_EQ(w.overLimit(1), c.overLimit);
    // The window words the band it is told, so it must be the one the colour shows.
    const Band shown = c.overLimit == True ? Band::Over
        : c.colour == Red                  ? Band::Last
        : c.colour == Yellow               ? Band::Near
                                           : Band::Ample;
    EXPECT_EQ(w.controls.reports[1].band, shown);
    EXPECT_EQ(w.controls.reports[1].count, c.count);
    EXPECT_EQ(w.controls.logOf("caption"), std::vector<std::string>{"caption 1"}) << "only its own slot";
}

INSTANTIATE_TEST_SUITE_P(BandEdges, Evaluation,
                         testing::ValuesIn(std::vector<BandCase>{
                             {u"160", 0, Green, False},
                             {u"160", 130, Green, False},
                             {u"160", 131, Yellow, False},
                             {u"160", 150, Yellow, False},
                             {u"160", 151, Red, False},
                             {u"160", 160, Red, False},
                             {u"160", 161, Red, True},
                             // Below 30 there is no green band.
                             {u"20", 0, Yellow, False},
                             {u"20", 10, Yellow, False},
                             {u"20", 11, Red, False},
                             {u"20", 20, Red, False},
                             {u"20", 21, Red, True},
                             {u"0", 0, Red, False},
                             {u"0", 1, Red, True},
                             {u"", 0, Red, False},
                             {u"", 1, Red, True},
                             {u"abc", 0, Red, False},
                             {u"abc", 5, Red, True},
                             {u"-5", 0, Red, True},
                             // The thresholds at the clamped ends must not wrap.
                             {u"32767", 32737, Green, False},
                             {u"32767", 32738, Yellow, False},
                             {u"32767", 32757, Yellow, False},
                             {u"32767", 32758, Red, False},
                             {u"32767", 32767, Red, False},
                             {u"99999", 32767, Red, False},
                             {u"-32768", 0, Red, True},
                             {u"-99999", 0, Red, True},
                             // Slots longer than 32767 characters count their true length and are over every
                             // maximum; 65696 and 65636 would wrap to 160 and 100 in 16 bits.
                             {u"32767", 32768, Red, True},
                             {u"99999", 40000, Red, True},
                             {u"160", 65696, Red, True},
                             {u"160", 65636, Red, True},
                         }),
                         bandCaseName);

TEST(FormLoad, CountsAndColoursTheStartupTexts)
{
    FakeWindow w;
    w.controls.buffers = StartupTexts;
    w.controls.text2 = std::u16string(DefaultMaximum);

    w.handlers.Form_Load();

    EXPECT_EQ(w.controls.captions, (std::array<std::u16string, 4>{u"150", u"142", u"150", u"166"}));
    EXPECT_EQ(w.controls.colours, (std::array<IndicatorColour, 4>{Yellow, Yellow, Yellow, Red}));
    EXPECT_EQ(w.handlers.module1().OverLimit, (std::array<Flag, 4>{False, False, False, True}));
    // The lengths first, then an evaluation of every slot.
    EXPECT_EQ(w.controls.logOf("caption"),
              (std::vector<std::string>{"caption 0", "caption 1", "caption 2", "caption 3", "caption 0", "caption 1",
                                        "caption 2", "caption 3"}));
}

// What a logout would lose: another slot's instructions, or its own with a letter more, are
// the user's text.
TEST(HoldsMessage, NeitherEmptyNorTheSlotsOwnStartupText)
{
    const SlotText edited = StartupTexts[0] + u"x";
    const struct {
        SlotIndex index;
        std::u16string_view text;
        bool holds;
    } cases[]{
        {0, u"", false},
        {0, StartupTexts[0], false},
        {3, StartupTexts[3], false},
        {1, StartupTexts[0], true},
        {0, edited, true},
        {0, StartupTexts[0].substr(0, StartupTexts[0].size() - 2), true},
        {2, u" ", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(holdsMessage(c.index, c.text), c.holds)
            << "slot " << c.index << ", " << c.text.size() << " characters";
}

// The count box is told what each evaluation found: the length, the maximum, the band and
// what the network makes of the text.
TEST(Evaluation, ReportsEachSlot)
{
    FakeWindow w;
    w.controls.buffers = StartupTexts;
    w.handlers.Form_Load();
    EXPECT_EQ(
        w.controls.reports,
        (std::array<SlotReport, 4>{
            SlotReport{150, 160, Band::Near, SmsSummary{.parts = 1, .roomLeft = 10, .nonGsm = {}}, std::nullopt, {}},
            SlotReport{142, 160, Band::Near, SmsSummary{.parts = 1, .roomLeft = 18, .nonGsm = {}}, std::nullopt, {}},
            SlotReport{150, 160, Band::Near, SmsSummary{.parts = 1, .roomLeft = 10, .nonGsm = {}}, std::nullopt, {}},
            SlotReport{166, 160, Band::Over, SmsSummary{.parts = 2, .roomLeft = 140, .nonGsm = {}}, std::nullopt,
                       PartsReport{{u"r Internet. "}, false, SavingCut{6, 1}}},
        }));

    w.controls.text2 = u"-5";
    w.controls.setBufferText(1, u"\u00c8 tardi");
    EXPECT_EQ(w.controls.reports[1],
              (SlotReport{7,
                          -5,
                          Band::Over,
                          SmsSummary{.encoding = SmsEncoding::Ucs2, .parts = 1, .roomLeft = 63, .nonGsm = {0xC8}},
                          std::nullopt,
                          {}}));
    w.controls.setBufferText(1, u"");
    EXPECT_EQ(w.controls.reports[1], (SlotReport{0, -5, Band::Over, SmsSummary{}, std::nullopt, {}}));
    // The true length, past what 16 bits hold.
    w.controls.text2 = u"99999";
    w.controls.setBufferText(1, SlotText(70000, u'x'));
    EXPECT_EQ(w.controls.reports[1].count, 70000u);
    EXPECT_EQ(w.controls.reports[1].limit, 32767);
    EXPECT_EQ(w.controls.reports[1].band, Band::Over);
}

// What the swap would make is worked out only where it could save an SMS: beyond one, and
// with something to replace.
struct AfterSwapCase {
    const char *name;
    std::u16string text;
    std::optional<SmsSummary> afterSwap;
};

void PrintTo(const AfterSwapCase &c, std::ostream *os)
{
    *os << c.name;
}

class AfterSwap : public testing::TestWithParam<AfterSwapCase> { };

TEST_P(AfterSwap, GivenOnlyWhereItCouldSave)
{
    FakeWindow w;
    w.controls.buffers[2] = GetParam().text;
    w.handlers.Buffer_Change(2);
    EXPECT_EQ(w.controls.reports[2].afterSwap, GetParam().afterSwap);
    EXPECT_EQ(w.controls.reports[2].sms, analyseSms(GetParam().text)) << "the summary is the text's own";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AfterSwap,
    testing::ValuesIn(std::vector<AfterSwapCase>{
        {"GsmInTwoParts", SlotText(200, u'x'), std::nullopt},
        {"OneSmsWithQuotes", u"\u201cCiao\u201d", std::nullopt},
        {"NothingReplaceable", u"\u00e7" + SlotText(149, u'x'), std::nullopt},
        {"JoinersOfAnEmojiStay", u"\U0001F468\u200d\U0001F469" + SlotText(140, u'x'), std::nullopt},
        {"LookAlikeBeyondTheTenListed",
         u"\u00e7\u00c1\u00ca\u00e1\u0392\u03b1\u0416\u00ea\u00ee\u00f4\u00fb\u201c" + SlotText(140, u'x'),
         SmsSummary{.encoding = SmsEncoding::Ucs2,
                    .parts = 3,
                    .roomLeft = 49,
                    .nonGsm = {0xE7, 0xC1, 0xCA, 0xE1, 0x392, 0x3B1, 0x416, 0xEA, 0xEE, 0xF4},
                    .moreNonGsm = true}},
        {"QuotesAndCapitalBackToGsm", u"\u201c\u00c8\u201d" + SlotText(146, u'x'),
         SmsSummary{.parts = 1, .roomLeft = 10, .nonGsm = {}}},
        {"DecomposedLettersBackToGsm", u"perche\u0301 e\u0300 \uFF01" + SlotText(140, u'x'),
         SmsSummary{.parts = 1, .roomLeft = 10, .nonGsm = {}}},
        {"EmojiStaysUnicode", u"\u2026\U0001F600" + SlotText(140, u'x'),
         SmsSummary{.encoding = SmsEncoding::Ucs2, .parts = 3, .roomLeft = 56, .nonGsm = {0x1F600}}},
    }),
    [](const testing::TestParamInfo<AfterSwapCase> &p) { return std::string(p.param.name); });

// Typing "140" into the maximum field passes through "1" and "14"; each step
// re-evaluates all four slots in order, parsing the field again for each.
TEST(Text2Change, ReevaluatesEverySlotInOrder)
{
    FakeWindow w;
    w.controls.buffers = StartupTexts;
    w.handlers.Form_Load();

    for (const std::u16string typed : {u"1", u"14", u"140", u"200"}) {
        w.controls.text2 = typed;
        w.controls.log.clear();

        w.handlers.Text2_Change();

        EXPECT_EQ(w.controls.logOf("caption"),
                  (std::vector<std::string>{"caption 0", "caption 1", "caption 2", "caption 3"}));
        EXPECT_EQ(w.controls.logOf("text2").size(), 4u);
    }
    EXPECT_EQ(w.controls.colours, (std::array<IndicatorColour, 4>{Green, Green, Green, Green}));
    EXPECT_EQ(w.handlers.module1().OverLimit, (std::array<Flag, 4>{False, False, False, False}));
}

// --- Sostituisci i caratteri non GSM ---------------------------------------------------

// One assignment of the replaced text to the clicked slot alone, whose evaluation follows.
TEST(Sostituisci, AssignsTheReplacedTextOnce)
{
    FakeWindow w;
    w.controls.buffers = StartupTexts;
    w.controls.buffers[1] = u"\u201cGi\u00e0\u201d \u00c8 l\u2019una\u2026\r\n\u00c8";
    w.handlers.Form_Load();
    w.controls.log.clear();

    w.handlers.Sostituisci_Click(1);

    const SlotText replaced = u"\"Gi\u00e0\" E' l'una...\r\nE'";
    EXPECT_EQ(w.controls.buffers[1], replaced);
    EXPECT_EQ(w.controls.logOf("set"), std::vector<std::string>{"set 1"});
    EXPECT_EQ(w.controls.logOf("caption"), std::vector<std::string>{"caption 1"});
    EXPECT_EQ(w.controls.captions[1], decimalCaption(replaced.size()));
    EXPECT_EQ(w.controls.reports[1].sms.encoding, SmsEncoding::Gsm7Bit);
    for (SlotIndex i : {0, 2, 3})
        EXPECT_EQ(w.controls.buffers[at(i)], StartupTexts[at(i)]);
}

TEST(Sostituisci, NothingToReplaceAssignsNothing)
{
    FakeWindow w;
    w.controls.buffers[0] = u"\u00e8 gi\u00e0 \u00e7a \U0001F600\u200d\U0001F600";
    w.handlers.Sostituisci_Click(0);
    EXPECT_EQ(w.controls.log, std::vector<std::string>{"read 0"});
}

// --- Blinking ---------------------------------------------------------------------------

struct TickCase {
    const char *name;
    std::size_t count; // against the maximum 160
    IndicatorColour before;
    IndicatorColour after;
};

void PrintTo(const TickCase &c, std::ostream *os)
{
    *os << c.name;
}

class Tick : public testing::TestWithParam<TickCase> { };

// The tick decides from the colour the box shows, whoever set it.
TEST_P(Tick, FlipsOnlySlotsOverTheMaximum)
{
    const TickCase &c = GetParam();
    FakeWindow w;
    w.controls.buffers[2] = SlotText(c.count, u'x');
    w.handlers.Buffer_Change(2);
    w.controls.colours[2] = c.before;
    w.controls.log.clear();

    w.handlers.Timer1_Timer();

    EXPECT_EQ(w.controls.colours[2], c.after);
    if (c.before == c.after) {
        EXPECT_TRUE(w.controls.logOf("colour").empty()) << "a slot not over the maximum is not even written";
    }
}

INSTANTIATE_TEST_SUITE_P(Colours, Tick,
                         testing::ValuesIn(std::vector<TickCase>{
                             {"OverRedTurnsBlack", 161, Red, Black},
                             {"OverBlackTurnsRed", 161, Black, Red},
                             {"OverYellowTurnsRed", 161, Yellow, Red},
                             {"OverGreenTurnsRed", 161, Green, Red},
                             {"OverOddColourTurnsRed", 161, IndicatorColour{12, 34, 56}, Red},
                             {"OverNearlyRedTurnsRed", 161, IndicatorColour{254, 0, 0}, Red},
                             {"AtMaximumRedStays", 160, Red, Red},
                             {"AtMaximumBlackStays", 160, Black, Black},
                             {"BelowOddColourStays", 10, IndicatorColour{12, 34, 56}, IndicatorColour{12, 34, 56}},
                         }),
                         [](const testing::TestParamInfo<TickCase> &p) { return std::string(p.param.name); });

TEST(Blink, CycleStartsRestartsAndStopsWithTheEvaluations)
{
    FakeWindow w;
    w.controls.buffers = StartupTexts;
    w.handlers.Form_Load();

    const auto tick = [&] {
        w.handlers.Timer1_Timer();
        return w.controls.colours;
    };
    using Colours = std::array<IndicatorColour, 4>;
    EXPECT_EQ(tick(), (Colours{Yellow, Yellow, Yellow, Black}));
    EXPECT_EQ(tick(), (Colours{Yellow, Yellow, Yellow, Red}));
    EXPECT_EQ(tick(), (Colours{Yellow, Yellow, Yellow, Black}));

    // Slot 2 goes over while slot 3 is black: the two then blink in opposite phase.
    w.controls.buffers[2] += SlotText(11, u'x');
    w.handlers.Buffer_Change(2);
    EXPECT_EQ(tick(), (Colours{Yellow, Yellow, Black, Red}));

    // Typing in a blinking slot sets it back to red, so the cycle restarts there.
    w.controls.buffers[2] += u'x';
    w.handlers.Buffer_Change(2);
    EXPECT_EQ(w.controls.colours[2], Red);
    EXPECT_EQ(tick(), (Colours{Yellow, Yellow, Black, Black}));

    // Down to exactly the maximum: steady red.
    w.controls.buffers[2].resize(160);
    w.handlers.Buffer_Change(2);
    EXPECT_EQ(tick(), (Colours{Yellow, Yellow, Red, Red}));
    EXPECT_EQ(tick(), (Colours{Yellow, Yellow, Red, Black}));

    // A higher maximum stops slot 3 at once, though it is black, and the ticks leave it.
    w.controls.text2 = u"180";
    w.handlers.Text2_Change();
    EXPECT_EQ(tick(), (Colours{Green, Green, Yellow, Yellow}));
    EXPECT_EQ(tick(), (Colours{Green, Green, Yellow, Yellow}));
    EXPECT_EQ(w.handlers.module1().OverLimit, (std::array<Flag, 4>{False, False, False, False}));
}

} // namespace
} // namespace velmora::test
