// Form1's window and controls as laid out, their captions under several desktop fonts, a dark
// palette, and Qt's own texts in Italian.
#include "window/app/translation.h"
#include "window/form1.h"
#include "window_test_support.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include <algorithm>
#include <memory>

class Form1LayoutTest : public QObject, protected Form1Fixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void window();
    void controls_data();
    void controls();
    void captionsFit_data();
    void captionsFit();
    void darkPalette_data();
    void darkPalette();
    // Last, since the translation stays installed for the rest of the run.
    void italian();
};

void Form1LayoutTest::init()
{
    startForm();
    // The words kept current at every change, as a screen reader has them.
    screenReaderStarts();
}

void Form1LayoutTest::cleanup()
{
    endForm();
}

void Form1LayoutTest::window()
{
    QCOMPARE(form_->windowTitle(), QStringLiteral("Velmora SMS -  " VELMORA_WEB_ADDRESS));
    QVERIFY(!qobject_cast<QDialog *>(form_.get()));
    QVERIFY(form_->isWindow());
    QVERIFY(showForm());
    QCOMPARE(form_->size(), QSize(383, 255));
    QCOMPARE(form_->minimumSize(), QSize(383, 255));
    QCOMPARE(form_->maximumSize(), QSize(383, 255));
    const Qt::WindowFlags flags = form_->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
}

void Form1LayoutTest::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("contents");

    QTest::newRow("Command1") << "Command1" << twips(120, 120, 975, 285) << "Refresh";
    QTest::newRow("Command2") << "Command2" << twips(1200, 120, 1335, 285) << "No spazi doppi";
    QTest::newRow("Label2") << "Label2" << twips(2640, 120, 2175, 285) << "N. max caratteri da accettare: ";
    QTest::newRow("Text2") << "Text2" << twips(4920, 120, 735, 285) << "160";
    for (int i = 0; i < 4; ++i) {
        const int top = 480 + 840 * i;
        QTest::addRow("Label%d", 3 + i) << QStringLiteral("Label%1").arg(3 + i) << twips(0, top, 495, 255) << "Car.";
        QTest::addRow("Label1(%d), filled by Form_Load", i)
            << QStringLiteral("Label1(%1)").arg(i) << twips(0, top + 360, 495, 285)
            << QString::number(StartupCounts[i]);
        QTest::addRow("Buffer(%d)", i) << QStringLiteral("Buffer(%1)").arg(i) << twips(600, top, 5055, 735)
                                       << startupText(i);
    }
}

void Form1LayoutTest::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, contents);

    QVERIFY(showForm());
    auto *widget = control<QWidget>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget(), form_.get());
    QCOMPARE(widget->geometry(), geometry);

    if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->text(), contents);
        QCOMPARE(label->frameWidth(), 1);
        QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::Alignment(Qt::AlignLeft));
        if (!name.startsWith(u"Label1"))
            QCOMPARE(label->palette().color(QPalette::Window), QColor(Qt::white));
    } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
        QCOMPARE(button->text(), contents);
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        QCOMPARE(edit->text(), contents);
    } else if (auto *area = qobject_cast<QPlainTextEdit *>(widget)) {
        QCOMPARE(held(area), contents);
        QVERIFY(area->verticalScrollBar()->isVisible());
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        // Every start-up text has a paragraph longer than one line of the slot.
        int lines = 0;
        for (QTextBlock block = area->document()->firstBlock(); block.isValid(); block = block.next())
            lines += block.layout()->lineCount();
        QVERIFY(lines > area->document()->blockCount());
    } else {
        QFAIL("unexpected kind of control");
    }
}

void Form1LayoutTest::captionsFit_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("whileRunning");

    QTest::newRow("the platform's own font") << QString() << 0 << false;
    for (int size : {9, 10, 12})
        QTest::addRow("DejaVu Sans %d pt", size) << "DejaVu Sans" << size << false;
    QTest::newRow("Liberation Sans 10 pt") << "Liberation Sans" << 10 << false;
    QTest::newRow("DejaVu Sans 12 pt, set while the window runs") << "DejaVu Sans" << 12 << true;
    QTest::newRow("Liberation Sans 9 pt, set while the window runs") << "Liberation Sans" << 9 << true;
}

// The fixed-size controls share one size at which nothing is clipped; the slots, which
// scroll, keep the desktop's font and follow it when it changes.
void Form1LayoutTest::captionsFit()
{
    QFETCH(QString, family);
    QFETCH(int, size);
    QFETCH(bool, whileRunning);

    const QFont desktop = family.isEmpty() ? QApplication::font() : QFont(family, size);
    if (!family.isEmpty())
        QVERIFY2(QFontInfo(desktop).family() == family, qPrintable(family + " is not installed"));
    FontGuard guard;
    if (!whileRunning) {
        QApplication::setFont(desktop);
        makeForm();
    }
    QVERIFY(showForm());
    if (whileRunning) {
        QApplication::setFont(desktop);
        // The change reaches the widgets through the event loop.
        QTRY_COMPARE(slot(0)->font(), desktop);
    }

    const QFont captions = control<QWidget>(QStringLiteral("Command1"))->font();
    for (const char *name : {"Command1", "Command2", "Label2", "Text2", "Label3", "Label4", "Label5", "Label6",
                             "Label1(0)", "Label1(1)", "Label1(2)", "Label1(3)"}) {
        auto *widget = control<QWidget>(QString::fromLatin1(name));
        QVERIFY2(clipped(widget).isEmpty(), qPrintable(clipped(widget)));
        QCOMPARE(widget->font(), captions);
    }
    QCOMPARE(QFontInfo(captions).family(), QFontInfo(desktop).family());
    QVERIFY(captions.pointSizeF() <= desktop.pointSizeF());
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(slot(i)->font(), desktop);
        QCOMPARE(QFontInfo(slot(i)->font()).pointSizeF(), QFontInfo(desktop).pointSizeF());
    }
}

void Form1LayoutTest::darkPalette_data()
{
    QTest::addColumn<bool>("beforeTheWindow");
    QTest::newRow("dark before the window is made") << true;
    QTest::newRow("dark palette set while it runs") << false;
}

void Form1LayoutTest::darkPalette()
{
    QFETCH(bool, beforeTheWindow);

    PaletteGuard guard;
    QApplication::setPalette(darkDesktop());
    if (beforeTheWindow)
        makeForm();
    QVERIFY(showForm());

    for (const char *name : {"Label2", "Label3", "Label1(0)"}) {
        auto *label = control<QLabel>(QString::fromLatin1(name));
        const QImage image = label->grab().toImage();
        const QRect inside = label->contentsRect();
        int darkest = 255;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                darkest = std::min(darkest, qGray(image.pixel(x, y)));
        QVERIFY2(darkest < 64, name);
    }
    QCOMPARE(control<QLabel>(QStringLiteral("Label2"))->palette().color(QPalette::Window), QColor(Qt::white));
}

void Form1LayoutTest::italian()
{
    QVERIFY(installQtItalian());
    const std::unique_ptr<QMenu> menu(slot(0)->createStandardContextMenu());
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << action->text().remove(u'&');
    QVERIFY2(texts.join(u'|').contains(QStringLiteral("Seleziona tutto")), qPrintable(texts.join(u'|')));
}

QTEST_MAIN(Form1LayoutTest)

#include "form1_layout_test.moc"
