// The maximum field with a text far longer than it can show: it keeps the whole text, draws
// the piece at the caret as the toolkit draws the same characters, and takes the mouse, the
// caret's rectangle and the accessible character rectangles from that piece.
#include "window/accessibility/wholelineedit.h"
#include "window/controls/maximumfield.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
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
    MaximumField field(&window);
    accessibility::readWhole(&field);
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

QTEST_MAIN(MaximumFieldTest)

#include "maximumfield_test.moc"
