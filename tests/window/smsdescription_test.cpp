#include "window/message/smsdescription.h"

#include "logic/lookalikes.h"
#include "logic/sms.h"

#include <QtTest>

#include <cstddef>
#include <cstdint>

Q_DECLARE_METATYPE(velmora::Band)

class SmsDescriptionTest : public QObject {
    Q_OBJECT

private slots:
    void describe_data();
    void describe();
    void variationSelectorsByCodePointAlone();
    void band_data();
    void band();
    void afterSwap_data();
    void afterSwap();
    void parts_data();
    void parts();
    void partLinesAfterTheSmsLine();
};

void SmsDescriptionTest::describe_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString unicode = QStringLiteral("1 SMS (Unicode), ancora %1 caratteri\nCaratteri non GSM: %2");

    QTest::newRow("empty text") << QString() << QStringLiteral("Messaggio vuoto");
    QTest::newRow("room left in the plural")
        << QString(142, u'a') << QStringLiteral("1 SMS (GSM 7 bit), ancora 18 caratteri");
    QTest::newRow("one character left in the singular")
        << QString(159, u'a') << QStringLiteral("1 SMS (GSM 7 bit), ancora 1 carattere");
    QTest::newRow("nothing left") << QString(160, u'a') << QStringLiteral("1 SMS (GSM 7 bit), ancora 0 caratteri");
    QTest::newRow("GSM in parts") << QString(153, u']') << QStringLiteral("3 SMS (GSM 7 bit), ancora 151 caratteri");
    QTest::newRow("Unicode in parts lists its characters")
        << QStringLiteral("È“") + QString(148, u'a')
        << QStringLiteral("3 SMS (Unicode), ancora 51 caratteri\nCaratteri non GSM: È U+00C8, “ U+201C");
    QTest::newRow("a surrogate pair is one code point")
        << QStringLiteral("\U0001F600") << unicode.arg(68).arg(QStringLiteral("\U0001F600 U+1F600"));
    QTest::newRow("tab, no-break space, combining acute and a lone surrogate by code point alone")
        << QStringLiteral("a\tb\u00A0E\u0301") + QChar(0xDC00)
        << unicode.arg(63).arg(QStringLiteral("U+0009, U+00A0, U+0301, U+DC00"));
    QTest::newRow("ten listed, then an ellipsis")
        << QStringLiteral("ÀÈÌÒÙç“”–—‘")
        << unicode.arg(59).arg(QStringLiteral("À U+00C0, È U+00C8, Ì U+00CC, Ò U+00D2, Ù U+00D9, ç U+00E7, "
                                              "“ U+201C, ” U+201D, – U+2013, — U+2014, …"));

    QTest::newRow("a Cyrillic combining mark beside its letter")
        << QStringLiteral("Ж\u0483") << unicode.arg(68).arg(QStringLiteral("Ж U+0416, U+0483"));
    QTest::newRow("enclosing marks") << QStringLiteral("1\u20DD\u0489")
                                     << unicode.arg(67).arg(QStringLiteral("U+20DD, U+0489"));
    QTest::newRow("an Arabic format character beside a digit it spans")
        << QStringLiteral("\u0600\u0661") << unicode.arg(68).arg(QStringLiteral("U+0600, \u0661 U+0661"));
    QTest::newRow("private use in the basic plane and in plane 15")
        << QStringLiteral("\uE000\U000F0000") << unicode.arg(67).arg(QStringLiteral("U+E000, U+F0000"));
    QTest::newRow("an unassigned code point")
        << QStringLiteral("\u0378") << unicode.arg(69).arg(QStringLiteral("U+0378"));
    QTest::newRow("variation selectors after the characters they select")
        << QStringLiteral("❤\uFE0F葛\U000E0100")
        << unicode.arg(65).arg(QStringLiteral("❤ U+2764, U+FE0F, 葛 U+845B, U+E0100"));
    QTest::newRow("an astral emoji and its skin-tone modifier show as themselves")
        << QStringLiteral("\U0001F44D\U0001F3FD")
        << unicode.arg(66).arg(QStringLiteral("\U0001F44D U+1F44D, \U0001F3FD U+1F3FD"));
}

void SmsDescriptionTest::describe()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(describeSms(velmora::analyseSms(text.toStdU16String())), expected);
}

