#include "sms.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VELMORA_SMS_SSE2 1
#endif

namespace velmora {

namespace {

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
        0x00A1, 0x00A3, 0x00A4, 0x00A5, 0x00A7, 0x00BF, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C9, 0x00D1, 0x00D6,
        0x00D8, 0x00DC, 0x00DF, 0x00E0, 0x00E4, 0x00E5, 0x00E6, 0x00E8, 0x00E9, 0x00EC, 0x00F1, 0x00F2, 0x00F6,
        0x00F8, 0x00F9, 0x00FC, 0x0393, 0x0394, 0x0398, 0x039B, 0x039E, 0x03A0, 0x03A3, 0x03A6, 0x03A8, 0x03A9,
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

// Fills parts one character at a time, so that no character straddles two of them.
class PartFiller {
public:
    explicit PartFiller(std::size_t partSize)
        : partSize_(partSize)
    {
    }

    void add(std::size_t width)
    {
        total_ += width;
        if (used_ + width > partSize_) {
            ++parts_;
            used_ = 0;
        }
        used_ += width;
    }

    // The same as add(1) count times.
    void addOnes(std::size_t count)
    {
        if (count == 0)
            return;
        total_ += count;
        const std::size_t filled = used_ + count;
        const std::size_t opened = (filled - 1) / partSize_;
        parts_ += opened;
        used_ = filled - opened * partSize_;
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

// CR, LF and the ASCII letters, digits, blank and punctuation of the basic set: one septet
// each, and never half of a surrogate pair. Draft text is mostly these.
bool isPlain(char16_t c)
{
    return c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A);
}

// A bit for each of 64 units: in draft text a block then holds one unplain unit or two, and
// the loop over them, whose end the processor cannot foresee, ends once per 64 units rather
// than once per 16.
constexpr std::size_t Block = 64;

// Bit j is set when units[j] is not plain, for the first count (at most Block) units.
// Declared inline, as otherwise GCC calls it for each block and loads its constants anew.
inline std::uint64_t unplainUnits(const char16_t *units, std::size_t count)
{
#if defined(VELMORA_SMS_SSE2)
    if (count == Block) {
        std::uint64_t unplain = 0;
        for (std::size_t j = 0; j < Block; j += 16) {
            const auto *p = reinterpret_cast<const __m128i *>(units + j);
            // Packing turns every unit above 0xFF into 0xFF or 0x00, neither of them plain.
            const __m128i bytes = _mm_packus_epi16(_mm_loadu_si128(p), _mm_loadu_si128(p + 1));
            // first <= b <= last is b - first <= last - first unsigned, a signed compare once
            // both sides are moved down by 0x80.
            const auto in = [bytes](int first, int last) {
                return _mm_cmplt_epi8(_mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(0x80 - first))),
                                      _mm_set1_epi8(static_cast<char>(last - first + 1 - 0x80)));
            };
            const __m128i lineBreak =
                _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x0A)), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x0D)));
            const __m128i plain = _mm_or_si128(_mm_or_si128(in(0x20, 0x5A), in(0x61, 0x7A)), lineBreak);
            unplain |= std::uint64_t{~static_cast<std::uint32_t>(_mm_movemask_epi8(plain)) & 0xFFFF} << j;
        }
        return unplain;
    }
#endif
    std::uint64_t unplain = 0;
    for (std::size_t j = 0; j < count; ++j)
        unplain |= std::uint64_t{!isPlain(units[j])} << j;
    return unplain;
}

// Fills the GSM parts up to the first unit outside the alphabet and returns its index, or
// the text's size when every unit is GSM. Runs of one-septet characters go in at once.
std::size_t fillGsm(std::u16string_view text, PartFiller &filler)
{
    std::size_t filled = 0;
    for (std::size_t at = 0; at < text.size(); at += Block) {
        for (auto unplain = unplainUnits(text.data() + at, std::min(Block, text.size() - at)); unplain != 0;
             unplain &= unplain - 1) {
            const std::size_t j = at + static_cast<std::size_t>(std::countr_zero(unplain));
            const std::size_t septets = gsmSeptets(text[j]);
            if (septets == 1)
                continue;
            if (septets == 0)
                return j;
            filler.addOnes(j - filled);
            filler.add(septets);
            filled = j + 1;
        }
    }
    filler.addOnes(text.size() - filled);
    return text.size();
}

// Lists the non-GSM characters of a text in UCS-2. Texts repeat the same few characters, so
// a small table keyed by the code point's low bits remembers those already dealt with, GSM
// or listed, and most are passed over after one compare.
class NonGsmList {
public:
    explicit NonGsmList(SmsSummary &summary)
        : summary_(summary)
    {
        seen_.fill(NoCodePoint);
    }

    void note(char32_t c)
    {
        char32_t &seen = seen_[c % seen_.size()];
        if (seen == c)
            return;
        seen = c;
        auto &listed = summary_.nonGsm;
        if (gsmSeptets(c) != 0 || summary_.moreNonGsm || std::find(listed.begin(), listed.end(), c) != listed.end())
            return;
        if (listed.size() < MaxListedNonGsm)
            listed.push_back(c);
        else
            summary_.moreNonGsm = true;
    }

private:
    static constexpr char32_t NoCodePoint = 0xFFFFFFFF;
    SmsSummary &summary_;
    std::array<char32_t, 128> seen_;
};

// Fills the UCS-2 parts, one unit a character and two for a surrogate pair, and lists the
// non-GSM characters from the first one, at index from; no unit before it is a surrogate.
void fillUcs2(std::u16string_view text, std::size_t from, PartFiller &filler, NonGsmList &nonGsm)
{
    std::size_t filled = 0;
    std::size_t next = from;
    for (std::size_t at = from; at < text.size(); at += Block) {
        for (auto unplain = unplainUnits(text.data() + at, std::min(Block, text.size() - at)); unplain != 0;
             unplain &= unplain - 1) {
            const std::size_t j = at + static_cast<std::size_t>(std::countr_zero(unplain));
            if (j < next)
                continue; // the second half of a pair
            const SmsCharacter ch = smsCharacterAt(text, j);
            next = j + ch.units;
            if (ch.units == 2) {
                filler.addOnes(j - filled);
                filler.add(2);
                filled = next;
            }
            nonGsm.note(ch.codePoint);
        }
    }
    filler.addOnes(text.size() - filled);
}

} // namespace

SmsSummary analyseSms(std::u16string_view text)
{
    SmsSummary summary;

    // The GSM pass stops at the first unit outside the alphabet and the UCS-2 one goes on
    // from there, so every unit is read once.
    PartFiller gsm(GsmPart);
    const std::size_t firstNonGsm = fillGsm(text, gsm);
    if (firstNonGsm == text.size()) {
        summary.encoding = SmsEncoding::Gsm7Bit;
        gsm.finish(GsmSingle, summary);
        return summary;
    }

    summary.encoding = SmsEncoding::Ucs2;
    PartFiller ucs2(Ucs2Part);
    NonGsmList nonGsm(summary);
    fillUcs2(text, firstNonGsm, ucs2, nonGsm);
    ucs2.finish(Ucs2Single, summary);
    return summary;
}

bool isGsmCharacter(char32_t c)
{
    return gsmSeptets(c) != 0;
}

std::size_t firstNonGsmUnit(std::u16string_view text)
{
    PartFiller filler(GsmPart);
    return fillGsm(text, filler);
}

std::size_t gsmSeptetsOf(char32_t c)
{
    return gsmSeptets(c);
}

} // namespace velmora
