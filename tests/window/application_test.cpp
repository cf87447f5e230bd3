#include "window/app/application.h"

#include <QTest>

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Qt's Wayland and X11 plugins warn and exit 1 from wherever they notice that the display's
// connection is gone; once the session's end is agreed the desktop takes its display down
// within milliseconds, and the program ends with 0, silently, whenever that warning comes.
class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void displayGone_data();
    void displayGone();
};

void ApplicationTest::displayGone_data()
{
    QTest::addColumn<bool>("agreed");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<int>("wantedStatus");
    const QString wayland = QStringLiteral("The Wayland connection broke. Did the Wayland compositor die?");
    const QString x11 = QStringLiteral("The X11 connection broke (error 1). Did the X11 server die?");
    QTest::newRow("Wayland, session ending") << true << wayland << 0;
    QTest::newRow("X11, session ending") << true << x11 << 0;
    QTest::newRow("Wayland, session running") << false << wayland << 1;
    QTest::newRow("X11, session running") << false << x11 << 1;
}

void ApplicationTest::displayGone()
{
    QFETCH(bool, agreed);
    QFETCH(QString, warning);
    QFETCH(int, wantedStatus);
    int said[2];
    QVERIFY(pipe(said) == 0);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // QtTest's own handler, the one the program's passes messages on to, prints on stdout.
        dup2(said[1], STDOUT_FILENO);
        dup2(said[1], STDERR_FILENO);
        close(said[0]);
        char name[] = "velmora-sms";
        char *argv[] = {name, nullptr};
        int argc = 1;
        const auto app = openApplication(argc, argv);
        if (agreed)
            endWithSession();
        // What the plugins do.
        qWarning("%s", qPrintable(warning));
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(1);
    }
    close(said[1]);
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = read(said[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    close(said[0]);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), wantedStatus);
    QCOMPARE(QString::fromStdString(out).contains(warning), !agreed);
}

QTEST_APPLESS_MAIN(ApplicationTest)
#include "application_test.moc"
