#include "window/smsdescription.h"

#include "logic/sms.h"

#include <QtTest>

class SmsDescriptionTest : public QObject {
    Q_OBJECT

private slots:
    void describe_data();
    void describe();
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

}

void SmsDescriptionTest::describe()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(describeSms(velmora::analyseSms(text.toStdU16String())), expected);
}

QTEST_GUILESS_MAIN(SmsDescriptionTest)

#include "smsdescription_test.moc"
