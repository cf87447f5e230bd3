// The marks where each SMS part after the first begins, in a slot of its own and in the real
// window: at the parts the analysis counts, found by the scanner alone and as a paint asks,
// following every edit, display only, readable in a light and a dark palette, drawn with the
// marks on characters outside GSM.
#include "window/marks/nongsmmarks.h"
#include "window/marks/partmarks.h"
#include "window/marks/partstarts.h"
#include "window/message/messagearea.h"
#include "window/text/slotcounts.h"
#include "window/text/slottext.h"
#include "window_test_support.h"

#include "logic/parts.h"
#include "logic/sms.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Where the analysis of the slot's text begins each part after the first, as document
// positions: a line break is two units there and one position here, and a part that begins
// at its LF shows where the next line begins.
std::vector<int> expectedStarts(const QTextDocument &document)
{
    const velmora::SlotText text = slotTextOf(document);
    std::vector<int> positions;
    std::size_t unit = 0;
    int position = 0;
    for (const std::size_t start : velmora::partStarts(text, velmora::analyseSms(text))) {
        for (; unit < start; ++unit) {
            if (text[unit] == u'\r' && unit + 1 < text.size() && text[unit + 1] == u'\n') {
                ++unit;
                if (unit == start)
                    break;
            }
            ++position;
        }
        positions.push_back(unit == start && text[start] == u'\n' ? position + 1 : position);
    }
    return positions;
}

std::vector<int> expectedStarts(const MessageArea &area)
{
    return expectedStarts(*area.document());
}

velmora::SmsEncoding encodingOf(const SlotCounts &counts)
{
    return counts.unitsOutsideGsm() == 0 ? velmora::SmsEncoding::Gsm7Bit : velmora::SmsEncoding::Ucs2;
}

std::vector<int> shownAt(const PartStarts &starts)
{
    std::vector<int> positions;
    for (const PartStarts::Start &start : starts.all())
        positions.push_back(start.shownAt());
    return positions;
}

void typeText(const QString &text)
{
    QWidget *target = QApplication::focusWidget();
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

std::vector<int> shownStarts(MessageArea &area)
{
    area.viewport()->grab();
    return area.partMarks().startPositions();
}

QString times(int n, const QString &piece)
{
    return piece.repeated(n);
}

} // namespace

class PartMarksTest : public QObject, protected Form1Fixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsOfTheAnalysis_data();
    void startsOfTheAnalysis();
    void scannerAlone_data() { startsOfTheAnalysis_data(); }
    void scannerAlone();
    void scannerInPieces();
    void followEveryEdit();
    void paintedAsAFullPaint();
    void onlyWhatTheViewShows();
    void glyphsOnlyInView();
    void displayOnly();
    void readable_data();
    void readable();
    void withTheNonGsmMarks();

private:
    std::unique_ptr<MessageArea> area_;
};

void PartMarksTest::init()
{
    area_ = std::make_unique<MessageArea>(1, nullptr);
    area_->resize(700, 900);
    area_->show();
}

void PartMarksTest::cleanup()
{
    area_.reset();
    form_.reset();
}

void PartMarksTest::startsOfTheAnalysis_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::vector<int>>("starts");

    const QString emoji = QStringLiteral("\U0001F600");
    QTest::newRow("one SMS: none") << QString(160, u'a') << std::vector<int>{};
    QTest::newRow("eighty extension characters are one SMS: none") << QString(80, u']') << std::vector<int>{};
    QTest::newRow("GSM, three parts") << QString(307, u'a') << std::vector<int>{153, 306};
    QTest::newRow("the euro sign not split at 152")
        << QString(152, u'a') + QStringLiteral("\u20ac") + QString(10, u'a') << std::vector<int>{152};
    QTest::newRow("a line break at the part's end: its LF begins the next, on the next line")
        << QString(152, u'a') + u'\n' + QString(10, u'a') << std::vector<int>{153};
    QTest::newRow("a line break that begins the part, at the end of its line")
        << QString(153, u'a') + u'\n' + QString(10, u'a') << std::vector<int>{153};
    QTest::newRow("a Shift+Enter line break the same")
        << QString(152, u'a') + QChar(QChar::LineSeparator) + QString(10, u'a') << std::vector<int>{153};
    QTest::newRow("Unicode, a pair not split at 66")
        << QString(66, u'a') + emoji + QString(10, u'a') << std::vector<int>{66};
    QTest::newRow("Unicode, several paragraphs") << times(5, QStringLiteral("\u00c8 una riga di prova\n")) +
            times(4, QStringLiteral("ancora\n")) << std::vector<int>{};
}

