#include "lookalikes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace velmora {
namespace {

struct LookAlike {
    char16_t character;
    std::u16string_view replacement;
};

constexpr std::u16string_view Quote = u"\"";
constexpr std::u16string_view Apostrophe = u"'";
constexpr std::u16string_view Dash = u"-";
constexpr std::u16string_view Blank = u" ";
constexpr std::u16string_view Nothing = u"";

// In order of the unit, for the binary search.
constexpr std::array lookAlikes{
    LookAlike{0x00A0, Blank},      LookAlike{0x00AB, Quote},      LookAlike{0x00AD, Nothing},
    LookAlike{0x00BB, Quote},      LookAlike{0x00C0, u"A'"},      LookAlike{0x00C8, u"E'"},
    LookAlike{0x00CC, u"I'"},      LookAlike{0x00D2, u"O'"},      LookAlike{0x00D9, u"U'"},
    LookAlike{0x1680, Blank},      LookAlike{0x2000, Blank},      LookAlike{0x2001, Blank},
    LookAlike{0x2002, Blank},      LookAlike{0x2003, Blank},      LookAlike{0x2004, Blank},
    LookAlike{0x2005, Blank},      LookAlike{0x2006, Blank},      LookAlike{0x2007, Blank},
    LookAlike{0x2008, Blank},      LookAlike{0x2009, Blank},      LookAlike{0x200A, Blank},
    LookAlike{0x200B, Nothing},    LookAlike{0x200C, Nothing},    LookAlike{0x200D, Nothing},
    LookAlike{0x2010, Dash},       LookAlike{0x2011, Dash},       LookAlike{0x2012, Dash},
    LookAlike{0x2013, Dash},       LookAlike{0x2014, Dash},       LookAlike{0x2015, Dash},
    LookAlike{0x2018, Apostrophe}, LookAlike{0x2019, Apostrophe}, LookAlike{0x201A, Apostrophe},
    LookAlike{0x201C, Quote},      LookAlike{0x201D, Quote},      LookAlike{0x201E, Quote},
    LookAlike{0x2026, u"..."},     LookAlike{0x202F, Blank},      LookAlike{0x2032, Apostrophe},
    LookAlike{0x2033, Quote},      LookAlike{0x2039, Apostrophe}, LookAlike{0x203A, Apostrophe},
    LookAlike{0x205F, Blank},      LookAlike{0x2060, Nothing},    LookAlike{0x2212, Dash},
    LookAlike{0x3000, Blank},      LookAlike{0xFEFF, Nothing},
};
static_assert(std::is_sorted(lookAlikes.begin(), lookAlikes.end(),
                             [](LookAlike a, LookAlike b) { return a.character < b.character; }));

// The full-width forms U+FF01 to U+FF5E, each the ASCII character 0xFEE0 below it.
constexpr char16_t FirstFullWidth = 0xFF01;
constexpr char16_t LastFullWidth = 0xFF5E;
constexpr std::u16string_view Ascii = u"!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                                      u"abcdefghijklmnopqrstuvwxyz{|}~";
static_assert(Ascii.size() == LastFullWidth - FirstFullWidth + 1);

struct Composition {
    char16_t letter;
    char16_t mark;
    std::u16string_view replacement;
};

constexpr char16_t Grave = 0x0300;
constexpr char16_t Acute = 0x0301;
constexpr char16_t Tilde = 0x0303;
constexpr char16_t Diaeresis = 0x0308;
constexpr char16_t RingAbove = 0x030A;
constexpr char16_t Cedilla = 0x0327;

// Every canonical composition of a letter and one mark that is in the GSM alphabet, and the
// capitals with a grave accent, which become what È À Ì Ò Ù become.
constexpr std::array compositions{
    Composition{u'a', Grave, u"\u00E0"},     Composition{u'e', Grave, u"\u00E8"},
    Composition{u'i', Grave, u"\u00EC"},     Composition{u'o', Grave, u"\u00F2"},
    Composition{u'u', Grave, u"\u00F9"},     Composition{u'A', Grave, u"A'"},
    Composition{u'E', Grave, u"E'"},         Composition{u'I', Grave, u"I'"},
    Composition{u'O', Grave, u"O'"},         Composition{u'U', Grave, u"U'"},
    Composition{u'e', Acute, u"\u00E9"},     Composition{u'E', Acute, u"\u00C9"},
    Composition{u'n', Tilde, u"\u00F1"},     Composition{u'N', Tilde, u"\u00D1"},
    Composition{u'a', Diaeresis, u"\u00E4"}, Composition{u'o', Diaeresis, u"\u00F6"},
    Composition{u'u', Diaeresis, u"\u00FC"}, Composition{u'A', Diaeresis, u"\u00C4"},
    Composition{u'O', Diaeresis, u"\u00D6"}, Composition{u'U', Diaeresis, u"\u00DC"},
    Composition{u'a', RingAbove, u"\u00E5"}, Composition{u'A', RingAbove, u"\u00C5"},
    Composition{u'C', Cedilla, u"\u00C7"},
};

constexpr char16_t FirstLookAlike = lookAlikes.front().character;
constexpr char16_t ZeroWidthNonJoiner = 0x200C;
constexpr char16_t ZeroWidthJoiner = 0x200D;
constexpr char16_t Euro = 0x20AC;

// Plain text is scanned in blocks of a fixed length, which the compiler vectorises.
constexpr std::size_t Block = 16;

bool blockMayHaveLookAlike(const char16_t *p)
{
    std::uint16_t hits = 0;
    for (std::size_t k = 0; k < Block; ++k)
        hits |= std::uint16_t(p[k] >= FirstLookAlike ? 0xFFFF : 0);
    return hits != 0;
}

// A hit of the swap: the unit at `at` replaced, or with `composed`, the letter before it
// and the mark at `at` replaced together.
struct Replaced {
    std::size_t at;
    std::u16string_view replacement;
    bool composed = false;
};

// What the unit at `at` becomes by the table, on its own.
std::optional<std::u16string_view> unitReplacementAt(std::u16string_view text, std::size_t at)
{
    const char16_t c = text[at];
    if (c < FirstLookAlike)
        return std::nullopt;
    const auto replacement = lookAlikeReplacement(c);
    if (replacement && (c == ZeroWidthNonJoiner || c == ZeroWidthJoiner) && at > 0 && keepsJoinerAfter(text[at - 1]))
        return std::nullopt;
    return replacement;
}

bool removedAt(std::u16string_view text, std::size_t at)
{
    const auto replacement = unitReplacementAt(text, at);
    return replacement && replacement->empty();
}

// The composition of the mark at `at` with the letter before it, both as the table leaves
// them: the units that the table removes between them, or after the mark, do not count.
std::optional<std::u16string_view> compositionAt(std::u16string_view text, std::size_t at)
{
    std::size_t letter = at;
    while (letter > 0 && removedAt(text, letter - 1))
        --letter;
    if (letter == 0)
        return std::nullopt;
    // A full-width letter is an ASCII one by then.
    const auto replaced = unitReplacementAt(text, letter - 1);
    const auto composed = composedReplacement(replaced ? replaced->back() : text[letter - 1], text[at]);
    if (!composed)
        return std::nullopt;
    std::size_t next = at + 1;
    while (next < text.size() && removedAt(text, next))
        ++next;
    if (next < text.size() && isCombiningMark(text[next]))
        return std::nullopt;
    return composed;
}

std::optional<Replaced> replacedAt(std::u16string_view text, std::size_t at)
{
    if (const auto replacement = unitReplacementAt(text, at))
        return Replaced{at, *replacement};
    if (text[at] >= Grave && text[at] <= Cedilla) {
        if (const auto composed = compositionAt(text, at))
            return Replaced{at, *composed, true};
    }
    return std::nullopt;
}

// The first unit from `from` on that the replacement changes; `at` is the text's size
// when there is none.
Replaced nextReplaced(std::u16string_view text, std::size_t from)
{
    const std::size_t size = text.size();
    std::size_t j = from;
    while (j < size) {
        if (j + Block <= size && !blockMayHaveLookAlike(text.data() + j)) {
            j += Block;
            continue;
        }
        for (const std::size_t end = std::min(size, j + Block); j < end; ++j) {
            if (const auto hit = replacedAt(text, j))
                return *hit;
        }
    }
    return {size, {}};
}

} // namespace

