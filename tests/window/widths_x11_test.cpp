// Nothing the window puts up for its words runs off at the side: the count box's tooltip wraps
// at about one and a half windows, and the slot's menu stays about as wide as the window, on a
// real X server at the scale factor the test is started with. The tooltip's words are the
// box's accessible description with line breaks added, and that keeps its lines.
#include "window/app/translation.h"
#include "window/form1.h"
#include "window_test_support.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolTip>
#include <QtTest>

#include <memory>

namespace {

QWidget *shownTip()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("qtooltip_label") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

} // namespace

class WidthsTest : public QObject, protected Form1Fixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void tooltip_data();
    void tooltip();
    void menu_data();
    void menu();
};

void WidthsTest::init()
{
    form_ = std::make_unique<Form1>();
    form_->setQuestionRunner([](QMessageBox &box) { box.button(QMessageBox::No)->click(); });
    QVERIFY(showForm());
    QCOMPARE(form_->devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());
}

void WidthsTest::cleanup()
{
    QToolTip::hideText();
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    form_.reset();
}

void WidthsTest::tooltip_data()
{
    QTest::addColumn<QString>("text");
    const QString sentence = QStringLiteral("Domani sera alle otto ci vediamo davanti al cinema, porta anche Giulia. ");
    QTest::newRow("a long message, a few characters outside GSM")
        << sentence.repeated(12) + QStringLiteral("\u00c8 \u201cfine\u201d \u2013 \U0001F600");
    QTest::newRow("parts that open in one long word") << QString(700, u'x') + QStringLiteral(" \u00c8");
    QTest::newRow("runs of blanks") << (QStringLiteral("a") + QString(30, u' ')).repeated(20) +
            QStringLiteral("\u00c8");
}

void WidthsTest::tooltip()
{
    QFETCH(QString, text);
    fill(0, text);
    QLabel *box = countBox(0);
    const QPoint inside(2, 2);
    QHelpEvent tip(QEvent::ToolTip, inside, box->mapToGlobal(inside));
    QCoreApplication::sendEvent(box, &tip);
    QTRY_VERIFY(shownTip());
    const int width = shownTip()->width();
    QVERIFY2(width <= form_->width() * 3 / 2, qPrintable(QString::number(width)));

    const QString description = heard(box, QAccessible::Description);
    QVERIFY(description.count(u'\n') >= 2);
    QVERIFY2(onlyBreaksAdded(box->toolTip(), description), qPrintable(box->toolTip()));
    QVERIFY(box->toolTip().count(u'\n') > description.count(u'\n'));
}

// The widest entry the menu has, the split that cannot run and says why in its own words, as
// a screen reader reads them.
void WidthsTest::menu_data()
{
    QTest::addColumn<bool>("italian");
    QTest::newRow("Qt's entries in English") << false;
    QTest::newRow("Qt's entries in Italian") << true;
}

// Italian stays installed afterwards: this runs last.
void WidthsTest::menu()
{
    QFETCH(bool, italian);
    if (italian)
        QVERIFY(installQtItalian());
    fill(0, QStringLiteral("aaa bbb ccc ddd"));
    fill(1, QString());
    fill(2, QString());
    fill(3, QStringLiteral("x"));
    maximum()->setText(QStringLiteral("3"));
    slot(0)->setFocus();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(4, 4), slot(0)->mapToGlobal(QPoint(4, 4)));
    QCoreApplication::sendEvent(slot(0), &event);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    const auto *split = menu->findChild<QAction *>(QStringLiteral("Dividi"));
    QVERIFY(split && !split->isEnabled());
    QCOMPARE(split->text(), QStringLiteral("&Dividi (servono 3 messaggi vuoti dopo)"));
    QVERIFY2(menu->width() <= form_->width(), qPrintable(QString::number(menu->width())));
}

QTEST_MAIN(WidthsTest)

#include "widths_x11_test.moc"