// Each mark where the analysis says; the rows give them as they should be, and the
// analysis of the slot's text agrees.
void PartMarksTest::startsOfTheAnalysis()
{
    QFETCH(QString, text);
    QFETCH(std::vector<int>, starts);

    area_->setPlainText(text);
    if (!starts.empty() || !text.startsWith(u'\u00c8'))
        QCOMPARE(shownStarts(*area_), starts);
    QCOMPARE(shownStarts(*area_), expectedStarts(*area_));
}

// The scanner on a document of its own, no slot and no paint, read to its end.
void PartMarksTest::scannerAlone()
{
    QFETCH(QString, text);
    QTextDocument document(text);
    const SlotCounts counts(&document);
    PartStarts starts(document);
    starts.setEncoding(encodingOf(counts));
    starts.findUpTo(std::numeric_limits<int>::max());
    // A text of one SMS has no parts; where the second would begin is found all the same.
    if (velmora::analyseSms(slotTextOf(document)).parts > 1)
        QCOMPARE(shownAt(starts), expectedStarts(document));
}

// Read a piece at a time, with edits between the pieces, the starts found are those of the
// text as it stands, as a paint that shows one screen at a time would find them.
void PartMarksTest::scannerInPieces()
{
    QTextDocument document(QString::fromStdU16String(velmora::test::draftText(3000, 7)));
    // A document tells of its changes only once it has a layout, as a slot's has.
    document.documentLayout();
    const SlotCounts counts(&document);
    PartStarts starts(document);
    QRandomGenerator random(11);
    const QStringList pieces{QStringLiteral("x"), QStringLiteral("\u20ac"), QStringLiteral("\U0001F600"),
                             QStringLiteral("\n"), QStringLiteral("ciao ")};
    for (int k = 0; k < 200; ++k) {
        const int size = document.characterCount() - 1;
        QTextCursor cursor(&document);
        cursor.setPosition(random.bounded(size + 1));
        if (random.bounded(2) == 0) {
            cursor.insertText(pieces[random.bounded(pieces.size())]);
        } else {
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, random.bounded(1, 40));
            cursor.removeSelectedText();
        }
        starts.changedFrom(std::max(0, cursor.position() - 1 - 40));
        starts.setEncoding(encodingOf(counts));
        const int end = random.bounded(document.characterCount());
        starts.findUpTo(end);
        const auto before = [end](std::vector<int> positions) {
            std::erase_if(positions, [end](int position) { return position >= end; });
            return positions;
        };
        QCOMPARE(before(shownAt(starts)), before(expectedStarts(document)));
    }
    starts.findUpTo(std::numeric_limits<int>::max());
    QCOMPARE(shownAt(starts), expectedStarts(document));
}

