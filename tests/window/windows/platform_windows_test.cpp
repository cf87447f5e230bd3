// Form1 on Qt's Windows plugin, read back through Win32: the captions' background from the
// system's title-bar text colour, the owner window that keeps Form1 off the task bar, and the
// end of the session asked as Windows asks it, with WM_QUERYENDSESSION.
#include "tests/window/window_test_support.h"
#include "window/form1.h"
#include "window/platform/platform.h"

#include <QApplication>
#include <QColor>
#include <QLabel>
#include <QTimer>
#include <QtTest>

#include <windows.h>

#include <array>

class PlatformWindowsTest : public QObject, protected Form1Fixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void captionColour_data();
    void captionColour();
    void keptOutOfTaskBar();
    void sessionEnd_data();
    void sessionEnd();

private:
    HWND hwnd() const { return reinterpret_cast<HWND>(form_->winId()); }

    COLORREF wineCaptionText_ = 0;
};

void PlatformWindowsTest::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
    wineCaptionText_ = GetSysColor(COLOR_CAPTIONTEXT);
}

void PlatformWindowsTest::init()
{
    startForm();
}

void PlatformWindowsTest::cleanup()
{
    endForm();
    const int element = COLOR_CAPTIONTEXT;
    SetSysColors(1, &element, &wineCaptionText_);
}

void PlatformWindowsTest::captionColour_data()
{
    QTest::addColumn<bool>("setColour");
    QTest::addColumn<QColor>("system");
    QTest::addColumn<QColor>("background");
    QTest::newRow("Wine's black") << false << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("a light yellow") << true << QColor(255, 255, 192) << QColor(255, 255, 192);
    // Red and blue swapped would give a light orange.
    QTest::newRow("a light blue") << true << QColor(192, 224, 255) << QColor(192, 224, 255);
    QTest::newRow("a dark blue") << true << QColor(0, 0, 128) << QColor(Qt::white);
}

// What Windows gives as COLOR_CAPTIONTEXT, read at each call: under the captions where black
// reads on it, else white.
void PlatformWindowsTest::captionColour()
{
    QFETCH(bool, setColour);
    QFETCH(QColor, system);
    QFETCH(QColor, background);
    if (setColour) {
        const int element = COLOR_CAPTIONTEXT;
        const COLORREF colour = RGB(system.red(), system.green(), system.blue());
        QVERIFY(SetSysColors(1, &element, &colour));
    }
    const COLORREF now = GetSysColor(COLOR_CAPTIONTEXT);
    QCOMPARE(QColor(GetRValue(now), GetGValue(now), GetBValue(now)), system);

    QCOMPARE(platform::titleBarTextColour(), background);
    makeForm();
    for (const char *name : {"Label2", "Label3", "Label6"})
        QCOMPARE(control<QLabel>(QLatin1String(name))->palette().color(QPalette::Window), background);
}

// Windows gives no task-bar button to a window with an owner; the owner itself is never shown.
void PlatformWindowsTest::keptOutOfTaskBar()
{
    for (const char *when : {"first shown", "shown again after a hide"}) {
        QVERIFY2(showForm(), when);
        const HWND owner = GetWindow(hwnd(), GW_OWNER);
        QVERIFY2(owner, when);
        QVERIFY2(!IsWindowVisible(owner), when);
        QVERIFY2(!(GetWindowLongPtrW(hwnd(), GWL_EXSTYLE) & WS_EX_APPWINDOW), when);
        QVERIFY2(IsWindowVisible(hwnd()), when);
        form_->hide();
        QTRY_VERIFY2(!IsWindowVisible(hwnd()), when);
    }
}

void PlatformWindowsTest::sessionEnd_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("ends");

    QTest::newRow("a message, No calls it off") << QStringLiteral("abc") << Answer::No << 1 << false;
    QTest::newRow("a message, S\u00ec lets it go") << QStringLiteral("abc") << Answer::Yes << 1 << true;
    QTest::newRow("the start-up texts only, no question") << QString() << Answer::No << 0 << true;
}

// Windows asks every top-level window with WM_QUERYENDSESSION, which Qt turns into
// commitDataRequest: FALSE keeps the session, and Windows then sends WM_ENDSESSION(FALSE);
// TRUE lets it end, with WM_ENDSESSION(TRUE) after it, and the window goes without asking again.
void PlatformWindowsTest::sessionEnd()
{
    QFETCH(QString, text);
    QFETCH(Answer, answer);
    QFETCH(int, questions);
    QFETCH(bool, ends);

    QVERIFY(showForm());
    if (!text.isEmpty())
        replacing(text).simulate(slot(1));
    if (questions > 0)
        answerWith(answer);

    std::array<LRESULT, 2> answers{-1, -1};
    QTimer::singleShot(0, form_.get(), [this, &answers, ends] {
        answers[0] = SendMessageW(hwnd(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
        SendMessageW(hwnd(), WM_ENDSESSION, answers[0], ENDSESSION_LOGOFF);
        if (ends)
            return;
        // A later logout asks again.
        answers[1] = SendMessageW(hwnd(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
        SendMessageW(hwnd(), WM_ENDSESSION, answers[1], ENDSESSION_LOGOFF);
        QTimer::singleShot(200, qApp, [] { QCoreApplication::exit(7); });
    });
    // Ends the loop if nothing else does; gone with the test, so it cannot stop a later one.
    QTimer fallback;
    fallback.setSingleShot(true);
    connect(&fallback, &QTimer::timeout, qApp, [] { QCoreApplication::exit(9); });
    fallback.start(5000);

    QCOMPARE(QApplication::exec(), ends ? 0 : 7);
    QCOMPARE(answers[0], ends ? TRUE : FALSE);
    QCOMPARE(questions_, ends ? questions : 2 * questions);
    QCOMPARE(form_->isVisible(), !ends);
    if (!ends) {
        QCOMPARE(answers[1], FALSE);
        QCOMPARE(held(slot(1)), text);
    }
}

QTEST_MAIN(PlatformWindowsTest)

#include "platform_windows_test.moc"
