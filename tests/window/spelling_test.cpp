// Spelling on Debian's hunspell-it: the words found misspelled and their suggestions, the
// dictionaries found and chosen, the personal word list read and never written, and a slot's
// checking as its text is edited, word by word and each word once until it changes.
#include "window/message/messagearea.h"
#include "window/spelling/dictionaries.h"
#include "window/spelling/slotspelling.h"
#include "window/spelling/spellchecker.h"
#include "window/spelling/spellingentries.h"

#include "logic/startup.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Runs the slot's slices until it has checked everything.
bool settled(const SlotSpelling &spelling)
{
    // The checking advances only while events are processed, so a test that reads marks without
    // this may see an unfinished state. The deadline keeps a slot that never becomes idle from
    // hanging the run; the result is returned rather than asserted, so that the caller's QVERIFY
    // stops the test itself.
    QDeadlineTimer deadline(20000);
    while (!spelling.isIdle() && !deadline.hasExpired())
        QCoreApplication::processEvents();
    return spelling.isIdle();
}

QStringList markedWords(const QTextDocument &document, const SlotSpelling &spelling)
{
    QStringList words;
    // Runs are half-open ranges over the plain text, where a line break is one character, so they
    // index this string directly.
    const QString text = document.toPlainText();
    for (const SlotSpelling::Run &run : spelling.marksIn(0, text.size()))
        words.append(text.mid(run.from, run.to - run.from));
    return words;
}

QString documentForm(const velmora::SlotText &text)
{
    // A text document gives its line breaks back as LF, so a slot text with CR LF has to be
    // brought to that form before the two can be equal.
    return QString::fromStdU16String(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // The bytes go out as given, with no text conversion, so the caller decides on encoding and
    // line ends. The file is closed on return, which puts the content on disk before anything
    // reads it. A failed QVERIFY leaves only this helper: the test is marked as failed but goes
    // on.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class SpellingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void italianWords_data();
    void italianWords();
    void suggestions_data();
    void suggestions();
    void preferredLanguage_data();
    void preferredLanguage();
    void noDictionary();
    void dictionariesOfSeveralFolders();
    void personalWordListReadNotWritten();
    void legacyEncoding();
    void ignoredInEverySlotAndMarksOff();
    void editsLeaveWhatAFreshCheckFinds();
    void editChecksOnlyTheWordsAroundIt();
    void editsWhileMarksAreOff();
    void typedWordWaitsForTheCaret();
    void typedWordMarkedOnceTheFocusLeaves();
    void startupTextNotChecked();
    void menuOnAMisspelledWord();
    void menuWithNothingToSuggest();
    void menuWithoutDictionary();

private:
    // Shared by the tests that only ask it about words. Those that ignore a word, switch the marks
    // off or change the language open a checker of their own, since such a change would carry over
    // into the tests that run later.
    SpellChecker italian_;
};

// Qt Test runs this before the other tests and skips them all if it fails, so a system without the
// Italian dictionary gives one clear message rather than a row of failures.
void SpellingTest::initTestCase()
{
    const Dictionaries installed;
    QVERIFY2(installed.languages().contains(QStringLiteral("it_IT")), "hunspell-it is not installed");
    QVERIFY(italian_.open(installed, QStringLiteral("it_IT")));
    // The words reach it as UTF-8 unconverted.
    QCOMPARE(italian_.encoding(), QStringLiteral("UTF-8"));
}

void SpellingTest::italianWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("misspelled");
    const QStringList none;
    QTest::newRow("typos") << u"perchè propio daccordo, domani alle otot"_qs
                           << QStringList{u"perchè"_qs, u"propio"_qs, u"daccordo"_qs, u"otot"_qs};
    QTest::newRow("right") << u"perché proprio d'accordo, l'amico dell'anno, un po' di tempo"_qs << none;
    QTest::newRow("typographic apostrophe") << u"d\u2019accordo, l\u2019amico, un po\u2019"_qs << none;
    // The same U+2019 that joins an elision in the row above closes a quotation here: after a
    // whole word it must stay outside, or "propio" would be reported with its quote attached.
    QTest::newRow("closing quote") << u"\u2018amico\u2019 e 'casa'. \u2018propio\u2019"_qs << QStringList{u"propio"_qs};
    // A letter with a combining accent is judged as its composed form, but the mark covers the
    // document's own characters: the wrong word is expected back still decomposed.
    QTest::newRow("decomposed accents") << u"perche\u0301 citta\u0300 perche\u0300"_qs
                                        << QStringList{u"perche\u0300"_qs};
    QTest::newRow("capital at a sentence's start")
        << u"Domani. Perché no? Perchè sì. Proprio"_qs << QStringList{u"Perchè"_qs};
    // A word that holds a digit is left alone as a whole, so the "kg" of "12kg" is not looked up
    // by itself.
    QTest::newRow("numbers skipped") << u"alle 8:30, il 2o, 3,50 euro, 12kg"_qs << none;
    // The addresses are made of misspelled pieces on purpose: if one were cut at its dots or
    // slashes, those pieces would be marked.
    QTest::newRow("addresses skipped")
        << u"vedi https://www.velmroa.esempio/chisiamo o scrivi a mraio.rosi@esmepio.itt, www.sitto.it"_qs << none;
    // No blanks here: the emoji themselves, with the variation selector of the second, must end
    // one word and start the next.
    QTest::newRow("emoji between words") << u"ciao\U0001F600amico \u2764\uFE0F otot\U0001F44D"_qs
                                         << QStringList{u"otot"_qs};
    // Not a word of any language, yet unmarked: past a certain length a word is not judged.
    QTest::newRow("over-long word") << QString(70, u'x') << none;
    QTest::newRow("line breaks") << u"propio\nproprio\n\notot"_qs << QStringList{u"propio"_qs, u"otot"_qs};
}

