// The slot's marks on the real X11 platform, by their pixels, at the scale factor the test is
// started with: painted with its marks, a slot differs from the same slot painted without them
// only where the marks themselves are, and there only as its text laid over them would
// (every glyph keeps its coverage, a colour emoji its colours); the caret shows at every
// position of a marked text; a part's badge shows whole beside the line where its part begins.
// The fonts are those of a private fontconfig (Liberation Sans, DejaVu Sans, Noto Color Emoji).
#include "window/marks/partmarks.h"
#include "window/marks/spellingmarks.h"
#include "window/message/messagearea.h"
#include "window/spelling/dictionaries.h"
#include "window/spelling/slotspelling.h"
#include "window/spelling/spellchecker.h"
#include "window/spelling/spellingentries.h"
#include "window_test_support.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace {

QString repeatedTo(const QString &piece, int length)
{
    QString text;
    while (text.size() < length)
        text += piece;
    return text.left(length);
}

struct Difference {
    int outside = 0;
    int notUnder = 0;
    QPoint first{-1, -1};
};

// Every pixel of `on` is `off` with the marks' colour in place of the base behind the text:
// on - off = k (mark - base), 0 <= k <= 1, where k is how much of the background the text
// leaves showing at that pixel.
Difference compare(const QImage &on, const QImage &off, const QImage &marks, const QColor &base)
{
    Difference difference;
    const auto note = [&difference](int x, int y) {
        if (difference.first.x() < 0)
            difference.first = QPoint(x, y);
    };
    const auto rgb = [](QRgb p) { return std::array<double, 3>{double(qRed(p)), double(qGreen(p)), double(qBlue(p))}; };
    for (int y = 0; y < on.height(); ++y) {
        for (int x = 0; x < on.width(); ++x) {
            const QRgb m = marks.pixel(x, y);
            const double alpha = qAlpha(m) / 255.0;
            const auto a = rgb(on.pixel(x, y));
            const auto b = rgb(off.pixel(x, y));
            // The marks over the base.
            const auto blend = [alpha](int mark, int under) { return qRound(mark * alpha + under * (1 - alpha)); };
            const QRgb over =
                qRgb(blend(qRed(m), base.red()), blend(qGreen(m), base.green()), blend(qBlue(m), base.blue()));
            const auto c = rgb(over);
            const auto g = rgb(base.rgb());
            std::array<double, 3> d{};
            std::array<double, 3> mark{};
            double marked = 0;
            double changed = 0;
            for (int i = 0; i < 3; ++i) {
                d[i] = a[i] - b[i];
                mark[i] = c[i] - g[i];
                marked += std::abs(mark[i]);
                changed += std::abs(d[i]);
            }
            if (qAlpha(m) == 0 || marked < 12) {
                if (changed > (qAlpha(m) == 0 ? 0 : 24)) {
                    ++difference.outside;
                    note(x, y);
                }
                continue;
            }
            const double k = (d[0] * mark[0] + d[1] * mark[1] + d[2] * mark[2]) /
                (mark[0] * mark[0] + mark[1] * mark[1] + mark[2] * mark[2]);
            const double residual =
                std::abs(d[0] - k * mark[0]) + std::abs(d[1] - k * mark[1]) + std::abs(d[2] - k * mark[2]);
            if (residual > 30 + 0.1 * marked || k < -0.08 || k > 1.08) {
                ++difference.notUnder;
                note(x, y);
            }
        }
    }
    return difference;
}

QImage grabbed(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class MarkPixelsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void marksUnderTheText_data();
    void marksUnderTheText();
    void caretAtEveryPosition_data();
    void caretAtEveryPosition();
    void spellingWave_data();
    void spellingWave();

private:
    void setUp(const QString &text, bool dark, int scroll);
    // Waits until every word in the slot has been checked.
    bool spellingSettled();

    SpellChecker checker_;
    const Dictionaries dictionaries_;
    const SpellingEntries entries_{checker_, dictionaries_};

    std::unique_ptr<MessageArea> area_;
    std::unique_ptr<PaletteGuard> palette_;
};

