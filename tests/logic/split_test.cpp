// "Dividi nei messaggi seguenti": where a slot's text is cut, and when the split can run.
#include "logic_test_support.h"
#include "tests/support/split_check.h"

#include "logic/maximum.h"
#include "logic/split.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace velmora {

// GoogleTest finds PrintTo by argument-dependent lookup, so this overload sits in velmora beside
// the type and not in the test namespace below. Without it a failed outlook comparison would print
// raw bytes.
inline void PrintTo(const SplitOutlook &o, std::ostream *os)
{
    *os << (o.possible ? "possible" : "refused");
    // A refusal can carry a count too: {false, 2} prints "refused, needs 2 empty slots", while a
    // refusal without a count prints "refused" alone.
    if (o.emptySlotsNeeded)
        *os << ", needs " << *o.emptySlotsNeeded << " empty slots";
}

} // namespace velmora

namespace velmora::test {
namespace {

struct SplitCase {
    const char *name;
    // A row may list fewer texts than there are slots; aggregate initialisation leaves the rest
    // empty, which is what gives most rows their free slots below.
    std::array<SlotText, SlotCount> slots;
    SlotIndex index;
    // Kept as typed, since readMaximum has to parse it; that lets rows hold text such as "dieci"
    // or " 5.5xyz".
    std::u16string maximum;
    // Independent of the pieces: a text may cut well and still be refused because the slots below
    // are taken.
    SplitOutlook outlook;
    // What splitPieces gives for the slot; none where no piece can fit.
    std::optional<std::vector<std::u16string>> pieces;
};

void PrintTo(const SplitCase &c, std::ostream *os)
{
    *os << c.name;
}

// These rows run under the suite name Texts/Split, so the plain TEST(Split, ...) cases further
// down form a separate suite and the two fixture classes don't clash.
class Split : public testing::TestWithParam<SplitCase> { };

// The pieces, the outlook, and what the command makes of the slots: where it can run, the
// pieces in the slot and the ones after it, one assignment to each, every count following;
// where it cannot, no assignment at all.
TEST_P(Split, PiecesOutlookAndCommand)
{
    const SplitCase &c = GetParam();
    FakeWindow w;
    w.controls.buffers = c.slots;
    w.controls.text2 = c.maximum;
    w.handlers.Form_Load();

    EXPECT_EQ(splitOutlook(w.controls, c.index), c.outlook);
    const auto pieces = splitPieces(c.slots[at(c.index)], readMaximum(c.maximum));
    // An assertion rather than an expectation, because the comparison below dereferences c.pieces
    // once the computed pieces are known to exist.
    ASSERT_EQ(pieces.has_value(), c.pieces.has_value());
    if (pieces) {
        EXPECT_EQ(std::vector<std::u16string>(pieces->begin(), pieces->end()), *c.pieces);
    }

    // Drops whatever was logged while the form loaded, so that the assignments compared below are
    // those of the split alone.
    w.controls.log.clear();
    w.handlers.Dividi_Click(c.index);
    std::array<SlotText, SlotCount> expected = c.slots;
    std::vector<std::string> assignments;
    if (c.outlook.possible) {
        // Cleared first for the row whose pieces are an empty list: the loop then writes nothing
        // and the slot must end up empty.
        expected[at(c.index)].clear();
        for (std::size_t k = 0; k < c.pieces->size(); ++k)
            expected[at(c.index) + k] = (*c.pieces)[k];
        // At least one assignment, since a slot of nothing but blanks is still emptied by one
        // "set". Three pieces from slot 1 give "set 1", "set 2", "set 3", and the order counts in
        // the comparison.
        for (std::size_t k = 0; k < std::max<std::size_t>(c.pieces->size(), 1); ++k)
            assignments.push_back("set " + std::to_string(at(c.index) + k));
    }
    EXPECT_EQ(w.controls.buffers, expected);
    EXPECT_EQ(w.controls.logOf("set"), assignments);
    for (SlotIndex i = 0; i < SlotCount; ++i) {
        EXPECT_EQ(w.controls.captions[at(i)], decimalCaption(expected[at(i)].size())) << "slot " << i;
        // Slots above the split one are left out because the command doesn't touch them and they
        // may be over the maximum on their own account.
        if (c.outlook.possible && i >= c.index) {
            EXPECT_EQ(w.overLimit(i), False) << "slot " << i;
        }
    }
}

// The number is the empty slots needed below, one less than the pieces because the first stays in
// its own slot: three pieces need 2. One piece or none needs 0.
const SplitOutlook Possible0{true, 0};
const SplitOutlook Possible1{true, 1};
const SplitOutlook Possible2{true, 2};
const SplitOutlook Possible3{true, 3};
const SplitOutlook Refused{false, std::nullopt};

using Pieces = std::vector<std::u16string>;

// In the first row ten units reach "Ciao a tut", so the cut falls back to the blank after "Ciao a"
// and that blank is dropped. With a maximum of 3, "ab" and an emoji would end inside the pair, so
// the piece stops at two units and the next is the emoji with "c", three units. In the last row
// "Ciao a" is six units long, so 5.5 has to be read as more than 5.
INSTANTIATE_TEST_SUITE_P(
    Texts, Split,
    testing::ValuesIn(std::vector<SplitCase>{
        {"CutsAfterTheLastBlankThatFits",
         {u"Ciao a tutti quanti"},
         0,
         u"10",
         Possible2,
         Pieces{u"Ciao a", u"tutti", u"quanti"}},
        {"CutsAtLineBreaks", {u"Ciao\r\na tutti"}, 0, u"6", Possible2, Pieces{u"Ciao", u"a", u"tutti"}},
        // Counted as one, the line break would let "ab\r\ncd" into five.
        {"LineBreakCountsTwo", {u"ab\r\ncd ef"}, 0, u"5", Possible1, Pieces{u"ab", u"cd ef"}},
        {"MaximumBetweenCrAndLf", {u"abc\r\ndef"}, 0, u"4", Possible1, Pieces{u"abc", u"def"}},
        {"WordLongerThanMaximum", {u"abcdefghij kl"}, 0, u"4", Possible3, Pieces{u"abcd", u"efgh", u"ij", u"kl"}},
        {"SurrogatePairAtTheMaximum", {u"ab\U0001F600cd"}, 0, u"3", Possible2, Pieces{u"ab", u"\U0001F600c", u"d"}},
        {"PiecesFitExactly", {u"abcde fghij"}, 0, u"5", Possible1, Pieces{u"abcde", u"fghij"}},
        {"RunAtTheCutDropped", {u"Ciao   \r\n  a tutti"}, 0, u"6", Possible2, Pieces{u"Ciao", u"a", u"tutti"}},
        {"RunAwayFromTheCutKept", {u"", u"a  b\r\nc defgh"}, 1, u"7", Possible1, Pieces{u"a  b\r\nc", u"defgh"}},
        {"EndsDropped", {u"  Ciao a tutti  \r\n"}, 0, u"8", Possible1, Pieces{u"Ciao a", u"tutti"}},
        {"OverOnlyByItsEnds", {u"", u"", u"", u"Ciao   \r\n"}, 3, u"4", Possible0, Pieces{u"Ciao"}},
        {"NothingButBlanks", {u"   \r\n   "}, 0, u"3", Possible0, Pieces{}},
        {"MaximumOne", {u"a b\r\nc"}, 0, u"1", Possible2, Pieces{u"a", u"b", u"c"}},
        {"PairUnderMaximumOne", {u"a\U0001F600"}, 0, u"1", Refused, std::nullopt},
        {"IntoTheSlotsBelow", {u"x", u"aaa bbb ccc", u"", u""}, 1, u"3", Possible2, Pieces{u"aaa", u"bbb", u"ccc"}},
        {"TooFewEmptySlots", {u"", u"aaa bbb ccc", u"", u"x"}, 1, u"3", {false, 2}, Pieces{u"aaa", u"bbb", u"ccc"}},
        {"NextSlotNotEmpty", {u"aaa bbb", u"x", u"", u""}, 0, u"3", {false, 1}, Pieces{u"aaa", u"bbb"}},
        {"LastSlot", {u"", u"", u"", u"aaa bbb"}, 3, u"3", {false, 1}, Pieces{u"aaa", u"bbb"}},
        {"NotOverTheMaximum", {u"Ciao a tutti"}, 0, u"12", Refused, Pieces{u"Ciao a tutti"}},
        {"MaximumDoesNotParse", {u"Ciao a tutti"}, 0, u"dieci", Refused, std::nullopt},
        {"MaximumZero", {u"Ciao a tutti"}, 0, u"0", Refused, std::nullopt},
        {"MaximumNegative", {u"Ciao a tutti"}, 0, u"-5", Refused, std::nullopt},
        {"MaximumAsTypedWithFraction", {u"Ciao a tutti"}, 0, u" 5.5xyz", Possible1, Pieces{u"Ciao a", u"tutti"}},
    }),
    [](const testing::TestParamInfo<SplitCase> &p) { return std::string(p.param.name); });

// Random drafts of words of every length, runs of blanks and line breaks, pairs and halves of
// pairs, against every small maximum: the pieces are the ones the rule asks for (see
// splitProblem), and the outlook counts them.
TEST(Split, PiecesFitAndRejoinToTheText)
{
    // The two lone halves can land next to each other and form a real pair, and the last word, 17
    // letters, must be cut inside under the smaller maximums.
    static constexpr std::u16string_view bits[] = {
        u"a",      u"b",        u"ciao", u"\u00e8", u"\U0001F600", u"\U0001F44D\U0001F3FD", u" ", u"  ", u"\r\n",
        u" \r\n ", u"\r\n\r\n", u"\t",   u"\xD83D", u"\xDE00",     u"parolalunghissima"};
    // The raw generator output is reduced with %, not passed through a standard distribution whose
    // results vary between libraries, so a round number in a failure names the same text
    // everywhere.
    std::mt19937 random(20261218);
    for (int round = 0; round < 3000; ++round) {
        SlotText text;
        const auto length = random() % 80;
        while (text.size() < length)
            text += bits[random() % std::size(bits)];
        // Starts below 1 to take in the maximums under which no piece can exist; countPieces must
        // then give no value exactly where splitPieces gives none.
        for (std::int16_t limit = -1; limit <= 24; ++limit) {
            const auto pieces = splitPieces(text, limit);
            ASSERT_EQ(splitProblem(text, limit, pieces), "") << "maximum " << limit << ", round " << round;
            ASSERT_EQ(countPieces(text, limit), pieces ? std::optional(pieces->size()) : std::nullopt);
        }
    }
}

TEST(Split, LongSlotIntoFourUnderTheDefaultMaximum)
{
    const SlotText text = draftText(600, 7);
    const auto pieces = splitPieces(text, 160);
    ASSERT_EQ(splitProblem(text, 160, pieces), "");
    EXPECT_EQ(pieces->size(), 4u);
}

} // namespace
} // namespace velmora::test
