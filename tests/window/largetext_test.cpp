// Form1 with texts far beyond any SMS: pastes of a million characters, the clean-up
// commands on four of them and their undo, a maximum of 100,000 digits; and the guarantee
// that nothing but an edit by the user changes a slot's text.
#include "window/form1.h"
#include "window_test_support.h"

#include "logic/types.h"
#include "tests/support/slots.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <array>
#include <functional>
#include <memory>

using velmora::test::at;

namespace {

constexpr int Million = 1'000'000;

const QColor Green = qcolor(velmora::Green);
const QColor Yellow = qcolor(velmora::Yellow);
const QColor Red = qcolor(velmora::Red);
const QColor Black = qcolor(velmora::Black);

// `piece` repeated up to exactly `length` characters.
QString filled(const QString &piece, int length)
{
    return piece.repeated(length / piece.size() + 1).left(length);
}

} // namespace

class LargeTextTest;
using Action = std::function<void(LargeTextTest &)>;

Q_DECLARE_METATYPE(Action)

class LargeTextTest : public QObject, protected Form1Fixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pasteMillion_data();
    void pasteMillion();
    void commandsOnFourLargeSlots_data();
    void commandsOnFourLargeSlots();
    void hugeMaximum_data();
    void hugeMaximum();
    void closeKeepsText_data();
    void closeKeepsText();
    void onlyEditsChangeText_data();
    void onlyEditsChangeText();

private:
    void fillSlots(const std::array<QString, 4> &texts);
};

void LargeTextTest::init()
{
    startForm();
}

void LargeTextTest::cleanup()
{
    endForm();
}

void LargeTextTest::fillSlots(const std::array<QString, 4> &texts)
{
    for (int i = 0; i < 4; ++i)
        slot(i)->setPlainText(texts[at(i)]);
}

void LargeTextTest::pasteMillion_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<int>("count");

    QTest::newRow("10,000 lines ending in CR LF")
        << filled(QString(98, u'a') + QStringLiteral("\r\n"), Million) << Million;
    QTest::newRow("10,000 lines ending in LF, each held as CR LF")
        << filled(QString(99, u'b') + u'\n', Million) << Million + 10'000;
    QTest::newRow("one line without a break") << filled(QStringLiteral("parola "), Million) << Million;
    QTest::newRow("surrogate pairs count 2 each") << filled(QStringLiteral("\U0001F600"), Million) << Million;
}

