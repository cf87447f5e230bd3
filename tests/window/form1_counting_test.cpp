// Form1's count boxes: the start-up counts, counting what is typed or pasted, the maximum
// field, counts too long for their box, no length limits anywhere, and the blinking.
#include "window/form1.h"
#include "window_test_support.h"

#include "logic/types.h"

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>
#include <QtTest>

#include <array>
#include <functional>
#include <utility>

using velmora::IndicatorColour;
using velmora::test::at;

namespace {

enum class Entry { Typed, Pasted };

} // namespace

Q_DECLARE_METATYPE(Entry)

class Form1CountingTest : public QObject, protected Form1Fixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUp();
    void entering_data();
    void entering();
    void lineSeparatorsCounted();
    void maximumField_data();
    void maximumField();
    void longCounts_data();
    void longCounts();
    void noLengthLimits();
    void blinking();
};

void Form1CountingTest::init()
{
    startForm();
    // The words kept current at every change, as a screen reader has them.
    screenReaderStarts();
}

void Form1CountingTest::cleanup()
{
    endForm();
}

void Form1CountingTest::startUp()
{
    // Form_Load has run inside the constructor, before anything is shown.
    QVERIFY(!form_->isVisible());
    const std::array<IndicatorColour, 4> colours{velmora::Yellow, velmora::Yellow, velmora::Yellow, velmora::Red};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(countBox(i)->text(), QString::number(StartupCounts[i]));
        QCOMPARE(colourOf(i), qcolor(colours[at(i)]));
    }
    const std::array<velmora::Flag, 4> over{velmora::False, velmora::False, velmora::False, velmora::True};
    QCOMPARE(form_->module1().OverLimit, over);
    QVERIFY(timer()->isActive());
    QCOMPARE(timer()->interval(), 100);

    QVERIFY(showForm());
    QCOMPARE(QApplication::focusWidget(), maximum());
}

void Form1CountingTest::entering_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("holds");
    QTest::addColumn<int>("count");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("over");

    const auto typed = [](const char *name, int index, const QTestEventList &keys, const QString &holds, int count,
                          IndicatorColour colour, bool over) {
        QTest::addRow("typed: %s", name) << index << Entry::Typed << keys << QString() << holds << count
                                         << qcolor(colour) << over;
    };
    // Over the whole of slot 2.
    const auto pasted = [](const char *name, const QString &clipboard, const QString &holds, IndicatorColour colour) {
        QTest::addRow("pasted: %s", name) << 2 << Entry::Pasted << QTestEventList() << clipboard << holds
                                          << int(holds.size()) << qcolor(colour) << (holds.size() > 160);
    };

    typed("a letter at the end of slot 0", 0, then(atEnd(), Qt::Key_X), startupText(0) + u'x', 151, velmora::Red,
          false);
    typed("Enter adds 2", 1, then(atEnd(), Qt::Key_Return), startupText(1) + QStringLiteral("\r\n"), 144,
          velmora::Yellow, false);
    typed("Shift+Enter adds 2", 1, then(atEnd(), Qt::Key_Return, Qt::ShiftModifier),
          startupText(1) + QStringLiteral("\r\n"), 144, velmora::Yellow, false);
    typed("typing slot 1 past the maximum", 1, then(atEnd(), Qt::Key_X, Qt::NoModifier, 19),
          startupText(1) + QString(19, u'x'), 161, velmora::Red, true);
    typed("Backspace over the final line break takes 2, down to the maximum", 3,
          then(atEnd(), Qt::Key_Backspace, Qt::NoModifier, 5), startupText(3).left(160), 160, velmora::Red, false);
    typed("deleting slot 3 to 150", 3, then(atEnd(), Qt::Key_Backspace, Qt::NoModifier, 15), startupText(3).left(150),
          150, velmora::Yellow, false);
    typed("emptying slot 2", 2, replacing(QString()), QString(), 0, velmora::Green, false);
    QTestEventList nbsp = atEnd();
    nbsp.addKeyClicks(QStringLiteral("\u00a0"));
    typed("a typed no-break space counts 1", 1, nbsp, startupText(1) + QStringLiteral("\u00a0"), 143, velmora::Yellow,
          false);

    const QString lines = QStringLiteral("Ciao\r\na tutti");
    pasted("CR LF", lines, lines, velmora::Green);
    pasted("LF alone", QStringLiteral("Ciao\na tutti"), lines, velmora::Green);
    pasted("CR alone", QStringLiteral("Ciao\ra tutti"), lines, velmora::Green);
    pasted("past the maximum", QString(200, u'x'), QString(200, u'x'), velmora::Red);
    pasted("an emoji counts 2", QStringLiteral("\U0001F600"), QStringLiteral("\U0001F600"), velmora::Green);
}

