#pragma once

// A key typed into an edit and timed until what it changed is painted, and the floor that
// such a key is measured against: a bare edit beside a label that counts. Shared by the
// window's benchmarks and the spelling's.
#include <benchmark/benchmark.h>

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

#include <cstdint>

namespace keys {

inline void press(QWidget *target, Qt::Key key, const QString &text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &down);
    QCoreApplication::sendEvent(target, &up);
}

// When a widget was last painted, on the clock of the key that is being timed.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget *watched) { watched->installEventFilter(this); }
    void keyPressed()
    {
        painted_ = -1;
        clock_.start();
    }
    bool painted() const { return painted_ >= 0; }
    // Since the key, in seconds.
    double paintedAfter() const { return double(painted_) / 1e9; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !painted() && clock_.isValid())
            painted_ = clock_.nsecsElapsed();
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer clock_;
    qint64 painted_ = -1;
};

// One iteration types a letter at the end and takes it back, each key timed until its count
// is painted, however many passes of the event loop that takes; the text's own repaint is
// given beside it (`text_ms`). A count box that looks the same after the key (a count shown
// in short, "100k+", in the colour it had) has nothing to paint: that key is timed to the
// text's paint, unless `anyPaint` asks for the box's next paint whatever the key did, which
// then is the over-limit blink's. `new_look` is the share of keys that changed how the count
// looks. The posted events left after the paints run untimed.
inline void typeAndEraseUntilPainted(benchmark::State &state, QPlainTextEdit *edit, QLabel *count,
                                     bool anyPaint = false)
{
    PaintWatch countPaint(count);
    PaintWatch textPaint(edit->viewport());
    // On a real X server the keyboard focus comes with the active window, as the user's does.
    edit->window()->activateWindow();
    QElapsedTimer activating;
    activating.start();
    while (!edit->window()->isActiveWindow() && activating.elapsed() < 5'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    double text = 0;
    std::int64_t newLooks = 0;
    const auto key = [&](Qt::Key pressed, const QString &typed) {
        const QString shown = count->text();
        const QColor colour = count->palette().color(QPalette::Window);
        countPaint.keyPressed();
        textPaint.keyPressed();
        press(edit, pressed, typed);
        const bool looksNew = count->text() != shown || count->palette().color(QPalette::Window) != colour;
        newLooks += looksNew ? 1 : 0;
        const bool waitForCount = looksNew || anyPaint;
        QElapsedTimer waited;
        waited.start();
        while (!((countPaint.painted() || !waitForCount) && textPaint.painted()) && waited.elapsed() < 5'000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        text += textPaint.paintedAfter();
        const PaintWatch &timed = waitForCount ? countPaint : textPaint;
        return timed.painted() ? timed.paintedAfter() : -1.0;
    };
    for (auto _ : state) {
        const double typed = key(Qt::Key_X, QStringLiteral("x"));
        QCoreApplication::processEvents();
        const double erased = key(Qt::Key_Backspace, {});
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
    state.counters["text_ms"] = 1e3 * text / keys;
    state.counters["new_look"] = double(newLooks) / keys;
}

// The floor of a keystroke with its count shown: a bare edit and, in the same window, a label
// that shows the document's length at each change, a count that costs nothing to work out.
struct CountedEdit {
    QWidget window;
    QPlainTextEdit *edit = new QPlainTextEdit(&window);
    QLabel *count = new QLabel(&window);

    explicit CountedEdit(const QString &text)
    {
        window.setFixedSize(400, 60);
        edit->setGeometry(40, 0, 337, 49);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        count->setGeometry(0, 24, 33, 19);
        QObject::connect(edit, &QPlainTextEdit::textChanged, count,
                         [this] { count->setNum(edit->document()->characterCount() - 1); });
        window.show();
        edit->setPlainText(text);
    }
};

} // namespace keys
