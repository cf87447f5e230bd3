#pragma once

// What the window tests share: the start-up state and the layout's unit, reading a slot as the
// count box counts it, the colours as Qt has them, what a screen reader hears, the user's ways
// of entering text, a dark palette and a desktop font put back, whether a caption is clipped,
// every way the toolkit can ask the window to close, and the answers to the close question.

#include "window/form1.h"

#include "logic/startup.h"
#include "logic/types.h"
#include "tests/support/slots.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QMetaType>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include <memory>
#include <utility>

// The layout is given in twips, fifteen to a pixel.
inline QRect twips(int left, int top, int width, int height)
{
    return {left / 15, top / 15, width / 15, height / 15};
}

inline QString startupText(int i)
{
    return QString::fromStdU16String(velmora::StartupTexts[velmora::test::at(i)]);
}

inline const QList<int> StartupCounts{150, 142, 150, 166};

inline QTestEventList then(QTestEventList events, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                           int times = 1)
{
    for (int i = 0; i < times; ++i)
        events.addKeyClick(key, modifiers);
    return events;
}

inline QTestEventList atEnd()
{
    QTestEventList events;
    events.addKeyClick(Qt::Key_End, Qt::ControlModifier);
    return events;
}

inline QTestEventList replacing(const QString &text)
{
    QTestEventList events;
    events.addKeyClick(Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        events.addKeyClick(Qt::Key_Delete);
    else
        events.addKeyClicks(text);
    return events;
}

// The user's way in: select all, then paste from the clipboard.
inline void selectAllAndPaste(QWidget *target, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    // Pasting nothing would leave the selection as it was.
    if (text.isEmpty())
        QTest::keyClick(target, Qt::Key_Delete);
    else
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
}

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

// The count box's tooltip as it comes up under the pointer; the box words it only then.
inline QString tipOf(QLabel *box)
{
    const QPoint inside(2, 2);
    QHelpEvent tip(QEvent::ToolTip, inside, box->mapToGlobal(inside));
    QCoreApplication::sendEvent(box, &tip);
    QToolTip::hideText();
    return box->toolTip();
}

// Whether `wrapped` is `text` with line breaks added and nothing else changed, as the count
// box's tooltip is its accessible description.
inline bool onlyBreaksAdded(const QString &wrapped, const QString &text)
{
    qsizetype j = 0;
    for (const QChar c : wrapped) {
        if (j < text.size() && c == text.at(j))
            ++j;
        else if (c != u'\n')
            return false;
    }
    return j == text.size();
}

// What a screen reader hears of a slot: its count in words, then the band line.
inline QString slotWords(qsizetype count, const QString &band)
{
    return QStringLiteral("%1 %2.\n").arg(count).arg(count == 1 ? u"carattere" : u"caratteri") + band;
}

// The application palette as it was, put back when the test ends, however it ends.
struct PaletteGuard {
    QPalette saved = QApplication::palette();
    ~PaletteGuard() { QApplication::setPalette(saved); }
};

// The application font as it was, put back when the test ends, however it ends.
struct FontGuard {
    QFont saved = QApplication::font();
    ~FontGuard() { QApplication::setFont(saved); }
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

// Says how a control's caption is clipped, or nothing where it fits.
inline QString clipped(QWidget *widget)
{
    const QFontMetrics metrics = widget->fontMetrics();
    QString text;
    QRect room;
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        text = label->text();
        room = label->contentsRect();
        // A framed label at the default indent keeps half an x free on its aligned side.
        if (label->indent() < 0)
            room.setLeft(room.left() + metrics.horizontalAdvance(u'x') / 2);
    } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
        text = button->text();
        QStyleOptionButton option;
        option.initFrom(button);
        room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        text = edit->text();
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
        // QLineEdit's own margins around its text: 2 pixels left and right, 1 above and below.
        room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).adjusted(2, 1, -2, -1);
    }
    if (text.isEmpty())
        return widget->objectName() + QStringLiteral(" has no caption");
    const QSize needed = metrics.size(Qt::TextSingleLine, text);
    if (needed.width() <= room.width() && needed.height() <= room.height())
        return {};
    return QStringLiteral("%1: \"%2\" needs %3 x %4 in %5 x %6 at %7 pt")
        .arg(widget->objectName(), text)
        .arg(needed.width())
        .arg(needed.height())
        .arg(room.width())
        .arg(room.height())
        .arg(widget->font().pointSizeF());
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

