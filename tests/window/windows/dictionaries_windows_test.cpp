// The dictionaries on Windows: beside the program, where the zip puts them, and opened from a
// folder of any name, as where a user unpacks the zip under a home folder named after them.
#include "window/spelling/dictionaries.h"
#include "window/spelling/spellchecker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class DictionariesWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void besideTheProgram();
    void folderOfAnyName_data();
    void folderOfAnyName();

private:
    static QString besideProgram() { return QDir(QCoreApplication::applicationDirPath()).filePath(u"dictionaries"_qs); }
};

void DictionariesWindowsTest::besideTheProgram()
{
    QCOMPARE(Dictionaries::systemFolders(), QStringList{besideProgram()});
    const Dictionaries installed;
    QCOMPARE(installed.folderOf(u"it_IT"_qs), besideProgram());
    SpellChecker checker;
    QVERIFY(checker.open(installed, u"it_IT"_qs));
    QVERIFY(checker.isCorrect(u"perch\u00e9"_qs));
    QVERIFY(!checker.isCorrect(u"propio"_qs));
}

void DictionariesWindowsTest::folderOfAnyName_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("ASCII") << u"Users/Nicola/velmora-sms/dictionaries"_qs;
    // In the ANSI code page of a Western Windows, and outside it.
    QTest::newRow("Niccol\u00f2") << u"Users/Niccol\u00f2/velmora-sms/dictionaries"_qs;
    QTest::newRow("Greek") << u"Users/\u0396\u03c9\u03ae/velmora-sms/dictionaries"_qs;
    QTest::newRow("Chinese and an emoji") << u"Users/\u674e\u660e \U0001F600/dictionaries"_qs;
}

void DictionariesWindowsTest::folderOfAnyName()
{
    QFETCH(QString, folder);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString path = root.filePath(folder);
    QVERIFY(QDir().mkpath(path));
    for (const char *file : {"it_IT.aff", "it_IT.dic"})
        QVERIFY(
            QFile::copy(QDir(besideProgram()).filePath(QLatin1String(file)), QDir(path).filePath(QLatin1String(file))));
    const QString current = QDir::currentPath();

    const Dictionaries copied({path});
    QCOMPARE(copied.languages(), QStringList{u"it_IT"_qs});
    SpellChecker checker;
    QVERIFY(checker.open(copied, u"it_IT"_qs));
    // A dictionary whose files did not open reads as ISO8859-1 and holds no word.
    QCOMPARE(checker.encoding(), u"UTF-8"_qs);
    QVERIFY(checker.isCorrect(u"perch\u00e9"_qs));
    QVERIFY(!checker.isCorrect(u"propio"_qs));
    QVERIFY(checker.suggestions(u"propio"_qs).contains(u"proprio"_qs));
    QCOMPARE(QDir::currentPath(), current);
}

QTEST_GUILESS_MAIN(DictionariesWindowsTest)

#include "dictionaries_windows_test.moc"
