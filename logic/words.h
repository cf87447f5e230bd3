#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The words of a text as a spelling check takes them, Italian first.
//
// A word is a run of letters and combining marks. An apostrophe (' or U+2019) between two
// letters joins them, so an elision is one word ("l'amico", "dell'anno"); one right after a
// letter and before no letter ends the word, as in the truncation "po'". Since U+2019 and '
// also close a quotation, such a word is right with or without its last character.
//
// Not checked, though still found as words so that their ranges are known:
//   - a word with a digit in it ("3", "2a", "l'8");
//   - a word inside a web or e-mail address: its run of non-blank characters, within
//     AddressReach units either side of the word, holds "://" or "@", or starts with "www.";
//   - a word longer than MaxCheckedBytes bytes of UTF-8, which is taken as right, so that
//     no call into the dictionary gets more.
// Anything else is between words: blanks, punctuation, symbols, emoji, and the letters of
// scripts other than Latin, Greek, Cyrillic, Armenian, Hebrew and Arabic, which no dictionary
// of the desktop's usual ones checks word by word.
struct Word {
    std::size_t from = 0; // units into the text, as typed
    std::size_t to = 0; // one past the word's last unit
    bool checked = true; // false for the words above that are not checked
    // The word ends with an apostrophe that may be a closing quote: [from, to - 1) is the
    // other candidate.
    bool endsInApostrophe = false;

    friend bool operator==(const Word &, const Word &) = default;
};

inline constexpr std::size_t MaxCheckedBytes = 64;
inline constexpr std::size_t AddressReach = 128;
// How much text either side of a range must be read for its words to be found as in the
// whole text: the longest checked word and the reach of the address test. An edit changes
// what is found of no word further than this from it, nor of any word outside the run of
// non-blanks that the edit is in.
inline constexpr std::size_t WordContext = MaxCheckedBytes + AddressReach;

// Every word of `text`. A word cut by either end of `text` is found as far as it goes, so a
// caller that reads a window of a longer text keeps only words that lie at least WordContext
// units inside it, or that are already too long to check.
std::vector<Word> findWords(std::u16string_view text);

// The word as the dictionary gets it: U+2019 becomes '.
std::u16string spellingForm(std::u16string_view word);

// Whether c ends a run of non-blanks, the unit in which addresses are looked for: a blank, a
// tab, a line or paragraph break, a space of any width.
bool isBlank(char16_t c);

// Whether c is ' or U+2019.
constexpr bool isApostrophe(char16_t c)
{
    return c == u'\'' || c == u'\u2019';
}

// The length of the text in UTF-8, a lone surrogate counted as its replacement (3 bytes).
std::size_t utf8Length(std::u16string_view text);

} // namespace velmora
