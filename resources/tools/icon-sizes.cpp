// Writes the program's icon for the hicolor theme: the .ico's own 16x16 and 32x32 images
// as they are, and the larger sizes scaled up from the 32x32 image pixel by pixel, so that
// menus on large screens show the small drawing sharp rather than blurred.
//
//     icon-sizes ICON.ico THEME_DIR NAME
//
// writes THEME_DIR/<n>x<n>/apps/NAME.png for every size below.

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QStringList>

#include <array>
#include <cstdio>
#include <map>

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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4)
        return fail(QStringLiteral("usage: icon-sizes ICON.ico THEME_DIR NAME"));
    const QString &icoPath = args[1];
    const QString &themeDir = args[2];
    const QString &name = args[3];

    // The first image of each square size; the .ico holds one of each.
    std::map<int, QImage> images;
    QImageReader reader(icoPath, "ico");
    for (int i = 0; i < reader.imageCount(); ++i) {
        if (!reader.jumpToImage(i))
            return fail(QStringLiteral("%1: cannot reach image %2").arg(icoPath).arg(i));
        const QImage image = reader.read();
        if (image.isNull())
            return fail(QStringLiteral("%1: %2").arg(icoPath, reader.errorString()));
        if (image.width() == image.height())
            images.try_emplace(image.width(), image.convertToFormat(QImage::Format_ARGB32));
    }

    for (const int size : kOwnSizes) {
        const auto found = images.find(size);
        if (found == images.end())
            return fail(QStringLiteral("%1 has no %2x%2 image").arg(icoPath).arg(size));
        if (!write(found->second, themeDir, name))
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
