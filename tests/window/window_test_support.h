#pragma once

// What the window tests share: reading a slot as the count box counts it, the colours as Qt
// has them, what a screen reader hears, a dark palette, and every way the toolkit can ask the
// window to close.

#include "window/form1.h"

#include "logic/types.h"
#include "tests/support/slots.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QCloseEvent>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QMetaType>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include <memory>
#include <utility>

inline QColor qcolor(velmora::IndicatorColour colour)
{
    return {colour.red, colour.green, colour.blue};
}

// What a slot holds, every line break as CR LF, every other character as typed.
inline QString held(const QPlainTextEdit *slot)
{
    QString text = slot->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text;
}

// What a screen reader is told of a widget.
inline QString heard(QWidget *widget, QAccessible::Text kind)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(kind) : QString();
}

// The application palette as it was, put back when the test ends, however it ends.
struct PaletteGuard {
    QPalette saved = QApplication::palette();
    ~PaletteGuard() { QApplication::setPalette(saved); }
};

// Light text on dark backgrounds, as a dark desktop theme gives them.
inline QPalette darkDesktop()
{
    QPalette dark;
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        dark.setColor(role, QColor(0x20, 0x20, 0x20));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(role, QColor(0xf0, 0xf0, 0xf0));
    return dark;
}

enum class ClosePath { Close, CloseEvent, WindowHandle, CloseAllWindows };
Q_DECLARE_METATYPE(ClosePath)

inline constexpr std::pair<const char *, ClosePath> ClosePaths[]{
    {"close()", ClosePath::Close},
    {"a close event", ClosePath::CloseEvent},
    {"the window system's close", ClosePath::WindowHandle},
    {"closeAllWindows()", ClosePath::CloseAllWindows},
};

// Asks the window to close by one path; says whether the close went ahead.
inline bool requestClose(QWidget &window, ClosePath path)
{
    switch (path) {
    case ClosePath::Close:
        window.close();
        break;
    case ClosePath::CloseEvent: {
        QCloseEvent event;
        QCoreApplication::sendEvent(&window, &event);
        return event.isAccepted();
    }
    case ClosePath::WindowHandle:
        window.windowHandle()->close();
        break;
    case ClosePath::CloseAllWindows:
        QApplication::closeAllWindows();
        break;
    }
    return !window.isVisible();
}

// A test's window, and its controls found by name as a user would point at them.
class Form1Fixture {
protected:
    template <typename T>
    T *control(const QString &name) const
    {
        return form_->findChild<T *>(name);
    }
    QPlainTextEdit *slot(int i) const { return control<QPlainTextEdit>(QStringLiteral("Buffer(%1)").arg(i)); }
    QLabel *countBox(int i) const { return control<QLabel>(QStringLiteral("Label1(%1)").arg(i)); }
    QLineEdit *maximum() const { return control<QLineEdit>(QStringLiteral("Text2")); }
    QTimer *timer() const { return control<QTimer>(QStringLiteral("Timer1")); }
    QColor colourOf(int i) const { return countBox(i)->palette().color(QPalette::Window); }
    // The full count, which the box itself may show shortened.
    QString countOf(int i) const { return heard(countBox(i), QAccessible::Name).section(QStringLiteral(": "), 1); }
    velmora::Flag overLimit(int i) const { return form_->module1().OverLimit[velmora::test::at(i)]; }

    bool showForm()
    {
        form_->show();
        form_->activateWindow();
        return QTest::qWaitForWindowActive(form_.get());
    }

    // A screen reader starts listening, as the platform announces it. From then on the window
    // keeps every tooltip and description current at each change, so that a test can read
    // them as stored; until then it works them out only when the tooltip is asked for.
    static void screenReaderStarts() { QAccessible::setActive(true); }

    std::unique_ptr<Form1> form_;
};
