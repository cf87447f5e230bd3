// The characters outside GSM in the real window: their marks in each slot, the context-menu
// entry "Sostituisci i caratteri non GSM", and the tooltip line on what it would save.
#include "window/form1.h"
#include "window/marks/nongsmmarks.h"
#include "window_test_support.h"

#include "logic/startup.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <memory>

using velmora::test::at;

namespace {

const QString SwapEntry = QStringLiteral("Sostituisci i caratteri non GSM");

// Every document position whose character the slot marks, in order; a paragraph break
// takes one position.
QList<int> markedPositions(const QPlainTextEdit *slot)
{
    QList<int> positions;
    for (QTextBlock block = slot->document()->firstBlock(); block.isValid(); block = block.next()) {
        for (const textmarks::Run &run : NonGsmMarks::runsOf(block)) {
            for (int k = run.from; k < run.to; ++k)
                positions << block.position() + k;
        }
    }
    return positions;
}

// The marks are drawn, never formats of the layout, which Qt would split the text at.
bool noLayoutFormats(const QPlainTextEdit *slot)
{
    for (QTextBlock block = slot->document()->firstBlock(); block.isValid(); block = block.next()) {
        if (!block.layout()->formats().isEmpty())
            return false;
    }
    return true;
}

// One key event for each character, with its text; QTest::keyClicks takes Latin-1 only.
void typeInto(QWidget *target, const QString &text)
{
    for (qsizetype j = 0; j < text.size();) {
        const qsizetype units = text.at(j).isHighSurrogate() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, text.mid(j, units), Qt::NoModifier);
        j += units;
    }
}

QStringList actionTexts(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *action : menu.actions())
        texts << action->text().remove(u'&');
    return texts;
}

QAction *findSwapEntry(const QMenu &menu)
{
    for (QAction *action : menu.actions()) {
        if (action->text().remove(u'&') == SwapEntry)
            return action;
    }
    return nullptr;
}

} // namespace

class NonGsmTest : public QObject, protected Form1Fixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void marks_data();
    void marks();
    void startupSlotsUnmarked();
    void marksFollowEdits();
    void marksAreDisplayOnly();
    void marksReadable_data();
    void marksReadable();
    void marksDrawnWhereTheyStand_data();
    void marksDrawnWhereTheyStand();
    void selectionKeepsItsLook();

    void menuKeepsTheStandardEntries_data();
    void menuKeepsTheStandardEntries();
    void swapEntry_data();
    void swapEntry();
    void swapIsOneEvaluation();
    void swapUndoneByOneCtrlZ();
    void toolTipSaysWhatTheSwapSaves();

private:
    QMenu *openMenu(QPlainTextEdit *target, QContextMenuEvent::Reason reason);
    void clickSwap(QPlainTextEdit *target);
};

void NonGsmTest::init()
{
    startForm();
    screenReaderStarts();
}

void NonGsmTest::cleanup()
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    endForm();
}

