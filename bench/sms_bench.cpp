// The SMS analysis of long texts, timed beside two passes over the same texts in the same
// run: a plain copy, and a floor that reads every unit once and counts those above 7-bit
// ASCII, 16 at a time with SSE2, which is as little as any analysis can do. The counters
// x_copy and x_floor are the analysis's time over theirs. Then the part starts and saving
// cut beside the analysis.
#include "logic/parts.h"
#include "logic/sms.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmora {
namespace {

// Words, blanks and now and then a line break, as a user drafts; "è" and "é" are in the GSM
// alphabet, so only the Unicode draft, with its "È" and curly quotes, is sent as UCS-2.
std::u16string smsDraft(std::size_t length, bool unicode, std::uint32_t seed)
{
    static constexpr std::u16string_view gsmWords[] = {
        u"Ciao",   u"a",           u"tutti",  u"domani", u"alle", u"otto", u"davanti",   u"al", u"cinema,",
        u"\u00e8", u"perch\u00e9", u"grazie", u"mille",  u"per",  u"il",   u"messaggio", u"va", u"bene."};
    static constexpr std::u16string_view unicodeWords[] = {u"\u00c8", u"\u201cGiulia\u201d", u"\u201cok\u201d"};
    std::uint32_t state = seed;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    std::u16string text;
    while (text.size() < length) {
        if (unicode && next() % 6 == 0)
            text += unicodeWords[next() % std::size(unicodeWords)];
        else
            text += gsmWords[next() % std::size(gsmWords)];
        text += next() % 12 == 0 ? u"\r\n" : u" ";
    }
    text.resize(length);
    return text;
}

std::size_t unitsAboveAscii(std::u16string_view text)
{
    std::size_t count = 0;
    std::size_t at = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    while (text.size() - at >= 16) {
        // At most 4,096 blocks between sums, so that no 16-bit lane overflows.
        const std::size_t blocks = std::min<std::size_t>((text.size() - at) / 16, 4096);
        const std::size_t end = at + blocks * 16;
        __m128i inside = zero;
        for (; at < end; at += 16) {
            const auto *p = reinterpret_cast<const __m128i *>(text.data() + at);
            const __m128i a = _mm_cmpeq_epi16(_mm_srli_epi16(_mm_loadu_si128(p), 7), zero);
            const __m128i b = _mm_cmpeq_epi16(_mm_srli_epi16(_mm_loadu_si128(p + 1), 7), zero);
            inside = _mm_sub_epi16(inside, _mm_add_epi16(a, b));
        }
        alignas(16) std::uint16_t lanes[8];
        _mm_store_si128(reinterpret_cast<__m128i *>(lanes), inside);
        count += blocks * 16;
        for (std::uint16_t lane : lanes)
            count -= lane;
    }
#endif
    for (; at < text.size(); ++at)
        count += text[at] >= 0x80;
    return count;
}

// The time of work on each text in turn, over the number of texts.
template <typename Work>
double secondsPerText(const std::vector<std::u16string> &texts, Work &&work)
{
    const auto start = std::chrono::steady_clock::now();
    for (const std::u16string &text : texts)
        work(text);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(texts.size());
}

// Short texts are run in batches so the clock's own cost stays out of the figures, each a
// different draft, or the branch predictor would learn the text by heart.
std::size_t batchFor(std::size_t length)
{
    return (200000 + length - 1) / length;
}

void SmsAnalysis(benchmark::State &state, bool unicode)
{
    const auto length = static_cast<std::size_t>(state.range(0));
    std::vector<std::u16string> texts;
    for (std::size_t k = 0; k < batchFor(length); ++k) {
        texts.push_back(smsDraft(length, unicode, static_cast<std::uint32_t>(k + 1)));
        if ((analyseSms(texts.back()).encoding == SmsEncoding::Ucs2) != unicode)
            state.SkipWithError("a draft is not in the encoding it is meant for");
    }

    double copySeconds = 0;
    double floorSeconds = 0;
    double analysisSeconds = 0;
    for (auto _ : state) {
        copySeconds += secondsPerText(texts, [](const std::u16string &text) {
            std::u16string copy = text;
            benchmark::DoNotOptimize(copy.data());
        });
        floorSeconds +=
            secondsPerText(texts, [](const std::u16string &text) { benchmark::DoNotOptimize(unitsAboveAscii(text)); });
        const double seconds = secondsPerText(texts, [](const std::u16string &text) {
            SmsSummary summary = analyseSms(text);
            benchmark::DoNotOptimize(summary);
        });
        state.SetIterationTime(seconds);
        analysisSeconds += seconds;
    }
    state.counters["copy"] = benchmark::Counter(copySeconds, benchmark::Counter::kAvgIterations);
    state.counters["floor"] = benchmark::Counter(floorSeconds, benchmark::Counter::kAvgIterations);
    state.counters["x_copy"] = analysisSeconds / copySeconds;
    state.counters["x_floor"] = analysisSeconds / floorSeconds;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(length));
}

// What the words of a slot of more than one SMS add to its analysis: where its first parts
// begin and the cut that saves one, beside the analysis of the same texts in the same run
// (the counter x_analysis).
void SmsPartsAndCut(benchmark::State &state, bool unicode)
{
    const auto length = static_cast<std::size_t>(state.range(0));
    std::vector<std::u16string> texts;
    for (std::size_t k = 0; k < batchFor(length); ++k)
        texts.push_back(smsDraft(length, unicode, static_cast<std::uint32_t>(k + 1)));
    double analysisSeconds = 0;
    double partsSeconds = 0;
    for (auto _ : state) {
        analysisSeconds +=
            secondsPerText(texts, [](const std::u16string &text) { benchmark::DoNotOptimize(analyseSms(text)); });
        const double seconds = secondsPerText(texts, [](const std::u16string &text) {
            const SmsSummary summary = analyseSms(text);
            benchmark::DoNotOptimize(partStarts(text, summary, 10));
            benchmark::DoNotOptimize(savingCut(text, summary));
        });
        state.SetIterationTime(seconds);
        partsSeconds += seconds;
    }
    state.counters["x_analysis"] = partsSeconds / analysisSeconds;
}

void Sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK_CAPTURE(SmsAnalysis, Gsm, false)->Apply(Sizes);
BENCHMARK_CAPTURE(SmsAnalysis, Ucs2, true)->Apply(Sizes);
BENCHMARK_CAPTURE(SmsPartsAndCut, Gsm, false)->Apply(Sizes);
BENCHMARK_CAPTURE(SmsPartsAndCut, Ucs2, true)->Apply(Sizes);

} // namespace
} // namespace velmora
