// Writes the program's icon for the hicolor theme: the .ico's own 16x16 and 32x32 images
// as they are, and the larger sizes scaled up from the 32x32 image pixel by pixel, so that
// menus on large screens show the small drawing sharp rather than blurred.
//
//     icon-sizes ICON.ico THEME_DIR NAME
//
// writes THEME_DIR/<n>x<n>/apps/NAME.png for every size below.
//
//     icon-sizes --header ICON.ico HEADER
//
// writes the .ico's own two images as ARGB32 pixels in a C++ header, which the program builds
// its window icon from: no image reader runs at start-up, so Qt never lists its image plugins.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QStringList>

#include <array>
#include <cstdio>
#include <map>
#include <optional>

namespace {

constexpr int kDrawnSize = 32;
constexpr std::array kOwnSizes{16, 32};
constexpr std::array kScaledSizes{48, 64, 128, 256};

int fail(const QString &message)
{
    std::fprintf(stderr, "icon-sizes: %s\n", qPrintable(message));
    return 1;
}

bool write(const QImage &image, const QString &themeDir, const QString &name)
{
    const QString dir = QStringLiteral("%1/%2x%2/apps").arg(themeDir).arg(image.width());
    return QDir().mkpath(dir) && image.save(QStringLiteral("%1/%2.png").arg(dir, name), "PNG");
}

// The first image of each square size; the .ico holds one of each.
std::optional<std::map<int, QImage>> readSquares(const QString &icoPath)
{
    std::map<int, QImage> images;
    QImageReader reader(icoPath, "ico");
    for (int i = 0; i < reader.imageCount(); ++i) {
        if (!reader.jumpToImage(i)) {
            fail(QStringLiteral("%1: cannot reach image %2").arg(icoPath).arg(i));
            return std::nullopt;
        }
        const QImage image = reader.read();
        if (image.isNull()) {
            fail(QStringLiteral("%1: %2").arg(icoPath, reader.errorString()));
            return std::nullopt;
        }
        if (image.width() == image.height())
            images.try_emplace(image.width(), image.convertToFormat(QImage::Format_ARGB32));
    }
    for (const int size : kOwnSizes) {
        if (!images.contains(size)) {
            fail(QStringLiteral("%1 has no %2x%2 image").arg(icoPath).arg(size));
            return std::nullopt;
        }
    }
    return images;
}

QByteArray header(const std::map<int, QImage> &images, const QString &icoName)
{
    QByteArray out = "// The window icon: " + icoName.toUtf8()
        + "'s own images as ARGB32 pixels, row by row from the top.\n"
          "// Written by resources/tools/icon-sizes --header; renew it as resources/make-icon says.\n"
          "#pragma once\n\n#include <cstdint>\n\nnamespace velmora::icon {\n";
    for (const int size : kOwnSizes) {
        const QImage &image = images.at(size);
        out += "\ninline constexpr std::uint32_t pixels" + QByteArray::number(size) + "[" + QByteArray::number(size)
            + " * " + QByteArray::number(size) + "] = {\n";
        for (int row = 0; row < size; ++row) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(row));
            for (int col = 0; col < size; ++col) {
                out += col % 8 == 0 ? "    " : " ";
                out += "0x" + QByteArray::number(line[col], 16).rightJustified(8, '0') + ',';
                if (col % 8 == 7 || col == size - 1)
                    out += '\n';
            }
        }
        out += "};\n";
    }
    out += "\nstruct Image {\n    int size;\n    const std::uint32_t *pixels;\n};\n\n"
           "inline constexpr Image images[] = {";
    for (const int size : kOwnSizes)
        out += (size == kOwnSizes.front() ? "{" : ", {") + QByteArray::number(size) + ", pixels"
            + QByteArray::number(size) + "}";
    out += "};\n\n} // namespace velmora::icon\n";
    return out;
}

int writeHeader(const QString &icoPath, const QString &headerPath)
{
    const auto images = readSquares(icoPath);
    if (!images)
        return 1;
    QFile file(headerPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(header(*images, QFileInfo(icoPath).fileName())) < 0 || !file.flush())
        return fail(QStringLiteral("cannot write %1").arg(headerPath));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--header"))
        return writeHeader(args[2], args[3]);
    if (args.size() != 4)
        return fail(QStringLiteral("usage: icon-sizes ICON.ico THEME_DIR NAME | icon-sizes --header ICON.ico HEADER"));
    const QString &icoPath = args[1];
    const QString &themeDir = args[2];
    const QString &name = args[3];

    const auto found = readSquares(icoPath);
    if (!found)
        return 1;
    const std::map<int, QImage> &images = *found;
    for (const int size : kOwnSizes) {
        if (!write(images.at(size), themeDir, name))
            return fail(QStringLiteral("cannot write the %1x%1 icon under %2").arg(size).arg(themeDir));
    }
    const QImage &drawn = images.at(kDrawnSize);
    for (const int size : kScaledSizes) {
        // Qt::FastTransformation is nearest-neighbour sampling: no new colours appear.
        const QImage scaled = drawn.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (!write(scaled, themeDir, name))
            return fail(QStringLiteral("cannot write the %1x%1 icon under %2").arg(size).arg(themeDir));
    }
    return 0;
}