// What a slot holds after the user's edit, and its count box alone following it.
void Form1CountingTest::entering()
{
    QFETCH(int, index);
    QFETCH(Entry, entry);
    QFETCH(QTestEventList, keys);
    QFETCH(QString, clipboard);
    QFETCH(QString, holds);
    QFETCH(int, count);
    QFETCH(QColor, colour);
    QFETCH(bool, over);

    QVERIFY(showForm());
    if (entry == Entry::Typed) {
        slot(index)->setFocus();
        keys.simulate(slot(index));
    } else {
        selectAllAndPaste(slot(index), clipboard);
    }

    QCOMPARE(held(slot(index)), holds);
    for (int i = 0; i < 4; ++i) {
        if (i == index) {
            QCOMPARE(countBox(i)->text(), QString::number(count));
            QCOMPARE(colourOf(i), colour);
            QCOMPARE(overLimit(i), over ? velmora::True : velmora::False);
        } else {
            QCOMPARE(countBox(i)->text(), QString::number(StartupCounts[i]));
        }
    }
}

// The count comes from the document's own sizes and a running count of its line separators
// (Shift+Enter), which every kind of edit has to keep exact: the separators typed, split off
// into a new block, merged with one, cut with a selection, pasted, joined by a command,
// undone and redone.
void Form1CountingTest::lineSeparatorsCounted()
{
    QVERIFY(showForm());
    QPlainTextEdit *edit = slot(1);
    edit->setFocus();
    const auto keys = [edit](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1) {
        for (int n = 0; n < times; ++n)
            QTest::keyClick(edit, key, modifiers);
    };
    const auto caretAt = [edit](int position) {
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(position);
        edit->setTextCursor(cursor);
    };
    const std::pair<const char *, std::function<void()>> steps[]{
        {"three typed",
         [&] {
             caretAt(5);
             keys(Qt::Key_Return, Qt::ShiftModifier, 3);
         }},
        {"a block split between them",
         [&] {
             caretAt(6);
             keys(Qt::Key_Return);
         }},
        {"merged again", [&] { keys(Qt::Key_Backspace); }},
        {"two deleted",
         [&] {
             caretAt(4);
             keys(Qt::Key_Delete, Qt::NoModifier, 2);
         }},
        {"cut across a block break",
         [&] {
             caretAt(3);
             keys(Qt::Key_Down, Qt::ShiftModifier);
             keys(Qt::Key_End, Qt::ShiftModifier);
             keys(Qt::Key_X, Qt::ControlModifier);
         }},
        {"undone", [&] { keys(Qt::Key_Z, Qt::ControlModifier, 4); }},
        {"redone", [&] { keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 2); }},
        {"pasted",
         [&] {
             QGuiApplication::clipboard()->setText(QStringLiteral("a\u2028b\u2028\u2028c\nd\u2028"));
             keys(Qt::Key_V, Qt::ControlModifier);
         }},
        {"pasted over everything",
         [&] {
             keys(Qt::Key_A, Qt::ControlModifier);
             keys(Qt::Key_V, Qt::ControlModifier);
         }},
        {"joined by Refresh, in one edit block",
         [&] {
             QGuiApplication::clipboard()->setText(QStringLiteral(" a\u2028 b\n\u2028c  d\u2028\ne\u2028 "));
             keys(Qt::Key_V, Qt::ControlModifier);
             control<QPushButton>(QStringLiteral("Command1"))->click();
         }},
        {"Refresh undone", [&] { keys(Qt::Key_Z, Qt::ControlModifier); }},
        {"Refresh redone", [&] { keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }},
        {"assigned", [&] { edit->setPlainText(QStringLiteral("\u2028x\n\u2028")); }},
        {"cleared", [&] { edit->clear(); }},
    };
    for (const auto &[step, run] : steps) {
        run();
        const QString holds = QString::number(held(edit).size());
        QVERIFY2(
            countOf(1) == holds,
            qPrintable(QStringLiteral("%1: counted %2, holds %3").arg(QString::fromLatin1(step), countOf(1), holds)));
    }
    QCOMPARE(countOf(1), QStringLiteral("0"));
}

void Form1CountingTest::maximumField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<QColor>>("colours");
    QTest::addColumn<QList<bool>>("over");

    const QColor green = qcolor(velmora::Green);
    const QColor yellow = qcolor(velmora::Yellow);
    const QColor red = qcolor(velmora::Red);
    const QList<bool> none{false, false, false, false};
    const QList<bool> all{true, true, true, true};

    QTest::newRow("20") << "20" << QList<QColor>{red, red, red, red} << all;
    QTest::newRow("200") << "200" << QList<QColor>{green, green, green, green} << none;
    QTest::newRow("170 takes slot 3 under the maximum") << "170" << QList<QColor>{yellow, yellow, yellow, red} << none;
    QTest::newRow("emptied") << "" << QList<QColor>{red, red, red, red} << all;
    QTest::newRow("letters") << "abc" << QList<QColor>{red, red, red, red} << all;
    QTest::newRow("a number and a word") << "170 car" << QList<QColor>{yellow, yellow, yellow, red} << none;
}