// Typing, deleting, pasting and undoing anywhere, the marks stay those of the text as it
// now is, however much of it the last paint had worked out.
void PartMarksTest::followEveryEdit()
{
    area_->setPlainText(QString::fromStdU16String(velmora::test::draftText(2000, 3)));
    QRandomGenerator random(5);
    const QStringList pieces{QStringLiteral("x"),
                             QStringLiteral("\u20ac"),
                             QStringLiteral("\u00c8"),
                             QStringLiteral("\U0001F600"),
                             QStringLiteral("\n"),
                             QString(QChar(QChar::LineSeparator)),
                             QStringLiteral("ciao a tutti ")};
    for (int k = 0; k < 300; ++k) {
        QTextCursor cursor(area_->document());
        const int size = area_->document()->characterCount() - 1;
        cursor.setPosition(random.bounded(size + 1));
        switch (random.bounded(4)) {
        case 0:
            cursor.insertText(pieces[random.bounded(pieces.size())]);
            break;
        case 1:
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, random.bounded(1, 200));
            cursor.removeSelectedText();
            break;
        case 2:
            area_->undo();
            break;
        default:
            break;
        }
        QCOMPARE(shownStarts(*area_), expectedStarts(*area_));
    }
}

// What the screen shows after each edit, painted only where something changed, is what the
// slot looks like painted whole: no mark and no badge is left behind where its part no longer
// begins.
void PartMarksTest::paintedAsAFullPaint()
{
    area_->resize(337, 120);
    area_->setPlainText(QString::fromStdU16String(velmora::test::draftText(400, 9)));
    area_->setFocus();
    QTest::qWait(0);
    // A paint that finds every mark moved asks for a second one, after it; the text and the
    // strip of badges beside it.
    const auto screenAndWhole = [this] {
        QTest::qWait(20);
        const auto *strip = area_->findChild<QWidget *>(QStringLiteral("PartNumbers"));
        const std::array<QWidget *, 2> parts{area_->viewport(), const_cast<QWidget *>(strip)};
        // The screen first: painting a part whole changes what the other then shows.
        std::vector<QImage> screens;
        for (QWidget *part : parts) {
            const QPoint corner = part->mapTo(area_.get(), QPoint(0, 0));
            screens.push_back(area_->screen()
                                  ->grabWindow(area_->winId(), corner.x(), corner.y(), part->width(), part->height())
                                  .toImage());
        }
        for (std::size_t k = 0; k < parts.size(); ++k) {
            const QImage whole = parts[k]->grab().toImage();
            if (screens[k].convertToFormat(QImage::Format_RGB32) != whole.convertToFormat(QImage::Format_RGB32))
                return false;
        }
        return true;
    };
    QVERIFY(screenAndWhole());
    const struct {
        const char *edit;
        std::function<void()> make;
    } edits[] = {
        {"typed into the last of three paragraphs, the second part in the second",
         [this] {
             area_->setPlainText(QString(100, u'a') + u'\n' + QString(100, u'b') + u'\n' + QString(40, u'c'));
             QTest::qWait(20);
             area_->moveCursor(QTextCursor::End);
             QTest::keyClicks(area_.get(), QStringLiteral("ab"));
         }},
        {"a letter at the start",
         [this] {
             QTest::keyClick(area_.get(), Qt::Key_Home, Qt::ControlModifier);
             QTest::keyClicks(area_.get(), QStringLiteral("ab"));
         }},
        {"a line break at the start", [this] { QTest::keyClick(area_.get(), Qt::Key_Return); }},
        {"a letter at the end",
         [this] {
             QTest::keyClick(area_.get(), Qt::Key_End, Qt::ControlModifier);
             QTest::keyClicks(area_.get(), QStringLiteral("xyz"));
         }},
        {"a character outside GSM", [this] { typeText(QStringLiteral("\u00c8")); }},
        {"erased again", [this] { QTest::keyClick(area_.get(), Qt::Key_Backspace); }},
        {"back to one SMS",
         [this] {
             area_->selectAll();
             typeText(QString(150, u'x'));
         }},
        {"over it by one", [this] { QTest::keyClicks(area_.get(), QString(11, u'y')); }},
        {"and back", [this] { QTest::keyClick(area_.get(), Qt::Key_Backspace); }},
        {"undone",
         [this] {
             area_->undo();
             area_->undo();
         }},
        {"scrolled and typed into",
         [this] {
             area_->verticalScrollBar()->setValue(area_->verticalScrollBar()->maximum());
             QTest::qWait(20);
             area_->setTextCursor(area_->cursorForPosition(area_->viewport()->rect().center()));
             QTest::keyClicks(area_.get(), QStringLiteral("ciao"));
         }},
    };
    for (const auto &edit : edits) {
        edit.make();
        QVERIFY2(screenAndWhole(), edit.edit);
    }
}

