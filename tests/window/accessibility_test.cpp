// What the window tells a screen reader beyond Qt's own interfaces: the lines it speaks (band
// changes of the slot being edited, what a command changed), the maximum field's text in one
// attribute run, and the context menu from Shift+F10 and the Menu key with its first entry
// active. Orca itself is checked by orca-test; this is the same through Qt's interfaces.
#include "window/accessibility/accessibility.h"
#include "window/form1.h"
#include "window_test_support.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <utility>

class AccessibilityTest : public QObject, private Form1Fixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bandChangesOfTheSlotBeingEdited();
    void commandsSayWhatTheyChanged();
    void maximumIsOneAttributeRun();
    void menuFromTheKeyboard_data();
    void menuFromTheKeyboard();

private:
    // The lines spoken once the event loop has run what the edit queued.
    QStringList heardNow()
    {
        QCoreApplication::processEvents();
        return std::exchange(spoken_, {});
    }
    void typeInto(QWidget *target, const QString &text)
    {
        // A key at a time, as typed: what one key's handler says is spoken before the next.
        for (const QChar c : text) {
            QTest::keyClick(target, c.toLatin1());
            QCoreApplication::processEvents();
        }
    }
    void replaceAll(QWidget *target, const QString &text)
    {
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        typeInto(target, text);
    }

    QStringList spoken_;
};

void AccessibilityTest::init()
{
    form_ = std::make_unique<Form1>();
    form_->setQuestionRunner([](QMessageBox &box) {
        box.button(QMessageBox::No)->click();
        QFAIL("the close question came up unasked for");
    });
    screenReaderStarts();
    auto *announcer = form_->findChild<accessibility::Announcer *>();
    QVERIFY(announcer);
    connect(announcer, &accessibility::Announcer::spoken, this, [this](const QString &line) { spoken_ << line; });
    QVERIFY(showForm());
    heardNow();
}

void AccessibilityTest::cleanup()
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    form_.reset();
    spoken_.clear();
}

void AccessibilityTest::bandChangesOfTheSlotBeingEdited()
{
    // No slot edited yet: a new maximum says nothing.
    QTest::keyClick(maximum(), Qt::Key_End);
    QTest::keyClick(maximum(), Qt::Key_Backspace);
    QCOMPARE(heardNow(), QStringList{});
    QTest::keyClick(maximum(), Qt::Key_0);

    slot(0)->setFocus();
    QTest::keyClick(slot(0), Qt::Key_End, Qt::ControlModifier);
    typeInto(slot(0), QStringLiteral("x"));
    QCOMPARE(heardNow(), QStringList{"Quasi al massimo di 160: ancora 9 caratteri."});
    // Within the band, nothing; nor on the timer, though slot 3 blinks all along.
    typeInto(slot(0), QStringLiteral("y"));
    QTest::qWait(350);
    QCOMPARE(heardNow(), QStringList{});

    QTest::keyClick(slot(0), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(heardNow(), QStringList{"Vicino al massimo di 160: ancora 10 caratteri."});
    QTest::keyClick(slot(0), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(heardNow(), QStringList{"Quasi al massimo di 160: ancora 8 caratteri."});

    // A new maximum speaks the band of the slot last edited, not of the others.
    maximum()->setFocus();
    replaceAll(maximum(), QStringLiteral("150"));
    QCOMPARE(heardNow(), QStringList{"Oltre il massimo di 1: 151 caratteri di troppo."});
    // Another slot passed through becomes the one being edited.
    slot(1)->setFocus();
    slot(2)->setFocus();
    maximum()->setFocus();
    replaceAll(maximum(), QStringLiteral("180"));
    QCOMPARE(heardNow(), (QStringList{"Oltre il massimo di 1: 149 caratteri di troppo.",
                                      "Entro il massimo di 180: ancora 30 caratteri."}));
}

void AccessibilityTest::commandsSayWhatTheyChanged()
{
    auto *refresh = control<QPushButton>(QStringLiteral("Command1"));
    auto *noDoubles = control<QPushButton>(QStringLiteral("Command2"));
    // Line breaks at the ends of all four become blanks, which the second Refresh strips.
    refresh->click();
    QCOMPARE(heardNow(), QStringList{"4 messaggi cambiati."});
    refresh->click();
    QCOMPARE(heardNow(), QStringList{"4 messaggi cambiati."});
    refresh->click();
    QCOMPARE(heardNow(), QStringList{"Nessun messaggio cambiato."});
    noDoubles->click();
    QCOMPARE(heardNow(), QStringList{"1 messaggio cambiato."});

    // The slot being edited crosses a band: one line, the count first.
    slot(0)->setFocus();
    QTest::keyClick(slot(0), Qt::Key_End, Qt::ControlModifier);
    typeInto(slot(0), QStringLiteral("          "));
    QCOMPARE(heardNow(), QStringList{"Quasi al massimo di 160: ancora 9 caratteri."});
    refresh->click();
    QCOMPARE(heardNow(), QStringList{"1 messaggio cambiato. Vicino al massimo di 160: ancora 12 caratteri."});
}

// Orca builds the spoken line from the runs, so that empty runs made "160" "16".
void AccessibilityTest::maximumIsOneAttributeRun()
{
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(maximum())->textInterface();
    QVERIFY(text);
    for (int offset : {0, 1, 2}) {
        int start = -1;
        int end = -1;
        text->attributes(offset, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, 3);
    }
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("160"));

    QAccessibleEditableTextInterface *editable =
        QAccessible::queryAccessibleInterface(maximum())->editableTextInterface();
    QVERIFY(editable);
    editable->replaceText(0, 3, QStringLiteral("20"));
    QCOMPARE(maximum()->text(), QStringLiteral("20"));
    maximum()->undo();
    QCOMPARE(maximum()->text(), QStringLiteral("160"));
}

void AccessibilityTest::menuFromTheKeyboard_data()
{
    QTest::addColumn<bool>("shiftF10");
    QTest::newRow("Shift+F10") << true;
    QTest::newRow("the Menu key") << false;
}

void AccessibilityTest::menuFromTheKeyboard()
{
    QFETCH(bool, shiftF10);
    slot(1)->setFocus();
    QTest::keyClick(slot(1), Qt::Key_End, Qt::ControlModifier);
    typeInto(slot(1), QStringLiteral("x"));
    if (shiftF10) {
        QTest::keyClick(slot(1), Qt::Key_F10, Qt::ShiftModifier);
    } else {
        // What Qt makes of the Menu key.
        const QPoint at = slot(1)->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, at, slot(1)->mapToGlobal(at));
        QCoreApplication::sendEvent(slot(1), &menuKey);
    }
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCOMPARE(menu->activeAction(), nullptr);
    // Undo is the first entry, and the typing made it one that can be chosen.
    QTRY_VERIFY(menu->activeAction());
    QCOMPARE(menu->activeAction(), menu->actions().first());
    QVERIFY(menu->activeAction()->isEnabled());
}

QTEST_MAIN(AccessibilityTest)

#include "accessibility_test.moc"
