// The spelling in the real window, on Debian's hunspell-it: a word typed misspelled is marked
// once the caret or the focus leaves it, the start-up texts are not checked, and a window that
// finds no dictionary marks nothing.
#include "window/form1.h"
#include "window/message/messagearea.h"
#include "window/spelling/dictionaries.h"
#include "window/spelling/slotspelling.h"
#include "window/spelling/spellchecker.h"
#include "window_test_support.h"

#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

MessageArea *area(QPlainTextEdit *slot)
{
    return qobject_cast<MessageArea *>(slot);
}

// Whether the slot's words have all been checked, within a few seconds.
bool settled(QPlainTextEdit *slot)
{
    QDeadlineTimer deadline(5000);
    while (!area(slot)->spelling()->isIdle() && !deadline.hasExpired())
        QTest::qWait(5);
    return area(slot)->spelling()->isIdle();
}

QStringList markedWords(QPlainTextEdit *slot)
{
    const SlotSpelling &spelling = *area(slot)->spelling();
    QStringList words;
    for (const SlotSpelling::Run &run : spelling.marksIn(0, slot->document()->characterCount()))
        words << spelling.textOf(run.from, run.to);
    return words;
}

} // namespace

class Form1SpellingTest : public QObject, protected Form1Fixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void typedMisspellingMarkedOnceLeft();
    void typedMisspellingMarkedOnceFocusLeaves_data();
    void typedMisspellingMarkedOnceFocusLeaves();
    void startupTextsUnchecked();
    void suggestionInOneUndoStep_data();
    void suggestionInOneUndoStep();
    void noDictionary();

private:
    // The slot's context menu, opened by the keyboard or by the mouse at `position`.
    QMenu *openMenu(int i, bool byKeyboard, int position);
    // Shown, its dictionary open where there is one.
    bool showWith(const QStringList &folders);
    std::unique_ptr<QTemporaryDir> empty_;
};

void Form1SpellingTest::init()
{
    empty_ = std::make_unique<QTemporaryDir>();
}

void Form1SpellingTest::cleanup()
{
    form_.reset();
    empty_.reset();
}

bool Form1SpellingTest::showWith(const QStringList &folders)
{
    form_ = std::make_unique<Form1>(folders, nullptr);
    form_->setQuestionRunner([](QMessageBox &box) { box.button(QMessageBox::No)->click(); });
    if (!showForm())
        return false;
    const SpellChecker *checker = form_->findChild<SpellChecker *>();
    QDeadlineTimer deadline(5000);
    while (!checker->isOpen() && !Dictionaries(folders).languages().isEmpty() && !deadline.hasExpired())
        QTest::qWait(5);
    return true;
}

void Form1SpellingTest::typedMisspellingMarkedOnceLeft()
{
    QVERIFY(showWith(Dictionaries::systemFolders()));
    QCOMPARE(form_->findChild<SpellChecker *>()->language(), QStringLiteral("it_IT"));
    QPlainTextEdit *slot0 = slot(0);
    slot0->setFocus();
    QTest::keyClicks(slot0, QStringLiteral("x"));
    replacing(QStringLiteral("domani alle otot")).simulate(slot0);
    QVERIFY(settled(slot0));
    // The caret is still typing it.
    QCOMPARE(markedWords(slot0), QStringList());
    QTest::keyClicks(slot0, QStringLiteral(" ci vediamo"));
    QVERIFY(settled(slot0));
    QCOMPARE(markedWords(slot0), QStringList{QStringLiteral("otot")});
    QCOMPARE(countOf(0), QStringLiteral("27"));
    // Display only: the text's own history is a bare edit's.
    QCOMPARE(slot0->toPlainText(), QStringLiteral("domani alle otot ci vediamo"));

    // A screen reader reads the mark as an attribute of the word's run alone, the text as Qt's.
    QAccessibleInterface *slotInterface = QAccessible::queryAccessibleInterface(slot0);
    QAccessibleTextInterface *text = slotInterface->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), 27);
    QCOMPARE(text->text(12, 16), QStringLiteral("otot"));
    QCOMPARE(text->cursorPosition(), 27);
    int from = -1;
    int to = -1;
    QVERIFY(text->attributes(13, &from, &to).endsWith(QStringLiteral("invalid:spelling;")));
    QCOMPARE(QList<int>({from, to}), QList<int>({12, 16}));
    QVERIFY(!text->attributes(3, &from, &to).contains(QStringLiteral("invalid")));
    QVERIFY(from <= 3 && to == 12);
    QVERIFY(!text->attributes(16, &from, &to).contains(QStringLiteral("invalid")));
    QCOMPARE(from, 16);
}