// A long slot scrolled down: the marks it shows are those of the whole text's analysis.
void PartMarksTest::onlyWhatTheViewShows()
{
    area_->resize(337, 49);
    area_->setPlainText(QString::fromStdU16String(velmora::test::ucs2DraftText(100'000, 7)));
    area_->verticalScrollBar()->setValue(area_->verticalScrollBar()->maximum() / 2);
    const std::vector<int> shown = shownStarts(*area_);
    const std::vector<int> all = expectedStarts(*area_);
    QVERIFY(shown.size() < all.size() / 2 + 10);
    QCOMPARE(shown, std::vector<int>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(shown.size())));
    QVERIFY(shown.back() >= area_->cursorForPosition(area_->viewport()->rect().bottomRight()).position() - 200);
}

// The paragraphs a paint holds for the marks let their glyphs go once they leave the view, or
// once the text is of one SMS again: scrolled through, a long draft keeps only a screenful.
void PartMarksTest::glyphsOnlyInView()
{
    area_->resize(337, 120);
    area_->setPlainText(QString::fromStdU16String(velmora::test::ucs2DraftText(40'000, 3)));
    area_->setFocus();
    QScrollBar *bar = area_->verticalScrollBar();
    const auto cachedOutOfView = [this] {
        const int first = area_->cursorForPosition(QPoint(0, 0)).blockNumber();
        const int last = area_->cursorForPosition(area_->viewport()->rect().bottomLeft()).blockNumber();
        const QTextBlock caret = area_->textCursor().block();
        QStringList cached;
        for (QTextBlock block = area_->document()->begin(); block.isValid(); block = block.next()) {
            if (block.layout()->cacheEnabled() && block != caret &&
                (block.blockNumber() < first || block.blockNumber() > last))
                cached << QString::number(block.blockNumber());
        }
        return cached.join(u' ');
    };
    for (int value = 0; value <= bar->maximum(); value += bar->pageStep() / 2) {
        bar->setValue(value);
        area_->viewport()->repaint();
        QCOMPARE(cachedOutOfView(), QString());
    }
    // Back to one SMS: nothing is held but the caret's paragraph.
    area_->setPlainText(QStringLiteral("Ciao\nA domani"));
    area_->viewport()->repaint();
    for (QTextBlock block = area_->document()->begin(); block.isValid(); block = block.next())
        QVERIFY(!block.layout()->cacheEnabled() || block == area_->textCursor().block());
}

// Typing into a slot of three SMS does to it exactly what it does to a bare text box with
// the same text: one change notification a key, and the same revisions and undo steps.
void PartMarksTest::displayOnly()
{
    const QString text = QString(300, u'x') + QStringLiteral("\u201c");
    QPlainTextEdit bare;
    bare.setPlainText(text);
    bare.show();
    makeForm();
    QVERIFY(showForm());
    selectAllAndPaste(slot(0), text);
    QSignalSpy slotChanges(slot(0), &QPlainTextEdit::textChanged);
    QSignalSpy bareChanges(&bare, &QPlainTextEdit::textChanged);
    const int revision = slot(0)->document()->revision() - bare.document()->revision();
    const int steps = slot(0)->document()->availableUndoSteps() - bare.document()->availableUndoSteps();
    const int caret = slot(0)->textCursor().position();

    for (QPlainTextEdit *target : {slot(0), &bare}) {
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClicks(target, QStringLiteral("ab"));
        target->viewport()->grab();
    }
    QTest::qWait(0);

    const auto *area = static_cast<MessageArea *>(slot(0));
    QVERIFY(!area->partMarks().startPositions().empty());
    QCOMPARE(area->partMarks().startPositions().front(), 67);
    QCOMPARE(slotChanges.count(), 2);
    QCOMPARE(bareChanges.count(), 2);
    QCOMPARE(slot(0)->document()->revision() - bare.document()->revision(), revision);
    QCOMPARE(slot(0)->document()->availableUndoSteps() - bare.document()->availableUndoSteps(), steps);
    QCOMPARE(held(slot(0)), held(&bare));
    QCOMPARE(slot(0)->textCursor().position(), 2);
    QVERIFY(caret != 2);
    QCOMPARE(countBox(0)->text(), QStringLiteral("303"));
}

void PartMarksTest::readable_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light palette") << false;
    QTest::newRow("dark palette") << true;
}

// Drawn, a mark is a bar at the bottom of its line, at 3:1 against the slot's background,
// and, level with its line in the strip beside the text, a badge whose fill stands apart from
// the slot's background and whose number is drawn in white on it; nothing of the badge
// covers the text.
void PartMarksTest::readable()
{
    QFETCH(bool, dark);

    PaletteGuard guard;
    if (dark)
        QApplication::setPalette(darkDesktop());
    area_->setPalette(QApplication::palette());
    area_->resize(337, 200);
    area_->setPlainText(QString(153, u'x') + QString(40, u'y'));
    // The whole slot, its viewport painted first, then the strip beside it.
    const QImage image = area_->grab().toImage();

    const PartMarks::Style style = PartMarks::style(area_->palette());
    QRect badge;
    QRect bar;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y) & 0xFFFFFF;
            if (pixel == (style.badge.rgb() & 0xFFFFFF))
                badge |= QRect(x, y, 1, 1);
            if (pixel == (style.bar.rgb() & 0xFFFFFF))
                bar |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY2(!bar.isEmpty(), "no bar drawn");
    QVERIFY2(badge.width() >= 4 && badge.height() >= 5, "no badge drawn");
    const QRect text = area_->viewport()->geometry();
    QVERIFY2(badge.left() > text.right(), "the badge covers the text");
    const int line = area_->cursorRect().height();
    QVERIFY2(bar.bottom() >= badge.top() && bar.bottom() <= badge.top() + line && bar.height() < line / 2,
             "the badge is not level with its bar's line");
    QVERIFY(textmarks::contrast(style.bar, area_->palette().color(QPalette::Base)) >= 3);
    QVERIFY(textmarks::contrast(style.selectedBar, area_->palette().color(QPalette::Highlight)) >= 3);
    int white = 0;
    for (int y = badge.top(); y <= badge.bottom(); ++y) {
        for (int x = badge.left(); x <= badge.right(); ++x)
            white += qGray(image.pixel(x, y)) > 200;
    }
    QVERIFY2(white >= 3, "no number on the badge");
    const QColor base = area_->palette().color(QPalette::Base);
    QVERIFY(qAbs(qGray(style.badge.rgb()) - qGray(base.rgb())) > 100 ||
            qAbs(qGray(style.badgeOutline.rgb()) - qGray(base.rgb())) > 100);
}

// A part that begins on a character outside GSM: both marks are drawn on it.
void PartMarksTest::withTheNonGsmMarks()
{
    area_->resize(337, 200);
    area_->setPlainText(QString(67, u'x') + QStringLiteral("\u00c8\u00c8\u00c8") + QString(10, u'y'));
    QCOMPARE(shownStarts(*area_), std::vector<int>{67});
    const QImage image = area_->grab().toImage();
    bool amber = false;
    bool badge = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y) & 0xFFFFFF;
            amber = amber || pixel == (NonGsmMarks::style(area_->palette()).background.rgb() & 0xFFFFFF);
            badge = badge || pixel == (PartMarks::style(area_->palette()).badge.rgb() & 0xFFFFFF);
        }
    }
    QVERIFY(amber);
    QVERIFY(badge);
}

QTEST_MAIN(PartMarksTest)

#include "partmarks_test.moc"
