#include "logic/cleanup.h"
#include "logic/startup.h"
#include "logic_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

using Command = void (Handlers::*)();

struct CleanupCase {
    const char *name;
    Command command;
    SlotText before;
    SlotText after;
};

void PrintTo(const CleanupCase &c, std::ostream *os)
{
    *os << c.name;
}

class Cleanup : public testing::TestWithParam<CleanupCase> { };

// The same text in every slot: each slot is rewritten, and its count box follows the
// final text through the change notifications alone.
TEST_P(Cleanup, RewritesEverySlotAndItsCount)
{
    const CleanupCase &c = GetParam();
    FakeWindow w;
    w.controls.buffers.fill(c.before);

    (w.handlers.*c.command)();

    for (SlotIndex i = 0; i < SlotCount; ++i) {
        EXPECT_EQ(w.controls.buffers[at(i)], c.after) << "slot " << i;
        EXPECT_EQ(w.controls.captions[at(i)], decimalCaption(c.after.size())) << "slot " << i;
    }
}

constexpr Command Refresh = &Handlers::Command1_Click;
constexpr Command NoDoubleBlanks = &Handlers::Command2_Click;

INSTANTIATE_TEST_SUITE_P(
    Texts, Cleanup,
    testing::ValuesIn(std::vector<CleanupCase>{
        {"RefreshWorkedExample", Refresh, u"  Ciao\r\na tutti  ", u"Ciao  a tutti"},
        {"RefreshLoneCrAndLf", Refresh, u"a\rb\nc", u"a b c"},
        {"RefreshKeepsBlanksItMadeAtTheEnd", Refresh, u"a  \r\n", u"a    "},
        {"RefreshOnlyLineBreak", Refresh, u"\r\n", u"  "},
        {"RefreshLeavesOtherCharacters", Refresh, u"\t\u00e8 \U0001F600\t", u"\t\u00e8 \U0001F600\t"},
        {"RefreshNothingToDo", Refresh, u"Ciao a tutti", u"Ciao a tutti"},
        {"RefreshAllBlank", Refresh, u"     ", u""},
        {"RefreshEmpty", Refresh, u"", u""},
        {"RefreshLongerThan32767", Refresh, repeated(u"ab  \r\n", 8000), repeated(u"ab    ", 8000)},
        {"NoDoubleWorkedExample", NoDoubleBlanks, u"Ciao  a tutti", u"Ciao a tutti"},
        {"NoDoubleTrimsAndCollapses", NoDoubleBlanks, u"  a   b  ", u"a b"},
        {"NoDoubleEndsInBlankBlankCrLf", NoDoubleBlanks, u"a  \r\n", u"a \r\n"},
        {"NoDoubleLineBreakSplitsRuns", NoDoubleBlanks, u"a \r\n b", u"a \r\n b"},
        {"NoDoubleTabsAreNotBlanks", NoDoubleBlanks, u"a \t b\t\tc", u"a \t b\t\tc"},
        {"NoDoubleNothingToDo", NoDoubleBlanks, u"Ciao a tutti", u"Ciao a tutti"},
        {"NoDoubleAllBlank", NoDoubleBlanks, u"     ", u""},
        {"NoDoubleEmpty", NoDoubleBlanks, u"", u""},
        {"NoDoubleLongerThan32767", NoDoubleBlanks, repeated(u"ab  \r\n", 8000), repeated(u"ab \r\n", 8000)},
    }),
    [](const testing::TestParamInfo<CleanupCase> &p) { return std::string(p.param.name); });

TEST(Cleanup, StartupInstructionOnTheButtons)
{
    FakeWindow w;
    w.controls.buffers = StartupTexts;
    w.handlers.Form_Load();

    w.handlers.Command1_Click();
    EXPECT_EQ(w.controls.buffers[2],
              u"Il pulsante Refresh serve per eliminare tutti i caratteri \"a capo\"     mentre "
              u"\"No spazi doppi\" trasforma eventuali coppie di spazi in singoli spazi.  ");
    EXPECT_EQ(w.controls.captions, (std::array<std::u16string, 4>{u"150", u"142", u"150", u"166"}));

    w.handlers.Command2_Click();
    EXPECT_EQ(w.controls.buffers[2],
              u"Il pulsante Refresh serve per eliminare tutti i caratteri \"a capo\" mentre "
              u"\"No spazi doppi\" trasforma eventuali coppie di spazi in singoli spazi.");
    EXPECT_EQ(w.controls.captions[2], u"144");
    EXPECT_EQ(w.controls.colours[2], Yellow);
}

