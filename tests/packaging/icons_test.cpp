// The hicolor icons written at build time against the program's .ico: the 16x16 and
// 32x32 ones are the .ico's own images unchanged, the larger ones the 32x32 image
// scaled up without smoothing.

#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QTest>

#include <map>

namespace {

QSet<QRgb> colours(const QImage &image)
{
    QSet<QRgb> found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            found.insert(image.pixel(x, y));
    return found;
}

} // namespace

class IconsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QImageReader reader(QStringLiteral(VELMORA_TEST_ICO), "ico");
        for (int i = 0; i < reader.imageCount(); ++i) {
            QVERIFY(reader.jumpToImage(i));
            const QImage image = reader.read();
            QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
            icoImages.try_emplace(image.width(), image.convertToFormat(QImage::Format_ARGB32));
        }
        QVERIFY(icoImages.count(16) && icoImages.count(32));
    }

    void themeIcon_data()
    {
        QTest::addColumn<int>("size");
        for (const int size : {16, 32, 48, 64, 128, 256})
            QTest::addRow("%dx%d", size, size) << size;
    }

    void themeIcon()
    {
        QFETCH(int, size);
        const QString path = QStringLiteral("%1/%2x%2/apps/%3.png")
                                 .arg(QStringLiteral(VELMORA_TEST_THEME_DIR))
                                 .arg(size)
                                 .arg(QStringLiteral(VELMORA_TEST_APP_ID));
        QImage icon;
        QVERIFY2(icon.load(path, "PNG"), qPrintable(path));
        icon = icon.convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(icon.size(), QSize(size, size));

        if (size <= 32) {
            QCOMPARE(icon, icoImages.at(size));
            return;
        }
        const QImage &drawn = icoImages.at(32);
        // Nearest-neighbour scaling brings in no blended colour and drops none.
        const QSet<QRgb> wanted = colours(drawn);
        const QSet<QRgb> got = colours(icon);
        QVERIFY2(got == wanted,
                 qPrintable(QStringLiteral("%1 colours not in the drawing, %2 of its colours lost")
                                .arg((got - wanted).size())
                                .arg((wanted - got).size())));
        if (size % 32 == 0) {
            // Whole factors: every drawn pixel becomes a solid square.
            const int factor = size / 32;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    if (icon.pixel(x, y) != drawn.pixel(x / factor, y / factor))
                        QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is not drawn pixel (%3, %4)")
                                             .arg(x)
                                             .arg(y)
                                             .arg(x / factor)
                                             .arg(y / factor)));
        }
    }

private:
    std::map<int, QImage> icoImages;
};

QTEST_GUILESS_MAIN(IconsTest)
#include "icons_test.moc"