void MarkPixelsTest::initTestCase()
{
    // The caret stays on while the slot has the focus.
    QApplication::setCursorFlashTime(0);
    QVERIFY(checker_.open(dictionaries_, QStringLiteral("it_IT")));
}

void MarkPixelsTest::init()
{
    palette_ = std::make_unique<PaletteGuard>();
}

void MarkPixelsTest::cleanup()
{
    area_.reset();
    palette_.reset();
}

// A slot of the window's size, its text, its palette, scrolled to the top (0), the middle (1)
// or the bottom (2).
void MarkPixelsTest::setUp(const QString &text, bool dark, int scroll)
{
    QApplication::setPalette(dark ? darkDesktop() : QApplication::style()->standardPalette());
    area_ = std::make_unique<MessageArea>(1, nullptr);
    area_->resize(337, 120);
    // Checked from its empty start, so that the text set is checked as the user's.
    area_->checkSpelling(checker_, entries_);
    area_->setPlainText(text);
    area_->show();
    QVERIFY(QTest::qWaitForWindowExposed(area_.get()));
    QScrollBar *bar = area_->verticalScrollBar();
    bar->setValue(scroll == 0 ? 0 : scroll == 1 ? bar->maximum() / 2 : bar->maximum());
    QVERIFY(spellingSettled());
    QTest::qWait(0);
}

bool MarkPixelsTest::spellingSettled()
{
    QDeadlineTimer deadline(5000);
    while (!area_->spelling()->isIdle() && !deadline.hasExpired())
        QTest::qWait(5);
    return area_->spelling()->isIdle();
}

namespace {

void addTexts()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("scroll");
    const QString mixed =
        QStringLiteral("Caff\u00e8 \u201cpronto\u201d \U0001F600\U0001F389 \u0645\u0631\u062d\u0628\u0627 e\u0301 ");
    const struct {
        const char *name;
        QString text;
        int scroll;
    } texts[] = {
        {"È", QStringLiteral("ab\u00c8cd"), 0},
        {"curly quotes", QStringLiteral("\u201cciao\u201d e \u2018no\u2019"), 0},
        {"emoji pairs", QStringLiteral("\U0001F600\U0001F389 e \U0001F389\U0001F600"), 0},
        {"skin tones and flags",
         QStringLiteral("\U0001F44D\U0001F3FD\U0001F44B\U0001F3FF \U0001F1EE\U0001F1F9\U0001F1EB\U0001F1F7"), 0},
        {"a ZWJ family", QStringLiteral("a\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466b"), 0},
        {"Arabic", QStringLiteral("\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645"), 0},
        {"combining marks", QStringLiteral("e\u0301a\u0308o\u0303 ok"), 0},
        {"a part mid-word", repeatedTo(QStringLiteral("ciao "), 151) + QStringLiteral("parolona fine"), 0},
        {"a Unicode part mid-word",
         QStringLiteral("\u00c8") + repeatedTo(QStringLiteral("casa "), 64) + QStringLiteral("parolona"), 0},
        {"a part inside joined Arabic",
         repeatedTo(QStringLiteral("\u0645\u0631\u062d\u0628\u0627\u0628\u0627\u0644\u0639 "), 90), 0},
        {"a part at a line's start", QString(152, u'x') + QStringLiteral("\nseconda riga"), 0},
        {"mixed, at the top", repeatedTo(mixed, 600), 0},
        {"mixed, in the middle", repeatedTo(mixed, 600), 1},
        {"mixed, at the bottom", repeatedTo(mixed, 600), 2},
        {"misspelled words among marked ones",
         QStringLiteral("Domani alle otot, perch\u00e8 propio \u201cdaccordo\u201d \U0001F600"), 0},
    };
    for (const auto &row : texts) {
        for (const bool dark : {false, true}) {
            QTest::addRow("%s, %s", row.name, dark ? "dark" : "light") << row.text << (row.scroll | (dark ? 4 : 0));
        }
    }
}

} // namespace

