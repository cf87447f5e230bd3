// The caption size search against trying every step down, on made-up fills and on the
// window's own captions under several desktop fonts.

#include "window/controls/captionfit.h"
#include "window/form1.h"
#include "window_test_support.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace {

using captionfit::TightestFill;

// A font's size in its own unit, points or pixels.
double sizeOf(const QFont &font)
{
    return font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize();
}

QString describe(const std::optional<QFont> &size)
{
    return size ? QString::number(sizeOf(*size)) : QStringLiteral("the font's own");
}

} // namespace

Q_DECLARE_METATYPE(TightestFill)

class CaptionFitTest : public QObject {
    Q_OBJECT

private slots:
    void madeUpFills_data();
    void madeUpFills();
    void windowCaptions_data();
    void windowCaptions();
    void countFitter_data();
    void countFitter();
};

void CaptionFitTest::madeUpFills_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<TightestFill>("tightest");
    QTest::addColumn<int>("mostTried");

    const auto points = [](double size) {
        QFont font;
        font.setPointSizeF(size);
        return font;
    };
    const auto pixels = [](int size) {
        QFont font;
        font.setPixelSize(size);
        return font;
    };
    // In proportion to the size, the tightest caption needing 7.2 pt: 7 pt is the answer.
    const TightestFill proportional = [](const QFont &f) { return sizeOf(f) / 7.2; };
    QTest::newRow("in proportion: foretold, checked at two sizes") << points(9) << proportional << 3;
    QTest::newRow("fits at the font's own size") << points(7) << proportional << 1;
    QTest::newRow("fits half a point down") << points(7.5) << proportional << 2;
    QTest::newRow("in pixels") << pixels(14) << TightestFill([](const QFont &f) { return sizeOf(f) / 11.5; }) << 3;
    QTest::newRow("off the half-point grid")
        << points(10.3) << TightestFill([](const QFont &f) { return sizeOf(f) / 7.9; }) << 3;
    // Hinting rounds small sizes up: the foretold size is clipped, and the search walks down.
    QTest::newRow("wider than in proportion at small sizes")
        << points(12) << TightestFill([](const QFont &f) { return sizeOf(f) / 8.0 + (sizeOf(f) < 9 ? 0.2 : 0); }) << 5;
    QTest::newRow("narrower than in proportion at small sizes")
        << points(12) << TightestFill([](const QFont &f) { return std::pow(sizeOf(f) / 8.0, 2); }) << 7;
    QTest::newRow("nothing fits: the smallest size")
        << points(9) << TightestFill([](const QFont &) { return 3.0; }) << 3;
    QTest::newRow("no room at all: the smallest size")
        << points(9) << TightestFill([](const QFont &) { return qInf(); }) << 3;
    QTest::newRow("already the smallest size, clipped") << points(6) << proportional << 1;
}

void CaptionFitTest::madeUpFills()
{
    QFETCH(QFont, font);
    QFETCH(TightestFill, tightest);
    QFETCH(int, mostTried);

    int tried = 0;
    const TightestFill counted = [&](const QFont &f) {
        ++tried;
        return tightest(f);
    };
    const std::optional<QFont> found = captionfit::fittingSize(font, counted);
    const std::optional<QFont> stepped = captionfit::fittingSizeByStep(font, tightest);
    QVERIFY2(found == stepped, qPrintable(describe(found) + QStringLiteral(" against ") + describe(stepped)));
    QVERIFY2(tried <= mostTried, qPrintable(QStringLiteral("%1 sizes tried").arg(tried)));
}

void CaptionFitTest::windowCaptions_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("size");
    for (double size = 7; size <= 14; size += 0.5)
        QTest::addRow("DejaVu Sans %g pt", size) << "DejaVu Sans" << size;
    for (double size : {9.0, 10.0, 11.0})
        QTest::addRow("Liberation Sans %g pt", size) << "Liberation Sans" << size;
}

