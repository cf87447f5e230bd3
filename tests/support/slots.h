#pragma once

// What the tests, the benchmarks and the fuzz targets do with slots outside the window. No
// toolkit header, so the window tests and the fuzz build can include it alike.

#include "logic/types.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace velmora::test {

// A slot index as the position in an array of slots.
constexpr std::size_t at(SlotIndex i)
{
    return static_cast<std::size_t>(i);
}

// Words from the list picked by the seed, one blank between them, one in `breakOdds` a line
// break and one a double blank, with blanks at both ends, cut to `length`.
inline SlotText wordsText(std::span<const std::u16string_view> words, std::size_t length, std::uint32_t seed,
                          std::uint32_t breakOdds)
{
    std::uint32_t state = seed;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    SlotText text = u"  ";
    text.reserve(length + 16);
    while (text.size() < length) {
        text += words[next() % words.size()];
        const auto pick = next() % breakOdds;
        text += pick == 0 ? u"\r\n" : pick == 1 ? u"  " : u" ";
    }
    text.resize(length - 2);
    // A cut through a line break or a surrogate pair would leave a lone CR or high surrogate.
    if (text.back() == u'\r' || (text.back() >= 0xD800 && text.back() < 0xDC00))
        text.back() = u'x';
    return text + u"  ";
}

// Words and blanks, now and then a double blank or a line break, with blanks at both ends
// for the trim, as a user drafts a long text. The same seed gives the same text.
inline SlotText draftText(std::size_t length, std::uint32_t seed)
{
    static constexpr std::u16string_view words[] = {
        u"Ciao", u"a",      u"tutti",  u"domani",      u"alle",   u"otto",  u"ci",    u"vediamo", u"davanti",
        u"al",   u"cinema", u"\u00e8", u"perch\u00e9", u"grazie", u"mille", u"per",   u"il",      u"messaggio",
        u"di",   u"ieri,",  u"va",     u"bene.",       u"Marco",  u"porta", u"anche", u"Giulia"};
    return wordsText(words, length, seed, 16);
}

// The same draft with characters GSM 7 bit lacks, so that it goes as UCS-2: every \u00e8 as
// \u00c8, and the capitals M and G as the curly quotes \u201c and \u201d, so the length stays.
inline SlotText ucs2DraftText(std::size_t length, std::uint32_t seed)
{
    SlotText text = draftText(length, seed);
    for (char16_t &c : text)
        c = c == u'\u00e8' ? u'\u00c8' : c == u'M' ? u'\u201c' : c == u'G' ? u'\u201d' : c;
    return text;
}

// A draft in many scripts, as pasted from the web: Latin with look-alikes (curly quotes,
// dashes, an ellipsis, È, a no-break space), Hebrew and Arabic (right to left, a Persian word
// with its joiner), Greek, Cyrillic, Chinese, letters with combining marks, and emoji (a
// surrogate pair, a skin tone, a flag, a family joined by ZWJ), between blanks and now and
// then a double blank or a line break, with blanks at both ends. About half of it is outside
// GSM, in short runs. The same seed gives
// the same text; no surrogate pair is cut.
inline SlotText mixedScriptText(std::size_t length, std::uint32_t seed)
{
    static constexpr std::u16string_view words[] = {u"Ciao",
                                                    u"domani",
                                                    u"\u201cvediamo\u201d",
                                                    u"perch\u00e9",
                                                    u"\u00c8",
                                                    u"l\u2019una\u2026",
                                                    u"8\u201310",
                                                    u"\u2014",
                                                    u"a\u00a0b",
                                                    u"\u05e9\u05dc\u05d5\u05dd",
                                                    u"\u05ea\u05d5\u05d3\u05d4",
                                                    u"\u0645\u0631\u062d\u0628\u0627",
                                                    u"\u0634\u0643\u0631\u0627",
                                                    u"\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645",
                                                    u"\u03b3\u03b5\u03b9\u03ac",
                                                    u"\u043f\u0440\u0438\u0432\u0435\u0442",
                                                    u"\u0440\u0430\u0440\u0430",
                                                    u"\u4f60\u597d",
                                                    u"caf\u0065\u0301",
                                                    u"n\u0303a\u0308o",
                                                    u"\U0001F600",
                                                    u"\U0001F44D\U0001F3FD",
                                                    u"\U0001F1EE\U0001F1F9",
                                                    u"\U0001F468\u200d\U0001F469\u200d\U0001F467",
                                                    u"grazie",
                                                    u"mille",
                                                    u"Marco",
                                                    u"al",
                                                    u"cinema"};
    return wordsText(words, length, seed, 24);
}

inline std::u16string_view withoutEndBlanks(std::u16string_view text)
{
    while (!text.empty() && text.front() == u' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == u' ')
        text.remove_suffix(1);
    return text;
}

// The two clean-up commands written the plain way, one character at a time, as the
// reference for what the handlers make of a text.
inline SlotText refreshedByRule(std::u16string_view text)
{
    SlotText result(withoutEndBlanks(text));
    for (char16_t &c : result) {
        if (c == u'\r' || c == u'\n')
            c = u' ';
    }
    return result;
}

inline SlotText collapsedByRule(std::u16string_view text)
{
    const std::u16string_view trimmed = withoutEndBlanks(text);
    SlotText result;
    for (std::size_t j = 0; j < trimmed.size(); ++j) {
        if (!(trimmed[j] == u' ' && j + 1 < trimmed.size() && trimmed[j + 1] == u' '))
            result += trimmed[j];
    }
    return result;
}

} // namespace velmora::test