void SpellingTest::italianWords()
{
    QFETCH(QString, text);
    QFETCH(QStringList, misspelled);
    QTextDocument document(text);
    // The slot's checking points to the document and the checker, so it is declared after the
    // document and goes before it.
    SlotSpelling spelling(&document, &italian_, QString());
    QVERIFY(settled(spelling));
    QCOMPARE(markedWords(document, spelling), misspelled);
}

void SpellingTest::suggestions_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first") << u"propio"_qs << u"proprio"_qs;
    QTest::newRow("accent") << u"perchè"_qs << u"perché"_qs;
    QTest::newRow("decomposed") << u"perche\u0300"_qs << u"perché"_qs;
    QTest::newRow("capital kept") << u"Perchè"_qs << u"Perché"_qs;
    QTest::newRow("capitals kept") << u"PROPIO"_qs << u"PROPRIO"_qs;
    QTest::newRow("elision found") << u"daccordo"_qs << u"d'accordo"_qs;
    // The replacement keeps the kind of apostrophe that was typed, whereas the elision found for
    // "daccordo" comes with a straight one.
    QTest::newRow("typed apostrophe kept") << u"d\u2019acordo"_qs << u"d\u2019accordo"_qs;
}

void SpellingTest::suggestions()
{
    QFETCH(QString, word);
    QFETCH(QString, expected);
    // The order is left to the dictionary: the expected word must be among the suggestions, not
    // the first of them.
    const QStringList offered = italian_.suggestions(word);
    QVERIFY2(offered.contains(expected), qPrintable(offered.join(u", ")));
    QVERIFY(offered.size() <= SpellChecker::MaxSuggestions);
    // Both directions are checked: the word really counts as wrong, and what is offered in its
    // place would not be marked in turn.
    QVERIFY(!italian_.isCorrect(word));
    QVERIFY(italian_.isCorrect(expected));
    QVERIFY(italian_.suggestions(QString(65, u'x')).isEmpty());
}

void SpellingTest::preferredLanguage_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("preferred");
    // Italian wins even against a locale that has its own dictionary, as the messages are in
    // Italian.
    QTest::newRow("Italian first") << QStringList{u"de_DE"_qs, u"it_CH"_qs, u"it_IT"_qs} << u"de_DE"_qs << u"it_IT"_qs;
    QTest::newRow("another Italian") << QStringList{u"en_US"_qs, u"it_CH"_qs} << u"en_US"_qs << u"it_CH"_qs;
    QTest::newRow("the locale's") << QStringList{u"de_DE"_qs, u"en_US"_qs} << u"en_US"_qs << u"en_US"_qs;
    // With no de_AT, any dictionary of the same language will do, and the first in the list is
    // taken.
    QTest::newRow("the locale's language") << QStringList{u"de_CH"_qs, u"de_DE"_qs} << u"de_AT"_qs << u"de_CH"_qs;
    // An unrelated language is not a fallback: the result is empty, which leaves the checking
    // without a dictionary instead of marking nearly every word.
    QTest::newRow("none for the locale") << QStringList{u"de_DE"_qs} << u"fr_FR"_qs << QString();
    QTest::newRow("none installed") << QStringList{} << u"it_IT"_qs << QString();
}

