// Form1 from the keyboard: the Tab order, keys that close nothing, Enter on a focused button
// only, and Alt with a letter typing nothing.
#include "window/form1.h"
#include "window_test_support.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextCursor>
#include <QtTest>

class Form1KeysTest : public QObject, protected Form1Fixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tabCycle_data();
    void tabCycle();
    void keysCloseNothing_data();
    void keysCloseNothing();
    void enterClicksOnlyAFocusedButton_data();
    void enterClicksOnlyAFocusedButton();
    void altKeys_data();
    void altKeys();

private:
    QWidget *focused() const
    {
        return QApplication::focusWidget() ? QApplication::focusWidget() : form_->focusWidget();
    }
};

void Form1KeysTest::init()
{
    startForm();
    // The words kept current at every change, as a screen reader has them.
    screenReaderStarts();
}

void Form1KeysTest::cleanup()
{
    endForm();
}

void Form1KeysTest::tabCycle_data()
{
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QStringList>("visits");

    const QStringList forward{"Buffer(0)", "Buffer(1)", "Buffer(2)", "Buffer(3)", "Command1", "Command2", "Text2"};
    QStringList backward{forward.rbegin() + 1, forward.rend()};
    backward << "Text2";

    QTest::newRow("Tab") << false << forward;
    QTest::newRow("Shift+Tab") << true << backward;
}

void Form1KeysTest::tabCycle()
{
    QFETCH(bool, backwards);
    QFETCH(QStringList, visits);

    QVERIFY(showForm());
    QCOMPARE(focused(), maximum());
    for (const QString &name : visits) {
        if (backwards)
            QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(focused()->objectName(), name);
    }
    for (int i = 0; i < 4; ++i)
        QCOMPARE(held(slot(i)), startupText(i));
}

void Form1KeysTest::keysCloseNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("key");

    for (const char *name : {"Text2", "Buffer(1)", "Command1", "Command2"})
        QTest::addRow("Escape in %s", name) << name << int(Qt::Key_Escape);
    // Enter clicks no button from the maximum field: there is no default button.
    QTest::newRow("Enter in Text2") << "Text2" << int(Qt::Key_Return);
    QTest::newRow("keypad Enter in Text2") << "Text2" << int(Qt::Key_Enter);
}

void Form1KeysTest::keysCloseNothing()
{
    QFETCH(QString, name);
    QFETCH(int, key);

    QVERIFY(showForm());
    auto *widget = control<QWidget>(name);
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key(key));

    QVERIFY(form_->isVisible());
    QCOMPARE(questions_, 0);
    QCOMPARE(maximum()->text(), QStringLiteral("160"));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(held(slot(i)), startupText(i));
}

void Form1KeysTest::enterClicksOnlyAFocusedButton_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("clicked");

    for (const char *button : {"Command1", "Command2"}) {
        QTest::addRow("Return on %s", button) << button << int(Qt::Key_Return) << button;
        QTest::addRow("keypad Enter on %s", button) << button << int(Qt::Key_Enter) << button;
    }
    for (const char *elsewhere : {"Text2", "Buffer(0)", "Buffer(3)"}) {
        QTest::addRow("Return in %s", elsewhere) << elsewhere << int(Qt::Key_Return) << "";
        QTest::addRow("keypad Enter in %s", elsewhere) << elsewhere << int(Qt::Key_Enter) << "";
    }
}

void Form1KeysTest::enterClicksOnlyAFocusedButton()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, clicked);

    QVERIFY(showForm());
    auto *widget = control<QWidget>(focus);
    widget->setFocus();
    if (auto *area = qobject_cast<QPlainTextEdit *>(widget))
        area->moveCursor(QTextCursor::End);
    QSignalSpy refresh(control<QPushButton>(QStringLiteral("Command1")), &QPushButton::clicked);
    QSignalSpy noDoubleBlanks(control<QPushButton>(QStringLiteral("Command2")), &QPushButton::clicked);
    const Qt::KeyboardModifiers keypad = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(widget, Qt::Key(key), keypad);

    QCOMPARE(refresh.count(), clicked == u"Command1" ? 1 : 0);
    QCOMPARE(noDoubleBlanks.count(), clicked == u"Command2" ? 1 : 0);
    if (clicked == u"Command1")
        QVERIFY(!held(slot(2)).contains(QStringLiteral("\r\n")));
    // A slot takes Enter as a line break, as it always has.
    if (auto *area = qobject_cast<QPlainTextEdit *>(widget)) {
        const int i = focus.mid(7, 1).toInt();
        QCOMPARE(held(area), startupText(i) + QStringLiteral("\r\n"));
        QCOMPARE(countBox(i)->text(), QString::number(StartupCounts[i] + 2));
    }
    QCOMPARE(maximum()->text(), QStringLiteral("160"));
}

void Form1KeysTest::altKeys_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("typed");

    for (const char *target : {"Buffer(1)", "Text2"}) {
        QTest::addRow("Alt+R in %s types nothing", target)
            << target << int(Qt::Key_R) << "r" << Qt::KeyboardModifiers(Qt::AltModifier) << "";
        QTest::addRow("Alt+Shift+R in %s types nothing", target)
            << target << int(Qt::Key_R) << "R" << (Qt::AltModifier | Qt::ShiftModifier) << "";
        // AltGr as X11 delivers it: the character, with the group switch or no modifier at all.
        QTest::addRow("AltGr+\u00f2 in %s, X11 with the group switch, types @", target)
            << target << int(Qt::Key_At) << "@" << Qt::KeyboardModifiers(Qt::GroupSwitchModifier) << "@";
        QTest::addRow("AltGr+\u00e8 in %s, X11 with no modifier, types [", target)
            << target << int(Qt::Key_BracketLeft) << "[" << Qt::KeyboardModifiers() << "[";
        // And as Windows delivers it: Ctrl+Alt with the character.
        QTest::addRow("AltGr+\u00f2 in %s, Windows as Ctrl+Alt, types @", target)
            << target << int(Qt::Key_At) << "@" << (Qt::ControlModifier | Qt::AltModifier) << "@";
        QTest::addRow("R alone in %s types r", target)
            << target << int(Qt::Key_R) << "r" << Qt::KeyboardModifiers() << "r";
    }
}

void Form1KeysTest::altKeys()
{
    QFETCH(QString, target);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, typed);

    QVERIFY(showForm());
    auto *widget = control<QWidget>(target);
    widget->setFocus();
    const auto contents = [widget] {
        auto *edit = qobject_cast<QLineEdit *>(widget);
        return edit ? edit->text() : held(static_cast<QPlainTextEdit *>(widget));
    };
    QTest::keyClick(widget, Qt::Key_End, qobject_cast<QLineEdit *>(widget) ? Qt::NoModifier : Qt::ControlModifier);
    const QString before = contents();
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(key), text, modifiers);
    QCOMPARE(contents(), before + typed);
}

QTEST_MAIN(Form1KeysTest)

#include "form1_keys_test.moc"
