// Closing Form1: the question on every path the toolkit has, its answers, and the program's
// exit code.
#include "window/form1.h"
#include "window_test_support.h"

#include "logic/types.h"

#include <QApplication>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

#include <array>
#include <tuple>

class Form1CloseTest : public QObject, protected Form1Fixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void question_data();
    void question();
    void exitCode_data();
    void exitCode();
};

void Form1CloseTest::init()
{
    startForm();
    // The words kept current at every change, as a screen reader has them.
    screenReaderStarts();
}

void Form1CloseTest::cleanup()
{
    endForm();
}

void Form1CloseTest::question_data()
{
    QTest::addColumn<ClosePath>("path");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("closes");

    const std::tuple<const char *, Answer, bool> answers[]{
        {"No", Answer::No, false},
        {"S\u00ec", Answer::Yes, true},
        {"Enter at once answers No", Answer::Enter, false},
        {"Escape answers No", Answer::Escape, false},
    };
    for (const auto &[pathName, path] : ClosePaths)
        for (const auto &[answerName, answer, closes] : answers)
            QTest::addRow("%s, %s", pathName, answerName) << path << answer << closes;
}

// Every way of asking the window to close asks the question; an answer other than Sì leaves
// the texts, the maximum, the counts and the blinking as they were.
void Form1CloseTest::question()
{
    QFETCH(ClosePath, path);
    QFETCH(Answer, answer);
    QFETCH(bool, closes);

    QVERIFY(showForm());
    replacing(QStringLiteral("abc")).simulate(slot(1));
    replacing(QStringLiteral("150")).simulate(maximum());
    QTRY_COMPARE(colourOf(3), qcolor(velmora::Black));
    answerWith(answer);

    // close() says itself whether the window closed.
    const bool closed = path == ClosePath::Close ? form_->close() : requestClose(*form_, path);
    QCOMPARE(closed, closes);
    QCOMPARE(questions_, 1);
    QCOMPARE(timer()->isActive(), !closes);
    if (closes) {
        // A close event sent by hand is only accepted: it hides nothing itself.
        if (path != ClosePath::CloseEvent)
            QVERIFY(!form_->isVisible());
        return;
    }
    QVERIFY(form_->isVisible());

    QCOMPARE(held(slot(1)), QStringLiteral("abc"));
    QCOMPARE(maximum()->text(), QStringLiteral("150"));
    QCOMPARE(countBox(1)->text(), QStringLiteral("3"));
    QCOMPARE(colourOf(1), qcolor(velmora::Green));
    const std::array<velmora::Flag, 4> over{velmora::False, velmora::False, velmora::False, velmora::True};
    QCOMPARE(form_->module1().OverLimit, over);
    // And slot 3 blinks on.
    const QColor now = colourOf(3);
    QTRY_VERIFY(colourOf(3) != now);
}

void Form1CloseTest::exitCode_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("S\u00ec ends the program with 0") << Answer::Yes << 0;
    QTest::newRow("No keeps it running") << Answer::No << 7;
}

void Form1CloseTest::exitCode()
{
    QFETCH(Answer, answer);
    QFETCH(int, exitCode);

    QVERIFY(showForm());
    answerWith(answer);
    QTimer::singleShot(0, form_.get(), [this] { form_->close(); });
    // Ends the loop if closing the window did not; gone with the test, so it cannot stop a later one.
    QTimer fallback;
    fallback.setSingleShot(true);
    connect(&fallback, &QTimer::timeout, qApp, [] { QCoreApplication::exit(7); });
    fallback.start(answer == Answer::Yes ? 5000 : 500);

    QCOMPARE(QApplication::exec(), exitCode);
    QCOMPARE(questions_, 1);
}

QTEST_MAIN(Form1CloseTest)

#include "form1_close_test.moc"