void SpellingTest::preferredLanguage()
{
    QFETCH(QStringList, installed);
    QFETCH(QString, locale);
    QFETCH(QString, preferred);
    QCOMPARE(Dictionaries::preferred(installed, locale), preferred);
}

void SpellingTest::noDictionary()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // An affix file without its word list is no dictionary.
    writeFile(folder.filePath(u"it_IT.aff"_qs), "SET UTF-8\n");
    const Dictionaries dictionaries({folder.path()});
    QVERIFY(dictionaries.languages().isEmpty());
    const QString language = Dictionaries::preferred(dictionaries.languages(), u"it_IT"_qs);
    QVERIFY(language.isEmpty());

    SpellChecker checker;
    QVERIFY(!checker.open(dictionaries, language));
    // Without a dictionary a word cannot be wrong. Were it the other way round, the whole slot
    // would be marked.
    QVERIFY(checker.isCorrect(u"otot"_qs));
    QVERIFY(checker.suggestions(u"otot"_qs).isEmpty());
    QTextDocument document(u"perchè otot"_qs);
    SlotSpelling spelling(&document, &checker, QString());
    // No events are processed before this: with nothing to check against, the slot must be idle
    // from the start and not wait for work that never comes.
    QVERIFY(spelling.isIdle());
    QVERIFY(spelling.marksIn(0, 100).empty());
}

// Each language from the first folder that holds both its files.
void SpellingTest::dictionariesOfSeveralFolders()
{
    // value(0) gives an empty string for an empty list, so the comparison fails cleanly where an
    // index would abort the run.
    QCOMPARE(Dictionaries::systemFolders().value(0), u"/usr/share/hunspell"_qs);
    QCOMPARE(Dictionaries().folderOf(u"it_IT"_qs), u"/usr/share/hunspell"_qs);

    QTemporaryDir first;
    QTemporaryDir second;
    QVERIFY(first.isValid() && second.isValid());
    writeFile(first.filePath(u"xx_XX.aff"_qs), "SET UTF-8\n");
    writeFile(first.filePath(u"xx_XX.dic"_qs), "1\nprimo\n");
    // zz_ZZ has only its affix file here, so this folder must be passed over for it although it
    // comes first. xx_XX is complete in both folders, and its one word tells which was opened.
    writeFile(first.filePath(u"zz_ZZ.aff"_qs), "SET UTF-8\n");
    writeFile(second.filePath(u"xx_XX.aff"_qs), "SET UTF-8\n");
    writeFile(second.filePath(u"xx_XX.dic"_qs), "1\nsecondo\n");
    writeFile(second.filePath(u"zz_ZZ.aff"_qs), "SET UTF-8\n");
    writeFile(second.filePath(u"zz_ZZ.dic"_qs), "1\nterzo\n");
    // The folder in the middle does not exist and must not stop the search from reaching the one
    // after it.
    const Dictionaries both({first.path(), QDir(first.path()).filePath(u"missing"_qs), second.path()});
    QCOMPARE(both.languages(), (QStringList{u"xx_XX"_qs, u"zz_ZZ"_qs}));
    QCOMPARE(both.folderOf(u"xx_XX"_qs), first.path());
    QCOMPARE(both.folderOf(u"zz_ZZ"_qs), second.path());
    QVERIFY(both.folderOf(u"it_IT"_qs).isEmpty());

    SpellChecker checker;
    QVERIFY(checker.open(both, u"xx_XX"_qs));
    QVERIFY(checker.isCorrect(u"primo"_qs));
    QVERIFY(!checker.isCorrect(u"secondo"_qs));
    // The same checker is opened again: the new dictionary takes the place of the old one.
    QVERIFY(checker.open(both, u"zz_ZZ"_qs));
    QVERIFY(checker.isCorrect(u"terzo"_qs));
}