// The context menu as a right click at the middle of the slot, or the keyboard's menu key,
// brings it up; it pops up without a loop of its own, so it is open on return.
QMenu *NonGsmTest::openMenu(QPlainTextEdit *target, QContextMenuEvent::Reason reason)
{
    if (reason == QContextMenuEvent::Mouse) {
        const QPoint middle = target->viewport()->rect().center();
        QContextMenuEvent event(reason, middle, target->viewport()->mapToGlobal(middle));
        QCoreApplication::sendEvent(target->viewport(), &event);
    } else {
        QContextMenuEvent event(reason, QPoint(), QPoint());
        QCoreApplication::sendEvent(target, &event);
    }
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

void NonGsmTest::clickSwap(QPlainTextEdit *target)
{
    QMenu *menu = openMenu(target, QContextMenuEvent::Mouse);
    QVERIFY(menu);
    QAction *entry = findSwapEntry(*menu);
    QVERIFY(entry);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
}

void NonGsmTest::marks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("positions");

    QTest::newRow("typographic quotes and a capital with a grave accent")
        << QStringLiteral("\u201cCiao\u201d \u00c8") << QList<int>{0, 5, 7};
    QTest::newRow("an emoji, both units of its pair") << QStringLiteral("a\U0001F600b") << QList<int>{1, 2};
    QTest::newRow("a family emoji with its joiners")
        << QStringLiteral("\U0001F468\u200d\U0001F469\u200d\U0001F467") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("a lone surrogate") << QStringLiteral("a") + QChar(0xDC00) + u'b' << QList<int>{1};
    QTest::newRow("no-break space and tab") << QStringLiteral("a\u00a0b\tc") << QList<int>{1, 3};
    QTest::newRow("marks in every paragraph, none on the line breaks")
        << QStringLiteral("\u00c8\r\nx\r\n\u201c") << QList<int>{0, 4};
    QTest::newRow("all GSM: extension characters, accents, Greek capitals, line breaks")
        << QStringLiteral("\u20ac[]{}^~\\|\f \u00e8\u00e9\u00e0\u00ec\u00f2\u00f9 \u00c4\u00d6\u00dc "
                          "\u0394\u03a9\r\nfine")
        << QList<int>{};
    QTest::newRow("empty") << QString() << QList<int>{};
}

void NonGsmTest::marks()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, positions);

    QVERIFY(showForm());
    selectAllAndPaste(slot(1), text);
    QCOMPARE(held(slot(1)), text);
    QCOMPARE(markedPositions(slot(1)), positions);
    QVERIFY(noLayoutFormats(slot(1)));
}

// The start-up texts hold no character outside GSM (è is one of its letters).
void NonGsmTest::startupSlotsUnmarked()
{
    QVERIFY(showForm());
    QTest::qWait(0);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(markedPositions(slot(i)), QList<int>{});
}

void NonGsmTest::marksFollowEdits()
{
    QVERIFY(showForm());
    QPlainTextEdit *edit = slot(1);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    typeInto(edit, QStringLiteral("\u201c"));
    const int quote = edit->document()->characterCount() - 2;
    QCOMPARE(markedPositions(edit), QList<int>{quote});

    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(markedPositions(edit), QList<int>{});

    // A Shift+Enter line break is GSM too; the mark follows the character that comes after it.
    QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
    typeInto(edit, QStringLiteral("\u00c8"));
    QCOMPARE(markedPositions(edit), QList<int>{quote + 1});

    // Refresh makes one paragraph: the capital stays marked where it now stands.
    QTest::mouseClick(control<QPushButton>(QStringLiteral("Command1")), Qt::LeftButton);
    QCOMPARE(held(edit).back(), QChar(0xC8));
    QCOMPARE(markedPositions(edit), QList<int>{int(held(edit).size()) - 1});

    QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
    typeInto(edit, QStringLiteral("\u2014"));
    QCOMPARE(markedPositions(edit), (QList<int>{0, int(held(edit).size()) - 1}));
}

// Typing a character outside GSM does to the slot exactly what it does to a bare text box
// with the same text: one change notification, and the same revisions and undo steps.
void NonGsmTest::marksAreDisplayOnly()
{
    QPlainTextEdit bare;
    bare.setPlainText(QString::fromStdU16String(velmora::StartupTexts[0]));
    bare.show();
    // A window of its own, watched from its first event on.
    form_ = std::make_unique<Form1>();
    QPlainTextEdit *edit = slot(0);
    QSignalSpy slotChanges(edit, &QPlainTextEdit::textChanged);
    QSignalSpy bareChanges(&bare, &QPlainTextEdit::textChanged);
    QVERIFY(showForm());
    QTest::qWait(0);
    QCOMPARE(slotChanges.count(), 0);
    QCOMPARE(edit->document()->revision(), bare.document()->revision());
    QCOMPARE(edit->document()->availableUndoSteps(), 0);

    for (QPlainTextEdit *target : {edit, &bare}) {
        target->setFocus();
        QTest::keyClick(target, Qt::Key_End, Qt::ControlModifier);
        typeInto(target, QStringLiteral("\u201c\u00c8"));
    }
    QTest::qWait(0);

    QCOMPARE(markedPositions(edit).size(), 2);
    QCOMPARE(slotChanges.count(), 2);
    QCOMPARE(bareChanges.count(), 2);
    QCOMPARE(edit->document()->revision(), bare.document()->revision());
    QCOMPARE(edit->document()->availableUndoSteps(), bare.document()->availableUndoSteps());
    QCOMPARE(held(edit), held(&bare));
    QCOMPARE(countBox(0)->text(), QStringLiteral("152"));
}

