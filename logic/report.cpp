#include "report.h"

#include "lookalikes.h"

#include <algorithm>
#include <cstdint>
#include <string>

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

std::u16string decimalCaption(std::size_t count)
{
    const std::string digits = std::to_string(count);
    return std::u16string(digits.begin(), digits.end());
}

namespace {

// Runs whenever the words are asked for, so it rules out the swap from the summary alone
// wherever it can: a single SMS cannot get any fewer, every look-alike is outside GSM, and
// when the list of non-GSM characters is whole, a look-alike or a mark that composes would
// be on it.
bool swapMaySave(const SmsSummary &summary)
{
    if (summary.parts <= 1 || summary.encoding == SmsEncoding::Gsm7Bit)
        return false;
    if (summary.moreNonGsm)
        return true;
    return std::any_of(summary.nonGsm.begin(), summary.nonGsm.end(), mayBeReplaced);
}

} // namespace

SlotReport slotReport(std::int16_t limit, std::u16string_view text)
{
    SlotReport report{text.size(), limit, bandOf(text.size(), limit), analyseSms(text), std::nullopt, {}};
    if (swapMaySave(report.sms) && hasReplaceable(text))
        report.afterSwap = analyseSms(replaceLookAlikes(text));
    const std::vector<std::size_t> starts = partStarts(text, report.sms, MaxNamedParts + 1);
    for (std::size_t j = 0; j < starts.size() && j < MaxNamedParts; ++j)
        report.parts.openings.push_back(partExcerpt(text, starts[j]));
    report.parts.moreParts = starts.size() > MaxNamedParts;
    report.parts.cut = savingCut(text, report.sms);
    return report;
}

} // namespace velmora
