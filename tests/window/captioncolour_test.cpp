#include "window/platform/captioncolour.h"

#include <QTest>

// The captions are drawn in black on the system's title-bar text colour, which Windows 10 and
// 11 and Wine give as black.
class CaptionColourTest : public QObject {
    Q_OBJECT

private slots:
    void readable_data();
    void readable();
};

void CaptionColourTest::readable_data()
{
    QTest::addColumn<QColor>("system");
    QTest::addColumn<QColor>("wanted");
    QTest::newRow("the classic scheme's white") << QColor(Qt::white) << QColor(Qt::white);
    QTest::newRow("black, as Windows 10 and Wine give it") << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("a dark blue") << QColor(0, 0, 128) << QColor(Qt::white);
    QTest::newRow("a light yellow") << QColor(255, 255, 192) << QColor(255, 255, 192);
    // Black on #767676 is 4.6:1, on #727272 4.3:1.
    QTest::newRow("a grey black just reads on") << QColor(0x76, 0x76, 0x76) << QColor(0x76, 0x76, 0x76);
    QTest::newRow("a grey black just does not") << QColor(0x72, 0x72, 0x72) << QColor(Qt::white);
}

void CaptionColourTest::readable()
{
    QFETCH(QColor, system);
    QFETCH(QColor, wanted);
    QCOMPARE(platform::captionBackground(system), wanted);
}

QTEST_APPLESS_MAIN(CaptionColourTest)
#include "captioncolour_test.moc"
