// The committed icon, read byte by byte and through Qt's own reader, and the window's images of it
// built into the program.

#include "resources/velmora-sms-icon.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QtTest>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

namespace {

// '.' transparent, 'K' black, 'G' dark green, 'W' white, 'R' red.
const QStringList picture32 = [] {
    QStringList rows;
    const QString empty(32, u'.');
    const QString edge(32, u'K');
    const QString band =
        QStringLiteral("K") + QString(10, u'G') + QString(10, u'W') + QString(10, u'R') + QStringLiteral("K");
    for (int i = 0; i < 6; ++i)
        rows << empty;
    rows << edge;
    for (int i = 7; i <= 24; ++i)
        rows << band;
    rows << edge;
    for (int i = 26; i < 32; ++i)
        rows << empty;
    return rows;
}();

const QStringList picture16 = {
    QStringLiteral("................"), QStringLiteral("................"), QStringLiteral("................"),
    QStringLiteral("KKKKKKKKKKKKKKKK"), QStringLiteral("KGGGGGWWWWRRRRRK"), QStringLiteral("KGGGGGWWWWRRRRRK"),
    QStringLiteral("KGGGGGWWWWRRRRRK"), QStringLiteral("KGGGGGWWWWRRRRRK"), QStringLiteral("KGGGGGWWWWRRRRRK"),
    QStringLiteral("KGGGGGWWWWRRRRRK"), QStringLiteral("KGGGGGWWWWRRRRRK"), QStringLiteral("KGGGGGWWWWRRRRRK"),
    QStringLiteral("KGGGGGWWWWRRRRRK"), QStringLiteral("KKKKKKKKKKKKKKKK"), QStringLiteral("................"),
    QStringLiteral("................"),
};

QRgb colourOf(QChar c)
{
    switch (c.unicode()) {
    case u'K':
        return qRgb(0, 0, 0);
    case u'G':
        return qRgb(0, 128, 0);
    case u'W':
        return qRgb(255, 255, 255);
    case u'R':
        return qRgb(255, 0, 0);
    }
    return 0;
}

QString describe(int row, int col)
{
    return QStringLiteral("row %1, column %2").arg(row).arg(col);
}

class Bytes {
public:
    explicit Bytes(const QByteArray &data)
        : data_(data)
    {
    }
    bool has(qsizetype at, qsizetype n) const { return at >= 0 && n >= 0 && at + n <= data_.size(); }
    unsigned u8(qsizetype at) const { return static_cast<std::uint8_t>(data_.at(at)); }
    unsigned u16(qsizetype at) const { return u8(at) | u8(at + 1) << 8; }
    std::uint32_t u32(qsizetype at) const { return u16(at) | std::uint32_t(u16(at + 2)) << 16; }
    std::int32_t i32(qsizetype at) const { return static_cast<std::int32_t>(u32(at)); }

private:
    QByteArray data_;
};

QByteArray readIcon()
{
    QFile file(QStringLiteral(VELMORA_ICON_FILE));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot open %s", VELMORA_ICON_FILE);
    return file.readAll();
}

} // namespace

class IconTest : public QObject {
    Q_OBJECT

private slots:
    void fileLayout_data() { addImages(); }
    void fileLayout();
    void pixelsInFile_data() { addImages(); }
    void pixelsInFile();
    void pixelsThroughQt_data() { addImages(); }
    void pixelsThroughQt();

private:
    static void addImages();
};

void IconTest::addImages()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("size");
    QTest::addColumn<QStringList>("picture");
    QTest::newRow("first entry is the 32x32 image") << 0 << 32 << picture32;
    QTest::newRow("second entry is the 16x16 image") << 1 << 16 << picture16;
}

// The directory and each image header must say 16 colours at 4 bits per pixel,
// with the colour bitmap followed by a 1-bit mask (hence the doubled height).
void IconTest::fileLayout()
{
    QFETCH(int, entry);
    QFETCH(int, size);

    const QByteArray data = readIcon();
    const Bytes b(data);
    QVERIFY(b.has(0, 6 + 16 * 2));
    QCOMPARE(b.u16(0), 0u);
    QCOMPARE(b.u16(2), 1u); // an icon, not a cursor
    QCOMPARE(b.u16(4), 2u);

    const qsizetype e = 6 + 16 * entry;
    QCOMPARE(b.u8(e + 0), unsigned(size));
    QCOMPARE(b.u8(e + 1), unsigned(size));
    QCOMPARE(b.u8(e + 2), 16u);
    QCOMPARE(b.u8(e + 3), 0u);
    QCOMPARE(b.u16(e + 4), 1u);
    QCOMPARE(b.u16(e + 6), 4u);

    const qsizetype colourRow = ((size * 4 + 31) / 32) * 4;
    const qsizetype maskRow = ((size + 31) / 32) * 4;
    const qsizetype expectedLength = 40 + 16 * 4 + (colourRow + maskRow) * size;
    const qsizetype length = b.u32(e + 8);
    const qsizetype offset = b.u32(e + 12);
    QCOMPARE(length, expectedLength);
    QVERIFY(b.has(offset, length));
    // Images sit one after the other behind the directory, the file ending with the last.
    QCOMPARE(offset, entry == 0 ? 6 + 16 * 2 : qsizetype(b.u32(6 + 12) + b.u32(6 + 8)));
    if (entry == 1)
        QCOMPARE(offset + length, data.size());

    QCOMPARE(b.u32(offset), 40u);
    QCOMPARE(b.i32(offset + 4), size);
    QCOMPARE(b.i32(offset + 8), 2 * size);
    QCOMPARE(b.u16(offset + 12), 1u);
    QCOMPARE(b.u16(offset + 14), 4u);
    QCOMPARE(b.u32(offset + 16), 0u); // uncompressed
    QCOMPARE(qsizetype(b.u32(offset + 20)), (colourRow + maskRow) * size);
    const std::uint32_t used = b.u32(offset + 32);
    QVERIFY2(used == 0 || used == 16, "palette must have 16 entries");
}