// They are hidden only because Qt files every one of them as a non-spacing mark.
void SmsDescriptionTest::variationSelectorsByCodePointAlone()
{
    for (const auto &[first, last] : {std::pair<char32_t, char32_t>{0xFE00, 0xFE0F}, {0xE0100, 0xE01EF}}) {
        for (char32_t c = first; c <= last; ++c) {
            const velmora::SmsSummary summary{
                .encoding = velmora::SmsEncoding::Ucs2, .parts = 1, .roomLeft = 68, .nonGsm = {c}};
            const QString code = QString::number(static_cast<uint>(c), 16).toUpper();
            QCOMPARE(describeSms(summary),
                     QStringLiteral("1 SMS (Unicode), ancora 68 caratteri\n"
                                    "Caratteri non GSM: U+%1")
                         .arg(code));
        }
    }
}

void SmsDescriptionTest::band_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("limit");
    QTest::addColumn<velmora::Band>("band");
    QTest::addColumn<QString>("expected");

    using velmora::Band;
    QTest::newRow("green, plural") << 130 << 160 << Band::Ample << "Entro il massimo di 160: ancora 30 caratteri.";
    QTest::newRow("green, empty") << 0 << 160 << Band::Ample << "Entro il massimo di 160: ancora 160 caratteri.";
    QTest::newRow("yellow") << 131 << 160 << Band::Near << "Vicino al massimo di 160: ancora 29 caratteri.";
    QTest::newRow("steady red, one left") << 159 << 160 << Band::Last << "Quasi al massimo di 160: ancora 1 carattere.";
    QTest::newRow("steady red, none left")
        << 160 << 160 << Band::Last << "Quasi al massimo di 160: ancora 0 caratteri.";
    QTest::newRow("over by one") << 161 << 160 << Band::Over << "Oltre il massimo di 160: 1 carattere di troppo.";
    QTest::newRow("over by six") << 166 << 160 << Band::Over << "Oltre il massimo di 160: 6 caratteri di troppo.";
    QTest::newRow("a negative maximum, an empty slot")
        << 0 << -5 << Band::Over << "Oltre il massimo di -5: 5 caratteri di troppo.";
    QTest::newRow("the lowest maximum") << 10 << -32768 << Band::Over
                                        << "Oltre il massimo di -32768: 32778 caratteri di troppo.";
    QTest::newRow("a zero maximum, an empty slot")
        << 0 << 0 << Band::Last << "Quasi al massimo di 0: ancora 0 caratteri.";
    QTest::newRow("past 16 bits") << 1000000 << 32767 << Band::Over
                                  << "Oltre il massimo di 32767: 967233 caratteri di troppo.";
}

void SmsDescriptionTest::band()
{
    QFETCH(int, count);
    QFETCH(int, limit);
    QFETCH(velmora::Band, band);
    QFETCH(QString, expected);

    const velmora::SlotReport report{
        static_cast<std::size_t>(count), static_cast<std::int16_t>(limit), band, {}, {}, {}};
    QCOMPARE(describeBand(report), expected);
    QCOMPARE(describeSlot(report), expected + QStringLiteral("\nMessaggio vuoto"));
}

void SmsDescriptionTest::afterSwap_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lastLine");

    QTest::newRow("back to one GSM SMS") << QStringLiteral("\u201c\u00c8\u201d") +
            QString(146, u'x') << QStringLiteral("Con \"Sostituisci i caratteri non GSM\": 1 SMS (GSM 7 bit)");
    QTest::newRow("fewer, still Unicode for the emoji") << QStringLiteral("\U0001F600") +
            QString(70, u'\u200b') << QStringLiteral("Con \"Sostituisci i caratteri non GSM\": 1 SMS (Unicode)");
    QTest::newRow("as many SMS: no line") << QStringLiteral("\u2026\U0001F600") + QString(140, u'x')
                                          << QStringLiteral("Caratteri non GSM: \u2026 U+2026, \U0001F600 U+1F600");
    QTest::newRow("more SMS, each ellipsis being three dots: no line") << QStringLiteral("\U0001F600") +
            QString(60, u'\u2026') << QStringLiteral("Caratteri non GSM: \U0001F600 U+1F600, \u2026 U+2026");
    QTest::newRow("nothing left to send: no line")
        << QString(140, u'\u200b') << QStringLiteral("Caratteri non GSM: U+200B");
}

