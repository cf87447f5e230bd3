#include "sms.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace velmora {

namespace {

constexpr std::size_t GsmSingle = 160;
constexpr std::size_t GsmPart = 153;
constexpr std::size_t Ucs2Single = 70;
constexpr std::size_t Ucs2Part = 67;

// Septets per character below U+03AA, the last basic-set letter Ω being U+03A9;
// 0 means outside the GSM alphabet. The euro sign is the one character above.
constexpr char32_t GsmTableEnd = 0x03AA;
constexpr char32_t Euro = 0x20AC;

constexpr auto gsmTable = [] {
    std::array<std::uint8_t, GsmTableEnd> table{};
    table[0x0A] = 1;
    table[0x0D] = 1;
    for (char32_t c = 0x20; c <= 0x5A; ++c)
        table[c] = 1;
    table[0x5F] = 1;
    for (char32_t c = 0x61; c <= 0x7A; ++c)
        table[c] = 1;
    constexpr char32_t basicAbove[] = {
        0x00A1, 0x00A3, 0x00A4, 0x00A5, 0x00A7, 0x00BF, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
        0x00C9, 0x00D1, 0x00D6, 0x00D8, 0x00DC, 0x00DF, 0x00E0, 0x00E4, 0x00E5, 0x00E6,
        0x00E8, 0x00E9, 0x00EC, 0x00F1, 0x00F2, 0x00F6, 0x00F8, 0x00F9, 0x00FC, 0x0393,
        0x0394, 0x0398, 0x039B, 0x039E, 0x03A0, 0x03A3, 0x03A6, 0x03A8, 0x03A9,
    };
    for (char32_t c : basicAbove)
        table[c] = 1;
    constexpr char32_t extension[] = {0x0C, u'^', u'{', u'}', u'\\', u'[', u'~', u']', u'|'};
    for (char32_t c : extension)
        table[c] = 2;
    return table;
}();

std::size_t gsmSeptets(char32_t c)
{
    if (c < GsmTableEnd)
        return gsmTable[c];
    return c == Euro ? 2 : 0;
}

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The character at text[at], with the number of units it takes; an unpaired surrogate
// stands for itself as one unit.
struct Character {
    char32_t codePoint;
    std::size_t units;
};

Character characterAt(std::u16string_view text, std::size_t at)
{
    const char16_t first = text[at];
    if (isHighSurrogate(first) && at + 1 < text.size() && isLowSurrogate(text[at + 1])) {
        const char32_t high = first - 0xD800u;
        const char32_t low = text[at + 1] - 0xDC00u;
        return {0x10000 + (high << 10) + low, 2};
    }
    return {first, 1};
}

// Fills parts one character at a time, so that no character straddles two of them.
class PartFiller {
public:
    explicit PartFiller(std::size_t partSize) : partSize_(partSize) {}

    void add(std::size_t width)
    {
        total_ += width;
        if (used_ + width > partSize_) {
            ++parts_;
            used_ = 0;
        }
        used_ += width;
    }

    void finish(std::size_t single, SmsSummary &summary) const
    {
        if (total_ <= single) {
            summary.parts = total_ == 0 ? 0 : 1;
            summary.roomLeft = single - total_;
        } else {
            summary.parts = parts_;
            summary.roomLeft = partSize_ - used_;
        }
    }

private:
    std::size_t partSize_;
    std::size_t total_ = 0;
    std::size_t parts_ = 1;
    std::size_t used_ = 0;
};

void noteNonGsm(char32_t c, SmsSummary &summary)
{
    if (summary.moreNonGsm)
        return;
    auto &listed = summary.nonGsm;
    if (std::find(listed.begin(), listed.end(), c) != listed.end())
        return;
    if (listed.size() < MaxListedNonGsm)
        listed.push_back(c);
    else
        summary.moreNonGsm = true;
}

} // namespace

SmsSummary analyseSms(std::u16string_view text)
{
    SmsSummary summary;

    // Most drafts are all GSM, so the first pass fills septets alone and stops at the
    // first unit outside the alphabet; a surrogate is never GSM, so it stops there too.
    PartFiller gsm(GsmPart);
    std::size_t firstNonGsm = 0;
    for (; firstNonGsm < text.size(); ++firstNonGsm) {
        const std::size_t septets = gsmSeptets(text[firstNonGsm]);
        if (septets == 0)
            break;
        gsm.add(septets);
    }
    if (firstNonGsm == text.size()) {
        summary.encoding = SmsEncoding::Gsm7Bit;
        gsm.finish(GsmSingle, summary);
        return summary;
    }

    summary.encoding = SmsEncoding::Ucs2;
    PartFiller ucs2(Ucs2Part);
    for (std::size_t at = 0; at < text.size();) {
        const Character ch = characterAt(text, at);
        at += ch.units;
        ucs2.add(ch.units);
        if (at > firstNonGsm && gsmSeptets(ch.codePoint) == 0)
            noteNonGsm(ch.codePoint, summary);
    }
    ucs2.finish(Ucs2Single, summary);
    return summary;
}

bool isGsmCharacter(char32_t c)
{
    return gsmSeptets(c) != 0;
}

} // namespace velmora
