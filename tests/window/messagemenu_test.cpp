// The slot menu's "Copia il messaggio" and "Dividi nei messaggi seguenti" in the real window:
// when each is offered, what the copy puts on the clipboard and leaves alone, and what the
// split does to the slots, their counts, marks and undo histories.
#include "window/app/translation.h"
#include "window/form1.h"
#include "window/marks/nongsmmarks.h"
#include "window/message/messagearea.h"
#include "window/message/messagemenu.h"
#include "window_test_support.h"

#include "logic/startup.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QtTest>

#include <algorithm>
#include <array>
#include <memory>

using velmora::test::at;

namespace {

const QString SplitEntry = QStringLiteral("Dividi nei messaggi seguenti");

// Three pieces under a maximum of 50; the line break inside the second is not at a cut, and
// the typographic quotes of the third are outside GSM.
const QString LongDraft = QStringLiteral("Domani sera alle otto ci vediamo davanti al cinema.\r\nPorta anche "
                                         "Giulia, se pu\u00f2: lei sa gi\u00e0 dove andare dopo il film "
                                         "\u201cNuovo\u201d.");
const std::array<QString, 3> LongDraftPieces{
    QStringLiteral("Domani sera alle otto ci vediamo davanti al"),
    QStringLiteral("cinema.\r\nPorta anche Giulia, se pu\u00f2: lei sa gi\u00e0"),
    QStringLiteral("dove andare dopo il film \u201cNuovo\u201d.")};

// How many units of the slot carry a mark.
int markedUnits(const QPlainTextEdit *slot)
{
    int units = 0;
    for (QTextBlock block = slot->document()->firstBlock(); block.isValid(); block = block.next()) {
        for (const textmarks::Run &run : NonGsmMarks::runsOf(block))
            units += run.to - run.from;
    }
    return units;
}

} // namespace

class MessageMenuTest : public QObject, protected Form1Fixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void entries_data();
    void entries();
    void copy_data();
    void copy();
    void split();
    void disabledEntriesDoNothing();
    void leadingEntries_data();
    void leadingEntries();
    void mnemonics_data();
    void mnemonics();

private:
    void setMaximum(const QString &text);
    // The menu key's menu, open on return.
    QMenu *openMenu(int i);
    // Opens the menu and clicks the entry, if it is there and enabled.
    bool choose(int i, const char *name);
};

void MessageMenuTest::init()
{
    form_ = std::make_unique<Form1>();
    form_->setQuestionRunner([](QMessageBox &box) {
        box.button(QMessageBox::No)->click();
        QFAIL("the close question came up unasked for");
    });
    screenReaderStarts();
    QVERIFY(showForm());
}

void MessageMenuTest::cleanup()
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    form_.reset();
}

void MessageMenuTest::setMaximum(const QString &text)
{
    maximum()->selectAll();
    QTest::keyClicks(maximum(), text);
    QCOMPARE(maximum()->text(), text);
}

