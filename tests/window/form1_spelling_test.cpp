// The spelling in the real window, on Debian's hunspell-it: a word typed misspelled is marked
// once the caret leaves it, the start-up texts are not checked, and a window that finds no
// dictionary marks nothing.
#include "window/form1.h"
#include "window/messagearea.h"
#include "window/slotspelling.h"
#include "window/spelling.h"
#include "window_test_support.h"

#include <QDeadlineTimer>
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
    void startupTextsUnchecked();
    void noDictionary();

private:
    // Shown, its dictionary open where there is one.
    bool showWith(const QString &folder);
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

bool Form1SpellingTest::showWith(const QString &folder)
{
    form_ = std::make_unique<Form1>(folder, nullptr);
    form_->setQuestionRunner([](QMessageBox &box) { box.button(QMessageBox::No)->click(); });
    if (!showForm())
        return false;
    const SpellChecker *checker = form_->findChild<SpellChecker *>();
    QDeadlineTimer deadline(5000);
    while (!checker->isOpen() && !Dictionaries(folder).languages().isEmpty() && !deadline.hasExpired())
        QTest::qWait(5);
    return true;
}

void Form1SpellingTest::typedMisspellingMarkedOnceLeft()
{
    QVERIFY(showWith(Dictionaries::systemFolder()));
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
}

void Form1SpellingTest::startupTextsUnchecked()
{
    QVERIFY(showWith(Dictionaries::systemFolder()));
    for (int i = 0; i < velmora::SlotCount; ++i) {
        QVERIFY(settled(slot(i)));
        QCOMPARE(area(slot(i))->spelling()->wordsChecked(), 0);
        QCOMPARE(markedWords(slot(i)), QStringList());
    }
}

void Form1SpellingTest::noDictionary()
{
    QVERIFY(showWith(empty_->path()));
    QVERIFY(!form_->findChild<SpellChecker *>()->isOpen());
    replacing(QStringLiteral("perche propio daccordo ")).simulate(slot(1));
    QVERIFY(settled(slot(1)));
    QCOMPARE(markedWords(slot(1)), QStringList());
    QCOMPARE(area(slot(1))->spelling()->wordsChecked(), 0);
}

QTEST_MAIN(Form1SpellingTest)

#include "form1_spelling_test.moc"