void Form1SpellingTest::typedMisspellingMarkedOnceFocusLeaves_data()
{
    QTest::addColumn<bool>("byTab");
    QTest::newRow("Tab to the next slot") << true;
    QTest::newRow("a click in another slot") << false;
}

// The caret stays just after the last word typed, but the slot no longer has the focus, so
// the word is no longer being typed: its mark shows, and a screen reader reads it.
void Form1SpellingTest::typedMisspellingMarkedOnceFocusLeaves()
{
    QFETCH(bool, byTab);
    QVERIFY(showWith(Dictionaries::systemFolders()));
    QPlainTextEdit *slot0 = slot(0);
    slot0->setFocus();
    replacing(QStringLiteral("Ciao Zqxwv")).simulate(slot0);
    QVERIFY(settled(slot0));
    QCOMPARE(markedWords(slot0), QStringList());
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(slot0)->textInterface();
    QVERIFY(text);
    int from = -1;
    int to = -1;
    QVERIFY(!text->attributes(7, &from, &to).contains(QStringLiteral("invalid")));

    if (byTab)
        QTest::keyClick(slot0, Qt::Key_Tab);
    else
        QTest::mouseClick(slot(3)->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTRY_VERIFY(slot(byTab ? 1 : 3)->hasFocus());
    QCOMPARE(slot0->textCursor().position(), 10);
    QVERIFY(settled(slot0));
    QCOMPARE(markedWords(slot0), QStringList{QStringLiteral("Zqxwv")});
    QVERIFY(text->attributes(7, &from, &to).endsWith(QStringLiteral("invalid:spelling;")));
    QCOMPARE(QList<int>({from, to}), QList<int>({5, 10}));
    QVERIFY(!text->attributes(2, &from, &to).contains(QStringLiteral("invalid")));

    // Back in the slot with the caret where it was, nothing is being typed until a key is.
    slot0->setFocus();
    QCOMPARE(markedWords(slot0), QStringList{QStringLiteral("Zqxwv")});
    QTest::keyClicks(slot0, QStringLiteral("k"));
    QVERIFY(settled(slot0));
    QCOMPARE(markedWords(slot0), QStringList());
    // A menu over the slot leaves it the focus, and the word still being typed.
    QMenu *menu = openMenu(0, true, 11);
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(slot0->hasFocus());
    QVERIFY(!menu->findChild<QAction *>(QStringLiteral("spellingSuggestion")));
    QCOMPARE(markedWords(slot0), QStringList());
    menu->close();
}

void Form1SpellingTest::startupTextsUnchecked()
{
    QVERIFY(showWith(Dictionaries::systemFolders()));
    for (int i = 0; i < velmora::SlotCount; ++i) {
        QVERIFY(settled(slot(i)));
        QCOMPARE(area(slot(i))->spelling()->wordsChecked(), 0);
        QCOMPARE(markedWords(slot(i)), QStringList());
    }
}

QMenu *Form1SpellingTest::openMenu(int i, bool byKeyboard, int position)
{
    QPlainTextEdit *edit = slot(i);
    edit->setFocus();
    QTextCursor at(edit->document());
    at.setPosition(position);
    const QPoint point = edit->cursorRect(at).center() + QPoint(1, 0);
    QContextMenuEvent event(byKeyboard ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse, point,
                            edit->viewport()->mapToGlobal(point));
    // A mouse's reaches the slot through its viewport, as a right click does.
    QCoreApplication::sendEvent(byKeyboard ? static_cast<QWidget *>(edit) : edit->viewport(), &event);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

void Form1SpellingTest::suggestionInOneUndoStep_data()
{
    QTest::addColumn<bool>("byKeyboard");
    QTest::newRow("by the Menu key, at the caret") << true;
    QTest::newRow("by the mouse, under the pointer") << false;
}

// The word chosen as the menu was opened, with the caret where it was, the count following
// and one Ctrl+Z taking it back; on a word spelled right, the menu opens as it always has.
void Form1SpellingTest::suggestionInOneUndoStep()
{
    QFETCH(bool, byKeyboard);
    QVERIFY(showWith(Dictionaries::systemFolders()));
    QPlainTextEdit *slot2 = slot(2);
    slot2->setFocus();
    const QString typed = QStringLiteral("domani alle otot\nci vediamo");
    then(replacing(QStringLiteral("domani alle otot")), Qt::Key_Return).simulate(slot2);
    QTest::keyClicks(slot2, QStringLiteral("ci vediamo"));
    QCOMPARE(slot2->toPlainText(), typed);
    QVERIFY(settled(slot2));
    QCOMPARE(markedWords(slot2), QStringList{QStringLiteral("otot")});

    // Caret at the end of the word, or at the text's end with the pointer on the word.
    QTextCursor caret = slot2->textCursor();
    caret.setPosition(byKeyboard ? 16 : typed.size());
    slot2->setTextCursor(caret);
    QMenu *menu = openMenu(2, byKeyboard, 14);
    QVERIFY(menu);
    const QList<QAction *> entries = menu->actions();
    QCOMPARE(entries.first()->objectName(), QStringLiteral("spellingSuggestion"));
    QCOMPARE(entries.first()->text(), QStringLiteral("otto"));
    QVERIFY(menu->findChild<QAction *>(QStringLiteral("spellingIgnore")));
    QCOMPARE(entries.last()->objectName(), QStringLiteral("spellingLanguage"));
    QTRY_VERIFY(menu->isVisible());
    QVERIFY2(menu->width() <= form_->width(), qPrintable(QString::number(menu->width())));
    entries.first()->trigger();
    menu->close();
    QCOMPARE(slot2->toPlainText(), QStringLiteral("domani alle otto\nci vediamo"));
    QTest::qWait(0);
    QCOMPARE(slot2->textCursor().position(), byKeyboard ? 16 : typed.size());
    QCOMPARE(countOf(2), QStringLiteral("28"));
    QVERIFY(settled(slot2));
    QCOMPARE(markedWords(slot2), QStringList());

    QTest::keyClick(slot2, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(slot2->toPlainText(), typed);
    QCOMPARE(countOf(2), QStringLiteral("28"));
    QTest::keyClick(slot2, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(slot2->toPlainText() != typed);

    // A word spelled right: the toolkit's entries first, the settings last.
    slot2->selectAll();
    QTest::keyClicks(slot2, QStringLiteral("ciao"));
    QVERIFY(settled(slot2));
    QMenu *plain = openMenu(2, byKeyboard, 2);
    QVERIFY(plain);
    QVERIFY(!plain->actions().first()->objectName().startsWith(QStringLiteral("spelling")));
    QVERIFY(!plain->findChild<QAction *>(QStringLiteral("spellingSuggestion")));
    QCOMPARE(plain->actions().last()->objectName(), QStringLiteral("spellingLanguage"));
    plain->close();
}

// The window works as before; the menu says in one disabled line what to install.
void Form1SpellingTest::noDictionary()
{
    QVERIFY(showWith({empty_->path()}));
    QVERIFY(!form_->findChild<SpellChecker *>()->isOpen());
    replacing(QStringLiteral("perche propio daccordo ")).simulate(slot(1));
    QVERIFY(settled(slot(1)));
    QCOMPARE(markedWords(slot(1)), QStringList());
    QCOMPARE(area(slot(1))->spelling()->wordsChecked(), 0);
    QMenu *menu = openMenu(1, true, 2);
    QVERIFY(menu);
    QVERIFY(!menu->actions().first()->objectName().startsWith(QStringLiteral("spelling")));
    QAction *last = menu->actions().last();
    QCOMPARE(last->objectName(), QStringLiteral("spellingNoDictionary"));
    QVERIFY(last->text().contains(QStringLiteral("hunspell-it")));
    QVERIFY(!last->isEnabled());
    QTRY_VERIFY(menu->isVisible());
    QVERIFY2(menu->width() <= form_->width(), qPrintable(QString::number(menu->width())));
    QCOMPARE(menu->findChildren<QAction *>(QRegularExpression(QStringLiteral("^spelling"))).size(), 1);
    menu->close();
}

QTEST_MAIN(Form1SpellingTest)

#include "form1_spelling_test.moc"