void NonGsmTest::marksReadable_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light palette") << false;
    QTest::newRow("dark palette") << true;
}

// Drawn, a mark is its amber background with the palette's text on it and a dotted underline.
void NonGsmTest::marksReadable()
{
    QFETCH(bool, dark);

    PaletteGuard guard;
    if (dark)
        QApplication::setPalette(darkDesktop());
    QVERIFY(showForm());
    selectAllAndPaste(slot(0), QStringLiteral("\u00c8\u00c8\u00c8"));
    const QImage image = slot(0)->viewport()->grab().toImage();

    const textmarks::Style style = NonGsmMarks::style(slot(0)->palette());
    const QRgb background = style.background.rgb();
    QRect marked;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) == (background & 0xFFFFFF))
                marked |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY2(marked.width() > 10, "no mark background drawn");
    // Within the marks, a pixel near the text's colour is the glyph's, one near the
    // underline's colour on a row with gaps is the dotted line's.
    const QColor text = slot(0)->palette().color(QPalette::Text);
    const auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 60;
    };
    QVERIFY(textmarks::contrast(text, style.background) >= 4.5);
    bool glyph = false;
    bool dotted = false;
    for (int y = marked.top(); y <= marked.bottom(); ++y) {
        int dots = 0;
        int gaps = 0;
        for (int x = marked.left(); x <= marked.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            glyph = glyph || near(c, text);
            dots += near(c, style.underline);
            gaps += (image.pixel(x, y) & 0xFFFFFF) == (background & 0xFFFFFF);
        }
        dotted = dotted || (dots >= 3 && gaps >= 3 && dots + gaps > (marked.width() * 3) / 4);
    }
    QVERIFY2(glyph, "no glyph in the text's colour on the mark");
    QVERIFY2(dotted, "no dotted underline in the mark");
}

