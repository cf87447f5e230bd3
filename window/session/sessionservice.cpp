#include "window/session/sessionservice.h"

#include "window/session/dbus/gnomeclient.h"
#include "window/session/dbus/gnomesessionmanager.h"
#include "window/session/dbus/portalinhibit.h"
#include "window/session/dbus/portalrequest.h"
#include "window/session/sessionlog.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTimer>

#include <memory>
#include <utility>

namespace {

const QString GnomeService = QStringLiteral("org.gnome.SessionManager");
const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// GNOME's flag for a query that cannot be refused.
constexpr uint ForcedQuery = 1;
// The portal's session states and its flag for a logout.
constexpr uint Running = 1;
constexpr uint QueryEnd = 2;
constexpr uint Ending = 3;
constexpr uint InhibitLogout = 1;
// A portal that neither answers nor fails is taken as none.
constexpr int MonitorPatienceMs = 5000;
constexpr int InhibitPatienceMs = 500;
// GNOME's answer to EndSession must be out before the program goes.
constexpr int EndSessionAnswerMs = 1000;

QString openMessagesReason(int count)
{
    return count == 1 ? QStringLiteral("1 messaggio aperto andrebbe perso")
                      : QStringLiteral("%1 messaggi aperti andrebbero persi").arg(count);
}

QDBusConnection bus()
{
    return QDBusConnection::sessionBus();
}

QString newToken()
{
    return QStringLiteral("velmora%1").arg(QRandomGenerator::global()->generate());
}

// The portal answers on a request object whose path follows from the token; its signal is
// watched before the call, so that a quick answer is not missed.
QString requestPath(const QString &token)
{
    QString sender = bus().baseService().mid(1);
    sender.replace(u'.', u'_');
    return QStringLiteral("%1/request/%2/%3").arg(PortalPath, sender, token);
}

// Runs `finished` with the typed reply once the call is answered or has failed.
template <typename Reply, typename Finished>
void whenAnswered(const Reply &reply, QObject *context, Finished finished)
{
    auto *watcher = new QDBusPendingCallWatcher(reply, context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [finished](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        finished(Reply(*call));
    });
}

// A proxy let go of hears nothing more and goes once its signal, if it is in one, returns.
template <typename Proxy>
void drop(Proxy *&proxy)
{
    if (!proxy)
        return;
    QObject::disconnect(proxy, nullptr, nullptr, nullptr);
    std::exchange(proxy, nullptr)->deleteLater();
}

} // namespace

SessionService::SessionService(std::function<int()> openMessages, QObject *parent)
    : QObject(parent)
    , openMessages_(std::move(openMessages))
{
}

SessionService::~SessionService() = default;

void SessionService::start(bool gnome, const QString &startupId, const QString &window)
{
    window_ = window;
    if (!bus().isConnected()) {
        qCDebug(sessionLog) << "no session bus:" << bus().lastError().message();
        giveUp();
        return;
    }
    if (gnome)
        registerWithGnome(startupId);
    else
        createMonitor(window);
}

void SessionService::registerWithGnome(const QString &startupId)
{
    GnomeSessionManager manager(GnomeService, QStringLiteral("/org/gnome/SessionManager"), bus());
    whenAnswered(manager.RegisterClient(QGuiApplication::desktopFileName(), startupId), this,
                 [this](const QDBusPendingReply<QDBusObjectPath> &reply) {
                     if (reply.isError()) {
                         qCDebug(sessionLog) << "GNOME refused the client:" << reply.error().message();
                         createMonitor(window_);
                         return;
                     }
                     gnome_ = new GnomeClient(GnomeService, reply.value().path(), bus(), this);
                     connect(gnome_, &GnomeClient::QueryEndSession, this, &SessionService::gnomeQueryEnd);
                     connect(gnome_, &GnomeClient::EndSession, this, &SessionService::gnomeEndSession);
                     connect(gnome_, &GnomeClient::CancelEndSession, this, &SessionService::endCalledOff);
                     connect(gnome_, &GnomeClient::Stop, this, &SessionService::gnomeStop);
                     following_ = true;
                 });
}

void SessionService::gnomeQueryEnd(uint flags)
{
    const int open = (flags & ForcedQuery) ? 0 : openMessages_();
    answerGnome(open == 0, open == 0 ? QString() : openMessagesReason(open));
}

void SessionService::gnomeEndSession(uint)
{
    // Sent before the program goes, which an asynchronous call would not be: the wait blocks
    // without running the event loop.
    gnome_->setTimeout(EndSessionAnswerMs);
    QDBusPendingReply<> reply = gnome_->EndSessionResponse(true, QString());
    reply.waitForFinished();
    if (reply.isError())
        qCDebug(sessionLog) << "GNOME's EndSession unanswered:" << reply.error().message();
    emit sessionEnds();
}

void SessionService::gnomeStop()
{
    emit sessionEnds();
}

void SessionService::answerGnome(bool ok, const QString &reason)
{
    gnome_->EndSessionResponse(ok, reason);
}