// How the close question is answered: a click on one of its two buttons, Enter or Escape on the
// real modal box to whatever has its focus there, or the box dismissed.
enum class Answer { Yes, No, Enter, Escape, Dismissed };
Q_DECLARE_METATYPE(Answer)

inline void answerQuestion(QMessageBox &box, Answer answer)
{
    switch (answer) {
    case Answer::Yes:
    case Answer::No:
        box.button(answer == Answer::Yes ? QMessageBox::Yes : QMessageBox::No)->click();
        return;
    case Answer::Dismissed:
        box.reject();
        return;
    case Answer::Enter:
    case Answer::Escape:
        break;
    }
    const Qt::Key key = answer == Answer::Enter ? Qt::Key_Return : Qt::Key_Escape;
    bool stuck = false;
    QTimer::singleShot(0, &box, [&box, key] {
        QWidget *target = box.focusWidget() ? box.focusWidget() : &box;
        QTest::keyClick(target, key);
    });
    QTimer::singleShot(5000, &box, [&box, &stuck] {
        stuck = true;
        box.done(0);
    });
    box.exec();
    QVERIFY2(!stuck, "the question box did not take the key");
}

// A test's window, and its controls found by name as a user would point at them.
class Form1Fixture {
protected:
    // A new window. A test that does not expect the close question gets a No, and fails.
    void makeForm()
    {
        form_ = std::make_unique<Form1>();
        form_->setQuestionRunner([this](QMessageBox &box) {
            ++questions_;
            unexpectedQuestion_ = true;
            box.button(QMessageBox::No)->click();
        });
    }

    // For a test's init() and cleanup().
    void startForm()
    {
        questions_ = 0;
        unexpectedQuestion_ = false;
        makeForm();
    }
    void endForm()
    {
        form_.reset();
        QVERIFY2(!unexpectedQuestion_, "the close question came up unasked for");
    }

    // The close question is expected: it must be the one the user knows, then it is answered.
    void answerWith(Answer answer)
    {
        form_->setQuestionRunner([this, answer](QMessageBox &box) {
            ++questions_;
            QCOMPARE(box.text(), QStringLiteral("Vuoi veramente uscire?"));
            QCOMPARE(box.windowTitle(), form_->windowTitle());
            QCOMPARE(box.icon(), QMessageBox::Question);
            QCOMPARE(box.buttons().size(), 2);
            QAbstractButton *yes = box.button(QMessageBox::Yes);
            QAbstractButton *no = box.button(QMessageBox::No);
            QVERIFY(yes && no);
            QCOMPARE(yes->text().remove(u'&'), QStringLiteral("S\u00ec"));
            QCOMPARE(no->text().remove(u'&'), QStringLiteral("No"));
            QCOMPARE(static_cast<QAbstractButton *>(box.defaultButton()), no);
            QCOMPARE(box.escapeButton(), no);
            answerQuestion(box, answer);
        });
    }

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

    // Makes slot i hold `text` as a user's edit would: all of it selected and typed over.
    void fill(int i, const QString &text)
    {
        slot(i)->setFocus();
        slot(i)->selectAll();
        if (text.isEmpty())
            slot(i)->textCursor().removeSelectedText();
        else
            slot(i)->insertPlainText(text);
        QCOMPARE(held(slot(i)), text);
    }

    bool showForm()
    {
        form_->show();
        form_->activateWindow();
        return QTest::qWaitForWindowActive(form_.get());
    }

    // A screen reader starts listening, as the platform announces it: from then on the window
    // tells it of each change and speaks its lines. The slots' descriptions are kept as
    // stored; a count box's tooltip and description are worked out only when they are read.
    static void screenReaderStarts() { QAccessible::setActive(true); }

    std::unique_ptr<Form1> form_;
    int questions_ = 0;
    bool unexpectedQuestion_ = false;
};
