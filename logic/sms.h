#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace velmora {

// What the network makes of a slot's text: the SMS encoding, how many parts it is sent
// in and what is still free in the last part. The text is the slot's text as the count
// box counts it, every line break held as CR LF (two septets in GSM 7 bit).
enum class SmsEncoding { Gsm7Bit, Ucs2 };

// What one SMS holds, and each part of a longer one: septets in GSM 7 bit, units in UCS-2.
inline constexpr std::size_t GsmSingle = 160;
inline constexpr std::size_t GsmPart = 153;
inline constexpr std::size_t Ucs2Single = 70;
inline constexpr std::size_t Ucs2Part = 67;

// The most non-GSM characters that are listed; any further ones only set moreNonGsm.
inline constexpr std::size_t MaxListedNonGsm = 10;

struct SmsSummary {
    SmsEncoding encoding = SmsEncoding::Gsm7Bit;
    // 0 for the empty text.
    std::size_t parts = 0;
    // Septets (GSM 7 bit) or UTF-16 units (UCS-2) still free in the last part; the empty
    // text has a whole single SMS free, 160.
    std::size_t roomLeft = 160;
    // The distinct characters outside the GSM alphabet, as code points, in order of first
    // appearance; a surrogate pair is one code point.
    std::vector<char32_t> nonGsm;
    // True when there were more distinct non-GSM characters than the MaxListedNonGsm listed.
    bool moreNonGsm = false;

    friend bool operator==(const SmsSummary &, const SmsSummary &) = default;
};

// The character at text[at] as the analysis reads it, with the units it takes: a surrogate
// pair is one code point of two units, an unpaired surrogate stands for itself as one.
struct SmsCharacter {
    char32_t codePoint;
    std::size_t units;
};

inline SmsCharacter smsCharacterAt(std::u16string_view text, std::size_t at)
{
    const char16_t first = text[at];
    if (first >= 0xD800 && first <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF)
        return {0x10000 + ((first - 0xD800u) << 10) + (text[at + 1] - 0xDC00u), 2};
    return {first, 1};
}

// GSM 7 bit: one SMS holds 160 septets, a longer text goes in parts of 153 and an
// extension character (escape plus one) is never split across two parts. UCS-2: one SMS
// holds 70 units, a longer text goes in parts of 67 and a surrogate pair is never split.
// An unpaired surrogate is a non-GSM character of one unit, listed as its own code point
// (U+D800 to U+DFFF). One pass over the text.
SmsSummary analyseSms(std::u16string_view text);

// Whether c is in the GSM alphabet, basic set or extension, by the rule analyseSms applies.
// No surrogate, paired or not, is.
bool isGsmCharacter(char32_t c);

// The index of the first unit of text outside the GSM alphabet, or the text's size.
std::size_t firstNonGsmUnit(std::u16string_view text);

// The septets c takes in GSM 7 bit: 1 in the basic set, 2 in the extension, 0 outside.
std::size_t gsmSeptetsOf(char32_t c);

} // namespace velmora