// The line comes last, under the list, and only when the swap saves an SMS.
void SmsDescriptionTest::afterSwap()
{
    QFETCH(QString, text);
    QFETCH(QString, lastLine);

    const std::u16string slot = text.toStdU16String();
    const QString description =
        describeSms(velmora::analyseSms(slot), velmora::analyseSms(velmora::replaceLookAlikes(slot)));
    QCOMPARE(description.split(u'\n').last(), lastLine);
    QCOMPARE(description.count(u'\n'), lastLine.startsWith(u"Con") ? 2 : 1);
}

void SmsDescriptionTest::parts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString x153(153, u'x');
    QTest::newRow("one SMS: no lines") << QString(160, u'x') << QString();
    QTest::newRow("empty: no lines") << QString() << QString();
    QTest::newRow("one character over, in the singular") << QString(160, u'x') +
            u'y' << QStringLiteral("Parte 2 da «xxxxxxxy»\nCon 1 carattere in meno alla fine: 1 SMS");
    QTest::newRow("the first twelve characters of the part")
        << x153 + QStringLiteral("alle otto ci vediamo")
        << QStringLiteral("Parte 2 da «alle otto ci»\nCon 13 caratteri in meno alla fine: 1 SMS");
    QTest::newRow("three Unicode parts, the cut makes two")
        << QStringLiteral("\u00c8") + QString(66, u'x') + QStringLiteral("alle otto ci") + QString(55, u'x') +
            QStringLiteral("Giulia porta anche")
        << QStringLiteral("Parte 2 da «alle otto ci»; parte 3 da «Giulia porta»\n"
                          "Con 18 caratteri in meno alla fine: 2 SMS");
    QTest::newRow("the cut takes the last character outside GSM")
        << QString(150, u'x') + QStringLiteral("\u201c")
        << QStringLiteral("Parte 2 da «xxxxxxxxxxxx»; parte 3 da «xxxxxxxxxxxx»\n"
                          "Con 1 carattere in meno alla fine: 1 SMS");
    QTest::newRow("a line break as a blank") << QString(152, u'x') + QStringLiteral("\r\nA domani")
                                             << QStringLiteral("Parte 2 da « A domani»\n"
                                                               "Con 2 caratteri in meno alla fine: 1 SMS");
    QString eleven;
    for (char c = 'a'; c <= 'k'; ++c)
        eleven += QString(153, QChar(c));
    QTest::newRow("nine parts named, then an ellipsis")
        << eleven
        << QStringLiteral("Parte 2 da «bbbbbbbbbbbb»; parte 3 da «cccccccccccc»; parte 4 da «dddddddddddd»; "
                          "parte 5 da «eeeeeeeeeeee»; parte 6 da «ffffffffffff»; parte 7 da «gggggggggggg»; "
                          "parte 8 da «hhhhhhhhhhhh»; parte 9 da «iiiiiiiiiiii»; parte 10 da «jjjjjjjjjjjj»; …\n"
                          "Con 153 caratteri in meno alla fine: 10 SMS");
}

void SmsDescriptionTest::parts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(describeParts(velmora::slotReport(160, text.toStdU16String()).parts), expected);
}

// The SMS line, the parts and the cut, the characters outside GSM, what the swap saves.
void SmsDescriptionTest::partLinesAfterTheSmsLine()
{
    const QString text = QStringLiteral("\u201c") + QString(148, u'x') + QStringLiteral("\u201d");
    QCOMPARE(describeSlot(velmora::slotReport(160, text.toStdU16String())),
             QStringLiteral("Vicino al massimo di 160: ancora 10 caratteri.\n"
                            "3 SMS (Unicode), ancora 51 caratteri\n"
                            "Parte 2 da «xxxxxxxxxxxx»; parte 3 da «xxxxxxxxxxxx»\n"
                            "Con 16 caratteri in meno alla fine: 2 SMS\n"
                            "Caratteri non GSM: \u201c U+201C, \u201d U+201D\n"
                            "Con \"Sostituisci i caratteri non GSM\": 1 SMS (GSM 7 bit)"));
}

QTEST_GUILESS_MAIN(SmsDescriptionTest)

#include "smsdescription_test.moc"
