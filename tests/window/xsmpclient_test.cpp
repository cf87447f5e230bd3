// The program's own XSMP client as the one client of xsmp-manager, which asks it nothing: its
// connection broken under it, as when the session manager goes.

#include "window/session/xsmpclient.h"

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTest>

#include <sys/socket.h>

class XsmpClientTest : public QObject {
    Q_OBJECT

private slots:
    void connectionBroken();
};

// The client hears the break through its socket notifier, which it lets go of then: the
// notifier lasts until its signal has reached every slot, and goes afterwards.
void XsmpClientTest::connectionBroken()
{
    XsmpClient client(nullptr);
    QVERIFY2(client.open(), "no session manager answered; SESSION_MANAGER is xsmp-manager's");
    QPointer<QSocketNotifier> notifier = client.findChild<QSocketNotifier *>();
    QVERIFY(notifier);
    bool heard = false;
    bool aliveAfterClient = false;
    connect(notifier, &QSocketNotifier::activated, this, [&] {
        heard = true;
        aliveAfterClient = !notifier.isNull();
    });
    QCOMPARE(::shutdown(static_cast<int>(notifier->socket()), SHUT_RDWR), 0);
    QTRY_VERIFY2(heard, "the signal did not reach the slot after the client's: the notifier went inside it");
    QVERIFY(aliveAfterClient);
    QTRY_VERIFY2(notifier.isNull(), "the client kept the notifier of a broken connection");
    // Closed, the client answers nothing and asks nothing.
    client.requestInteraction();
    client.saveDone(true);
    QVERIFY(!client.findChild<QSocketNotifier *>());
}

QTEST_GUILESS_MAIN(XsmpClientTest)
#include "xsmpclient_test.moc"