QMenu *MessageMenuTest::openMenu(int i)
{
    slot(i)->setFocus();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QCoreApplication::sendEvent(slot(i), &event);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

bool MessageMenuTest::choose(int i, const char *name)
{
    QMenu *menu = openMenu(i);
    QAction *action = menu ? menu->findChild<QAction *>(QLatin1String(name)) : nullptr;
    if (!action || !action->isEnabled())
        return false;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    return QApplication::activePopupWidget() == nullptr;
}

void MessageMenuTest::entries_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("copyEnabled");
    QTest::addColumn<QString>("splitText");
    QTest::addColumn<bool>("splitEnabled");

    QStringList startup;
    for (const auto &text : velmora::StartupTexts)
        startup << QString::fromStdU16String(text);
    const QString words = QStringLiteral("aaa bbb ccc ddd");

    QTest::newRow("a start-up text, within the maximum") << startup << "160" << 0 << true << SplitEntry << false;
    QTest::newRow("an empty slot") << QStringList{"x", "", "", ""} << "160" << 1 << false << SplitEntry << false;
    QTest::newRow("over, the next slot holds text")
        << QStringList{"aaa bbb", "x", "", ""} << "3" << 0 << true << "Dividi (serve 1 messaggio vuoto dopo)" << false;
    QTest::newRow("over, three needed, two empty")
        << QStringList{words, "", "", "x"} << "3" << 0 << true << "Dividi (servono 3 messaggi vuoti dopo)" << false;
    QTest::newRow("over, the slots it needs empty")
        << QStringList{words, "", "", ""} << "3" << 0 << true << SplitEntry << true;
    QTest::newRow("the last slot, over") << QStringList{"", "", "", "aaa bbb"} << "3" << 3 << true
                                         << "Dividi (serve 1 messaggio vuoto dopo)" << false;
    QTest::newRow("over only by its ends: nothing to fill")
        << QStringList{"", "", "", "aaa   "} << "3" << 3 << true << SplitEntry << true;
    QTest::newRow("a maximum that does not parse")
        << QStringList{words, "", "", ""} << "tre" << 0 << true << SplitEntry << false;
    QTest::newRow("a maximum of 1 and an emoji")
        << QStringList{"a \U0001F600", "", "", ""} << "1" << 0 << true << SplitEntry << false;
}

// Each entry says when it can run; opening the menu changes nothing.
void MessageMenuTest::entries()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, maximum);
    QFETCH(int, index);
    QFETCH(bool, copyEnabled);
    QFETCH(QString, splitText);
    QFETCH(bool, splitEnabled);

    for (int i = 0; i < 4; ++i)
        fill(i, texts.at(i));
    setMaximum(maximum);

    QMenu *menu = openMenu(index);
    QVERIFY(menu);
    const auto *copy = menu->findChild<QAction *>(QStringLiteral("CopiaMessaggio"));
    const auto *split = menu->findChild<QAction *>(QStringLiteral("Dividi"));
    QVERIFY(copy && split);
    QCOMPARE(copy->text().remove(u'&'), QStringLiteral("Copia il messaggio"));
    QCOMPARE(copy->isEnabled(), copyEnabled);
    QCOMPARE(split->text().remove(u'&'), splitText);
    QCOMPARE(split->isEnabled(), splitEnabled);
    menu->close();
    for (int i = 0; i < 4; ++i)
        QCOMPARE(held(slot(i)), texts.at(i));
}

void MessageMenuTest::copy_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");

    QTest::newRow("line breaks, the caret at the end") << QStringLiteral("Ciao\r\na tutti\r\n\r\nM.") << -1 << -1;
    QTest::newRow("a part selected") << QStringLiteral("Ciao a tutti") << 2 << 7;
    QTest::newRow("no-break space, tab, emoji, a blank at each end")
        << QStringLiteral(" a\u00a0b\tc \U0001F600 ") << 3 << 0;
    QTest::newRow("longer than the maximum") << QString(400, u'x') << 0 << 0;
}

// The clipboard gets the whole text, line breaks as LF; the slot keeps its text, selection,
// caret, undo history and focus, and no change is raised.
void MessageMenuTest::copy()
{
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, position);

    fill(1, text);
    // A Shift+Enter line break too, which the document holds otherwise than Enter's.
    QTest::keyClick(slot(1), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(slot(1), QStringLiteral("fine"));
    text += QStringLiteral("\r\nfine");
    if (anchor >= 0) {
        QTextCursor cursor = slot(1)->textCursor();
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        slot(1)->setTextCursor(cursor);
    }
    const QTextCursor before = slot(1)->textCursor();
    const int undoSteps = slot(1)->document()->availableUndoSteps();
    const int revision = slot(1)->document()->revision();
    QGuiApplication::clipboard()->setText(QStringLiteral("prima"));
    QSignalSpy changes(slot(1), &QPlainTextEdit::textChanged);

    QVERIFY(choose(1, "CopiaMessaggio"));

    QString expected = text;
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    QCOMPARE(held(slot(1)), text);
    QCOMPARE(slot(1)->textCursor().anchor(), before.anchor());
    QCOMPARE(slot(1)->textCursor().position(), before.position());
    QCOMPARE(slot(1)->document()->availableUndoSteps(), undoSteps);
    QCOMPARE(slot(1)->document()->revision(), revision);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(QApplication::focusWidget(), slot(1));
}

