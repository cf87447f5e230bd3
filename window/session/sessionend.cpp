#include "window/session/sessionend.h"

#include "window/app/application.h"
#include "window/session/desktopsession.h"
#include "window/session/sessionlog.h"
#include "window/session/sessionservice.h"
#include "window/session/xsmpclient.h"

#include <QApplication>
#include <QEvent>
#include <QSessionManager>
#include <QWidget>

#include <cstdio>
#include <utility>

Q_LOGGING_CATEGORY(sessionLog, "velmora.session", QtInfoMsg)

SessionEnd::SessionEnd(QWidget *window, std::function<bool()> agrees, std::function<int()> openMessages)
    : QObject(window)
    , window_(window)
    , agrees_(std::move(agrees))
    , openMessages_(std::move(openMessages))
    , service_(new SessionService(openMessages_, this))
{
    // Direct, so that the answer is in before the session manager hears back.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &SessionEnd::commitData, Qt::DirectConnection);
    connect(service_, &SessionService::sessionEnds, this, &SessionEnd::endNow);
    connect(service_, &SessionService::endCalledOff, this, &SessionEnd::logoutCalledOff);
    connect(service_, &SessionService::unavailable, this, &SessionEnd::noServiceReached);
}

void SessionEnd::follow(const desktopsession::Start &start)
{
    // A platform with no screen of the user's has no session to end.
    const QString platform = QGuiApplication::platformName();
    if (platform == u"offscreen" || platform == u"minimal")
        return;
    gnome_ = start.gnome;
    startupId_ = start.startupId;
    busSilent_ = start.busSilent;
    // The session manager hears of the program once the window stands, so that start-up does
    // not wait on it; Qt's X11 plugin alone has its XSMP connection from the start.
    following_ = true;
}

void SessionEnd::windowStands()
{
    if (!std::exchange(following_, false))
        return;
    // Qt's X11 plugin speaks XSMP itself; any other needs the program's own client.
    if (QGuiApplication::platformName() != u"xcb" && !gnome_) {
        xsmp_ = new XsmpClient(this);
        if (xsmp_->open()) {
            connect(xsmp_, &XsmpClient::saveYourself, this, &SessionEnd::xsmpSaveYourself);
            connect(xsmp_, &XsmpClient::interactionGranted, this, &SessionEnd::xsmpInteract);
            connect(xsmp_, &XsmpClient::die, this, &SessionEnd::endNow);
            connect(xsmp_, &XsmpClient::shutdownCancelled, this, &SessionEnd::logoutCalledOff);
        } else {
            qCDebug(sessionLog) << "no XSMP session manager answered";
            delete std::exchange(xsmp_, nullptr);
        }
    }
    const QString window =
        QGuiApplication::platformName() == u"xcb" ? QStringLiteral("x11:%1").arg(window_->winId(), 0, 16) : QString();
    service_->start(gnome_, startupId_, window);
}

bool SessionEnd::takeAgreedClose()
{
    return std::exchange(agreedClose_, false);
}

void SessionEnd::commitData(QSessionManager &manager)
{
    qApp->removeEventFilter(this);
    if (!window_->isVisible())
        return;
    // The desktop has its answer through D-Bus already; a request to interact would list the
    // program a second time. With no message to lose, the logout goes on at once, as it does
    // through D-Bus.
    if (!service_->following() && openMessages_() > 0 && manager.allowsInteraction() && !agrees_()) {
        manager.cancel();
        return;
    }
    expectQuit();
}

void SessionEnd::xsmpSaveYourself(bool mayAsk)
{
    qApp->removeEventFilter(this);
    if (!window_->isVisible()) {
        xsmp_->saveDone(false);
        return;
    }
    if (mayAsk && !service_->following() && openMessages_() > 0) {
        xsmp_->requestInteraction();
        return;
    }
    xsmp_->saveDone(false);
    expectQuit();
}

void SessionEnd::xsmpInteract()
{
    const bool agreed = agrees_();
    xsmp_->saveDone(!agreed);
    if (agreed)
        expectQuit();
}

void SessionEnd::noServiceReached()
{
    const bool qtSpeaksXsmp =
        QGuiApplication::platformName() == u"xcb" && !qEnvironmentVariableIsEmpty("SESSION_MANAGER");
    // A silent bus has been told of already, in the line that said what it costs.
    if (qtSpeaksXsmp || xsmp_ || busSilent_)
        return;
    std::fputs("velmora-sms: nessun gestore della sessione raggiungibile: l'uscita dalla sessione "
               "non chieder\u00e0 conferma\n",
               stderr);
}

void SessionEnd::expectQuit()
{
    qApp->installEventFilter(this);
}

void SessionEnd::logoutCalledOff()
{
    qApp->removeEventFilter(this);
    qCDebug(sessionLog) << "the logout is called off; a quit asks again";
}

// As Qt does at XSMP's Die: a quit, which closes every window.
void SessionEnd::endNow()
{
    expectQuit();
    endWithSession();
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(qApp, &quit);
}

// Watches the application's events only between an agreed logout and its end.
bool SessionEnd::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && event->type() == QEvent::Quit) {
        agreedClose_ = true;
        endWithSession();
    }
    return QObject::eventFilter(watched, event);
}
