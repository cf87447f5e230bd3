// What the window tells a screen reader beyond Qt's own interfaces: the lines it speaks (band
// changes of the slot being edited, what a command changed), the maximum field's text in one
// attribute run, a plain-text edit's text read as Qt's own interface reads it with attribute
// runs of its own, and the context menu from Shift+F10 and the Menu key with its first entry
// active. Orca itself is checked by orca-test; this is the same through Qt's interfaces.
#include "window/accessibility/announcer.h"
#include "window/accessibility/attributedtext.h"
#include "window/form1.h"
#include "window_test_support.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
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
    void attributedTextReadsAsQtsOwn_data();
    void attributedTextReadsAsQtsOwn();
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
    QCOMPARE(heardNow(),
             (QStringList{"Oltre il massimo di 1: 149 caratteri di troppo.",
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

namespace {

// Its characters [3, 6) are marked, as a misspelled word is.
class MarkedEdit : public QPlainTextEdit, public accessibility::TextAttributes {
    Q_OBJECT

public:
    QString attributesAt(int offset, int *from, int *to) const override
    {
        if (offset < 3) {
            *to = std::min(*to, 3);
            return {};
        }
        if (offset >= 6) {
            *from = std::max(*from, 6);
            return {};
        }
        *from = std::max(*from, 3);
        *to = std::min(*to, 6);
        return QStringLiteral("invalid:spelling;");
    }
};

} // namespace

void AccessibilityTest::attributedTextReadsAsQtsOwn_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("one line") << QStringLiteral("Domani alle otot ci vediamo.");
    QTest::newRow("paragraphs") << QStringLiteral("Ciao! Come va?\n\nÈ tardi \U0001F600 davvero.\nFine");
    QTest::newRow("right to left") << QStringLiteral("abc \u05d0\u05d1\u05d2 def");
    QTest::newRow("wrapped") << QString(40, u'x').append(QStringLiteral(" parola ")).repeated(6);
    QTest::newRow("empty") << QString();
}

// Everything but the attributes that are the edit's own is what Qt's interface for a bare
// QPlainTextEdit gives, at every offset: the texts around it, its rectangle, its run.
void AccessibilityTest::attributedTextReadsAsQtsOwn()
{
    QFETCH(QString, text);
    accessibility::keyAttributedText<MarkedEdit>();
    MarkedEdit marked;
    QPlainTextEdit bare;
    for (QPlainTextEdit *edit : {static_cast<QPlainTextEdit *>(&marked), &bare}) {
        edit->setGeometry(40, 40, 200, 90);
        edit->setPlainText(text);
        edit->show();
        QVERIFY(QTest::qWaitForWindowExposed(edit));
        edit->verticalScrollBar()->setValue(1);
    }
    QAccessibleInterface *ours = QAccessible::queryAccessibleInterface(&marked);
    QAccessibleInterface *qts = QAccessible::queryAccessibleInterface(&bare);
    QVERIFY(ours && qts && ours != qts);
    QVERIFY(ours->textInterface() && ours->editableTextInterface());
    QCOMPARE(ours->role(), qts->role());
    QCOMPARE(ours->text(QAccessible::Value), qts->text(QAccessible::Value));
    for (const QAccessible::State &state : {ours->state(), qts->state()}) {
        QVERIFY(state.editable && state.multiLine && state.selectableText && state.focusable);
        QVERIFY(!state.readOnly && !state.invisible);
    }
    // Qt's own interface moves its cursor before the start for the text before the first word,
    // line or sentence, and its cursor says so at every offset there.
    static QtMessageHandler passOn = nullptr;
    passOn = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (message != QStringLiteral("QTextCursor::setPosition: Position '-1' out of range"))
            passOn(type, context, message);
    });
    const auto restore = qScopeGuard([] { qInstallMessageHandler(passOn); });
    QAccessibleTextInterface &mine = *ours->textInterface();
    QAccessibleTextInterface &own = *qts->textInterface();
    const int count = own.characterCount();
    QCOMPARE(mine.characterCount(), count);
    QCOMPARE(mine.text(0, count), own.text(0, count));

    for (int offset = -2; offset <= count; ++offset) {
        const QByteArray where = "at " + QByteArray::number(offset);
        int start = 0;
        int end = 0;
        int ownStart = 0;
        int ownEnd = 0;
        QString attributes = mine.attributes(offset, &start, &end);
        const QString ownAttributes = own.attributes(offset, &ownStart, &ownEnd);
        const bool isMarked = offset >= 3 && offset < 6 && offset < count;
        if (isMarked) {
            QVERIFY2(attributes.endsWith(QStringLiteral("invalid:spelling;")), where);
            attributes.chop(QStringLiteral("invalid:spelling;").size());
        }
        QCOMPARE(attributes, ownAttributes);
        if (offset >= 0 && offset < count) {
            QVERIFY2(start >= ownStart && end <= ownEnd && start <= offset && offset < end, where);
            QCOMPARE(start <= 3 && end > 3, offset >= 3 && offset < 6 && ownStart <= 3);
        } else {
            QCOMPARE(start, ownStart);
            QCOMPARE(end, ownEnd);
        }
        if (offset < 0)
            continue;

        for (const QAccessible::TextBoundaryType boundary :
             {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
              QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary}) {
            const QByteArray what = where + " by boundary " + QByteArray::number(boundary);
            using Read = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int *, int *) const;
            for (const Read read :
                 {&QAccessibleTextInterface::textBeforeOffset, &QAccessibleTextInterface::textAtOffset,
                  &QAccessibleTextInterface::textAfterOffset}) {
                QCOMPARE((mine.*read)(offset, boundary, &start, &end),
                         (own.*read)(offset, boundary, &ownStart, &ownEnd));
                QVERIFY2(start == ownStart && end == ownEnd, what);
            }
        }
        const QRect rect = own.characterRect(offset);
        const QPoint delta = marked.mapToGlobal(QPoint()) - bare.mapToGlobal(QPoint());
        QCOMPARE(mine.characterRect(offset).translated(-delta), rect);
        if (!rect.isEmpty())
            QCOMPARE(mine.offsetAtPoint(rect.center() + delta), own.offsetAtPoint(rect.center()));
    }

    for (QAccessibleTextInterface *face : {&mine, &own})
        face->setSelection(0, 1, std::max(1, count - 1));
    int start = 0;
    int end = 0;
    int ownStart = 0;
    int ownEnd = 0;
    mine.selection(0, &start, &end);
    own.selection(0, &ownStart, &ownEnd);
    QCOMPARE(std::pair(start, end), std::pair(ownStart, ownEnd));
    QCOMPARE(mine.selectionCount(), own.selectionCount());
    QCOMPARE(mine.cursorPosition(), own.cursorPosition());

    for (QAccessibleInterface *face : {ours, qts})
        face->editableTextInterface()->replaceText(0, std::min(count, 2), QStringLiteral("Sì"));
    QCOMPARE(marked.toPlainText(), bare.toPlainText());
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
    // Made active once the pop-up is over, by what it posted, with no time waited for.
    QCoreApplication::sendPostedEvents();
    // Undo is the first entry, and the typing made it one that can be chosen.
    QVERIFY(menu->activeAction());
    QCOMPARE(menu->activeAction(), menu->actions().first());
    QVERIFY(menu->activeAction()->isEnabled());

    // The menu from the mouse is left as the toolkit opens it.
    menu->close();
    QCoreApplication::processEvents();
    const QPoint at = slot(1)->viewport()->rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, slot(1)->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(slot(1)->viewport(), &click);
    menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCoreApplication::processEvents();
    QCOMPARE(menu->activeAction(), nullptr);
}

QTEST_MAIN(AccessibilityTest)

#include "accessibility_test.moc"