void SpellingTest::personalWordListReadNotWritten()
{
    QTemporaryDir config;
    QVERIFY(config.isValid());
    QVERIFY(QDir(config.path()).mkpath(u"enchant"_qs));
    const QString list = config.filePath(u"enchant/it_IT.dic"_qs);
    // A word list with the oddities a hand-edited one may have: a byte order mark, a comment, one
    // CR LF line end and a typographic apostrophe. The literal is split after \x99 because the "a"
    // that follows is a hex digit and would be read as part of the escape.
    const QByteArray words = "\xEF\xBB\xBFvelmora\n# otot\nsmsino\r\nl\xE2\x80\x99"
                             "amicone\n";
    writeFile(list, words);
    const QDateTime written = QDateTime::currentDateTime().addSecs(-3600);
    {
        // An hour back, any rewriting would show in the file's time, even with the same bytes.
        // ReadWrite is used since it opens the file without emptying it, and the braces close it
        // before the checker reads it.
        QFile file(list);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    // Set just for the lookup and for open(). The words are asked only after it is unset, so they
    // must have been read on opening.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QCOMPARE(personalWordList(u"it_IT"_qs), list);

    SpellChecker checker;
    QVERIFY(checker.open(Dictionaries(), u"it_IT"_qs));
    qunsetenv("XDG_CONFIG_HOME");
    QVERIFY(checker.isCorrect(u"velmora"_qs));
    // A word listed in lower case also holds with a capital, as at the start of a sentence.
    QVERIFY(checker.isCorrect(u"Velmora"_qs));
    QVERIFY(checker.isCorrect(u"smsino"_qs));
    // Listed with U+2019 and asked with a straight apostrophe: the two count as the same.
    QVERIFY(checker.isCorrect(u"l'amicone"_qs));
    QVERIFY(!checker.isCorrect(u"otot"_qs));
    // Ignoring a word is what might tempt the checker to save it; the checks below want the same
    // bytes, the same time and no further file in either folder, hidden ones included.
    checker.ignore(u"otot"_qs);

    QFile file(list);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), words);
    QCOMPARE(QFileInfo(list).lastModified(), written);
    const QStringList everything =
        QDir(config.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QCOMPARE(everything, QStringList{u"enchant"_qs});
    QCOMPARE(QDir(config.filePath(u"enchant"_qs)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{u"it_IT.dic"_qs});
}

void SpellingTest::legacyEncoding()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The accented letters are single ISO 8859-1 bytes. TRY lists the characters hunspell puts in
    // when it looks for suggestions; its last byte is the accented a that the suggestion at the
    // end needs.
    writeFile(folder.filePath(u"xx_XX.aff"_qs), "SET ISO8859-1\nTRY aeiou\xE0\n");
    writeFile(folder.filePath(u"xx_XX.dic"_qs), "2\ncitt\xE0\nperch\xE9\n");
    SpellChecker checker;
    QVERIFY(checker.open(Dictionaries({folder.path()}), u"xx_XX"_qs));
    QCOMPARE(checker.encoding(), u"ISO8859-1"_qs);
    QVERIFY(checker.isCorrect(u"citt\u00e0"_qs));
    // The combining accent has no place in ISO 8859-1, so this only works if the word is composed
    // before it is converted.
    QVERIFY(checker.isCorrect(u"citta\u0300"_qs));
    QVERIFY(!checker.isCorrect(u"citta"_qs));
    // Outside the dictionary's encoding, and so not its to judge.
    QVERIFY(checker.isCorrect(u"\u03ba\u03b1\u03bb\u03ac"_qs));
    QCOMPARE(checker.suggestions(u"citt\u00e8"_qs).value(0), u"citt\u00e0"_qs);
}

void SpellingTest::ignoredInEverySlotAndMarksOff()
{
    SpellChecker checker;
    QVERIFY(checker.open(Dictionaries(), u"it_IT"_qs));
    QTextDocument first(u"domani alle otot"_qs);
    QTextDocument second(u"otot e propio"_qs);
    SlotSpelling one(&first, &checker, QString());
    SlotSpelling two(&second, &checker, QString());
    QVERIFY(settled(one) && settled(two));
    QCOMPARE(markedWords(second, two), (QStringList{u"otot"_qs, u"propio"_qs}));

    // Created once both slots have settled, so that it records only what the ignored word causes.
    QSignalSpy changed(&one, &SlotSpelling::marksChanged);
    // The checker is shared, so ignoring the word once must clear it from both documents without
    // either being edited.
    checker.ignore(u"otot"_qs);
    QVERIFY(settled(one) && settled(two));
    QVERIFY(!changed.isEmpty());
    QCOMPARE(markedWords(first, one), QStringList());
    QCOMPARE(markedWords(second, two), QStringList{u"propio"_qs});

    // Switching off hides the marks at once, with no events processed; switching on needs the slot
    // to settle first.
    checker.setEnabled(false);
    QVERIFY(two.marksIn(0, 100).empty());
    QVERIFY(!two.markAt(10));
    checker.setEnabled(true);
    QVERIFY(settled(two));
    QCOMPARE(two.markAt(10), (SlotSpelling::Run{7, 13}));
}

