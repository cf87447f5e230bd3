// Form1's commands, Refresh and No spazi doppi: what they make of the slots, the slots they
// leave alone, and each as one step of a slot's undo history.
#include "window/form1.h"
#include "window_test_support.h"

#include "logic/types.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <array>
#include <memory>

using velmora::test::at;

class Form1CommandsTest : public QObject, protected Form1Fixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void buttons_data();
    void buttons();
    void untouchedSlotKeepsItsEditing();
    void commandIsOneUndoStep_data();
    void commandIsOneUndoStep();
    void typedThenCleaned_data();
    void typedThenCleaned();
};

void Form1CommandsTest::init()
{
    startForm();
    // The words kept current at every change, as a screen reader has them.
    screenReaderStarts();
}

void Form1CommandsTest::cleanup()
{
    endForm();
}

void Form1CommandsTest::buttons_data()
{
    QTest::addColumn<QStringList>("clicked");
    QTest::addColumn<bool>("bySpace");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QString>("slot2");

    const QString refreshed = "Il pulsante Refresh serve per eliminare tutti i caratteri \"a capo\"     mentre "
                              "\"No spazi doppi\" trasforma eventuali coppie di spazi in singoli spazi.  ";

    QTest::newRow("Refresh") << QStringList{"Command1"} << false << StartupCounts << refreshed;
    QTest::newRow("Refresh by the space bar") << QStringList{"Command1"} << true << StartupCounts << refreshed;
    QTest::newRow("Refresh, then No spazi doppi")
        << QStringList{"Command1", "Command2"} << false << QList<int>{148, 140, 144, 164}
        << "Il pulsante Refresh serve per eliminare tutti i caratteri \"a capo\" mentre "
           "\"No spazi doppi\" trasforma eventuali coppie di spazi in singoli spazi.";
    QTest::newRow("No spazi doppi alone") << QStringList{"Command2"} << false << StartupCounts << startupText(2);
}

void Form1CommandsTest::buttons()
{
    QFETCH(QStringList, clicked);
    QFETCH(bool, bySpace);
    QFETCH(QList<int>, counts);
    QFETCH(QString, slot2);

    QVERIFY(showForm());
    for (const QString &name : clicked) {
        auto *button = control<QPushButton>(name);
        if (bySpace) {
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Space);
        } else {
            QTest::mouseClick(button, Qt::LeftButton);
        }
    }

    QCOMPARE(held(slot(2)), slot2);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(countBox(i)->text(), QString::number(counts[i]));
        QCOMPARE(countBox(i)->text(), QString::number(held(slot(i)).size()));
    }
    QCOMPARE(overLimit(3), velmora::True);
}

// A command that has nothing to change in a slot does not reload it: the caret, the undo
// history and the count box stay as they were.
void Form1CommandsTest::untouchedSlotKeepsItsEditing()
{
    QVERIFY(showForm());
    slot(0)->setFocus();
    replacing(QStringLiteral("Ciao a tutti")).simulate(slot(0));
    QTextCursor caret = slot(0)->textCursor();
    caret.setPosition(4);
    slot(0)->setTextCursor(caret);

    QSignalSpy changes(slot(0), &QPlainTextEdit::textChanged);
    QTest::mouseClick(control<QPushButton>(QStringLiteral("Command1")), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(QStringLiteral("Command2")), Qt::LeftButton);

    QCOMPARE(changes.count(), 0);
    QCOMPARE(held(slot(0)), QStringLiteral("Ciao a tutti"));
    QCOMPARE(slot(0)->textCursor().position(), 4);
    QVERIFY(slot(0)->document()->isUndoAvailable());
    QCOMPARE(countBox(0)->text(), QStringLiteral("12"));
}

void Form1CommandsTest::commandIsOneUndoStep_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("cleaned");
    // How many of the command's two assignments change the slot: each emits textChanged once.
    QTest::addColumn<int>("changes");

    const QString multiLine = QStringLiteral("  Ciao\r\na  tutti  ");
    QTest::newRow("Refresh, multi-line, both assignments change it")
        << "Command1" << multiLine << QStringLiteral("Ciao  a  tutti") << 2;
    QTest::newRow("No spazi doppi, multi-line, both assignments change it")
        << "Command2" << multiLine << QStringLiteral("Ciao\r\na tutti") << 2;
    QTest::newRow("Refresh, only the end blanks go")
        << "Command1" << QStringLiteral("  Ciao a tutti ") << QStringLiteral("Ciao a tutti") << 1;
    QTest::newRow("No spazi doppi, nothing to trim")
        << "Command2" << QStringLiteral("Ciao  a tutti") << QStringLiteral("Ciao a tutti") << 1;
    const QString lines = QStringLiteral("abc \r\n").repeated(40);
    QTest::newRow("Refresh, blinking before and after")
        << "Command1" << QStringLiteral("  ") + lines << QString(lines).replace(u'\r', u' ').replace(u'\n', u' ') << 2;
    QTest::newRow("No spazi doppi, blanks only") << "Command2" << QStringLiteral("     ") << QString() << 1;
    QTest::newRow("Refresh, blanks only") << "Command1" << QStringLiteral("   ") << QString() << 1;
    QTest::newRow("Refresh, nothing to change")
        << "Command1" << QStringLiteral("Ciao a tutti") << QStringLiteral("Ciao a tutti") << 0;
    QTest::newRow("No spazi doppi, multi-line with nothing to change")
        << "Command2" << QStringLiteral("Ciao\r\na tutti") << QStringLiteral("Ciao\r\na tutti") << 0;
    QTest::newRow("No spazi doppi, empty") << "Command2" << QString() << QString() << 0;
}

