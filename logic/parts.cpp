#include "parts.h"

namespace velmora {

namespace {

// What a prefix of the text makes in one encoding, the single SMS included.
class Prefix {
public:
    explicit Prefix(SmsEncoding encoding)
        : fill_(encoding)
        , single_(encoding == SmsEncoding::Gsm7Bit ? GsmSingle : Ucs2Single)
    {
    }

    void add(std::size_t width)
    {
        total_ += width;
        fill_.add(width);
    }

    std::size_t parts() const { return total_ == 0 ? 0 : total_ <= single_ ? 1 : fill_.part(); }

private:
    PartFill fill_;
    std::size_t single_;
    std::size_t total_ = 0;
};

bool isLineBreakAt(std::u16string_view text, std::size_t at)
{
    return text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n';
}

} // namespace

PartFill::PartFill(SmsEncoding encoding, std::size_t part)
    : partSize_(encoding == SmsEncoding::Gsm7Bit ? GsmPart : Ucs2Part)
    , part_(part)
{
}

std::size_t partWidth(SmsEncoding encoding, SmsCharacter c)
{
    return encoding == SmsEncoding::Gsm7Bit ? gsmSeptetsOf(c.codePoint) : c.units;
}

std::vector<std::size_t> partStarts(std::u16string_view text, const SmsSummary &summary, std::size_t most)
{
    std::vector<std::size_t> starts;
    if (summary.parts <= 1)
        return starts;
    PartFill fill(summary.encoding);
    for (std::size_t at = 0; at < text.size() && starts.size() < most;) {
        const SmsCharacter c = smsCharacterAt(text, at);
        if (fill.add(partWidth(summary.encoding, c)))
            starts.push_back(at);
        at += c.units;
    }
    return starts;
}

std::optional<SavingCut> savingCut(std::u16string_view text, const SmsSummary &summary)
{
    if (summary.parts <= 1)
        return std::nullopt;
    const std::size_t target = summary.parts - 1;

    // A prefix is in GSM 7 bit up to the first character outside it, in UCS-2 from there on.
    // Either way a longer prefix never makes fewer SMS (a GSM part holds at least 76
    // characters, a UCS-2 one of GSM characters 67), so the scan ends at the first prefix
    // that makes too many.
    Prefix gsm(SmsEncoding::Gsm7Bit);
    Prefix ucs2(SmsEncoding::Ucs2);
    bool allGsm = true;
    SavingCut cut{text.size(), 0};
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = at + (isLineBreakAt(text, at) ? 2 : smsCharacterAt(text, at).units);
        while (at < end) {
            const SmsCharacter c = smsCharacterAt(text, at);
            const std::size_t septets = gsmSeptetsOf(c.codePoint);
            allGsm = allGsm && septets != 0;
            if (allGsm)
                gsm.add(septets);
            ucs2.add(c.units);
            at += c.units;
        }
        const std::size_t parts = allGsm ? gsm.parts() : ucs2.parts();
        if (parts > target)
            break;
        cut = {text.size() - at, parts};
    }
    return cut;
}

std::u16string partExcerpt(std::u16string_view text, std::size_t start, std::size_t characters)
{
    std::u16string excerpt;
    for (std::size_t at = start; at < text.size() && characters > 0; --characters) {
        if (text[at] == u'\r' || text[at] == u'\n') {
            excerpt += u' ';
            at += isLineBreakAt(text, at) ? 2 : 1;
            continue;
        }
        const std::size_t units = smsCharacterAt(text, at).units;
        excerpt.append(text.substr(at, units));
        at += units;
    }
    return excerpt;
}

} // namespace velmora
