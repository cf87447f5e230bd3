#pragma once

// Google Benchmark's loop over bench/window/paintedkeys.h: a key typed into an edit and timed
// until what it changed is painted. Shared by the window's benchmarks and the spelling's.
#include "bench/window/paintedkeys.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QString>

namespace keys {

// One iteration types a letter at the end and takes it back, each key timed until its count
// is painted (keys::PaintedKeys); the text's own repaint is given beside it (`text_ms`).
// `new_look` is the share of keys that changed how the count looks. The posted events left
// after the paints run untimed.
inline void typeAndEraseUntilPainted(benchmark::State &state, QPlainTextEdit *edit, QLabel *count,
                                     bool anyPaint = false)
{
    PaintedKeys timed(edit, count, anyPaint);
    for (auto _ : state) {
        const double typed = timed.key(Qt::Key_X, QStringLiteral("x"));
        QCoreApplication::processEvents();
        const double erased = timed.key(Qt::Key_Backspace, {});
        QCoreApplication::processEvents();
        if (typed < 0 || erased < 0) {
            state.SkipWithError("the count was not painted after the key");
            return;
        }
        state.SetIterationTime(typed + erased);
    }
    const double keys = 2 * double(state.iterations());
    state.counters["s_per_key"] =
        benchmark::Counter(2, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["text_ms"] = 1e3 * timed.textSeconds() / keys;
    state.counters["new_look"] = double(timed.newLooks()) / keys;
}

} // namespace keys