void MarkPixelsTest::marksUnderTheText_data()
{
    addTexts();
}

// Without the focus, so that no caret is drawn in either picture.
void MarkPixelsTest::marksUnderTheText()
{
    QFETCH(QString, text);
    QFETCH(int, scroll);
    setUp(text, (scroll & 4) != 0, scroll & 3);

    const QImage on = grabbed(area_->viewport());
    const QImage marks = area_->marksAlone();
    area_->setMarksPainted(false);
    const QImage off = grabbed(area_->viewport());
    area_->setMarksPainted(true);
    QCOMPARE(on.size(), marks.size());

    int marked = 0;
    for (int y = 0; y < marks.height(); ++y) {
        for (int x = 0; x < marks.width(); ++x)
            marked += qAlpha(marks.pixel(x, y)) != 0;
    }
    QVERIFY2(marked > 8, "no mark drawn");
    const Difference difference =
        compare(on, off, marks.convertToFormat(QImage::Format_ARGB32), area_->palette().color(QPalette::Base));
    QVERIFY2(difference.outside == 0 && difference.notUnder == 0,
             qPrintable(
                 QStringLiteral("%1 pixels changed outside the marks, %2 not as the text over them, the first at %3,%4")
                     .arg(difference.outside)
                     .arg(difference.notUnder)
                     .arg(difference.first.x())
                     .arg(difference.first.y())));

    // Beside the text, only whole badges, each level with a line where a part begins.
    QWidget *strip = area_->findChild<QWidget *>(QStringLiteral("PartNumbers"));
    QVERIFY(strip);
    const QImage numbers = grabbed(strip);
    const qreal ratio = numbers.devicePixelRatio();
    const QRgb base = area_->palette().color(QPalette::Base).rgb() | 0xFF000000;
    std::vector<QRect> lines;
    for (const int position : area_->partMarks().startPositions()) {
        QTextCursor at(area_->document());
        at.setPosition(position);
        const QRect line = area_->cursorRect(at);
        lines.push_back(QRect(0, qRound(line.top() * ratio), numbers.width(), qRound(line.height() * ratio)));
    }
    int from = -1;
    for (int y = 0; y <= numbers.height(); ++y) {
        bool ink = false;
        for (int x = 0; y < numbers.height() && x < numbers.width() && !ink; ++x)
            ink = numbers.pixel(x, y) != base;
        if (ink && from < 0)
            from = y;
        if (ink || from < 0)
            continue;
        const QRect badge(0, from, numbers.width(), y - from);
        from = -1;
        QVERIFY2(badge.height() * 2 >= lines.front().height(),
                 qPrintable(QStringLiteral("a sliver at %1").arg(badge.top())));
        QVERIFY2(std::any_of(lines.begin(), lines.end(),
                             [&badge](const QRect &line) { return line.adjusted(0, -1, 0, 1).contains(badge); }),
                 qPrintable(QStringLiteral("a badge at %1 beside no part's start").arg(badge.top())));
    }
}

void MarkPixelsTest::caretAtEveryPosition_data()
{
    addTexts();
}