// A command that changes a slot is one step of its undo history, whatever it changed; the
// user's own edit before it stays the step below.
void Form1CommandsTest::commandIsOneUndoStep()
{
    QFETCH(QString, button);
    QFETCH(QString, pasted);
    QFETCH(QString, cleaned);
    QFETCH(int, changes);

    QVERIFY(showForm());
    // The user's own edit, one step: the paste, or deleting the whole text.
    selectAllAndPaste(slot(0), pasted);
    QCOMPARE(held(slot(0)), pasted);
    std::array<QString, 4> before;
    for (int i = 0; i < 4; ++i)
        before[at(i)] = held(slot(i));

    QSignalSpy changed(slot(0), &QPlainTextEdit::textChanged);
    QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton);
    QCOMPARE(held(slot(0)), cleaned);
    QCOMPARE(changed.count(), changes);

    const auto showsCount = [this](int i) {
        const qsizetype count = held(slot(i)).size();
        return countBox(i)->text() == QString::number(count) &&
            overLimit(i) == (count > 160 ? velmora::True : velmora::False);
    };
    const auto undoOffered = [this] {
        const std::unique_ptr<QMenu> menu(slot(0)->createStandardContextMenu());
        const auto *undo = menu->findChild<QAction *>(QStringLiteral("edit-undo"));
        return undo && undo->isEnabled();
    };
    // The user's edit stays undoable either way.
    QVERIFY(slot(0)->document()->isUndoAvailable());
    QVERIFY(undoOffered());

    slot(0)->setFocus();
    if (changes > 0) {
        QTest::keyClick(slot(0), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(held(slot(0)), pasted);
        QVERIFY(showsCount(0));
        QTest::keyClick(slot(0), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(held(slot(0)), cleaned);
        QVERIFY(showsCount(0));
        QTest::keyClick(slot(0), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(held(slot(0)), pasted);
    }
    // The next step down is the user's edit: the start-up text comes back.
    QVERIFY(undoOffered());
    QTest::keyClick(slot(0), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(held(slot(0)), startupText(0));
    QVERIFY(showsCount(0));

    // The start-up texts have no history of their own, so one Ctrl+Z in any other slot
    // brings back exactly what it held before the command, and Ctrl+Shift+Z redoes it.
    for (int i = 1; i < 4; ++i) {
        const QString after = held(slot(i));
        slot(i)->setFocus();
        QTest::keyClick(slot(i), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(held(slot(i)), before[at(i)]);
        QVERIFY(showsCount(i));
        QVERIFY(!slot(i)->document()->isUndoAvailable());
        QTest::keyClick(slot(i), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(held(slot(i)), after);
        QVERIFY(showsCount(i));
    }
}

void Form1CommandsTest::typedThenCleaned_data()
{
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("expected");

    QTest::newRow("a no-break space is no blank")
        << replacing(QStringLiteral("a\u00a0 b")) << "Command2" << QStringLiteral("a\u00a0 b");
    QTest::newRow("Enter is a line break") <<
        [] {
            QTestEventList keys = replacing(QStringLiteral("a"));
            keys.addKeyClick(Qt::Key_Return);
            keys.addKeyClicks(QStringLiteral("b"));
            return keys;
        }() << "Command1"
                                           << "a  b";
    QTest::newRow("Shift+Enter is a line break") <<
        [] {
            QTestEventList keys = replacing(QStringLiteral("a"));
            keys.addKeyClick(Qt::Key_Return, Qt::ShiftModifier);
            keys.addKeyClicks(QStringLiteral("b"));
            return keys;
        }() << "Command1"
                                                 << "a  b";
    QTest::newRow("only the end blanks go")
        << replacing(QStringLiteral("  Ciao a tutti   ")) << "Command1" << QStringLiteral("Ciao a tutti");
    QTest::newRow("end blanks, then the runs inside")
        << replacing(QStringLiteral("   Ciao  a   tutti  ")) << "Command2" << QStringLiteral("Ciao a tutti");
    QTest::newRow("nothing but blanks") << replacing(QStringLiteral("    ")) << "Command2" << QString();
}

void Form1CommandsTest::typedThenCleaned()
{
    QFETCH(QTestEventList, keys);
    QFETCH(QString, button);
    QFETCH(QString, expected);

    QVERIFY(showForm());
    slot(0)->setFocus();
    keys.simulate(slot(0));
    QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton);

    QCOMPARE(held(slot(0)), expected);
    QCOMPARE(countBox(0)->text(), QString::number(expected.size()));
}

QTEST_MAIN(Form1CommandsTest)

#include "form1_commands_test.moc"
