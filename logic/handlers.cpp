#include "handlers.h"

#include "cleanup.h"
#include "lookalikes.h"
#include "maximum.h"
#include "sms.h"

#include <algorithm>
#include <span>

namespace velmora {

Band bandOf(std::size_t count, std::int16_t limit)
{
    // Every limit fits in int64, and a count beyond it is over every limit anyway.
    const auto wide = static_cast<std::int64_t>(std::min<std::size_t>(count, INT64_MAX / 2));
    if (wide > limit)
        return Band::Over;
    if (wide > limit - 10)
        return Band::Last;
    if (wide > limit - 30)
        return Band::Near;
    return Band::Ample;
}

namespace {

// Runs at every evaluation while a screen reader listens, so it rules out the swap from the
// summary alone wherever it can: a single SMS cannot get any fewer, every look-alike is
// outside GSM, and when the list of non-GSM characters is whole, a look-alike would be on it.
bool swapMaySave(const SmsSummary &summary)
{
    if (summary.parts <= 1 || summary.encoding == SmsEncoding::Gsm7Bit)
        return false;
    if (summary.moreNonGsm)
        return true;
    return std::any_of(summary.nonGsm.begin(), summary.nonGsm.end(), [](char32_t c) {
        return c <= 0xFFFF && lookAlikeReplacement(static_cast<char16_t>(c));
    });
}

} // namespace

SlotReport slotReport(const CountReport &count, std::u16string_view text)
{
    SlotReport report{count.count, count.limit, count.band, analyseSms(text), std::nullopt};
    if (swapMaySave(report.sms) && hasReplaceable(text))
        report.afterSwap = analyseSms(replaceLookAlikes(text));
    return report;
}

std::u16string decimalCaption(std::size_t count)
{
    const std::string digits = std::to_string(count);
    return std::u16string(digits.begin(), digits.end());
}

Handlers::Handlers(Controls &controls)
    : controls_(controls)
{
}

void Handlers::Form_Load()
{
    for (SlotIndex i = 0; i < SlotCount; ++i)
        controls_.setLabel1Caption(i, decimalCaption(controls_.bufferLength(i)));
    Text2_Change();
}

void Handlers::Buffer_Change(SlotIndex Index)
{
    if (rewrite_ && rewrite_->index == Index) {
        evaluate(Index, rewrite_->text.size(), rewrite_->report);
        rewrite_->report = false;
        return;
    }
    evaluate(Index, controls_.bufferLength(Index), true);
}

void Handlers::evaluate(SlotIndex Index, std::size_t count, bool report)
{
    const std::int16_t limit = readMaximum(controls_.text2Text());
    const Band band = bandOf(count, limit);

    controls_.setLabel1Caption(Index, decimalCaption(count));
    // Green first, then the upper bands overwrite it, as the count box has always done.
    controls_.setLabel1BackColor(Index, Green);
    if (band == Band::Near)
        controls_.setLabel1BackColor(Index, Yellow);
    if (band == Band::Last || band == Band::Over)
        controls_.setLabel1BackColor(Index, Red);
    module1_.OverLimit[static_cast<std::size_t>(Index)] = band == Band::Over ? True : False;
    if (!report)
        return;
    controls_.setLabel1Report(Index, CountReport{count, limit, band});
}

void Handlers::Text2_Change()
{
    for (SlotIndex i = 0; i < SlotCount; ++i)
        Buffer_Change(i);
}

void Handlers::Timer1_Timer()
{
    for (SlotIndex i = 0; i < SlotCount; ++i) {
        if (module1_.OverLimit[static_cast<std::size_t>(i)] != True)
            continue;
        // The box's own colour is the blink phase; anything but Red goes back to Red.
        controls_.setLabel1BackColor(i, controls_.label1BackColor(i) == Red ? Black : Red);
    }
}

// Both commands, per slot: read it once, assign it trimmed (always), rewrite the trimmed
// text in place by the rule and assign the result (always), the two assignments making one
// step of the slot's undo history. Each assignment raises the slot's change notification,
// which is what re-evaluates the slot; those evaluations take the text just assigned, and
// only one of them reports the slot to its count box: the trim's if the rule will change
// nothing, else the rewrite's, which the changed text is sure to raise.
template <typename Changes, typename Rule>
void Handlers::cleanUpEverySlot(Changes changes, Rule rule)
{
    for (SlotIndex i = 0; i < SlotCount; ++i) {
        SlotText text = controls_.bufferText(i);
        const std::u16string_view trimmed = trimBlanks(text);
        const bool rewriteChanges = changes(trimmed);
        controls_.beginBufferRewrite(i);
        rewrite_ = Rewrite{i, trimmed, !rewriteChanges};
        controls_.setBufferText(i, trimmed);
        const std::span<char16_t> rest(text.data() + (trimmed.data() - text.data()), trimmed.size());
        rewrite_->text = {rest.data(), rule(rest)};
        rewrite_->report = rewrite_->report || rewriteChanges;
        controls_.setBufferText(i, rewrite_->text);
        rewrite_.reset();
        controls_.endBufferRewrite(i);
    }
}

void Handlers::Command1_Click()
{
    cleanUpEverySlot(hasLineBreak, lineBreaksToBlanks);
}

void Handlers::Command2_Click()
{
    cleanUpEverySlot(hasDoubleBlank, collapseBlanks);
}

// One assignment, so that the swap is one step of the slot's history; none at all when
// there is nothing to replace.
void Handlers::Sostituisci_Click(SlotIndex Index)
{
    const SlotText text = controls_.bufferText(Index);
    if (hasReplaceable(text))
        controls_.setBufferText(Index, replaceLookAlikes(text));
}

} // namespace velmora