// Random edits of every kind, in words, apostrophes, blanks, addresses and line breaks: after
// each, the marks are the ones that a check of the whole new text finds.
void SpellingTest::editsLeaveWhatAFreshCheckFinds()
{
    // The pieces are chosen to change how their neighbours are read: they join two words, split
    // one, turn it into an elision, add a digit that exempts it or make an address of it.
    const QStringList pieces{u"propio "_qs, u"perché"_qs,  u"'"_qs,     u"\u2019"_qs, u" "_qs,
                             u"\n"_qs,      u"otot"_qs,    u"@"_qs,     u"www."_qs,   u"l"_qs,
                             u"8"_qs,       u"e\u0300"_qs, u"amico"_qs, u"://"_qs,    u"x"_qs};
    QTextDocument document(
        u"l'amico daccordo propio un po' perchè mario@velmora.example otot proprio "_qs.repeated(60));
    SlotSpelling spelling(&document, &italian_, QString());
    QVERIFY(settled(spelling));
    // The fixed seed repeats the same edits on each run.
    QRandomGenerator random(25);
    for (int edit = 0; edit < 400; ++edit) {
        // characterCount() includes the paragraph separator that ends the document, past which no
        // cursor can go. The bound below is exclusive, hence length + 1 for an edit at the very
        // end.
        const int length = document.characterCount() - 1;
        QTextCursor cursor(&document);
        cursor.setPosition(random.bounded(length + 1));
        cursor.setPosition(std::min(length, cursor.position() + random.bounded(4)), QTextCursor::KeepAnchor);
        if (random.bounded(3) == 0)
            cursor.removeSelectedText();
        else
            cursor.insertText(pieces[random.bounded(pieces.size())]);
        // Only one edit in five is followed by a check, 80 in all, so up to five edits pile up
        // before the slices run and their ranges have to be kept right through one another.
        if (edit % 5 != 4)
            continue;
        QVERIFY(settled(spelling));
        QTextDocument fresh(document.toPlainText());
        SlotSpelling check(&fresh, &italian_, QString());
        QVERIFY(settled(check));
        QCOMPARE(markedWords(document, spelling), markedWords(fresh, check));
        // Equal words could still be marked in the wrong places, so the positions are compared
        // too.
        QVERIFY(spelling.marksIn(0, length) == check.marksIn(0, length));
    }
}

void SpellingTest::editChecksOnlyTheWordsAroundIt()
{
    const QString text = u"domani alle otot "_qs.repeated(2000);
    QTextDocument document(text);
    SlotSpelling spelling(&document, &italian_, QString());
    QVERIFY(settled(spelling));
    QCOMPARE(spelling.wordsChecked(), 6000);
    QCOMPARE(spelling.marksIn(0, text.size()).size(), std::size_t(2000));

    QTextCursor cursor(&document);
    // The sentence has 17 characters, so the middle, 17000, is the start of a "domani": the
    // insertion makes it the one word "xdomani".
    cursor.setPosition(text.size() / 2);
    cursor.insertText(u"x"_qs);
    QVERIFY(settled(spelling));
    // The edited word alone: its neighbours are apart from it by blanks.
    QCOMPARE(spelling.wordsChecked(), 6001);
    // The last mark was not checked again, only moved: "otot " still ends the text, so it starts
    // five before the new end.
    QCOMPARE(spelling.marksIn(0, text.size() + 1).back().from, text.size() + 1 - 5);
}

// Edits made while the marks are off are not read; once on, the marks are a fresh check's.
void SpellingTest::editsWhileMarksAreOff()
{
    SpellChecker checker;
    QVERIFY(checker.open(Dictionaries(), u"it_IT"_qs));
    QTextDocument document(u"domani alle otot, proprio "_qs.repeated(40));
    SlotSpelling spelling(&document, &checker, QString());
    QVERIFY(settled(spelling));
    checker.setEnabled(false);
    QTextCursor cursor(&document);
    // The three edits differ in kind: 500 is right after a "domani", which grows into
    // "domanipropio"; 14 is inside the first "otot", which loses a letter; 700 is inside a
    // "proprio".
    cursor.setPosition(500);
    cursor.insertText(u"propio"_qs);
    cursor.setPosition(14);
    cursor.deletePreviousChar();
    cursor.setPosition(700);
    cursor.insertText(u"x"_qs);
    // The edits leave no work waiting while the marks are off; switching them on is what must
    // bring the document up to date.
    QVERIFY(spelling.isIdle());
    checker.setEnabled(true);
    QVERIFY(settled(spelling));
    QTextDocument fresh(document.toPlainText());
    SlotSpelling check(&fresh, &checker, QString());
    QVERIFY(settled(check));
    QCOMPARE(markedWords(document, spelling), markedWords(fresh, check));
}