void NonGsmTest::marksDrawnWhereTheyStand_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("a short text") << QStringLiteral("ab \u201cc\u201d dei \u00c8\u00c8 \U0001F600 fine \u2014 ok");
    QTest::newRow("the end of a long paragraph in many scripts")
        << QString::fromStdU16String(velmora::test::refreshedByRule(velmora::test::mixedScriptText(250'000, 5)));
}

// On screen, every run of marked characters shows the mark's background, and no word of
// plain letters does, at the start of a slot as at the end of a long paragraph.
void NonGsmTest::marksDrawnWhereTheyStand()
{
    QFETCH(QString, text);

    QVERIFY(showForm());
    QPlainTextEdit *edit = slot(0);
    selectAllAndPaste(edit, text);
    QTextCursor end = edit->textCursor();
    end.clearSelection();
    edit->setTextCursor(end);
    const QImage image = edit->viewport()->grab().toImage();
    const QRgb amber = NonGsmMarks::style(edit->palette()).background.rgb() & 0xFFFFFF;
    const auto showsMark = [&](const QRect &area) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (image.rect().contains(x, y) && (image.pixel(x, y) & 0xFFFFFF) == amber)
                    return true;
            }
        }
        return false;
    };

    const QTextDocument *document = edit->document();
    const int first = edit->cursorForPosition(QPoint(0, 0)).position();
    const int last = edit->cursorForPosition(edit->viewport()->rect().bottomRight()).position();
    int marksSeen = 0;
    int wordsSeen = 0;
    for (int from = first; from < last;) {
        const bool marked = NonGsmMarks::marked(document->characterAt(from).unicode());
        const bool letter = document->characterAt(from).unicode() < 0x80 && document->characterAt(from).isLetter();
        int to = from + 1;
        while (
            to < last && NonGsmMarks::marked(document->characterAt(to).unicode()) == marked &&
            (marked || (document->characterAt(to).unicode() < 0x80 && document->characterAt(to).isLetter()) == letter))
            ++to;
        QTextCursor at(edit->document());
        at.setPosition(from);
        const QRect start = edit->cursorRect(at);
        at.setPosition(to);
        const QRect stop = edit->cursorRect(at);
        // Whole on one visible line, wide enough to hold a pixel of its own. A combining mark
        // after a word shares its last letter's glyph, and so its mark: such words are skipped.
        if (start.top() == stop.top() && start.top() >= 0 && stop.bottom() < image.height() &&
            std::abs(stop.left() - start.left()) > 3) {
            const QRect area = QRect(QPoint(std::min(start.left(), stop.left()) + 1, start.top() + 1),
                                     QPoint(std::max(start.left(), stop.left()) - 1, start.bottom() - 1));
            if (marked) {
                QVERIFY2(showsMark(area),
                         qPrintable(QStringLiteral("no mark on %1 at %2").arg(text.mid(from, to - from)).arg(from)));
                ++marksSeen;
            } else if (letter && to - from >= 3 && !NonGsmMarks::marked(document->characterAt(to).unicode())) {
                QVERIFY2(!showsMark(area),
                         qPrintable(QStringLiteral("a mark on %1 at %2").arg(text.mid(from, to - from)).arg(from)));
                ++wordsSeen;
            }
        }
        from = to;
    }
    QVERIFY(marksSeen >= 2);
    QVERIFY(wordsSeen >= 2);
}

// Selected, a marked character looks selected like any other, and the rest keep their marks.
void NonGsmTest::selectionKeepsItsLook()
{
    QVERIFY(showForm());
    QPlainTextEdit *edit = slot(0);
    selectAllAndPaste(edit, QStringLiteral("ab \u00c8\u00c8\u00c8 cd \u00c8\u00c8\u00c8"));
    QTextCursor selection(edit->document());
    selection.setPosition(3);
    selection.setPosition(6, QTextCursor::KeepAnchor);
    edit->setTextCursor(selection);
    const QImage image = edit->viewport()->grab().toImage();

    const QRgb amber = NonGsmMarks::style(edit->palette()).background.rgb() & 0xFFFFFF;
    const QRgb highlight = edit->palette().color(QPalette::Active, QPalette::Highlight).rgb() & 0xFFFFFF;
    const auto colours = [&](int from, int to) {
        QTextCursor at(edit->document());
        at.setPosition(from);
        const QRect start = edit->cursorRect(at);
        at.setPosition(to);
        const QRect area(QPoint(start.left() + 1, start.top() + 1),
                         QPoint(edit->cursorRect(at).left() - 1, start.bottom() - 1));
        QSet<QRgb> seen;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                seen << (image.pixel(x, y) & 0xFFFFFF);
        }
        return seen;
    };
    const QSet<QRgb> selected = colours(3, 6);
    QVERIFY(selected.contains(highlight));
    QVERIFY(!selected.contains(amber));
    QVERIFY(colours(10, 13).contains(amber));
}

void NonGsmTest::menuKeepsTheStandardEntries_data()
{
    QTest::addColumn<bool>("byKeyboard");
    QTest::newRow("right click") << false;
    QTest::newRow("menu key") << true;
}

