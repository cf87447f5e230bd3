// analyseSms, which classifies units 16 at a time and adds runs of one-septet characters in
// one step, and the part starts and saving cut worked out from it, against the reference
// that goes one character at a time.
#include "logic_test_support.h"
#include "sms_reference.h"

#include "logic/parts.h"
#include "logic/sms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace velmora {
namespace {

std::string unitsInHex(std::u16string_view text)
{
    std::string out;
    char unit[8];
    for (char16_t c : text) {
        std::snprintf(unit, sizeof unit, " %04X", static_cast<unsigned>(c));
        out += unit;
    }
    return out;
}

void expectSameAsReference(std::u16string_view text)
{
    ASSERT_EQ(analyseSms(text), reference::analyseSms(text)) << text.size() << " units:" << unitsInHex(text);
}

std::u16string unit(char16_t c)
{
    return std::u16string(1, c);
}

// Besides the plain ASCII of the basic set: one-septet characters that are not plain,
// extension characters, and non-GSM ones, among them units whose low byte is a plain one
// (U+0141, U+8020), code points that share their low bits (U+00C0, U+0140, U+0180,
// U+4E00), pairs, halves of pairs and a reversed pair.
const std::vector<std::u16string> plainPieces{u"a", u"Z", u" ", u"0", u".", u"\r\n", u"ciao "};
const std::vector<std::u16string> oneSeptetPieces{u"è", u"é", u"à", u"Ω", u"_", u"¡", u"ß"};
const std::vector<std::u16string> extensionPieces{u"€", u"^", u"{", u"}", u"\\", u"[", u"~", u"]", u"|", u"\f"};
const std::vector<std::u16string> nonGsmPieces{u"È",
                                               u"“",
                                               u"”",
                                               u"À",
                                               u"Ì",
                                               u"ç",
                                               u"–",
                                               u"‘",
                                               u"`",
                                               u"\t",
                                               u"\x7F",
                                               unit(0),
                                               u"\u00FF",
                                               u"\u0100",
                                               u"\u0141",
                                               u"\u0140",
                                               u"\u0180",
                                               u"\u4E00",
                                               u"\u7FFF",
                                               u"\u8000",
                                               u"\u8020",
                                               u"\uFFFF",
                                               u"\U0001F600",
                                               u"\U0001F44D",
                                               unit(0xD83D),
                                               unit(0xDE00),
                                               unit(0xDBFF) + unit(0xD800),
                                               unit(0xDE00) + unit(0xD83D)};

class Generator {
public:
    explicit Generator(std::uint32_t seed)
        : random_(seed)
    {
    }

    // Mostly plain text with the other kinds of piece, each kind allowed or not, at one
    // rate for the whole text, cut to the length asked for (which may split a pair).
    std::u16string text(std::size_t length)
    {
        static constexpr double rates[] = {0.0, 0.005, 0.05, 0.2, 0.6};
        const double rate = rates[below(std::size(rates))];
        std::vector<const std::vector<std::u16string> *> kinds;
        for (const auto *kind : {&oneSeptetPieces, &extensionPieces, &nonGsmPieces}) {
            if (below(2) == 0)
                kinds.push_back(kind);
        }
        std::u16string out;
        while (out.size() < length) {
            const bool unusual = !kinds.empty() && std::bernoulli_distribution(rate)(random_);
            out += pick(unusual ? *kinds[below(kinds.size())] : plainPieces);
        }
        out.resize(length);
        return out;
    }

    // Around the sizes where parts or blocks of units change, or anywhere up to 2,000 units.
    std::size_t length()
    {
        static constexpr std::size_t edges[] = {16, 32, 48, 64, 67, 70, 128, 134, 153, 160, 192, 201, 306, 320, 459};
        if (below(3) == 0)
            return below(2000);
        return edges[below(std::size(edges))] + below(9) - 4;
    }

    std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

private:
    const std::u16string &pick(const std::vector<std::u16string> &pieces) { return pieces[below(pieces.size())]; }

    std::mt19937 random_;
};

TEST(SmsFastPath, MatchesReferenceOnGeneratedTexts)
{
    Generator generate(20240611);
    for (int k = 0; k < 20000; ++k) {
        const std::u16string text = generate.text(generate.length());
        ASSERT_NO_FATAL_FAILURE(expectSameAsReference(text)) << "text " << k;
    }
}

// Each kind of unusual character at every place in and around the first two blocks and
// the ends of the first part, in otherwise plain text.
TEST(SmsFastPath, MatchesReferenceWithOneUnusualCharacterAnywhere)
{
    std::vector<std::u16string> unusual = oneSeptetPieces;
    unusual.insert(unusual.end(), extensionPieces.begin(), extensionPieces.end());
    unusual.insert(unusual.end(), nonGsmPieces.begin(), nonGsmPieces.end());
    for (const std::u16string &piece : unusual) {
        for (std::size_t before = 0; before <= 170; ++before) {
            for (std::size_t after : {0, 1, 15, 16, 17, 152, 153}) {
                const std::u16string text = std::u16string(before, u'a') + piece + std::u16string(after, u'b');
                ASSERT_NO_FATAL_FAILURE(expectSameAsReference(text));
            }
        }
    }
}

// Many distinct non-GSM characters, some sharing their low bits, each repeated.
TEST(SmsFastPath, MatchesReferenceOnListsPastTheLimit)
{
    Generator generate(7);
    const std::u16string pool = u"ÈÀÌÒÙç“”–—‘’\u0140\u0180\u4E00\u4E40";
    for (int k = 0; k < 2000; ++k) {
        const std::size_t distinct = 1 + generate.below(pool.size());
        std::u16string text;
        for (std::size_t n = generate.below(300); n > 0; --n)
            text += generate.below(3) == 0 ? pool[generate.below(distinct)] : u'x';
        ASSERT_NO_FATAL_FAILURE(expectSameAsReference(text)) << "text " << k;
    }
}

TEST(SmsParts, StartsAndCutMatchTheReferenceOnGeneratedTexts)
{
    Generator generate(20261218);
    for (int k = 0; k < 1500; ++k) {
        const std::u16string text = generate.text(generate.length());
        const SmsSummary summary = analyseSms(text);
        const std::vector<std::size_t> starts = partStarts(text, summary);
        ASSERT_EQ(starts, reference::partStarts(text))
            << "text " << k << ", " << text.size() << " units:" << unitsInHex(text);
        ASSERT_EQ(savingCut(text, summary), reference::savingCut(text))
            << "text " << k << ", " << text.size() << " units:" << unitsInHex(text);
        if (summary.parts > 1) {
            ASSERT_EQ(starts.size() + 1, summary.parts);
        }
        const std::size_t most = generate.below(4);
        ASSERT_EQ(partStarts(text, summary, most),
                  std::vector<std::size_t>(starts.begin(), starts.begin() + std::min(most, starts.size())));
    }
}

} // namespace
} // namespace velmora