void SpellingTest::typedWordWaitsForTheCaret()
{
    QTextDocument document(u"domani alle "_qs);
    SlotSpelling spelling(&document, &italian_, QString());
    spelling.setFocused(true);
    QVERIFY(settled(spelling));
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    for (QChar c : u"otot"_qs) {
        // The caret is reported before and after each letter, as an editor would, because a word
        // counts as being typed only if the edit happens at the caret.
        spelling.setCaret(cursor.position());
        cursor.insertText(c);
        spelling.setCaret(cursor.position());
        QVERIFY(settled(spelling));
        QVERIFY(spelling.marksIn(0, 100).empty());
    }
    // Back into the word: still the word being typed.
    spelling.setCaret(13);
    QVERIFY(spelling.marksIn(0, 100).empty());
    QSignalSpy changed(&spelling, &SlotSpelling::marksChanged);
    // Leaving the word shows its mark at once: no events are processed before the signal is
    // counted, since the word was already checked and merely held back.
    spelling.setCaret(0);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(markedWords(document, spelling), QStringList{u"otot"_qs});
    // An edit elsewhere than the caret, as the program's own, is marked at once.
    cursor.setPosition(0);
    cursor.insertText(u"propio "_qs);
    QVERIFY(settled(spelling));
    QCOMPARE(markedWords(document, spelling), (QStringList{u"propio"_qs, u"otot"_qs}));
}

// Only a slot with the focus has a word being typed.
void SpellingTest::typedWordMarkedOnceTheFocusLeaves()
{
    QTextDocument document(u"domani alle "_qs);
    SlotSpelling spelling(&document, &italian_, QString());
    spelling.setFocused(true);
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    spelling.setCaret(cursor.position());
    cursor.insertText(u"otot"_qs);
    spelling.setCaret(cursor.position());
    QVERIFY(settled(spelling));
    QVERIFY(spelling.marksIn(0, 100).empty());
    QSignalSpy changed(&spelling, &SlotSpelling::marksChanged);
    spelling.setFocused(false);
    QCOMPARE(changed.size(), 1);
    // The signal carries the range to repaint, here just the word: "domani alle " is 12 characters
    // and "otot" four more.
    QCOMPARE(changed.first(), (QVariantList{12, 16}));
    QCOMPARE(markedWords(document, spelling), QStringList{u"otot"_qs});
    // The position right after the last letter still belongs to the word, although 16 is the
    // exclusive end of the run.
    QCOMPARE(spelling.markAt(16), (SlotSpelling::Run{12, 16}));
    // The focus back, the caret unmoved: the word stays marked until it is edited.
    spelling.setFocused(true);
    QCOMPARE(markedWords(document, spelling), QStringList{u"otot"_qs});

    // An edit at the caret of a slot without the focus, as a command's, is marked at once.
    spelling.setFocused(false);
    // The leading blank matters: it keeps "otot" unchanged and makes "propio" a word of its own.
    cursor.insertText(u" propio"_qs);
    spelling.setCaret(cursor.position());
    QVERIFY(settled(spelling));
    QCOMPARE(markedWords(document, spelling), (QStringList{u"otot"_qs, u"propio"_qs}));
}

void SpellingTest::startupTextNotChecked()
{
    // The second slot's instructions hold "accetatto" and "Superandolo,il".
    const QString startup = documentForm(velmora::StartupTexts[1]);
    QTextDocument document(startup);
    // The third argument is the text exempt from checking. It counts only while the document holds
    // exactly that text, so one added character brings the whole of it under the check.
    SlotSpelling spelling(&document, &italian_, startup);
    QVERIFY(spelling.isIdle());
    QVERIFY(spelling.marksIn(0, startup.size()).empty());

    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(u"!"_qs);
    QVERIFY(settled(spelling));
    // "Superandolo,il" is not among them: the comma parts it into two correct words even without a
    // blank.
    QCOMPARE(markedWords(document, spelling), QStringList{u"accetatto"_qs});
    document.undo();
    QCOMPARE(document.toPlainText(), startup);
    // Undoing restores the exempt text, and the marks must be gone without any further slice.
    QVERIFY(spelling.isIdle());
    QVERIFY(spelling.marksIn(0, startup.size()).empty());
}

namespace {

QStringList entryTexts(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *action : menu.actions())
        texts.append(action->isSeparator() ? u"-"_qs : action->text());
    return texts;
}