void LargeTextTest::pasteMillion()
{
    QFETCH(QString, clipboard);
    QFETCH(int, count);

    QVERIFY(showForm());
    selectAllAndPaste(slot(2), clipboard);
    QCOMPARE(held(slot(2)).size(), count);
    QCOMPARE(countOf(2), QString::number(count));
    QCOMPARE(colourOf(2), Red);
    QCOMPARE(overLimit(2), velmora::True);
    // The other slots are untouched by the paste.
    QCOMPARE(countOf(1), QStringLiteral("142"));

    // A keystroke and a Backspace at the end of the huge slot, then the blink goes on.
    QTest::keyClick(slot(2), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(slot(2), Qt::Key_X);
    QCOMPARE(countOf(2), QString::number(count + 1));
    QTest::keyClick(slot(2), Qt::Key_Backspace);
    QCOMPARE(countOf(2), QString::number(count));
    QCOMPARE(held(slot(2)).size(), count);
    QTRY_COMPARE(colourOf(2), Black);
    QTRY_COMPARE(colourOf(2), Red);
}

void LargeTextTest::commandsOnFourLargeSlots_data()
{
    QTest::addColumn<QStringList>("clicked");

    QTest::newRow("Refresh") << QStringList{"Command1"};
    QTest::newRow("No spazi doppi") << QStringList{"Command2"};
    QTest::newRow("Refresh, then No spazi doppi") << QStringList{"Command1", "Command2"};
}

void LargeTextTest::commandsOnFourLargeSlots()
{
    QFETCH(QStringList, clicked);

    const std::array<QString, 4> texts{
        QStringLiteral("   ") + filled(QStringLiteral("Ciao  a   tutti \r\n"), Million - 6) + QStringLiteral("   "),
        filled(QStringLiteral("x\r\n \r\n  y"), Million),
        QString(Million, u' '),
        QString(Million / 2 - 2, u' ') + QStringLiteral("fine") + QString(Million / 2 - 2, u' '),
    };
    QVERIFY(showForm());
    fillSlots(texts);

    // The commands written the plain way, as a reference for texts too long to check by eye.
    std::array<velmora::SlotText, 4> expected;
    for (std::size_t i = 0; i < expected.size(); ++i)
        expected[i] = texts[i].toStdU16String();
    for (const QString &name : clicked) {
        for (velmora::SlotText &text : expected)
            text = name == u"Command1" ? velmora::test::refreshedByRule(text) : velmora::test::collapsedByRule(text);
        QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton);
    }

    for (int i = 0; i < 4; ++i) {
        const QString want = QString::fromStdU16String(expected[at(i)]);
        QCOMPARE(held(slot(i)).size(), want.size());
        QVERIFY2(held(slot(i)) == want, qPrintable(QStringLiteral("slot %1").arg(i)));
        QCOMPARE(countOf(i), QString::number(want.size()));
        const bool isOver = want.size() > 160;
        QCOMPARE(overLimit(i), isOver ? velmora::True : velmora::False);
        // Only the long ones stay red; the blank slot ends empty and "fine" alone.
        QCOMPARE(colourOf(i), isOver ? Red : Green);
    }
    QCOMPARE(held(slot(2)), QString());
    QCOMPARE(held(slot(3)), QStringLiteral("fine"));

    // Each command is one undo step of each slot it changed, and the slots had no history
    // before it: Ctrl+Z brings every slot back, Ctrl+Shift+Z redoes it. (Undoing the second
    // of two commands on one paragraph of a million characters takes Qt seconds, so the
    // two-command row stops here.)
    if (clicked.size() > 1)
        return;
    for (int i = 0; i < 4; ++i) {
        const QString cleaned = held(slot(i));
        slot(i)->setFocus();
        QTest::keyClick(slot(i), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY2(held(slot(i)) == texts[at(i)], qPrintable(QStringLiteral("slot %1 undone").arg(i)));
        QCOMPARE(countOf(i), QString::number(texts[at(i)].size()));
        QTest::keyClick(slot(i), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY2(held(slot(i)) == cleaned, qPrintable(QStringLiteral("slot %1 redone").arg(i)));
        QCOMPARE(countOf(i), QString::number(cleaned.size()));
    }
}

void LargeTextTest::hugeMaximum_data()
{
    QTest::addColumn<QString>("maximumText");
    QTest::addColumn<QList<QColor>>("colours");
    QTest::addColumn<QList<bool>>("overs");

    constexpr int Digits = 100'000;
    // The slots hold 32767, 32768, 150 and 166 characters.
    QTest::newRow("1 and 99,999 zeros reads as 32767")
        << QStringLiteral("1") + QString(Digits - 1, u'0') << QList<QColor>{Red, Red, Green, Green}
        << QList<bool>{false, true, false, false};
    QTest::newRow("zeros, then 160") << QString(Digits - 3, u'0') + QStringLiteral("160")
                                     << QList<QColor>{Red, Red, Yellow, Red} << QList<bool>{true, true, false, true};
    QTest::newRow("a minus and 100,000 nines reads as -32768")
        << QStringLiteral("-") + QString(Digits, u'9') << QList<QColor>{Red, Red, Red, Red}
        << QList<bool>{true, true, true, true};
    QTest::newRow("160 and a fraction of 99,997 nines rounds to 161")
        << QStringLiteral("160.") + QString(Digits - 3, u'9') << QList<QColor>{Red, Red, Yellow, Red}
        << QList<bool>{true, true, false, true};
}

void LargeTextTest::hugeMaximum()
{
    QFETCH(QString, maximumText);
    QFETCH(QList<QColor>, colours);
    QFETCH(QList<bool>, overs);

    QVERIFY(showForm());
    slot(0)->setPlainText(QString(32767, u'x'));
    slot(1)->setPlainText(QString(32768, u'x'));
    selectAllAndPaste(maximum(), maximumText);
    QCOMPARE(maximum()->text(), maximumText);

    const QList<int> counts{32767, 32768, 150, 166};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(countOf(i), QString::number(counts[i]));
        QCOMPARE(colourOf(i), colours[i]);
        QCOMPARE(overLimit(i), overs[i] ? velmora::True : velmora::False);
    }

    // Typing at the end of the long field still re-evaluates every slot.
    QTest::keyClick(maximum(), Qt::Key_End);
    QTest::keyClick(maximum(), Qt::Key_Space);
    QTest::keyClick(maximum(), Qt::Key_X);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(colourOf(i), colours[i]);
}

void LargeTextTest::closeKeepsText_data()
{
    QTest::addColumn<ClosePath>("path");
    QTest::addColumn<Answer>("answer");

    const std::pair<const char *, Answer> answers[]{
        {"No", Answer::No}, {"box dismissed", Answer::Dismissed}, {"S\u00ec", Answer::Yes}};
    for (const auto &[pathName, path] : ClosePaths)
        for (const auto &[answerName, answer] : answers)
            QTest::addRow("%s, %s", pathName, answerName) << path << answer;
}

void LargeTextTest::closeKeepsText()
{
    QFETCH(ClosePath, path);
    QFETCH(Answer, answer);

    QVERIFY(showForm());
    // Texts that a clean-up command would change, one of them long.
    selectAllAndPaste(slot(0), filled(QStringLiteral("uno  due \r\n"), Million / 10));
    selectAllAndPaste(slot(1), QStringLiteral("  Ciao\r\na tutti  "));
    selectAllAndPaste(slot(3), QString());
    selectAllAndPaste(maximum(), QStringLiteral("150"));
    std::array<QString, 4> before;
    std::array<QString, 4> captions;
    for (int i = 0; i < 4; ++i) {
        before[at(i)] = held(slot(i));
        captions[at(i)] = countBox(i)->text();
    }

    form_->setQuestionRunner([this, answer](QMessageBox &box) {
        ++questions_;
        // The texts are still all there while the question is asked.
        QCOMPARE(held(slot(1)), QStringLiteral("  Ciao\r\na tutti  "));
        answerQuestion(box, answer);
    });
    const bool closed = requestClose(*form_, path);
    QCOMPARE(questions_, 1);
    QCOMPARE(closed, answer == Answer::Yes);
    if (closed)
        return;
    QVERIFY(form_->isVisible());
    for (int i = 0; i < 4; ++i) {
        QVERIFY2(held(slot(i)) == before[at(i)], qPrintable(QStringLiteral("slot %1").arg(i)));
        QCOMPARE(countBox(i)->text(), captions[at(i)]);
    }
    QCOMPARE(maximum()->text(), QStringLiteral("150"));
}

void LargeTextTest::onlyEditsChangeText_data()
{
    QTest::addColumn<Action>("action");

    QTest::newRow("a second of timer ticks") << Action([](LargeTextTest &) { QTest::qWait(1000); });
    QTest::newRow("Tab and Shift+Tab round the window") << Action([](LargeTextTest &) {
        for (int round = 0; round < 14; ++round) {
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus, round < 7 ? Qt::Key_Tab : Qt::Key_Backtab,
                            round < 7 ? Qt::NoModifier : Qt::ShiftModifier);
        }
    });
    QTest::newRow("clicks into every slot and the field") << Action([](LargeTextTest &t) {
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(t.slot(i)->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(t.maximum(), Qt::LeftButton);
    });
    QTest::newRow("the window loses and regains the focus") << Action([](LargeTextTest &t) {
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        t.form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t.form_.get()));
    });
    QTest::newRow("moving, selecting and copying in every slot") << Action([](LargeTextTest &t) {
        const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[]{
            {Qt::Key_Home, Qt::ControlModifier},
            {Qt::Key_End, Qt::ControlModifier},
            {Qt::Key_PageUp, {}},
            {Qt::Key_PageDown, {}},
            {Qt::Key_Left, Qt::ShiftModifier},
            {Qt::Key_Up, Qt::ShiftModifier},
            {Qt::Key_C, Qt::ControlModifier},
            {Qt::Key_A, Qt::ControlModifier},
            {Qt::Key_Insert, Qt::ControlModifier},
            {Qt::Key_Escape, {}},
            {Qt::Key_Insert, {}},
            {Qt::Key_F1, {}},
            {Qt::Key_F10, {}},
            {Qt::Key_Right, {}},
            {Qt::Key_Shift, {}},
            {Qt::Key_Control, {}},
            {Qt::Key_Alt, {}},
        };
        for (int i = 0; i < 4; ++i) {
            t.slot(i)->setFocus();
            for (const auto &[key, modifiers] : keys)
                QTest::keyClick(t.slot(i), key, modifiers);
        }
    });
}

void LargeTextTest::onlyEditsChangeText()
{
    QFETCH(Action, action);

    QVERIFY(showForm());
    // Blanks at the ends, runs of blanks and line breaks: what a command would rewrite. Slot 3
    // is over the maximum, so its count box blinks throughout.
    const std::array<QString, 4> texts{
        QStringLiteral("  due  spazi  \r\n"),
        filled(QStringLiteral("riga  \r\n"), Million / 10),
        QStringLiteral("\r\n \r\n"),
        QString(200, u' '),
    };
    fillSlots(texts);
    std::array<std::unique_ptr<QSignalSpy>, 4> changes;
    for (int i = 0; i < 4; ++i)
        changes[at(i)] = std::make_unique<QSignalSpy>(slot(i), &QPlainTextEdit::textChanged);

    action(*this);

    for (int i = 0; i < 4; ++i) {
        QVERIFY2(held(slot(i)) == texts[at(i)], qPrintable(QStringLiteral("slot %1").arg(i)));
        QCOMPARE(changes[at(i)]->count(), 0);
    }
    QCOMPARE(maximum()->text(), QStringLiteral("160"));
    QCOMPARE(questions_, 0);
}

QTEST_MAIN(LargeTextTest)
#include "largetext_test.moc"
