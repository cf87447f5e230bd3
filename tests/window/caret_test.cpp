// The caret and the selection through a command and its undo and redo: after "Refresh", "No
// spazi doppi" or "Sostituisci i caratteri non GSM" each stays among the same characters,
// shifted only by what the command removed or added before it; Ctrl+Z brings it back
// where it was, Ctrl+Y where the command left it; and it is always in view.
#include "window/form1.h"
#include "window_test_support.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QtTest>

#include <utility>

namespace {

// A slot's text with its caret marked by '|', or its selection by '[' at the anchor and
// ']' at the caret; a line break is '\n'.
struct Marked {
    QString text;
    int anchor = -1;
    int position = -1;
};

Marked parse(const QString &marked)
{
    Marked result;
    for (const QChar c : marked) {
        if (c == u'|') {
            result.anchor = result.position = static_cast<int>(result.text.size());
        } else if (c == u'[') {
            result.anchor = static_cast<int>(result.text.size());
        } else if (c == u']') {
            result.position = static_cast<int>(result.text.size());
        } else {
            result.text += c;
        }
    }
    return result;
}

QString lines(int count, const QString &line)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += line + u'\n';
    return text;
}

} // namespace

class CaretTest : public QObject, protected Form1Fixture {
    Q_OBJECT

private slots:
    void init() { startForm(); }
    void cleanup()
    {
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        endForm();
    }

    void commandUndoRedo_data();
    void commandUndoRedo();

private:
    void run(const QString &command);
    void expect(const Marked &want);
};

void CaretTest::commandUndoRedo_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    const QString refresh = QStringLiteral("Command1");
    const QString noDoubles = QStringLiteral("Command2");
    const QString swap = QStringLiteral("Sostituisci");

    QTest::newRow("Refresh, caret at the start") << refresh << "|  uno\ndue tre"
                                                 << "|uno  due tre";
    QTest::newRow("Refresh, caret in a later line") << refresh << "  uno\ndue |tre\nquattro  "
                                                    << "uno  due |tre  quattro";
    QTest::newRow("Refresh, caret at the start of a line") << refresh << "uno\n|due"
                                                           << "uno  |due";
    QTest::newRow("Refresh, caret at the end") << refresh << "uno\ndue  |"
                                               << "uno  due|";
    QTest::newRow("Refresh, selection over a line break") << refresh << "u[no\ndu]e"
                                                          << "u[no  du]e";
    QTest::newRow("Refresh, caret on the last of many lines")
        << refresh << "  " + lines(80, QStringLiteral("riga")) + "fi|ne"
        << QString(lines(80, QStringLiteral("riga"))).replace(u'\n', QStringLiteral("  ")) + "fi|ne";

    QTest::newRow("No spazi doppi, caret after a run") << noDoubles << "uno    |due"
                                                       << "uno |due";
    QTest::newRow("No spazi doppi, caret inside a run") << noDoubles << "uno  | due"
                                                        << "uno |due";
    QTest::newRow("No spazi doppi, caret before a run") << noDoubles << "uno|   due"
                                                        << "uno| due";
    QTest::newRow("No spazi doppi, selection") << noDoubles << "[uno   due]  tre"
                                               << "[uno due] tre";
    QTest::newRow("No spazi doppi, caret far down")
        << noDoubles << lines(80, QStringLiteral("a  b")) + "c  |d" << lines(80, QStringLiteral("a b")) + "c |d";

    QTest::newRow("Sostituisci, caret after swapped characters")
        << swap << QStringLiteral("\u00ABciao\u00BB |\u00C8\u2026fine") << "\"ciao\" |E'...fine";
    QTest::newRow("Sostituisci, caret right after a capital") << swap << QStringLiteral("\u00C8|bello") << "E'|bello";
    QTest::newRow("Sostituisci, selection over swapped quotes")
        << swap << QStringLiteral("[\u201Cc\u201D]") << "[\"c\"]";
    QTest::newRow("Sostituisci, caret after a character that goes") << swap << QStringLiteral("a\u200B|b") << "a|b";
    QTest::newRow("Sostituisci, caret past a special space") << swap << QStringLiteral("a\u00A0b|c") << "a b|c";
}

void CaretTest::run(const QString &command)
{
    if (command == QLatin1String("Sostituisci")) {
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        QCoreApplication::sendEvent(slot(0), &event);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        auto *entry = menu->findChild<QAction *>(QStringLiteral("Sostituisci"));
        QVERIFY(entry && entry->isEnabled());
        entry->trigger();
        menu->close();
    } else {
        control<QPushButton>(command)->click();
    }
}

// The undo and redo put the caret once the toolkit is done with them, from the event loop.
void CaretTest::expect(const Marked &want)
{
    QPlainTextEdit *area = slot(0);
    // toPlainText() would write a no-break space as a blank.
    QCOMPARE(area->document()->toRawText(), QString(want.text).replace(u'\n', QChar::ParagraphSeparator));
    const auto placed = [&] {
        return area->textCursor().position() == want.position && area->textCursor().anchor() == want.anchor;
    };
    if (!QTest::qWaitFor(placed, 1000)) {
        QCOMPARE(area->textCursor().anchor(), want.anchor);
        QCOMPARE(area->textCursor().position(), want.position);
    }
    QVERIFY2(area->viewport()->rect().contains(area->cursorRect().center()), "the caret is out of view");
}

void CaretTest::commandUndoRedo()
{
    QFETCH(QString, command);
    QFETCH(QString, before);
    QFETCH(QString, after);
    const Marked was = parse(before);
    const Marked now = parse(after);

    QVERIFY(showForm());
    QPlainTextEdit *area = slot(0);
    area->setFocus();
    area->setPlainText(was.text);
    QTextCursor caret(area->document());
    caret.setPosition(was.anchor);
    caret.setPosition(was.position, QTextCursor::KeepAnchor);
    area->setTextCursor(caret);

    run(command);
    for (const auto &[key, want] : {std::pair{0, now}, {Qt::Key_Z, was}, {Qt::Key_Y, now}, {Qt::Key_Z, was}}) {
        if (key != 0)
            QTest::keyClick(area, Qt::Key(key), Qt::ControlModifier);
        expect(want);
        if (QTest::currentTestFailed())
            return;
    }
}

QTEST_MAIN(CaretTest)

#include "caret_test.moc"
