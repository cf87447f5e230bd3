// The two clean-up commands and the evaluation they trigger, on four arbitrary UTF-16 slots
// and an arbitrary maximum, through controls that behave like the window's.
#include "fuzz_support.h"
#include "logic/handlers.h"
#include "logic/maximum.h"
#include "logic/sms.h"
#include "tests/support/fake_controls.h"
#include "tests/support/slots.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

using velmora::SlotCount;
using velmora::SlotIndex;
using velmora::SlotText;

using velmora::test::at;
using velmora::test::withoutEndBlanks;

// Four slots and a maximum, loaded as the program starts; the slots raise their change
// notification for every assignment, or, as the real window, only for one that changes them.
struct Window : velmora::test::FakeWindow {
    Window(const std::array<SlotText, SlotCount> &texts, const std::u16string &maximum, bool notifyUnchanged)
        : FakeWindow(velmora::test::Logging::Off)
    {
        controls.notifyUnchanged = notifyUnchanged;
        controls.buffers = texts;
        controls.text2 = maximum;
        handlers.Form_Load();
    }
};

// Every count box shows its slot's length and the colour of its band and describes its
// text as SMS; the flag says exactly whether the slot is over the maximum.
void checkCountBoxes(const Window &w)
{
    const std::int64_t limit = velmora::readMaximum(w.controls.text2);
    for (SlotIndex i = 0; i < SlotCount; ++i) {
        const std::size_t length = w.controls.buffers[at(i)].size();
        const auto count = static_cast<std::int64_t>(length);
        FUZZ_CHECK(w.controls.captions[at(i)] == velmora::decimalCaption(length));
        FUZZ_CHECK((w.overLimit(i) == velmora::True) == (count > limit));
        FUZZ_CHECK(w.overLimit(i) == velmora::True || w.overLimit(i) == velmora::False);
        const velmora::IndicatorColour expected = count <= limit - 30 ? velmora::Green
            : count <= limit - 10                                     ? velmora::Yellow
                                                                      : velmora::Red;
        FUZZ_CHECK(w.controls.colours[at(i)] == expected);
        FUZZ_CHECK(w.controls.reports[at(i)].sms == velmora::analyseSms(w.controls.buffers[at(i)]));
    }
}

// Two ticks: the slots over the maximum go black, then red again; nothing else changes.
void checkTicks(Window &w)
{
    const auto texts = w.controls.buffers;
    const auto captions = w.controls.captions;
    const auto before = w.controls.colours;
    for (int tick = 1; tick <= 2; ++tick) {
        w.handlers.Timer1_Timer();
        for (SlotIndex i = 0; i < SlotCount; ++i) {
            const bool over = w.overLimit(i) == velmora::True;
            const velmora::IndicatorColour expected = !over ? before[at(i)] : tick == 1 ? velmora::Black : velmora::Red;
            FUZZ_CHECK(w.controls.colours[at(i)] == expected);
        }
    }
    FUZZ_CHECK(w.controls.buffers == texts);
    FUZZ_CHECK(w.controls.captions == captions);
}

std::u16string withoutBlanks(std::u16string_view text)
{
    std::u16string rest;
    std::copy_if(text.begin(), text.end(), std::back_inserter(rest), [](char16_t c) { return c != u' '; });
    return rest;
}

// "Refresh": the length of the trimmed text, no line-break character left, and every
// other character where it stood in the trimmed text.
void checkRefresh(std::u16string_view before, std::u16string_view after)
{
    const std::u16string_view trimmed = withoutEndBlanks(before);
    FUZZ_CHECK(after.size() == trimmed.size());
    FUZZ_CHECK(after.find_first_of(u"\r\n") == std::u16string_view::npos);
    for (std::size_t j = 0; j < after.size(); ++j) {
        if (after[j] != u' ')
            FUZZ_CHECK(after[j] == trimmed[j]);
    }
}

// "No spazi doppi": no two blanks in a row, never longer, the same characters in the same
// order once blanks are set aside, and a blank exactly where the trimmed text had a run.
void checkNoDoubleBlanks(std::u16string_view before, std::u16string_view after)
{
    FUZZ_CHECK(after.find(u"  ") == std::u16string_view::npos);
    FUZZ_CHECK(after.size() <= before.size());
    FUZZ_CHECK(withoutBlanks(after) == withoutBlanks(before));
    std::size_t runs = 0;
    const std::u16string_view trimmed = withoutEndBlanks(before);
    for (std::size_t j = 0; j < trimmed.size(); ++j)
        runs += trimmed[j] == u' ' && (j == 0 || trimmed[j - 1] != u' ');
    FUZZ_CHECK(static_cast<std::size_t>(std::count(after.begin(), after.end(), u' ')) == runs);
}

} // namespace

// The input as UTF-16, cut at U+FFFF into the four slots and then the maximum field; a
// missing maximum is the default "160".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::u16string input = velmora::fuzz::utf16FromBytes(data, size);
    std::array<SlotText, SlotCount> texts;
    std::u16string maximum = u"160";
    std::size_t field = 0;
    std::size_t start = 0;
    for (std::size_t end = 0; end <= input.size() && field <= at(SlotCount); ++end) {
        if (end < input.size() && input[end] != u'\uffff')
            continue;
        const std::u16string piece = input.substr(start, end - start);
        if (field < at(SlotCount))
            texts[field] = piece;
        else
            maximum = piece;
        ++field;
        start = end + 1;
    }

    Window collapsed(texts, maximum, true);
    checkCountBoxes(collapsed);
    checkTicks(collapsed);
    collapsed.handlers.Command2_Click();
    for (SlotIndex i = 0; i < SlotCount; ++i)
        checkNoDoubleBlanks(texts[at(i)], collapsed.controls.buffers[at(i)]);
    checkCountBoxes(collapsed);
    const auto once = collapsed.controls.buffers;
    collapsed.handlers.Command2_Click();
    FUZZ_CHECK(collapsed.controls.buffers == once);
    checkCountBoxes(collapsed);

    Window refreshed(texts, maximum, false);
    refreshed.handlers.Command1_Click();
    for (SlotIndex i = 0; i < SlotCount; ++i)
        checkRefresh(texts[at(i)], refreshed.controls.buffers[at(i)]);
    checkCountBoxes(refreshed);
    checkTicks(refreshed);
    const auto flat = refreshed.controls.buffers;
    refreshed.handlers.Command2_Click();
    for (SlotIndex i = 0; i < SlotCount; ++i)
        checkNoDoubleBlanks(flat[at(i)], refreshed.controls.buffers[at(i)]);
    checkCountBoxes(refreshed);
    return 0;
}
