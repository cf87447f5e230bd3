// What Form1 says of its controls in words: the names and descriptions a screen reader hears,
// the count boxes' tooltips, and when the words are worked out.
#include "window/form1.h"
#include "window_test_support.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPoint>
#include <QToolTip>
#include <QtTest>

class Form1WordsTest : public QObject, protected Form1Fixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void smsToolTip();
    void wordsWithoutAScreenReader();
    void countInWords_data();
    void countInWords();
    void maximumRewordsEveryCount();
};

void Form1WordsTest::init()
{
    startForm();
    // Most tests here read the words as stored, as a screen reader does.
    screenReaderStarts();
}

void Form1WordsTest::cleanup()
{
    endForm();
}

// What a screen reader says of each control, and the SMS count following the typing.
void Form1WordsTest::smsToolTip()
{
    QCOMPARE(heard(maximum(), QAccessible::Name), QStringLiteral("Numero massimo di caratteri"));
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(heard(slot(i), QAccessible::Name), QStringLiteral("Messaggio %1").arg(i + 1));
        QCOMPARE(heard(countBox(i), QAccessible::Name),
                 QStringLiteral("Caratteri del messaggio %1: %2").arg(i + 1).arg(StartupCounts[i]));
    }
    QCOMPARE(tipOf(countBox(0)),
             QStringLiteral("Vicino al massimo di 160: ancora 10 caratteri.\n"
                            "1 SMS (GSM 7 bit), ancora 10 caratteri"));

    QVERIFY(showForm());
    slot(0)->setFocus();
    QTestEventList keys = atEnd();
    keys.addKeyClicks(QStringLiteral("\u00c8"));
    keys.simulate(slot(0));

    const QString unicode = QStringLiteral("Quasi al massimo di 160: ancora 9 caratteri.\n"
                                           "3 SMS (Unicode), ancora 50 caratteri\n"
                                           "Parte 2 da «to, in tempo»; parte 3 da «saggio stess»\n"
                                           "Con 1 carattere in meno alla fine: 1 SMS\n"
                                           "Caratteri non GSM: \u00c8 U+00C8\n"
                                           "Con \"Sostituisci i caratteri non GSM\": 1 SMS (GSM 7 bit)");
    QCOMPARE(tipOf(countBox(0)), unicode);
    QCOMPARE(heard(countBox(0), QAccessible::Description), unicode);
}

// With no screen reader the words are worked out when asked for: the tooltip when it is
// about to show, a count box's name and description when they are read. The slots'
// descriptions are exact at once.
void Form1WordsTest::wordsWithoutAScreenReader()
{
    makeForm();
    QVERIFY(showForm());
    slot(0)->setFocus();
    QTestEventList keys = atEnd();
    keys.addKeyClicks(QStringLiteral("\u00c8"));
    keys.simulate(slot(0));
    slot(1)->setFocus();
    QTestEventList more = atEnd();
    more.addKeyClicks(QStringLiteral("x"));
    more.simulate(slot(1));
    QCOMPARE(heard(countBox(0), QAccessible::Name), QStringLiteral("Caratteri del messaggio 1: 151"));

    const QString unicode = QStringLiteral("Quasi al massimo di 160: ancora 9 caratteri.\n"
                                           "3 SMS (Unicode), ancora 50 caratteri\n"
                                           "Parte 2 da «to, in tempo»; parte 3 da «saggio stess»\n"
                                           "Con 1 carattere in meno alla fine: 1 SMS\n"
                                           "Caratteri non GSM: \u00c8 U+00C8\n"
                                           "Con \"Sostituisci i caratteri non GSM\": 1 SMS (GSM 7 bit)");
    const QPoint inside(2, 2);
    QHelpEvent tip(QEvent::ToolTip, inside, countBox(0)->mapToGlobal(inside));
    QCoreApplication::sendEvent(countBox(0), &tip);
    QCOMPARE(countBox(0)->toolTip(), unicode);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), unicode);
    QToolTip::hideText();

    screenReaderStarts();
    QCOMPARE(heard(countBox(0), QAccessible::Description), unicode);
    const QString typed = QStringLiteral("Vicino al massimo di 160: ancora 17 caratteri.\n"
                                         "1 SMS (GSM 7 bit), ancora 17 caratteri");
    QCOMPARE(heard(countBox(1), QAccessible::Description), typed);
    QCOMPARE(heard(slot(1), QAccessible::Description), slotWords(143, typed.section(u'\n', 0, 0)));
    QCOMPARE(heard(slot(3), QAccessible::Description),
             slotWords(166, QStringLiteral("Oltre il massimo di 160: 6 caratteri di troppo.")));
}

