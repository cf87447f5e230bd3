// "Copia il messaggio" under a real X server: another client, as a browser would, reads the
// CLIPBOARD selection while the program owns it, and gets the whole message with each line
// break as one LF, as UTF8_STRING and as text/plain (both UTF-8 from Qt, which offers no
// text/plain;charset=utf-8 target).

#include "window/form1.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

class ClipboardX11Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void copyReachesOtherClients_data();
    void copyReachesOtherClients();

private:
    std::unique_ptr<Form1> form_;
};

void ClipboardX11Test::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    form_ = std::make_unique<Form1>();
    form_->setQuestionRunner([](QMessageBox &box) { box.button(QMessageBox::No)->click(); });
    form_->show();
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void ClipboardX11Test::copyReachesOtherClients_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("UTF8_STRING") << QStringLiteral("UTF8_STRING");
    QTest::newRow("text/plain") << QStringLiteral("text/plain");
}

void ClipboardX11Test::copyReachesOtherClients()
{
    QFETCH(QString, target);

    auto *slot = form_->findChild<QPlainTextEdit *>(QStringLiteral("Buffer(1)"));
    QVERIFY(slot);
    slot->setFocus();
    slot->selectAll();
    // Enter's and Shift+Enter's line breaks, typed, around the rest.
    QTest::keyClicks(slot, QStringLiteral("Ciao"));
    QTest::keyClick(slot, Qt::Key_Return);
    QTest::keyClicks(slot, QStringLiteral("a tutti"));
    QTest::keyClick(slot, Qt::Key_Return, Qt::ShiftModifier);
    slot->insertPlainText(QStringLiteral("gi\u00e0\u00a0fatto \U0001F600 "));
    // Only a part selected, which the copy leaves so.
    QTextCursor cursor = slot->textCursor();
    cursor.setPosition(1);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    slot->setTextCursor(cursor);

    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QCoreApplication::sendEvent(slot, &event);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction *copy = menu->findChild<QAction *>(QStringLiteral("CopiaMessaggio"));
    QVERIFY(copy && copy->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(copy).center());
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);

    // The program answers the request from its own event loop, so the reader runs beside it.
    QProcess reader;
    reader.start(QStringLiteral("xclip"), {"-o", "-selection", "clipboard", "-t", target});
    QVERIFY2(reader.waitForStarted(), "xclip is missing");
    QSignalSpy finished(&reader, &QProcess::finished);
    QVERIFY(finished.wait(10000));
    QCOMPARE(reader.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(reader.readAllStandardOutput()),
             QStringLiteral("Ciao\na tutti\ngi\u00e0\u00a0fatto \U0001F600 "));
    QCOMPARE(slot->textCursor().anchor(), 1);
    QCOMPARE(slot->textCursor().position(), 3);
}

QTEST_MAIN(ClipboardX11Test)

#include "clipboard_x11_test.moc"
