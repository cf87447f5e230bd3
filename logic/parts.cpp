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

namespace {

// The cut by trying every prefix from the start: the longest that ends between two
// characters (a CR LF being one) and makes at most `target` SMS.
SavingCut scanForCut(std::u16string_view text, std::size_t target)
{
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

// Where the last part of a text of three parts or more begins, found from the end: it holds
// what the part's size less the room left says. A cut there would split a CR LF whose LF
// begins the part, so the cut goes before the CR.
std::size_t lastPartCut(std::u16string_view text, const SmsSummary &summary)
{
    const std::size_t partSize = summary.encoding == SmsEncoding::Gsm7Bit ? GsmPart : Ucs2Part;
    std::size_t held = partSize - summary.roomLeft;
    std::size_t at = text.size();
    while (held > 0) {
        std::size_t units = 1;
        if (at >= 2 && text[at - 1] >= 0xDC00 && text[at - 1] <= 0xDFFF && text[at - 2] >= 0xD800 &&
            text[at - 2] <= 0xDBFF)
            units = 2;
        held -= partWidth(summary.encoding, smsCharacterAt(text, at - units));
        at -= units;
    }
    return at > 0 && text[at] == u'\n' && text[at - 1] == u'\r' ? at - 1 : at;
}

} // namespace

std::optional<SavingCut> savingCut(std::u16string_view text, const SmsSummary &summary)
{
    if (summary.parts <= 1)
        return std::nullopt;
    const std::size_t target = summary.parts - 1;
    // Two parts make at most 306 septets or 134 units: short enough to scan.
    if (summary.parts == 2)
        return scanForCut(text, target);

    // With three or more, what comes before the last part is one part fewer, and every
    // longer prefix has the last part's first character, as long as it is still in the
    // text's encoding.
    const std::size_t cut = lastPartCut(text, summary);
    if (summary.encoding == SmsEncoding::Gsm7Bit)
        return SavingCut{text.size() - cut, target};
    const std::size_t first = firstNonGsmUnit(text);
    if (cut >= first + smsCharacterAt(text, first).units)
        return SavingCut{text.size() - cut, target};
    // Every character outside GSM is in the last part: without them all, the text is GSM.
    const std::size_t gsmParts = analyseSms(text.substr(0, first)).parts;
    if (gsmParts <= target)
        return SavingCut{text.size() - first, gsmParts};
    return scanForCut(text, target);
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
