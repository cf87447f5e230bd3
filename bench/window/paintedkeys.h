#pragma once

// A key typed into an edit and timed until what it changed is painted, and the floor that
// such a key is measured against: a bare edit beside a label that counts. Without Google
// Benchmark, so that the Windows build, which has none, times its keys with them too.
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

// Keys typed at the end of an edit, each timed until its count is painted, however many
// passes of the event loop that takes; the text's own repaint is summed beside it. A count box
// that looks the same after the key (a count shown in short, "100k+", in the colour it had)
// has nothing to paint: that key is timed to the text's paint, unless `anyPaint` asks for the
// box's next paint whatever the key did, which then is the over-limit blink's.
class PaintedKeys {
public:
    PaintedKeys(QPlainTextEdit *edit, QLabel *count, bool anyPaint)
        : edit_(edit)
        , count_(count)
        , anyPaint_(anyPaint)
        , countPaint_(count)
        , textPaint_(edit->viewport())
    {
        // On a real display the keyboard focus comes with the active window, as the user's does.
        edit->window()->activateWindow();
        QElapsedTimer activating;
        activating.start();
        while (!edit->window()->isActiveWindow() && activating.elapsed() < 5'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        edit->setFocus();
        edit->moveCursor(QTextCursor::End);
        QCoreApplication::processEvents();
    }

    // Seconds from the key to the paint it is timed to, or -1 if none came within 5 s.
    double key(Qt::Key pressed, const QString &typed)
    {
        const QString shown = count_->text();
        const QColor colour = count_->palette().color(QPalette::Window);
        countPaint_.keyPressed();
        textPaint_.keyPressed();
        press(edit_, pressed, typed);
        const bool looksNew = count_->text() != shown || count_->palette().color(QPalette::Window) != colour;
        newLooks_ += looksNew ? 1 : 0;
        const bool waitForCount = looksNew || anyPaint_;
        QElapsedTimer waited;
        waited.start();
        while (!((countPaint_.painted() || !waitForCount) && textPaint_.painted()) && waited.elapsed() < 5'000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        textSeconds_ += textPaint_.paintedAfter();
        const PaintWatch &timed = waitForCount ? countPaint_ : textPaint_;
        return timed.painted() ? timed.paintedAfter() : -1.0;
    }

    // The text's repaints, summed over the keys so far.
    double textSeconds() const { return textSeconds_; }
    // How many of the keys so far changed how the count looks.
    std::int64_t newLooks() const { return newLooks_; }

private:
    QPlainTextEdit *edit_;
    QLabel *count_;
    bool anyPaint_;
    PaintWatch countPaint_;
    PaintWatch textPaint_;
    double textSeconds_ = 0;
    std::int64_t newLooks_ = 0;
};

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