void NonGsmTest::menuKeepsTheStandardEntries()
{
    QFETCH(bool, byKeyboard);
    const auto reason = byKeyboard ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse;

    QVERIFY(showForm());
    slot(2)->setFocus();
    QMenu *menu = openMenu(slot(2), reason);
    QVERIFY(menu);
    const std::unique_ptr<QMenu> standard(slot(2)->createStandardContextMenu());
    const QStringList own{SwapEntry, QStringLiteral("Copia il messaggio"),
                          QStringLiteral("Dividi nei messaggi seguenti")};
    // The spelling's settings at the end, after a separator of their own.
    const QStringList spelling{QString(), QStringLiteral("Controllo ortografico"), QStringLiteral("Lingua")};
    QCOMPARE(actionTexts(*menu), actionTexts(*standard) + QStringList{QString()} + own + spelling);
    QVERIFY(menu->actions().at(standard->actions().size())->isSeparator());
    QVERIFY(menu->actions().at(standard->actions().size() + 1 + own.size())->isSeparator());

    const QPoint expected =
        reason == QContextMenuEvent::Mouse ? slot(2)->viewport()->rect().center() : slot(2)->cursorRect().center();
    QCOMPARE(menu->pos(), slot(2)->viewport()->mapToGlobal(expected));
    menu->close();
}

void NonGsmTest::swapEntry_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("swapped");

    QTest::newRow("quotes, dashes, ellipsis, spaces, invisibles, capitals")
        << QStringLiteral("\u201cGi\u00e0\u201d \u2013 \u00c8 l\u2019una\u2026\u00a0fine\u200b\u00ad "
                          "\u00ab\u00c0\u00bb")
        << QStringLiteral("\"Gi\u00e0\" - E' l'una... fine \"A'\"");
    QTest::newRow("each beside a line break")
        << QStringLiteral("\u00ab\r\n\u2014\r\n\u2026\r\n\u00d9") << QStringLiteral("\"\r\n-\r\n...\r\nU'");
    QTest::newRow("an emoji stays, the dash beside it goes")
        << QStringLiteral("\U0001F600\u2014ok") << QStringLiteral("\U0001F600-ok");
    QTest::newRow("accented letters that GSM has: disabled")
        << QStringLiteral("\u00e8 \u00e9 \u00e0 \u00ec \u00f2 \u00f9") << QString();
    QTest::newRow("a family emoji keeps its joiners: disabled")
        << QStringLiteral("\U0001F468\u200d\U0001F469\u200d\U0001F467") << QString();
    QTest::newRow("other letters outside GSM: disabled") << QStringLiteral("\u00e7a \u00ea \u0436") << QString();
    QTest::newRow("empty: disabled") << QString() << QString();
}

// Enabled only where there is something to replace; a click replaces it as listed, and a
// click on the disabled entry does nothing.
void NonGsmTest::swapEntry()
{
    QFETCH(QString, text);
    QFETCH(QString, swapped);
    const bool enabled = !swapped.isEmpty();

    QVERIFY(showForm());
    selectAllAndPaste(slot(3), text);
    QMenu *menu = openMenu(slot(3), QContextMenuEvent::Mouse);
    QVERIFY(menu);
    QAction *entry = findSwapEntry(*menu);
    QVERIFY(entry);
    QCOMPARE(entry->isEnabled(), enabled);

    QSignalSpy changes(slot(3), &QPlainTextEdit::textChanged);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    QCOMPARE(held(slot(3)), enabled ? swapped : text);
    QCOMPARE(changes.count(), enabled ? 1 : 0);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(held(slot(i)), QString::fromStdU16String(velmora::StartupTexts[at(i)]));
}