// Through the menu as a user goes: the pieces in the slot and the two after it, each slot one
// undo step, counts, colours, words and marks following, the focus staying where it was.
void MessageMenuTest::split()
{
    for (int i = 1; i < 4; ++i)
        fill(i, QString());
    fill(0, LongDraft);
    setMaximum(QStringLiteral("50"));
    QCOMPARE(overLimit(0), velmora::True);
    QCOMPARE(markedUnits(slot(0)), 2);
    const int lastSlotUndoSteps = slot(3)->document()->availableUndoSteps();

    QVERIFY(choose(0, "Dividi"));

    for (int i = 0; i < 3; ++i) {
        QCOMPARE(held(slot(i)), LongDraftPieces[at(i)]);
        QCOMPARE(countOf(i), QString::number(LongDraftPieces[at(i)].size()));
        QCOMPARE(overLimit(i), velmora::False);
    }
    QCOMPARE(held(slot(3)), QString());
    QCOMPARE(slot(3)->document()->availableUndoSteps(), lastSlotUndoSteps);
    QCOMPARE(colourOf(0), qcolor(velmora::Red));
    QCOMPARE(colourOf(2), qcolor(velmora::Yellow));
    QCOMPARE(tipOf(countBox(2)).section(u'\n', 0, 0), QStringLiteral("Vicino al massimo di 50: ancora 17 caratteri."));
    QCOMPARE(markedUnits(slot(0)), 0);
    QCOMPARE(markedUnits(slot(2)), 2);
    QCOMPARE(QApplication::focusWidget(), slot(0));
    // Through the timer's ticks, no slot over the maximum blinks.
    QTest::qWait(250);
    QCOMPARE(colourOf(0), qcolor(velmora::Red));

    // One Ctrl+Z in each slot takes its part of the split back, and one Ctrl+Shift+Z redoes it.
    for (int i = 2; i >= 0; --i) {
        slot(i)->setFocus();
        QTest::keyClick(slot(i), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(held(slot(i)), i == 0 ? LongDraft : QString());
        QCOMPARE(countOf(i), QString::number(held(slot(i)).size()));
    }
    QCOMPARE(overLimit(0), velmora::True);
    QTest::keyClick(slot(0), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(held(slot(0)), LongDraftPieces[0]);
}

// A disabled entry, clicked, neither copies nor splits.
void MessageMenuTest::disabledEntriesDoNothing()
{
    fill(0, QString());
    fill(1, QStringLiteral("aaa bbb"));
    fill(2, QStringLiteral("x"));
    setMaximum(QStringLiteral("3"));
    QGuiApplication::clipboard()->setText(QStringLiteral("prima"));

    for (const auto &[index, name] : {std::pair{0, "CopiaMessaggio"}, std::pair{1, "Dividi"}}) {
        QMenu *menu = openMenu(index);
        QVERIFY(menu);
        QAction *action = menu->findChild<QAction *>(QLatin1String(name));
        QVERIFY(action && !action->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        menu->close();
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("prima"));
    QCOMPARE(held(slot(1)), QStringLiteral("aaa bbb"));
    QCOMPARE(held(slot(2)), QStringLiteral("x"));
}

void MessageMenuTest::leadingEntries_data()
{
    QTest::addColumn<bool>("byKeyboard");
    QTest::newRow("by the mouse: the word under the pointer") << false;
    QTest::newRow("by the keyboard: the word at the caret") << true;
}

// Entries that others add go above the toolkit's first one, with a separator between, and are
// told the word the menu was opened on; the rest of the menu is as before.
void MessageMenuTest::leadingEntries()
{
    QFETCH(bool, byKeyboard);
    fill(0, QStringLiteral("primo secondo"));
    QTextCursor caret = slot(0)->textCursor();
    caret.setPosition(2);
    slot(0)->setTextCursor(caret);
    auto *area = qobject_cast<MessageArea *>(slot(0));
    QVERIFY(area);
    MessageMenu::Place told{QTextCursor(), false};
    area->menu().addLeadingEntries([&told](QMenu &menu, const MessageMenu::Place &place) {
        told = place;
        menu.addAction(QStringLiteral("proposta"));
        menu.addMenu(QStringLiteral("Lingua"))->addAction(QStringLiteral("it_IT"));
    });

    QMenu *menu = nullptr;
    if (byKeyboard) {
        menu = openMenu(0);
    } else {
        // Inside "secondo", away from the caret.
        QTextCursor pointer(slot(0)->document());
        pointer.setPosition(10);
        const QPoint at = slot(0)->cursorRect(pointer).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, slot(0)->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(slot(0)->viewport(), &event);
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }
    QVERIFY(menu);
    QCOMPARE(told.byKeyboard, byKeyboard);
    QVERIFY(!told.cursor.hasSelection());
    QCOMPARE(told.word().selectedText(), byKeyboard ? QStringLiteral("primo") : QStringLiteral("secondo"));
    const QList<QAction *> actions = menu->actions();
    QVERIFY(actions.size() > 4);
    QCOMPARE(actions.at(0)->text(), QStringLiteral("proposta"));
    QCOMPARE(actions.at(1)->menu()->actions().value(0)->text(), QStringLiteral("it_IT"));
    QVERIFY(actions.at(2)->isSeparator());
    QCOMPARE(actions.at(3)->text().section(u'\t', 0, 0).remove(u'&'), QStringLiteral("Undo"));
    // After the split, the spelling's settings, which the window puts last.
    const auto split =
        std::find_if(actions.begin(), actions.end(), [](const QAction *a) { return a->objectName() == u"Dividi"; });
    QVERIFY(split != actions.end() && split + 1 != actions.end());
    QVERIFY((*(split + 1))->isSeparator());
    QCOMPARE(QStringList({(*(split + 2))->objectName(), actions.constLast()->objectName()}),
             QStringList({QStringLiteral("spellingCheck"), QStringLiteral("spellingLanguage")}));
    QCOMPARE(slot(0)->textCursor().position(), 2);
}

void MessageMenuTest::mnemonics_data()
{
    QTest::addColumn<bool>("italian");
    QTest::newRow("Qt's entries in English") << false;
    QTest::newRow("Qt's entries in Italian") << true;
}

// The letters of both entries clash with no entry of the toolkit's, so one key runs each.
// Italian stays installed afterwards: this runs last.
void MessageMenuTest::mnemonics()
{
    QFETCH(bool, italian);
    if (italian)
        QVERIFY(installQtItalian());

    fill(2, QString());
    fill(3, QString());
    fill(1, QStringLiteral("Ciao a tutti\r\nquanti"));
    setMaximum(QStringLiteral("12"));

    QMenu *menu = openMenu(1);
    QVERIFY(menu);
    QTest::keyClick(menu, Qt::Key_M);
    QVERIFY(QApplication::activePopupWidget() == nullptr);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Ciao a tutti\nquanti"));

    menu = openMenu(1);
    QVERIFY(menu);
    QTest::keyClick(menu, Qt::Key_D);
    QVERIFY(QApplication::activePopupWidget() == nullptr);
    QCOMPARE(held(slot(1)), QStringLiteral("Ciao a tutti"));
    QCOMPARE(held(slot(2)), QStringLiteral("quanti"));
}

QTEST_MAIN(MessageMenuTest)

#include "messagemenu_test.moc"
