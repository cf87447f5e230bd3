// A key in Form1 until its count box is painted, beside the floor: a bare QPlainTextEdit with
// a label that counts (keys::CountedEdit), on the platform the program runs on; make
// bench-windows runs it under Wine and natively on xcb, on the same cores. Google Benchmark
// has no MinGW build here, so the loop is its own: in each round, for each text, the floor
// and Form1 in turn (the order swapped every round) type a letter at the end and take it back
// KEYS times, every key timed until its count is painted (keys::PaintedKeys). Form1 is timed
// once its dictionary has checked every word, as in bench-window.
//
// usage: painted-keys-bench [ROUNDS [KEYS]]
#include "window/form1.h"
#include "window/message/countbox.h"

#include "tests/support/slots.h"

#include "bench/startup/quantiles.h"
#include "bench/window/paintedkeys.h"
#include "bench/window/settled.h"

#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using quantiles::quantile;

// Microseconds of each key, typed and erased in turn; empty if a count was not painted.
std::vector<double> timeKeys(QPlainTextEdit *edit, QLabel *count, int pairs)
{
    keys::PaintedKeys timed(edit, count, false);
    std::vector<double> micros;
    // The first keys lay out and shape what later keys find ready; they are not counted.
    for (int i = -10; i < pairs; ++i) {
        for (const bool typing : {true, false}) {
            const double seconds =
                typing ? timed.key(Qt::Key_X, QStringLiteral("x")) : timed.key(Qt::Key_Backspace, {});
            QCoreApplication::processEvents();
            if (seconds < 0)
                return {};
            if (i >= 0)
                micros.push_back(seconds * 1e6);
        }
    }
    return micros;
}

std::vector<double> floorKeys(const QString &text, int pairs)
{
    keys::CountedEdit counted(text);
    return timeKeys(counted.edit, counted.count, pairs);
}

std::vector<double> form1Keys(const QString &text, int pairs)
{
    Form1 form;
    form.show();
    auto *slot = form.findChild<QPlainTextEdit *>(QStringLiteral("Buffer(0)"));
    slot->setPlainText(text);
    settled::spellingChecked(form);
    return timeKeys(slot, form.findChild<CountBox *>(QStringLiteral("Label1(0)")), pairs);
}

struct Case {
    const char *name;
    std::size_t length;
    bool paragraph;
    std::vector<double> floor, form1, ratios;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const int pairs = argc > 2 ? std::atoi(argv[2]) : 100;
    if (rounds < 1 || pairs < 1) {
        std::fputs("usage: painted-keys-bench [ROUNDS [KEYS]]\n", stderr);
        return 2;
    }
    // The drafts as typed; the paragraphs as "Refresh" leaves them, bench-window's texts.
    std::vector<Case> cases{{"draft of 160", 160, false, {}, {}, {}},
                            {"draft of 10,000", 10'000, false, {}, {}, {}},
                            {"paragraph, 10,000", 10'000, true, {}, {}, {}},
                            {"paragraph, 100,000", 100'000, true, {}, {}, {}}};
    std::printf("platform %s, %d rounds of %d keys typed and %d erased per text and window\n",
                qPrintable(QGuiApplication::platformName()), rounds, pairs, pairs);
    for (int round = 0; round < rounds; ++round) {
        for (Case &c : cases) {
            const velmora::SlotText draft = velmora::test::draftText(c.length, 1);
            const QString text = QString::fromStdU16String(c.paragraph ? velmora::test::refreshedByRule(draft) : draft);
            std::vector<double> floor, form1;
            if (round % 2 == 0) {
                floor = floorKeys(text, pairs);
                form1 = form1Keys(text, pairs);
            } else {
                form1 = form1Keys(text, pairs);
                floor = floorKeys(text, pairs);
            }
            if (floor.empty() || form1.empty()) {
                std::fprintf(stderr, "painted-keys-bench: a count was not painted after a key (%s)\n", c.name);
                return 1;
            }
            const double floorMedian = quantile(floor, 0.5), form1Median = quantile(form1, 0.5);
            std::printf("round %d  %-18s  floor %7.1f us/key  Form1 %7.1f us/key  %5.2fx\n", round + 1, c.name,
                        floorMedian, form1Median, form1Median / floorMedian);
            c.floor.insert(c.floor.end(), floor.begin(), floor.end());
            c.form1.insert(c.form1.end(), form1.begin(), form1.end());
            c.ratios.push_back(form1Median / floorMedian);
        }
    }
    // An accessibility client that asked for the window turns Qt's bridge on, and every key then
    // goes out to it too.
    std::printf("\naccessibility bridge %s at the end\n", QAccessible::isActive() ? "on" : "off");
    std::printf("key until its count is painted, median over every key [quartiles], in us; the ratio is the "
                "median of the rounds' ratios (lowest-highest)\n");
    for (const Case &c : cases) {
        std::printf("%-18s  floor %7.1f [%6.1f-%6.1f]  Form1 %7.1f [%6.1f-%6.1f]  %5.2fx (%4.2f-%4.2f)\n", c.name,
                    quantile(c.floor, 0.5), quantile(c.floor, 0.25), quantile(c.floor, 0.75), quantile(c.form1, 0.5),
                    quantile(c.form1, 0.25), quantile(c.form1, 0.75), quantile(c.ratios, 0.5),
                    *std::min_element(c.ratios.begin(), c.ratios.end()),
                    *std::max_element(c.ratios.begin(), c.ratios.end()));
    }
    return 0;
}