void IconTest::pixelsInFile()
{
    QFETCH(int, entry);
    QFETCH(int, size);
    QFETCH(QStringList, picture);

    const QByteArray data = readIcon();
    const Bytes b(data);
    const qsizetype image = b.u32(6 + 16 * entry + 12);
    const qsizetype palette = image + 40;
    const qsizetype colours = palette + 16 * 4;
    const qsizetype colourRow = ((size * 4 + 31) / 32) * 4;
    const qsizetype mask = colours + colourRow * size;
    const qsizetype maskRow = ((size + 31) / 32) * 4;
    QVERIFY(b.has(image, mask + maskRow * size - image));

    for (int i = 0; i < 16; ++i)
        QCOMPARE(b.u8(palette + 4 * i + 3), 0u);

    for (int row = 0; row < size; ++row) {
        const qsizetype stored = size - 1 - row; // bitmaps are stored bottom-up
        for (int col = 0; col < size; ++col) {
            const unsigned pair = b.u8(colours + stored * colourRow + col / 2);
            const unsigned index = col % 2 == 0 ? pair >> 4 : pair & 0x0F;
            const qsizetype p = palette + 4 * index;
            const QRgb colour = qRgb(int(b.u8(p + 2)), int(b.u8(p + 1)), int(b.u8(p)));
            const bool transparent = (b.u8(mask + stored * maskRow + col / 8) >> (7 - col % 8)) & 1;
            const QChar want = picture.at(row).at(col);

            const QByteArray where = describe(row, col).toLatin1();
            if (want == u'.') {
                QVERIFY2(transparent, where);
                // AND 1, XOR black: Windows leaves the screen untouched there.
                QVERIFY2(colour == qRgb(0, 0, 0), where);
            } else {
                QVERIFY2(!transparent, where);
                QVERIFY2(colour == colourOf(want), where + " has colour " + QByteArray::number(colour, 16));
            }
        }
    }
}

// The .ico through QIcon must pick each image unscaled; the window's icon, QIcon over the
// pixels built into the program, must hold the .ico's images pixel for pixel.
void IconTest::pixelsThroughQt()
{
    QFETCH(int, entry);
    QFETCH(int, size);
    QFETCH(QStringList, picture);

    QImageReader reader(QStringLiteral(VELMORA_ICON_FILE));
    QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
    QCOMPARE(reader.format(), QByteArray("ico"));
    QCOMPARE(reader.imageCount(), 2);
    QVERIFY(reader.jumpToImage(entry));
    const QImage read = reader.read();
    QVERIFY2(!read.isNull(), qPrintable(reader.errorString()));

    const QIcon icon(QStringLiteral(VELMORA_ICON_FILE));
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    const QImage shown = icon.pixmap(QSize(size, size)).toImage();

    const auto builtIn = std::find_if(std::begin(velmora::icon::images), std::end(velmora::icon::images),
                                      [&](const velmora::icon::Image &image) { return image.size == size; });
    QVERIFY(builtIn != std::end(velmora::icon::images));
    const QImage pixels(reinterpret_cast<const uchar *>(builtIn->pixels), size, size, QImage::Format_ARGB32);
    QCOMPARE(pixels, read.convertToFormat(QImage::Format_ARGB32));

    QIcon windowIcon;
    for (const velmora::icon::Image &image : velmora::icon::images)
        windowIcon.addPixmap(QPixmap::fromImage(
            QImage(reinterpret_cast<const uchar *>(image.pixels), image.size, image.size, QImage::Format_ARGB32)));
    QCOMPARE(windowIcon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
    const QImage window = windowIcon.pixmap(QSize(size, size)).toImage();

    for (const auto &[how, image] :
         {std::pair{"QImageReader", read}, std::pair{"QIcon", shown}, std::pair{"window icon", window}}) {
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(argb.size() == QSize(size, size), how);
        for (int row = 0; row < size; ++row) {
            for (int col = 0; col < size; ++col) {
                const QRgb got = argb.pixel(col, row);
                const QChar want = picture.at(row).at(col);
                const QByteArray where = how + QByteArray(": ") + describe(row, col).toLatin1();
                if (want == u'.')
                    QVERIFY2(qAlpha(got) == 0, where);
                else
                    QVERIFY2(got == (colourOf(want) | 0xFF000000u), where + " reads as " + QByteArray::number(got, 16));
            }
        }
    }
}

QTEST_MAIN(IconTest)
#include "icon_test.moc"