// At each position the caret can take in view, the slot with the focus differs from the
// slot without it by a caret: a column of pixels the caret's height.
void MarkPixelsTest::caretAtEveryPosition()
{
    QFETCH(QString, text);
    QFETCH(int, scroll);
    setUp(text, (scroll & 4) != 0, scroll & 3);
    area_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(area_.get()));
    QWidget *viewport = area_->viewport();
    const int first = area_->cursorForPosition(QPoint(0, 0)).position();
    const int last = area_->cursorForPosition(viewport->rect().bottomRight()).position();
    QTextCursor cursor(area_->document());
    cursor.setPosition(first);
    int positions = 0;
    for (;;) {
        area_->setTextCursor(cursor);
        area_->setFocus();
        const QRect caret = area_->cursorRect();
        if (caret.bottom() < viewport->height()) {
            const QImage shown = grabbed(viewport);
            area_->clearFocus();
            const QImage hidden = grabbed(viewport);
            const qreal ratio = shown.devicePixelRatio();
            int changed = 0;
            for (int y = 0; y < shown.height(); ++y) {
                for (int x = 0; x < shown.width(); ++x)
                    changed += shown.pixel(x, y) != hidden.pixel(x, y);
            }
            QVERIFY2(
                changed >= caret.height() * ratio * 0.8,
                qPrintable(QStringLiteral("the caret at %1 changes %2 pixels").arg(cursor.position()).arg(changed)));
            ++positions;
        }
        if (cursor.position() >= last || !cursor.movePosition(QTextCursor::NextCharacter))
            break;
        // A long text is checked over its first hundred positions in view.
        if (positions >= 100)
            break;
    }
    QVERIFY(positions > 0);
}

void MarkPixelsTest::spellingWave_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// A misspelled word gets a red wave in the underline band alone, which reads on the base,
// and nothing of the slot's text, count or undo history changes with it.
void MarkPixelsTest::spellingWave()
{
    QFETCH(bool, dark);
    const QString text = QStringLiteral("domani alle otot\nci vediamo propio");
    setUp(text, dark, 0);
    if (QTest::currentTestFailed())
        return;
    const QTextDocument *document = area_->document();
    QCOMPARE(document->toPlainText(), text);
    QVERIFY(!document->isUndoAvailable());
    QCOMPARE(document->revision(), 1);
    QCOMPARE(area_->slotLength(), std::size_t(35));

    const textmarks::Style style = SpellingMarks::style(area_->palette());
    QCOMPARE(style.background.alpha(), 0);
    QCOMPARE(style.line, textmarks::Style::Underline::Wave);
    QVERIFY(textmarks::contrast(style.underline, area_->palette().color(QPalette::Base)) >= 3);

    const QImage marks = area_->marksAlone().convertToFormat(QImage::Format_ARGB32);
    const qreal ratio = marks.devicePixelRatio();
    // The band of each word's line from just above its baseline (where the descent is tight,
    // the wave's crests reach it) to its bottom, in device pixels.
    std::vector<QRect> bands;
    for (const SlotSpelling::Run &run : area_->spelling()->marksIn(0, text.size())) {
        QTextCursor from(area_->document());
        from.setPosition(run.from);
        QTextCursor to = from;
        to.setPosition(run.to);
        const QRect line = area_->cursorRect(from).united(area_->cursorRect(to));
        const QTextBlock block = from.block();
        const QTextLine textLine = block.layout()->lineForTextPosition(run.from - block.position());
        const qreal baseline = line.top() + textLine.ascent();
        bands.push_back(QRect(QPoint(qFloor(line.left() * ratio) - 2, qFloor((baseline - 1) * ratio) - 1),
                              QPoint(qCeil(line.right() * ratio) + 2, qCeil(line.bottom() * ratio))));
    }
    QCOMPARE(bands.size(), std::size_t(2));
    int inked = 0;
    for (int y = 0; y < marks.height(); ++y) {
        for (int x = 0; x < marks.width(); ++x) {
            // Past the faint edge that antialiasing gives it.
            if (qAlpha(marks.pixel(x, y)) < 32)
                continue;
            ++inked;
            QVERIFY2(std::any_of(bands.begin(), bands.end(), [x, y](const QRect &band) { return band.contains(x, y); }),
                     qPrintable(QStringLiteral("a mark's pixel at %1,%2 outside the words' bands").arg(x).arg(y)));
        }
    }
    QVERIFY(inked > 8);
    QCOMPARE(document->revision(), 1);
    QVERIFY(!document->isUndoAvailable());
}

QTEST_MAIN(MarkPixelsTest)

#include "markpixels_x11_test.moc"