QStringList spellingEntryNames(const QMenu &menu)
{
    // The object names tell the spelling entries from those the toolkit adds, whose number and
    // labels are not this test's concern.
    QStringList names;
    for (const QAction *action : menu.actions()) {
        if (action->objectName().startsWith(u"spelling"_qs))
            names.append(action->objectName());
    }
    return names;
}

// A slot that checks its spelling from its empty start, holding `text` as the user's, shown
// with the focus.
std::unique_ptr<MessageArea> checkedSlot(const SpellChecker &checker, const SpellingEntries &entries,
                                         const QString &text)
{
    auto area = std::make_unique<MessageArea>(1, nullptr);
    // Connected while the slot is still empty, so that the text set next counts as the user's and
    // is checked, rather than as a starting text.
    area->checkSpelling(checker, entries);
    area->setPlainText(text);
    area->show();
    area->activateWindow();
    // An offscreen or slow window system may not activate the window in time; the null result then
    // fails the caller's QVERIFY(area). Only an active window can give its slot the focus.
    if (!QTest::qWaitForWindowActive(area.get()))
        return nullptr;
    area->setFocus();
    return area;
}

// The slot's context menu as the Menu key opens it, with the caret at `position`.
QMenu *openMenu(MessageArea &area, int position)
{
    QTextCursor caret = area.textCursor();
    caret.setPosition(position);
    area.setTextCursor(caret);
    // A keyboard event carries no useful pointer position, so the menu has to take its word from
    // the caret set above.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QCoreApplication::sendEvent(&area, &event);
    // Found as the active popup; the cast gives null if no menu came up, which the callers check
    // before using it.
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

} // namespace

// The suggestions and "Ignora" above the toolkit's entries, the settings at the menu's end; a
// suggestion takes the word's place in the slot.
void SpellingTest::menuOnAMisspelledWord()
{
    SpellChecker checker;
    const Dictionaries installed;
    QVERIFY(checker.open(installed, u"it_IT"_qs));
    const SpellingEntries entries(checker, installed);
    const QString typed = u"domani alle otot, \u2018daccordo\u2019 e propio"_qs;
    const std::unique_ptr<MessageArea> area = checkedSlot(checker, entries, typed);
    QVERIFY(area);
    const SlotSpelling &spelling = *area->spelling();
    QVERIFY(settled(spelling));

    QMenu *menu = openMenu(*area, 14);
    QVERIFY(menu);
    const QStringList texts = entryTexts(*menu);
    QCOMPARE(texts.value(0), u"otto"_qs);
    // The suggestions come first, so the index of "Ignora" is also their number.
    const auto ignoreAt = texts.indexOf(u"Ignora"_qs);
    QVERIFY(ignoreAt >= 1 && ignoreAt <= SpellChecker::MaxSuggestions);
    QCOMPARE(texts.value(ignoreAt + 1), u"-"_qs);
    QCOMPARE(texts.mid(texts.size() - 3), (QStringList{u"-"_qs, u"Controllo ortografico"_qs, u"Lingua"_qs}));
    const QStringList names = spellingEntryNames(*menu);
    // Starting one before "Ignora" skips all suggestions but the last, so the comparison holds for
    // any number of them.
    QCOMPARE(
        names.mid(ignoreAt - 1),
        (QStringList{u"spellingSuggestion"_qs, u"spellingIgnore"_qs, u"spellingCheck"_qs, u"spellingLanguage"_qs}));
    menu->actions().first()->trigger();
    // Triggering an entry from code does not close the menu, and a menu left open could be taken
    // for the next one by openMenu.
    menu->close();
    QCOMPARE(area->toPlainText(), u"domani alle otto, \u2018daccordo\u2019 e propio"_qs);
    QVERIFY(settled(spelling));

    // The closing quote stays outside the word and its replacement.
    QMenu *quoted = openMenu(*area, 22);
    QVERIFY(quoted);
    const QString suggestion = checker.suggestions(u"daccordo"_qs).value(0);
    // A menu text writes a literal "&" as "&&", since a single one marks the shortcut letter; it
    // is folded back before comparing with the plain suggestion.
    QCOMPARE(quoted->actions().first()->text().replace(u"&&"_qs, u"&"_qs), suggestion);
    quoted->actions().first()->trigger();
    quoted->close();
    QCOMPARE(area->toPlainText(), u"domani alle otto, \u2018"_qs + suggestion + u"\u2019 e propio"_qs);
    QVERIFY(settled(spelling));

    // Off a misspelled word, only the switch and the languages.
    QMenu *elsewhere = openMenu(*area, 2);
    QVERIFY(elsewhere);
    QCOMPARE(spellingEntryNames(*elsewhere), (QStringList{u"spellingCheck"_qs, u"spellingLanguage"_qs}));
    QMenu *languages = elsewhere->actions().last()->menu();
    QVERIFY(languages);
    QStringList checked;
    for (const QAction *language : languages->actions()) {
        if (language->isChecked())
            checked.append(language->text());
    }
    QCOMPARE(checked, QStringList{u"it_IT"_qs});
    QCOMPARE(languages->actions().size(), installed.languages().size());
    QAction *check = elsewhere->findChild<QAction *>(u"spellingCheck"_qs);
    QVERIFY(check && check->isCheckable() && check->isChecked());
    check->trigger();
    QVERIFY(!checker.isEnabled());
    QVERIFY(spelling.marksIn(0, 100).empty());
    check->trigger();
    QVERIFY(checker.isEnabled());
    QVERIFY(settled(spelling));
    // Another language, and back, from the same menu.
    const auto entryFor = [languages](const QString &language) {
        const QList<QAction *> all = languages->actions();
        const auto at =
            std::find_if(all.begin(), all.end(), [&language](const QAction *a) { return a->text() == language; });
        return at == all.end() ? nullptr : *at;
    };
    QVERIFY(entryFor(u"it_CH"_qs) && entryFor(u"it_IT"_qs));
    entryFor(u"it_CH"_qs)->trigger();
    QCOMPARE(checker.language(), u"it_CH"_qs);
    entryFor(u"it_IT"_qs)->trigger();
    QCOMPARE(checker.language(), u"it_IT"_qs);
    elsewhere->close();
    // The change of language and back starts the checking anew, so the marks can be read only once
    // it has settled.
    QVERIFY(settled(spelling));

    // Searched for rather than counted, as the suggestion put in earlier decides how far the word
    // has moved.
    const int propio = static_cast<int>(area->toPlainText().indexOf(u"propio"_qs));
    QVERIFY(spelling.markAt(propio + 2));
    QMenu *again = openMenu(*area, propio + 2);
    QVERIFY(again);
    QAction *ignore = again->findChild<QAction *>(u"spellingIgnore"_qs);
    QVERIFY(ignore);
    ignore->trigger();
    again->close();
    QVERIFY(settled(spelling));
    QVERIFY(!spelling.markAt(propio + 2));
    QVERIFY(checker.isCorrect(u"propio"_qs));
}