void SessionService::createMonitor(const QString &window)
{
    const QString token = newToken();
    watchMonitorRequest(requestPath(token));
    inhibit_ = new PortalInhibit(PortalService, PortalPath, bus(), this);
    connect(inhibit_, &PortalInhibit::StateChanged, this, &SessionService::portalStateChanged);

    // The frontend refuses a monitor without the token of its session as well.
    const QVariantMap options{{QStringLiteral("handle_token"), token}, {QStringLiteral("session_handle_token"), token}};
    const QDBusPendingReply<QDBusObjectPath> created = inhibit_->CreateMonitor(window, options);
    whenAnswered(created, this, [this](const QDBusPendingReply<QDBusObjectPath> &reply) {
        // The version the portal announces is its own, not its backend's: a backend without
        // monitors fails here, or later in the response.
        if (reply.isError()) {
            qCDebug(sessionLog) << "the portal refused a monitor:" << reply.error().message();
            giveUp();
            return;
        }
        // An older portal makes up a path of its own; the response may also be in already.
        if (monitorRequest_ && reply.value().path() != monitorRequest_->path())
            watchMonitorRequest(reply.value().path());
    });
    QTimer::singleShot(MonitorPatienceMs, this, [this] {
        if (!following_) {
            qCDebug(sessionLog) << "the portal gave no monitor within" << MonitorPatienceMs << "ms";
            giveUp();
        }
    });
}

void SessionService::watchMonitorRequest(const QString &path)
{
    drop(monitorRequest_);
    monitorRequest_ = new PortalRequest(PortalService, path, bus(), this);
    connect(monitorRequest_, &PortalRequest::Response, this, &SessionService::monitorCreated);
}

void SessionService::monitorCreated(uint response, const QVariantMap &results)
{
    drop(monitorRequest_);
    const QVariant session = results.value(QStringLiteral("session_handle"));
    // The handle comes as a string from the portal, as an object path from some others.
    const QString path =
        session.canConvert<QDBusObjectPath>() ? session.value<QDBusObjectPath>().path() : session.toString();
    if (response != 0 || path.isEmpty()) {
        qCDebug(sessionLog) << "the portal's monitor came with response" << response << "and session" << path;
        giveUp();
        return;
    }
    monitor_ = path;
    following_ = true;
}

void SessionService::portalStateChanged(const QDBusObjectPath &session, const QVariantMap &state)
{
    if (!following_ || session.path() != monitor_)
        return;
    const uint before = std::exchange(sessionState_, state.value(QStringLiteral("session-state"), Running).toUInt());
    if (sessionState_ == QueryEnd) {
        answerPortalQuery();
    } else if (sessionState_ == Running) {
        releaseInhibition();
        if (before != Running)
            emit endCalledOff();
    } else if (sessionState_ == Ending) {
        emit sessionEnds();
    }
}

void SessionService::answerPortalQuery()
{
    auto respond = [this] {
        if (inhibit_)
            inhibit_->QueryEndResponse(QDBusObjectPath(monitor_));
    };
    const int open = openMessages_();
    if (open == 0 || !inhibition_.isEmpty()) {
        respond();
        return;
    }
    // The inhibition is in place before the portal hears that the query is answered, which it
    // does within the second whatever becomes of the inhibition. The frontend answers the call
    // at once and hands the inhibition to its backend only afterwards: the request's Response
    // says when the backend holds it.
    const QString token = newToken();
    auto answered = std::make_shared<bool>(false);
    auto once = [respond, answered] {
        if (!std::exchange(*answered, true))
            respond();
    };
    auto *request = new PortalRequest(PortalService, requestPath(token), bus(), this);
    connect(request, &PortalRequest::Response, request, [once, request] {
        once();
        request->deleteLater();
    });
    QTimer::singleShot(InhibitPatienceMs, request, [once, request] {
        once();
        request->deleteLater();
    });
    const QVariantMap options{{QStringLiteral("reason"), openMessagesReason(open)},
                              {QStringLiteral("handle_token"), token}};
    inhibit_->setTimeout(InhibitPatienceMs);
    const QDBusPendingReply<QDBusObjectPath> inhibit = inhibit_->Inhibit(window_, InhibitLogout, options);
    inhibit_->setTimeout(-1);
    whenAnswered(inhibit, this, [this, once](const QDBusPendingReply<QDBusObjectPath> &reply) {
        if (reply.isError()) {
            qCDebug(sessionLog) << "the portal did not inhibit the logout:" << reply.error().message();
            once();
            return;
        }
        inhibition_ = reply.value().path();
        // The session may have gone on while the answer came.
        if (sessionState_ == Running)
            releaseInhibition();
    });
}

void SessionService::releaseInhibition()
{
    if (inhibition_.isEmpty())
        return;
    PortalRequest(PortalService, std::exchange(inhibition_, QString()), bus()).Close();
}

void SessionService::giveUp()
{
    if (std::exchange(givenUp_, true))
        return;
    drop(monitorRequest_);
    drop(inhibit_);
    emit unavailable();
}
