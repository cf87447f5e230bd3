// The words that a spelling check takes from a text, as Italian writes them.
#include "logic_test_support.h"

#include "logic/words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::test {
namespace {

// A word as the table writes it: its text as typed, "(…)" around it when it is not checked,
// and "~" after it when its last apostrophe may also be dropped.
std::u16string shown(std::u16string_view text, const Word &w)
{
    // The word is the half-open range from w.from to w.to, in UTF-16 units, so the text passed
    // here must be the very one given to findWords.
    std::u16string s(text.substr(w.from, w.to - w.from));
    if (!w.checked)
        s = u"(" + s + u")";
    // Added after the brackets, so an unchecked word with a final apostrophe would read "(…)~".
    if (w.endsInApostrophe)
        s += u"~";
    return s;
}

std::vector<std::u16string> shownWords(std::u16string_view text)
{
    std::vector<std::u16string> out;
    for (const Word &w : findWords(text))
        out.push_back(shown(text, w));
    return out;
}

struct WordsCase {
    const char *name;
    std::u16string text;
    // In text order. A bracketed entry means the word is found but skipped by the check, which
    // differs from its not being found at all.
    std::vector<std::u16string> words;
};

void PrintTo(const WordsCase &c, std::ostream *os)
{
    *os << c.name;
}

class Words : public testing::TestWithParam<WordsCase> { };

TEST_P(Words, AsTyped)
{
    const WordsCase &c = GetParam();
    // Whole lists are compared, so a missing word, an extra one or a wrong flag each fail the row.
    EXPECT_EQ(shownWords(c.text), c.words);
}

// The limit is 64 bytes of UTF-8. An ASCII letter takes one byte, so these two lie just past the
// limit and exactly on it.
const std::u16string Long65(65, u'a');
const std::u16string Long64(64, u'a');
// 32 letters of two bytes each are 64 bytes; one more is too many.
const std::u16string Accented32(32, u'\u00e8');

// A closing quote looks the same as the apostrophe of "po'", so it stays in the word and gets the
// "~". An opening one is left out, as in '90. A second apostrophe in a row ends the word, hence
// "l'" and "amico". One digit makes the whole word unchecked, as in "l'8". In an address each
// piece is unchecked, but "grazie", after the comma and blank, is checked again.
INSTANTIATE_TEST_SUITE_P(
    Texts, Words,
    testing::ValuesIn(std::vector<WordsCase>{
        {"Blanks", u"  domani alle\totto\r\nciao ", {u"domani", u"alle", u"otto", u"ciao"}},
        {"Punctuation", u"Ciao, come stai? Bene... (credo)!", {u"Ciao", u"come", u"stai", u"Bene", u"credo"}},
        {"NoBlankAfterComma", u"Superandolo,il numero", {u"Superandolo", u"il", u"numero"}},
        {"Elisions", u"l'amico dell'anno sull\u2019auto", {u"l'amico", u"dell'anno", u"sull\u2019auto"}},
        {"Truncation", u"un po' di tempo", {u"un", u"po'~", u"di", u"tempo"}},
        {"TruncationTypographic", u"un po\u2019.", {u"un", u"po\u2019~"}},
        {"ClosingQuote", u"\u2018amico\u2019 e 'casa'", {u"amico\u2019~", u"e", u"casa'~"}},
        {"ElisionInQuotes", u"\u2018l\u2019amico\u2019", {u"l\u2019amico\u2019~"}},
        {"DoubleApostrophe", u"l''amico", {u"l'~", u"amico"}},
        {"Hyphen", u"e-mail pro-forma", {u"e", u"mail", u"pro", u"forma"}},
        {"AccentsComposedAndDecomposed",
         u"perch\u00e9 perche\u0301 citta\u0300",
         {u"perch\u00e9", u"perche\u0301", u"citta\u0300"}},
        {"Greek",
         u"\u03ba\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1;",
         {u"\u03ba\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1"}},
        {"Numbers",
         u"alle 8, il 2a, 3,50 \u20ac e l'8",
         {u"alle", u"(8)", u"il", u"(2a)", u"(3)", u"(50)", u"e", u"(l'8)"}},
        {"AnniNovanta", u"gli anni '90", {u"gli", u"anni", u"(90)"}},
        {"WebAddress",
         u"vedi https://www.velmora.example/chi-siamo oggi",
         {u"vedi", u"(https)", u"(www)", u"(velmora)", u"(example)", u"(chi)", u"(siamo)", u"oggi"}},
        {"WwwAddress", u"su WWW.velmora.example.", {u"su", u"(WWW)", u"(velmora)", u"(example)"}},
        {"MailAddress",
         u"scrivi a mario.rossi@velmora.example, grazie",
         {u"scrivi", u"a", u"(mario)", u"(rossi)", u"(velmora)", u"(example)", u"grazie"}},
        {"DotWithoutBlankIsNoAddress", u"fine.Poi", {u"fine", u"Poi"}},
        {"Emoji", u"ciao\U0001F600amico \u2764\uFE0F 1\uFE0F\u20E3", {u"ciao", u"amico", u"(1)"}},
        {"LongestChecked", Long64, {Long64}},
        {"TooLong", Long65, {u"(" + Long65 + u")"}},
        {"TooLongInUtf8", Accented32 + u"\u00e8", {u"(" + Accented32 + u"\u00e8)"}},
        {"LongestCheckedInUtf8", Accented32, {Accented32}},
        {"MarksAlone", u"\u0301\u0301 a", {u"a"}},
    }),
    caseName<WordsCase>);

// A word's fate is decided within WordContext units of it, so a window of a longer text finds
// every word that lies that far inside it as the whole text does.
TEST(Words, WindowFindsWhatTheWholeTextFinds)
{
    // Each repeat is 67 units, 2,680 in all. As the windows start 97 units apart, each begins at a
    // different place in the repeat, often inside a word or an address.
    std::u16string text;
    for (int k = 0; k < 40; ++k)
        text += u"l'amico un po' 12 www.velmora.example mario@velmora.example perch\u00e9 ";
    const std::vector<Word> whole = findWords(text);
    for (std::size_t from = 0; from < text.size(); from += 97) {
        // Windows near the end are shorter than 700 units; the last one starts at 2,619 and holds
        // 61.
        const std::size_t to = std::min(text.size(), from + 700);
        const std::u16string_view window = std::u16string_view(text).substr(from, to - from);
        for (Word w : findWords(window)) {
            const bool inside =
                (from == 0 || w.from >= WordContext) && (to == text.size() || w.to + WordContext <= window.size());
            if (!inside)
                continue;
            // Positions found in a window count from its start, so they are moved to the whole
            // text's before the comparison.
            w.from += from;
            w.to += from;
            EXPECT_NE(std::find(whole.begin(), whole.end(), w), whole.end())
                << "window at " << from << ", word at " << w.from;
        }
    }
}

// The typographic apostrophe becomes the plain one. The four characters measured take one, two,
// three and four bytes, the surrogate pair counting once as 4, while an unpaired half counts 3.
TEST(Words, SpellingFormAndLength)
{
    EXPECT_EQ(spellingForm(u"l\u2019amico po\u2019"), u"l'amico po'");
    EXPECT_EQ(utf8Length(u"a\u00e8\u20ac\U0001F600"), 1u + 2u + 3u + 4u);
    EXPECT_EQ(utf8Length(u"\xD800"), 3u);
}

} // namespace
} // namespace velmora::test