std::optional<std::u16string_view> lookAlikeReplacement(char16_t c)
{
    if (c >= FirstFullWidth && c <= LastFullWidth)
        return Ascii.substr(c - FirstFullWidth, 1);
    const auto found = std::lower_bound(lookAlikes.begin(), lookAlikes.end(), c,
                                        [](LookAlike entry, char16_t unit) { return entry.character < unit; });
    if (found == lookAlikes.end() || found->character != c)
        return std::nullopt;
    return found->replacement;
}

bool keepsJoinerAfter(char16_t previous)
{
    return previous >= 0x0400 && previous != Euro && !lookAlikeReplacement(previous);
}

std::optional<std::u16string_view> composedReplacement(char16_t letter, char16_t mark)
{
    for (const Composition &c : compositions) {
        if (c.letter == letter && c.mark == mark)
            return c.replacement;
    }
    return std::nullopt;
}

bool isCombiningMark(char16_t c)
{
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
        (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

bool mayBeReplaced(char32_t c)
{
    if (c > 0xFFFF)
        return false;
    const auto unit = static_cast<char16_t>(c);
    return lookAlikeReplacement(unit) ||
        std::any_of(compositions.begin(), compositions.end(), [unit](const Composition &e) { return e.mark == unit; });
}

bool hasReplaceable(std::u16string_view text)
{
    return nextReplaced(text, 0).at < text.size();
}

SlotText replaceLookAlikes(std::u16string_view text)
{
    SlotText replaced;
    replaced.reserve(text.size());
    std::size_t from = 0;
    for (Replaced hit = nextReplaced(text, 0); hit.at < text.size(); hit = nextReplaced(text, hit.at + 1)) {
        replaced.append(text.substr(from, hit.at - from));
        // The letter is the last unit written: nothing between it and its mark was kept.
        if (hit.composed)
            replaced.pop_back();
        replaced.append(hit.replacement);
        from = hit.at + 1;
    }
    replaced.append(text.substr(from));
    return replaced;
}

} // namespace velmora
