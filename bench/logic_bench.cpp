// The message checks on long slots, through the fake window, each timed in the same run
// beside a plain copy of the same text and beside a one-pass floor: the least the same
// work can cost, written plainly here for comparison. The counters x_copy and x_floor are
// the operation's time over the copy's and over the floor's; copy and floor are their own
// times. A command is compared with a copy of all four slots and a floor for all four.
//
// The floors: the evaluation reads the slot once and counts it in one pass, one table
// lookup a character; a command reads each slot once, finds its end blanks, and in one pass
// writes the rewritten text back into the slot while counting it the same way.
#include "logic/handlers.h"
#include "logic/sms.h"
#include "tests/support/fake_controls.h"
#include "tests/support/slots.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace velmora {
namespace {

using test::FakeWindow;
using test::Logging;

using Clock = std::chrono::steady_clock;

template <typename Work>
double secondsOf(Work &&work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Short texts are run in batches so the clock's own cost stays out of the figures.
std::size_t batchFor(std::size_t length)
{
    return (16000 + length - 1) / length;
}

// Argument 1 of every benchmark: 0 draft text in GSM 7 bit, 1 the same with È and “ ”.
SlotText draftOf(const benchmark::State &state, std::uint32_t seed)
{
    const auto length = static_cast<std::size_t>(state.range(0));
    return state.range(1) == 0 ? test::draftText(length, seed) : test::ucs2DraftText(length, seed);
}

void report(benchmark::State &state, double operationSeconds, double copySeconds, double floorSeconds,
            std::size_t charsPerRun)
{
    state.counters["copy"] = benchmark::Counter(copySeconds, benchmark::Counter::kAvgIterations);
    state.counters["floor"] = benchmark::Counter(floorSeconds, benchmark::Counter::kAvgIterations);
    state.counters["x_copy"] = operationSeconds / copySeconds;
    state.counters["x_floor"] = operationSeconds / floorSeconds;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(charsPerRun));
}

// --- The floors ---------------------------------------------------------------------------

// What one 16-bit unit adds to the SMS count: its septets in GSM 7 bit, 0 for a unit the
// alphabet lacks. Taken from the analysis itself, one unit at a time.
const std::array<std::uint8_t, 65536> &unitCosts()
{
    static const auto table = [] {
        std::array<std::uint8_t, 65536> costs{};
        for (std::size_t c = 0; c < costs.size(); ++c) {
            const auto unit = static_cast<char16_t>(c);
            const SmsSummary alone = analyseSms({&unit, 1});
            costs[c] = alone.encoding == SmsEncoding::Gsm7Bit ? static_cast<std::uint8_t>(160 - alone.roomLeft) : 0;
        }
        return costs;
    }();
    return table;
}

// The count a floor makes: septets, and how many units the GSM alphabet lacks. Kept in
// locals while the pass runs, which the compiler holds in registers.
struct Tally {
    std::size_t septets;
    std::size_t missing;
};

void evaluationFloor(const SlotText &slot)
{
    const SlotText text = slot;
    const auto &costs = unitCosts();
    std::size_t septets = 0;
    std::size_t missing = 0;
    for (char16_t c : text) {
        septets += costs[c];
        missing += costs[c] == 0;
    }
    Tally tally{septets, missing};
    benchmark::DoNotOptimize(tally);
}

// A character as a command's rule makes it, and whether it stays.
struct Made {
    char16_t character;
    std::size_t stays;
};

// Reads the slot, finds its end blanks, and in one pass over the rest writes back into the
// slot what the rule makes of each character, counting what stays.
template <typename Rule>
void commandFloor(SlotText &slot, Rule rule)
{
    const SlotText text = slot;
    const std::u16string_view trimmed = test::withoutEndBlanks(text);
    slot.resize(trimmed.size());
    char16_t *const out = slot.data();
    const auto &costs = unitCosts();
    std::size_t septets = 0;
    std::size_t missing = 0;
    std::size_t kept = 0;
    for (std::size_t j = 0; j < trimmed.size(); ++j) {
        const Made made = rule(trimmed, j);
        out[kept] = made.character;
        kept += made.stays;
        septets += costs[made.character] * made.stays;
        missing += (costs[made.character] == 0) * made.stays;
    }
    slot.resize(kept);
    Tally tally{septets, missing};
    benchmark::DoNotOptimize(tally);
}

void refreshFloor(SlotText &slot)
{
    commandFloor(slot, [](std::u16string_view text, std::size_t j) {
        return Made{text[j] == u'\r' || text[j] == u'\n' ? u' ' : text[j], 1};
    });
}

void noDoubleBlanksFloor(SlotText &slot)
{
    commandFloor(slot, [](std::u16string_view text, std::size_t j) {
        // Blanks are frequent: a branch on them would be mispredicted every few characters.
        const char16_t next = j + 1 < text.size() ? text[j + 1] : u'\0';
        return Made{text[j], std::size_t((text[j] != u' ') | (next != u' '))};
    });
}

// --- The operations -----------------------------------------------------------------------

// Buffer_Change on one slot.
void Evaluate(benchmark::State &state)
{
    const std::size_t batch = batchFor(static_cast<std::size_t>(state.range(0)));
    FakeWindow window{Logging::Off};
    window.controls.buffers[0] = draftOf(state, 1);
    const SlotText &slot = window.controls.buffers[0];

    double operationSeconds = 0;
    double copySeconds = 0;
    double floorSeconds = 0;
    for (auto _ : state) {
        copySeconds += secondsOf([&] {
                           for (std::size_t k = 0; k < batch; ++k) {
                               SlotText copy = slot;
                               benchmark::DoNotOptimize(copy.data());
                           }
                       }) /
            double(batch);
        floorSeconds += secondsOf([&] {
                            for (std::size_t k = 0; k < batch; ++k)
                                evaluationFloor(slot);
                        }) /
            double(batch);
        const double seconds = secondsOf([&] {
                                   for (std::size_t k = 0; k < batch; ++k)
                                       window.handlers.Buffer_Change(0);
                               }) /
            double(batch);
        state.SetIterationTime(seconds);
        operationSeconds += seconds;
    }
    report(state, operationSeconds, copySeconds, floorSeconds, slot.size());
}

// A command on four fresh slots.
void Command(benchmark::State &state, void (Handlers::*command)(), void (*floor)(SlotText &))
{
    const std::size_t batch = batchFor(static_cast<std::size_t>(state.range(0)));
    std::array<SlotText, SlotCount> drafts;
    for (std::size_t i = 0; i < drafts.size(); ++i)
        drafts[i] = draftOf(state, static_cast<std::uint32_t>(i + 1));
    std::vector<std::unique_ptr<FakeWindow>> windows;
    std::vector<std::array<SlotText, SlotCount>> floorSlots(batch);
    for (std::size_t k = 0; k < batch; ++k)
        windows.push_back(std::make_unique<FakeWindow>(Logging::Off));

    double operationSeconds = 0;
    double copySeconds = 0;
    double floorSeconds = 0;
    for (auto _ : state) {
        for (std::size_t k = 0; k < batch; ++k) {
            windows[k]->controls.buffers = drafts;
            floorSlots[k] = drafts;
        }
        copySeconds += secondsOf([&] {
                           for (auto &window : windows) {
                               std::array<SlotText, SlotCount> copy = window->controls.buffers;
                               benchmark::DoNotOptimize(copy.data());
                           }
                       }) /
            double(batch);
        floorSeconds += secondsOf([&] {
                            for (auto &slots : floorSlots) {
                                for (SlotText &slot : slots)
                                    floor(slot);
                            }
                        }) /
            double(batch);
        const double seconds = secondsOf([&] {
                                   for (auto &window : windows)
                                       (window->handlers.*command)();
                               }) /
            double(batch);
        state.SetIterationTime(seconds);
        operationSeconds += seconds;
    }
    std::size_t chars = 0;
    for (const SlotText &draft : drafts)
        chars += draft.size();
    report(state, operationSeconds, copySeconds, floorSeconds, chars);
}

void Shapes(benchmark::internal::Benchmark *b)
{
    b->ArgsProduct({{10'000, 100'000, 1'000'000}, {0, 1}})
        ->ArgNames({"", "ucs2"})
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
}

BENCHMARK(Evaluate)->Apply(Shapes);
BENCHMARK_CAPTURE(Command, Refresh, &Handlers::Command1_Click, refreshFloor)->Apply(Shapes);
BENCHMARK_CAPTURE(Command, NoSpaziDoppi, &Handlers::Command2_Click, noDoubleBlanksFloor)->Apply(Shapes);

} // namespace
} // namespace velmora