void Form1CountingTest::maximumField()
{
    QFETCH(QString, typed);
    QFETCH(QList<QColor>, colours);
    QFETCH(QList<bool>, over);

    QVERIFY(showForm());
    replacing(typed).simulate(maximum());
    QCOMPARE(maximum()->text(), typed);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(countBox(i)->text(), QString::number(StartupCounts[i]));
        QCOMPARE(colourOf(i), colours[i]);
        QCOMPARE(overLimit(i), over[i] ? velmora::True : velmora::False);
    }
}

void Form1CountingTest::longCounts_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("shortened");

    QTest::newRow("four digits, as they are") << 9999 << false;
    QTest::newRow("five digits, whole") << 40000 << false;
    QTest::newRow("six digits") << 123456 << true;
    QTest::newRow("six nines") << 999999 << true;
    QTest::newRow("seven digits") << 1000000 << true;
    QTest::newRow("seven digits, not a round million") << 1234567 << true;
}

// A count is drawn whole, or in a short form that cannot pass for the number; the name and
// the tooltip say it in full.
void Form1CountingTest::longCounts()
{
    QFETCH(int, count);
    QFETCH(bool, shortened);

    QVERIFY(showForm());
    // In words: a line with nowhere to break takes the toolkit minutes to lay out.
    slot(2)->setPlainText(QStringLiteral("parola ").repeated(count / 7 + 1).left(count));

    const QString digits = QString::number(count);
    const QString shown = countBox(2)->text();
    QVERIFY2(clipped(countBox(2)).isEmpty(), qPrintable(clipped(countBox(2))));
    QCOMPARE(countOf(2), digits);
    if (shortened) {
        QVERIFY2(shown.endsWith(u'+') && shown.size() < digits.size(), qPrintable(shown));
        const QString lead = shown.left(shown.size() - 2);
        QVERIFY2(digits.startsWith(lead), qPrintable(shown));
        QVERIFY(tipOf(countBox(2)).endsWith(QStringLiteral("\nCaratteri in tutto: ") + digits));
        QVERIFY(onlyBreaksAdded(countBox(2)->toolTip(), heard(countBox(2), QAccessible::Description)));
        QVERIFY(heard(slot(2), QAccessible::Description).startsWith(digits + QStringLiteral(" caratteri.\n")));
    } else {
        QCOMPARE(shown, digits);
        QVERIFY(!tipOf(countBox(2)).contains(QStringLiteral("in tutto")));
    }

    // Back to a short text, back to the captions' own size.
    slot(2)->setPlainText(QStringLiteral("abc"));
    QCOMPARE(countBox(2)->text(), QStringLiteral("3"));
    QCOMPARE(countBox(2)->font(), control<QWidget>(QStringLiteral("Command1"))->font());
    QVERIFY(!tipOf(countBox(2)).contains(QStringLiteral("in tutto")));
}

void Form1CountingTest::noLengthLimits()
{
    QVERIFY(showForm());
    const QString digits(40000, u'1');
    selectAllAndPaste(maximum(), digits);
    QCOMPARE(maximum()->text(), digits);

    selectAllAndPaste(slot(0), QString(40000, u'x'));
    QCOMPARE(countBox(0)->text(), QStringLiteral("40000"));
    // Past any maximum the field can hold, and so blinking.
    QCOMPARE(overLimit(0), velmora::True);
    QCOMPARE(colourOf(1), qcolor(velmora::Green));
}

void Form1CountingTest::blinking()
{
    QVERIFY(showForm());
    const QColor red = qcolor(velmora::Red);
    const QColor black = qcolor(velmora::Black);

    QTRY_COMPARE(colourOf(3), black);
    QTRY_COMPARE(colourOf(3), red);
    QTRY_COMPARE(colourOf(3), black);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(colourOf(i), qcolor(velmora::Yellow));

    // Raising the maximum stops the blinking at once, even in the black phase.
    replacing(QStringLiteral("200")).simulate(maximum());
    QCOMPARE(colourOf(3), qcolor(velmora::Green));
    QTest::qWait(300);
    QCOMPARE(colourOf(3), qcolor(velmora::Green));
}

QTEST_MAIN(Form1CountingTest)

#include "form1_counting_test.moc"