void Form1WordsTest::countInWords_data()
{
    QTest::addColumn<QString>("maximumText");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("description");

    const auto gsm = [](const char *band, int room) {
        return QString::fromUtf8(band) +
            QStringLiteral("\n1 SMS (GSM 7 bit), ancora %1 %2")
                .arg(room)
                .arg(room == 1 ? QStringLiteral("carattere") : QStringLiteral("caratteri"));
    };
    QTest::newRow("130: green") << "160" << 130 << gsm("Entro il massimo di 160: ancora 30 caratteri.", 30);
    QTest::newRow("131: yellow") << "160" << 131 << gsm("Vicino al massimo di 160: ancora 29 caratteri.", 29);
    QTest::newRow("150: still yellow") << "160" << 150 << gsm("Vicino al massimo di 160: ancora 10 caratteri.", 10);
    QTest::newRow("151: steady red") << "160" << 151 << gsm("Quasi al massimo di 160: ancora 9 caratteri.", 9);
    QTest::newRow("159: one left, in the singular")
        << "160" << 159 << gsm("Quasi al massimo di 160: ancora 1 carattere.", 1);
    QTest::newRow("160: at the maximum") << "160" << 160 << gsm("Quasi al massimo di 160: ancora 0 caratteri.", 0);
    QTest::newRow("161: one over, in the singular")
        << "160" << 161
        << "Oltre il massimo di 160: 1 carattere di troppo.\n2 SMS (GSM 7 bit), ancora 145 caratteri\n"
           "Parte 2 da «aaaaaaaa»\nCon 1 carattere in meno alla fine: 1 SMS";
    QTest::newRow("166: six over")
        << "160" << 166
        << "Oltre il massimo di 160: 6 caratteri di troppo.\n2 SMS (GSM 7 bit), ancora 140 caratteri\n"
           "Parte 2 da «aaaaaaaaaaaa»\nCon 6 caratteri in meno alla fine: 1 SMS";
    QTest::newRow("maximum -5, an empty slot over it")
        << "-5" << 0 << "Oltre il massimo di -5: 5 caratteri di troppo.\nMessaggio vuoto";
}

// What a screen reader hears of a count box and of its slot, through the accessibility
// interfaces, as the count crosses each band's edge.
void Form1WordsTest::countInWords()
{
    QFETCH(QString, maximumText);
    QFETCH(int, count);
    QFETCH(QString, description);

    replacing(maximumText).simulate(maximum());
    slot(1)->setPlainText(QString(count, u'a'));

    QCOMPARE(heard(countBox(1), QAccessible::Name), QStringLiteral("Caratteri del messaggio 2: %1").arg(count));
    QCOMPARE(heard(countBox(1), QAccessible::Description), description);
    QCOMPARE(tipOf(countBox(1)), description);
    QCOMPARE(heard(slot(1), QAccessible::Description), slotWords(count, description.section(u'\n', 0, 0)));
    QCOMPARE(heard(slot(1), QAccessible::Name), QStringLiteral("Messaggio 2"));
    QCOMPARE(heard(maximum(), QAccessible::Name), QStringLiteral("Numero massimo di caratteri"));
}

void Form1WordsTest::maximumRewordsEveryCount()
{
    replacing(QStringLiteral("170")).simulate(maximum());

    const QStringList bands{
        "Vicino al massimo di 170: ancora 20 caratteri.", "Vicino al massimo di 170: ancora 28 caratteri.",
        "Vicino al massimo di 170: ancora 20 caratteri.", "Quasi al massimo di 170: ancora 4 caratteri."};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(heard(countBox(i), QAccessible::Description).section(u'\n', 0, 0), bands[i]);
        QCOMPARE(heard(slot(i), QAccessible::Description), slotWords(StartupCounts[i], bands[i]));
        QCOMPARE(heard(countBox(i), QAccessible::Name),
                 QStringLiteral("Caratteri del messaggio %1: %2").arg(i + 1).arg(StartupCounts[i]));
    }
}

QTEST_MAIN(Form1WordsTest)

#include "form1_words_test.moc"