void SpellingTest::menuWithNothingToSuggest()
{
    const Dictionaries installed;
    const SpellingEntries entries(italian_, installed);
    const std::unique_ptr<MessageArea> area = checkedSlot(italian_, entries, u"qqqqqqqq"_qs);
    QVERIFY(area);
    QVERIFY(settled(*area->spelling()));
    // Position 0 is the word's first edge and belongs to it, as the edge after its last letter
    // does.
    QMenu *menu = openMenu(*area, 0);
    QVERIFY(menu);
    QCOMPARE(entryTexts(*menu).mid(0, 2), (QStringList{u"(nessun suggerimento)"_qs, u"Ignora"_qs}));
    // The entry is only a notice and must not be clickable, while "Ignora" below it stays of use.
    QVERIFY(!menu->actions().first()->isEnabled());
    menu->close();
}

void SpellingTest::menuWithoutDictionary()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const Dictionaries none({folder.path()});
    SpellChecker checker;
    // The result is not checked, as opening is bound to fail here: the folder is empty and so is
    // the preferred language.
    checker.open(none, Dictionaries::preferred(none.languages(), u"it_IT"_qs));
    const SpellingEntries entries(checker, none);
    const std::unique_ptr<MessageArea> area = checkedSlot(checker, entries, u"otot"_qs);
    QVERIFY(area);
    QMenu *menu = openMenu(*area, 2);
    QVERIFY(menu);
    QCOMPARE(spellingEntryNames(*menu), QStringList{u"spellingNoDictionary"_qs});
    QAction *last = menu->actions().last();
    QCOMPARE(last->objectName(), u"spellingNoDictionary"_qs);
    QVERIFY(!last->isEnabled());
    // What the platform's user can do about it, as the build says.
    QCOMPARE(last->text(), QStringLiteral(VELMORA_TEST_NO_DICTIONARY));
    menu->close();
}

// Slots and menus are widgets, so this test needs a full QApplication.
QTEST_MAIN(SpellingTest)
#include "spelling_test.moc"