// The window's captions as it fits them; the size it takes must be the step search's.
void CaptionFitTest::windowCaptions()
{
    QFETCH(QString, family);
    QFETCH(double, size);

    QFont desktop(family);
    desktop.setPointSizeF(size);
    QVERIFY2(QFontInfo(desktop).family() == family, qPrintable(family + " is not installed"));
    FontGuard guard;
    QApplication::setFont(desktop);
    Form1 form;

    // Every fixed-size control says that its caption must fit, and no other does.
    const QList<QWidget *> controls = captionfit::mustFitControls(&form);
    QStringList names;
    for (const QWidget *control : controls)
        names << control->objectName();
    names.sort();
    QCOMPARE(names,
             (QStringList{"Command1", "Command2", "Label1(0)", "Label1(1)", "Label1(2)", "Label1(3)", "Label2",
                          "Label3", "Label4", "Label5", "Label6", "Text2"}));
    auto *command1 = form.findChild<QPushButton *>(QStringLiteral("Command1"));
    QVERIFY(command1);
    const TightestFill tightest = [&](const QFont &f) { return captionfit::tightestFill(controls, QFontMetrics(f)); };

    const std::optional<QFont> found = captionfit::fittingSize(desktop, tightest);
    const std::optional<QFont> stepped = captionfit::fittingSizeByStep(desktop, tightest);
    QVERIFY2(found == stepped, qPrintable(describe(found) + QStringLiteral(" against ") + describe(stepped)));
    QCOMPARE(command1->font().pointSizeF(), stepped ? stepped->pointSizeF() : size);
}

void CaptionFitTest::countFitter_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<int>("width");

    const auto font = [](const QString &family, double points, int pixels = 0) {
        QFont f(family);
        if (pixels > 0)
            f.setPixelSize(pixels);
        else
            f.setPointSizeF(points);
        return f;
    };
    // The count box's own width, and one so narrow that some counts fit in no form.
    QTest::newRow("DejaVu Sans 10 pt") << font("DejaVu Sans", 10) << 33;
    QTest::newRow("DejaVu Sans 14 pt, wide digits") << font("DejaVu Sans", 14) << 33;
    QTest::newRow("Liberation Serif 9.5 pt") << font("Liberation Serif", 9.5) << 33;
    QTest::newRow("in pixels") << font("DejaVu Sans", 0, 15) << 33;
    QTest::newRow("room for little") << font("DejaVu Sans", 10) << 14;
}

// Counts that climb and fall through every length, as typing, a paste and an undo move
// them, in a box that grows and shrinks between them: the fitter, which starts from where the last
// count ended, answers as the search from the top does.
void CaptionFitTest::countFitter()
{
    QFETCH(QFont, font);
    QFETCH(int, width);

    QLabel box;
    box.setFrameStyle(QFrame::Box | QFrame::Plain);
    captionfit::CountFitter fitter;
    std::vector<qint64> counts;
    for (qint64 edge = 10; edge <= 10'000'000'000LL; edge *= 10) {
        for (qint64 c = edge - 3; c <= edge + 3; ++c)
            counts.push_back(c);
    }
    for (qint64 c = 1'234'000; c < 1'234'050; c += 7)
        counts.push_back(c);
    const std::vector<qint64> rising = counts;
    counts.insert(counts.end(), rising.rbegin(), rising.rend());
    // Between two counts the box may have grown or shrunk.
    const int rooms[] = {width, width, width + 9, width - 5};
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const int room = rooms[i % std::size(rooms)];
        box.resize(room, 19);
        const QString digits = QString::number(counts[i]);
        const captionfit::CountText searched = captionfit::fitCount(&box, font, digits);
        const captionfit::CountText fitted = fitter.fit(&box, font, digits);
        QVERIFY2(fitted.text == searched.text && fitted.size == searched.size,
                 qPrintable(QStringLiteral("%1 in %2 pixels: '%3' at %4, the search '%5' at %6")
                                .arg(digits, QString::number(room), fitted.text, describe(fitted.size), searched.text,
                                     describe(searched.size))));
    }
}

QTEST_MAIN(CaptionFitTest)
#include "captionfit_test.moc"