// The swap is an assignment: one evaluation, so count, colour, tooltip and marks follow.
void NonGsmTest::swapIsOneEvaluation()
{
    QVERIFY(showForm());
    selectAllAndPaste(slot(0),
                      QStringLiteral("\u201c") + QString(140, u'x') + QStringLiteral("\U0001F600\u00c8\u2026"));
    QCOMPARE(countBox(0)->text(), QStringLiteral("145"));
    QCOMPARE(colourOf(0), qcolor(velmora::Yellow));

    clickSwap(slot(0));
    QCOMPARE(held(slot(0)), QStringLiteral("\"") + QString(140, u'x') + QStringLiteral("\U0001F600E'..."));
    QCOMPARE(countBox(0)->text(), QStringLiteral("148"));
    QCOMPARE(colourOf(0), qcolor(velmora::Yellow));
    QCOMPARE(tipOf(countBox(0)),
             QStringLiteral("Vicino al massimo di 160: ancora 12 caratteri.\n"
                            "3 SMS (Unicode), ancora 53 caratteri\n"
                            "Parte 2 da «xxxxxxxxxxxx»; parte 3 da «xxxxxxx\U0001F600E'..»\n"
                            "Con 7 caratteri in meno alla fine: 1 SMS\n"
                            "Caratteri non GSM: \U0001F600 U+1F600"));
    QCOMPARE(markedPositions(slot(0)), (QList<int>{141, 142}));
    QVERIFY(QApplication::activePopupWidget() == nullptr);

    // Past the maximum: the count box goes red and blinks.
    selectAllAndPaste(slot(0), QString(158, u'x') + QStringLiteral("\u2026"));
    clickSwap(slot(0));
    QCOMPARE(countBox(0)->text(), QStringLiteral("161"));
    QCOMPARE(overLimit(0), velmora::True);
    QTRY_COMPARE(colourOf(0), qcolor(velmora::Black));
}

void NonGsmTest::swapUndoneByOneCtrlZ()
{
    QVERIFY(showForm());
    const QString typed = QStringLiteral("\u201cCiao\u201d \u00c8 l\u2019una\u2026\r\nA domani \u2014 M.");
    selectAllAndPaste(slot(2), typed);
    clickSwap(slot(2));
    const QString swapped = QStringLiteral("\"Ciao\" E' l'una...\r\nA domani - M.");
    QCOMPARE(held(slot(2)), swapped);

    slot(2)->setFocus();
    QTest::keyClick(slot(2), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(held(slot(2)), typed);
    QCOMPARE(countBox(2)->text(), QString::number(typed.size()));
    QCOMPARE(markedPositions(slot(2)).size(), 6);

    QTest::keyClick(slot(2), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(held(slot(2)), swapped);
    QCOMPARE(countBox(2)->text(), QString::number(swapped.size()));
    QCOMPARE(markedPositions(slot(2)), QList<int>{});
}

void NonGsmTest::toolTipSaysWhatTheSwapSaves()
{
    QVERIFY(showForm());
    const QString line = QStringLiteral("\nCon \"Sostituisci i caratteri non GSM\": 1 SMS (GSM 7 bit)");

    selectAllAndPaste(slot(1), QStringLiteral("\u201c") + QString(148, u'x') + QStringLiteral("\u201d"));
    QCOMPARE(tipOf(countBox(1)),
             QStringLiteral("Vicino al massimo di 160: ancora 10 caratteri.\n"
                            "3 SMS (Unicode), ancora 51 caratteri\n"
                            "Parte 2 da «xxxxxxxxxxxx»; parte 3 da «xxxxxxxxxxxx»\n"
                            "Con 16 caratteri in meno alla fine: 2 SMS\n"
                            "Caratteri non GSM: \u201c U+201C, \u201d U+201D") +
                 line);
    QCOMPARE(heard(countBox(1), QAccessible::Description), countBox(1)->toolTip());

    // One SMS either way: no line.
    QTest::keyClick(slot(1), Qt::Key_Home, Qt::ControlModifier);
    for (int k = 0; k < 100; ++k)
        QTest::keyClick(slot(1), Qt::Key_Delete);
    QVERIFY(!tipOf(countBox(1)).contains(u"Sostituisci"));

    clickSwap(slot(1));
    QCOMPARE(tipOf(countBox(1)).section(u'\n', 1), QStringLiteral("1 SMS (GSM 7 bit), ancora 110 caratteri"));
}

QTEST_MAIN(NonGsmTest)

#include "nongsm_test.moc"