SlotText byTheRule(Command command, const SlotText &text)
{
    return command == Refresh ? refreshedByRule(text) : collapsedByRule(text);
}

// Blank-heavy texts of every length around the block sizes a fast implementation might
// use, with runs of blanks at every position, against the rule applied character by
// character.
TEST(Cleanup, MatchesTheRuleOnEveryShape)
{
    constexpr char16_t alphabet[] = {u' ', u' ', u' ', u'a', u'b', u'\r', u'\n', u'\t'};
    std::uint32_t state = 7;
    for (const Command command : {Refresh, NoDoubleBlanks}) {
        for (std::size_t length = 0; length <= 80; ++length) {
            for (int sample = 0; sample < 20; ++sample) {
                SlotText text;
                for (std::size_t j = 0; j < length; ++j) {
                    state = state * 1664525u + 1013904223u;
                    text += alphabet[(state >> 16) % std::size(alphabet)];
                }
                FakeWindow w;
                w.controls.buffers[0] = text;
                (w.handlers.*command)();
                ASSERT_EQ(w.controls.buffers[0], byTheRule(command, text))
                    << "length " << length << " sample " << sample;
            }
        }
    }
}

// With no change notification wired, a command shows what it does by itself: per slot in
// order, one read, then the trim's assignment (even with nothing to trim) and the rule's;
// and it never evaluates a slot, so no count box is touched.
TEST(Cleanup, SharedFrameWithoutEvaluations)
{
    for (const Command command : {Refresh, NoDoubleBlanks}) {
        FakeControls controls;
        controls.buffers = {u"Ciao", u"a", u"", u"tutti"};
        Handlers handlers(controls);

        (handlers.*command)();

        std::vector<std::string> frame;
        for (const char *slot : {"0", "1", "2", "3"}) {
            for (const char *op : {"read ", "set ", "set "})
                frame.push_back(std::string(op) + slot);
        }
        EXPECT_EQ(controls.log, frame);
        EXPECT_EQ(controls.captions, (std::array<std::u16string, 4>{}));
    }
}

// Wired as the window wires them, a command reads each slot once, and the evaluations its
// two assignments raise leave every count box with the slot's final text: one for each
// assignment that notifies. Also when, like the real window, an assignment that changes
// nothing raises nothing: then a slot the command leaves alone is not evaluated.
TEST(Cleanup, ReadsOnceAndEvaluatesEachAssignment)
{
    const std::array<SlotText, SlotCount> texts{
        u"  Ciao\r\na  tutti  ", // both assignments change it
        u"  Ciao a tutti ", // only the trim
        u"Ciao\r\na  tutti", // only the rule
        u"Ciao a tutti", // neither
    };
    for (const bool notifyUnchanged : {true, false}) {
        for (const Command command : {Refresh, NoDoubleBlanks}) {
            FakeWindow w;
            w.controls.notifyUnchanged = notifyUnchanged;
            w.controls.buffers = texts;
            w.handlers.Form_Load();
            w.controls.log.clear();

            (w.handlers.*command)();

            EXPECT_EQ(w.controls.logOf("read"), (std::vector<std::string>{"read 0", "read 1", "read 2", "read 3"}));
            for (SlotIndex i = 0; i < SlotCount; ++i) {
                const SlotText &after = w.controls.buffers[at(i)];
                EXPECT_EQ(after, byTheRule(command, texts[at(i)]));
                EXPECT_EQ(w.controls.reports[at(i)].sms, analyseSms(after)) << "slot " << i;
                EXPECT_EQ(w.controls.captions[at(i)], decimalCaption(after.size()));
                const auto evaluated =
                    std::count(w.controls.log.begin(), w.controls.log.end(), "limit " + std::to_string(i));
                const bool trimChanges = trimBlanks(texts[at(i)]).size() != texts[at(i)].size();
                const bool ruleChanges = after != trimBlanks(texts[at(i)]);
                EXPECT_EQ(evaluated, notifyUnchanged ? 2 : int(trimChanges) + int(ruleChanges))
                    << "slot " << i << (notifyUnchanged ? ", every assignment notified" : "");
            }
        }
    }
}

} // namespace
} // namespace velmora::test
