// CPU time while idle with the caret in a long paragraph in many scripts (right to left,
// emoji, combining marks, look-alikes), in a slot of Form1 beside the same text in a bare
// QPlainTextEdit of the slot's size, in the same process and run, each in a window of its own
// that has the keyboard focus, so that its caret blinks. Each is measured over the given
// seconds after one second of rest, bare first, then the slot, then the bare edit again.
//
// usage: slot-idle-probe [SECONDS [LENGTH]]   (under an X server: scripts/with-xvfb)
#include "window/form1.h"

#include "tests/support/slots.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The CPU time the process takes over the seconds, the caret in the edit, after one second
// of rest.
double idleCpu(QWidget &window, QPlainTextEdit *edit, const QString &text, int seconds)
{
    window.show();
    window.activateWindow();
    edit->setPlainText(text);
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    wait(1000);
    const double start = cpuSeconds();
    wait(seconds * 1000);
    return cpuSeconds() - start;
}

double bare(const QString &text, int seconds)
{
    QPlainTextEdit edit;
    edit.setFixedSize(337, 49);
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    return idleCpu(edit, &edit, text, seconds);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    const auto length = static_cast<std::size_t>(argc > 2 ? std::atol(argv[2]) : 250'000);
    if (seconds <= 0 || length < 2) {
        std::fprintf(stderr, "usage: slot-idle-probe [SECONDS [LENGTH]]\n");
        return 2;
    }
    const QString text =
        QString::fromStdU16String(velmora::test::refreshedByRule(velmora::test::mixedScriptText(length, 7)));

    std::printf("CPU time over %d s with the caret in one paragraph of %zu characters in many scripts:\n", seconds,
                static_cast<std::size_t>(text.size()));
    const auto report = [seconds](const char *what, double used) {
        std::printf("  %-46s %8.1f ms  (%.2f%% of one core)\n", what, used * 1000, used * 100 / seconds);
    };
    const double before = bare(text, seconds);
    report("bare QPlainTextEdit", before);
    double slot = 0;
    {
        Form1 form;
        auto *edit = form.findChild<QPlainTextEdit *>(QStringLiteral("Buffer(0)"));
        slot = idleCpu(form, edit, text, seconds);
    }
    report("Form1, the caret in slot 1", slot);
    const double after = bare(text, seconds);
    report("bare QPlainTextEdit again", after);
    std::printf("  Form1 over the mean of the bare edit: %.2fx\n", slot / ((before + after) / 2));
    return 0;
}
