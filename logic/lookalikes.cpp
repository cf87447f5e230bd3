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
    LookAlike{0x2000, Blank},      LookAlike{0x2001, Blank},      LookAlike{0x2002, Blank},
    LookAlike{0x2003, Blank},      LookAlike{0x2004, Blank},      LookAlike{0x2005, Blank},
    LookAlike{0x2006, Blank},      LookAlike{0x2007, Blank},      LookAlike{0x2008, Blank},
    LookAlike{0x2009, Blank},      LookAlike{0x200A, Blank},      LookAlike{0x200B, Nothing},
    LookAlike{0x200C, Nothing},    LookAlike{0x200D, Nothing},    LookAlike{0x2010, Dash},
    LookAlike{0x2011, Dash},       LookAlike{0x2012, Dash},       LookAlike{0x2013, Dash},
    LookAlike{0x2014, Dash},       LookAlike{0x2015, Dash},       LookAlike{0x2018, Apostrophe},
    LookAlike{0x2019, Apostrophe}, LookAlike{0x201A, Apostrophe}, LookAlike{0x201C, Quote},
    LookAlike{0x201D, Quote},      LookAlike{0x201E, Quote},      LookAlike{0x2026, u"..."},
    LookAlike{0x202F, Blank},      LookAlike{0x2032, Apostrophe}, LookAlike{0x2033, Quote},
    LookAlike{0x2039, Apostrophe}, LookAlike{0x203A, Apostrophe}, LookAlike{0x205F, Blank},
    LookAlike{0x2060, Nothing},    LookAlike{0x2212, Dash},       LookAlike{0x3000, Blank},
    LookAlike{0xFEFF, Nothing},
};
static_assert(std::is_sorted(lookAlikes.begin(), lookAlikes.end(),
                             [](LookAlike a, LookAlike b) { return a.character < b.character; }));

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

struct Replaced {
    std::size_t at;
    std::u16string_view replacement;
};

std::optional<std::u16string_view> replacementAt(std::u16string_view text, std::size_t at)
{
    const char16_t c = text[at];
    if (c < FirstLookAlike)
        return std::nullopt;
    const auto replacement = lookAlikeReplacement(c);
    if (replacement && (c == ZeroWidthNonJoiner || c == ZeroWidthJoiner) && at > 0
        && keepsJoinerAfter(text[at - 1]))
        return std::nullopt;
    return replacement;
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
            if (const auto replacement = replacementAt(text, j))
                return {j, *replacement};
        }
    }
    return {size, {}};
}

} // namespace

std::optional<std::u16string_view> lookAlikeReplacement(char16_t c)
{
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

bool hasReplaceable(std::u16string_view text) { return nextReplaced(text, 0).at < text.size(); }

SlotText replaceLookAlikes(std::u16string_view text)
{
    SlotText replaced;
    replaced.reserve(text.size());
    std::size_t from = 0;
    for (Replaced hit = nextReplaced(text, 0); hit.at < text.size(); hit = nextReplaced(text, hit.at + 1)) {
        replaced.append(text.substr(from, hit.at - from));
        replaced.append(hit.replacement);
        from = hit.at + 1;
    }
    replaced.append(text.substr(from));
    return replaced;
}

} // namespace velmora
