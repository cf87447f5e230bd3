// The maximum field with a huge paste in it, a text in many scripts with colour emoji, beside a
// bare QLineEdit of the field's size with the same text and one that paints nothing, in the
// same process and run, each in
// a window of its own with the keyboard focus: the paste (setText and the paint that follows
// it), a keystroke at the end (a letter typed and taken back, each painted), and the caret's
// blink (a paint of the field with nothing changed). Each figure is the median of the runs.
//
// usage: maximum-field-probe [LENGTH [RUNS]]   (under an X server: scripts/with-xvfb)
#include "window/form1.h"

#include "tests/support/slots.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

namespace {

struct Figures {
    double paste;
    double key;
    double paint;
};

void press(QWidget *target, Qt::Key key, const QString &text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &down);
    QCoreApplication::sendEvent(target, &up);
}

double seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

Figures measure(QWidget &window, QLineEdit *field, const QString &text, int runs)
{
    window.show();
    window.activateWindow();
    field->setFocus();
    QCoreApplication::processEvents();
    std::vector<double> paste, key, paint;
    for (int run = 0; run < runs; ++run) {
        field->setText(QStringLiteral("160"));
        field->repaint();
        QElapsedTimer timer;
        timer.start();
        field->setText(text);
        field->repaint();
        paste.push_back(seconds(timer));

        timer.restart();
        press(field, Qt::Key_X, QStringLiteral("x"));
        field->repaint();
        press(field, Qt::Key_Backspace);
        field->repaint();
        key.push_back(seconds(timer) / 2);

        timer.restart();
        field->repaint();
        paint.push_back(seconds(timer));
    }
    field->setText(QStringLiteral("160"));
    window.hide();
    return {median(paste), median(key), median(paint)};
}

void print(const char *name, const Figures &f)
{
    std::printf("%-28s paste %9.4f s   key %9.4f s   paint %9.4f s\n", name, f.paste, f.key, f.paint);
}

// What QLineEdit costs with its text and no paint: the floor under a field that paints a
// piece of its text.
class Unpainted : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void paintEvent(QPaintEvent *) override { }
};

// With no length limit, as the field has none (QLineEdit's own is 32767), in a window of
// Form1's size.
QLineEdit *likeTheField(QLineEdit *edit, const QWidget &form, const QLineEdit &field)
{
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setGeometry(field.geometry());
    edit->setFont(field.font());
    edit->window()->resize(form.size());
    return edit;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::size_t length = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 222726;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    const QString text =
        QString::fromStdU16String(velmora::test::refreshedByRule(velmora::test::mixedScriptText(length, 1)));

    Form1 form;
    auto *maximum = form.findChild<QLineEdit *>(QStringLiteral("Text2"));
    QWidget bareWindow;
    auto *bare = likeTheField(new QLineEdit(&bareWindow), form, *maximum);

    std::printf("%zu characters, %d runs\n", std::size_t(text.size()), runs);
    const Figures first = measure(bareWindow, bare, text, runs);
    const Figures field = measure(form, maximum, text, runs);
    const Figures second = measure(bareWindow, bare, text, runs);
    QWidget blankWindow;
    auto *unpainted = likeTheField(new Unpainted(&blankWindow), form, *maximum);
    const Figures none = measure(blankWindow, unpainted, text, runs);
    print("QLineEdit that paints nothing", none);
    print("bare QLineEdit", first);
    print("Form1's maximum field", field);
    print("bare QLineEdit, again", second);
    return 0;
}
