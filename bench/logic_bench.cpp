// The message checks on long slots, each timed beside a plain copy of the same text in the
// same run: the counter x_copy is the operation's time over the copy's, copy the copy's
// own time. A command is compared with a copy of all four slots.
#include "logic/handlers.h"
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

using test::draftText;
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
std::size_t batchFor(std::size_t length) { return (16000 + length - 1) / length; }

void reportAgainstCopy(benchmark::State &state, double operationSeconds, double copySeconds, std::size_t charsPerRun)
{
    state.counters["copy"] = benchmark::Counter(copySeconds, benchmark::Counter::kAvgIterations);
    state.counters["x_copy"] = operationSeconds / copySeconds;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(charsPerRun));
}

// Buffer_Change on one slot, beside a copy of that slot's text.
void Evaluate(benchmark::State &state)
{
    const auto length = static_cast<std::size_t>(state.range(0));
    const std::size_t batch = batchFor(length);
    FakeWindow window{Logging::Off};
    window.controls.buffers[0] = draftText(length, 1);

    double operationSeconds = 0;
    double copySeconds = 0;
    for (auto _ : state) {
        copySeconds += secondsOf([&] {
            for (std::size_t k = 0; k < batch; ++k) {
                SlotText copy = window.controls.buffers[0];
                benchmark::DoNotOptimize(copy.data());
            }
        }) / double(batch);
        const double seconds = secondsOf([&] {
            for (std::size_t k = 0; k < batch; ++k)
                window.handlers.Buffer_Change(0);
        }) / double(batch);
        state.SetIterationTime(seconds);
        operationSeconds += seconds;
    }
    reportAgainstCopy(state, operationSeconds, copySeconds, length);
}

// A command on four fresh slots, beside a copy of the same four texts.
void Command(benchmark::State &state, void (Handlers::*command)())
{
    const auto length = static_cast<std::size_t>(state.range(0));
    const std::size_t batch = batchFor(length);
    std::array<SlotText, SlotCount> drafts;
    for (std::size_t i = 0; i < drafts.size(); ++i)
        drafts[i] = draftText(length, static_cast<std::uint32_t>(i + 1));
    std::vector<std::unique_ptr<FakeWindow>> windows;
    for (std::size_t k = 0; k < batch; ++k)
        windows.push_back(std::make_unique<FakeWindow>(Logging::Off));

    double operationSeconds = 0;
    double copySeconds = 0;
    for (auto _ : state) {
        for (auto &window : windows)
            window->controls.buffers = drafts;
        copySeconds += secondsOf([&] {
            for (auto &window : windows) {
                std::array<SlotText, SlotCount> copy = window->controls.buffers;
                benchmark::DoNotOptimize(copy.data());
            }
        }) / double(batch);
        const double seconds = secondsOf([&] {
            for (auto &window : windows)
                (window->handlers.*command)();
        }) / double(batch);
        state.SetIterationTime(seconds);
        operationSeconds += seconds;
    }
    reportAgainstCopy(state, operationSeconds, copySeconds, length * SlotCount);
}

void Sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(1000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(Evaluate)->Apply(Sizes);
BENCHMARK_CAPTURE(Command, Refresh, &Handlers::Command1_Click)->Apply(Sizes);
BENCHMARK_CAPTURE(Command, NoSpaziDoppi, &Handlers::Command2_Click)->Apply(Sizes);

} // namespace
} // namespace velmora
