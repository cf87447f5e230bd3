// The maximum field with a text far longer than it can show: it keeps the whole text, draws
// the piece at the caret as the toolkit draws the same characters, and takes the mouse, the
// caret's rectangle and the accessible character rectangles from that piece. On its own, out
// of any window, it takes its keys and its paste: Alt+letter, Ctrl+Y, a paste of no text.
#include "window/accessibility/wholelineedit.h"
#include "window/controls/maximumfield.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QtTest>

#include <limits>

class MaximumFieldTest : public QObject {
    Q_OBJECT

private slots:
    void drawnAsTheToolkitDraws_data();
    void drawnAsTheToolkitDraws();
    void mouseAndCaret();
    void ownKeys_data();
    void ownKeys();
};

namespace {

const QString Long = QString(20000, u'1') + QStringLiteral("60 \u00c8\u05d0\u05d1 \U0001F600x");

} // namespace

void MaximumFieldTest::drawnAsTheToolkitDraws_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("piece");
    QTest::newRow("a maximum") << QStringLiteral("160") << false;
    QTest::newRow("far longer than the field") << Long << true;
}

// The field ends with what a bare QLineEdit shows of the same characters' end, both with the
// caret at the end, and the text is all there.
void MaximumFieldTest::drawnAsTheToolkitDraws()
{
    QFETCH(QString, text);
    QFETCH(bool, piece);
    MaximumField field(nullptr);
    QLineEdit bare;
    for (QLineEdit *edit : {static_cast<QLineEdit *>(&field), &bare}) {
        edit->setMaxLength(std::numeric_limits<int>::max());
        edit->resize(49, 19);
    }
    field.setText(text);
    bare.setText(text.right(40));
    QCOMPARE(field.text(), text);
    QCOMPARE(field.showsPiece(), piece);
    QCOMPARE(field.grab().toImage(), bare.grab().toImage());
}

void MaximumFieldTest::mouseAndCaret()
{
    QWidget window;
    accessibility::readWhole(MaximumField::staticMetaObject.className());
    MaximumField field(&window);
    field.setMaxLength(std::numeric_limits<int>::max());
    field.setGeometry(10, 10, 49, 19);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    field.setFocus();
    field.setText(Long);
    QVERIFY(field.showsPiece());

    // A click at the caret's place keeps it there; a click at the left edge is some characters
    // before, in the piece shown.
    const QRect caret = field.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QVERIFY(field.rect().contains(caret.center()));
    QTest::mouseClick(&field, Qt::LeftButton, {}, caret.center());
    QCOMPARE(field.cursorPosition(), Long.size());
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(4, caret.center().y()));
    const int left = field.cursorPosition();
    QVERIFY2(left < Long.size() - 5 && left > Long.size() - 64, qPrintable(QString::number(left)));
    QTest::mouseClick(&field, Qt::LeftButton, Qt::ShiftModifier, caret.center());
    QCOMPARE(field.selectedText(), Long.mid(left));

    // The character before the caret ends where the caret stands; one far away has no place.
    field.end(false);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&field);
    QVERIFY(face && face->textInterface());
    const QRect last = face->textInterface()->characterRect(static_cast<int>(Long.size()) - 1);
    const QRect at = field.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QCOMPARE(field.mapToGlobal(at.topLeft()).x(), last.right() + 1);
    QVERIFY(face->textInterface()->characterRect(0).isEmpty());
    QCOMPARE(face->textInterface()->characterCount(), Long.size());

    // Home shows the start, where the toolkit would.
    field.home(false);
    QLineEdit bare(&window);
    bare.setGeometry(field.geometry());
    bare.setText(QStringLiteral("1"));
    bare.home(false);
    bare.show();
    bare.grab();
    QCOMPARE(field.inputMethodQuery(Qt::ImCursorRectangle).toRect().x(),
             bare.inputMethodQuery(Qt::ImCursorRectangle).toRect().x());
}

void MaximumFieldTest::ownKeys_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::newRow("Alt+R types nothing") << "" << int(Qt::Key_R) << Qt::KeyboardModifiers(Qt::AltModifier) << "r"
                                         << "1";
    QTest::newRow("a paste of text") << "42" << int(Qt::Key_V) << Qt::KeyboardModifiers(Qt::ControlModifier) << ""
                                     << "42";
    QTest::newRow("a paste of nothing keeps the selection")
        << "" << int(Qt::Key_V) << Qt::KeyboardModifiers(Qt::ControlModifier) << ""
        << "160";
    QTest::newRow("Ctrl+Y redoes") << "" << int(Qt::Key_Y) << Qt::KeyboardModifiers(Qt::ControlModifier) << ""
                                   << "1";
}

// With the whole text selected; Ctrl+Y after the text is cut to "1" and undone.
void MaximumFieldTest::ownKeys()
{
    QFETCH(QString, clipboard);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    MaximumField field(nullptr);
    field.setText(QStringLiteral("160"));
    if (key == Qt::Key_Y) {
        field.setSelection(1, 2);
        field.del();
        field.undo();
    }
    field.selectAll();
    QGuiApplication::clipboard()->setText(clipboard);
    if (key == Qt::Key_R) {
        field.setText(QStringLiteral("1"));
        field.end(false);
    }
    QKeyEvent press(QEvent::KeyPress, key, modifiers, typed);
    QCoreApplication::sendEvent(&field, &press);
    QCOMPARE(field.text(), after);
}

QTEST_MAIN(MaximumFieldTest)

#include "maximumfield_test.moc"
