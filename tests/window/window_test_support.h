#pragma once

// What the window tests share: reading a slot as the count box counts it, the colours as Qt
// has them, and every way the toolkit can ask the window to close.

#include "logic/types.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColor>
#include <QMetaType>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QWidget>
#include <QWindow>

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
