#include "window/session/sessionservice.h"

#include <QDBusAbstractInterface>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTimer>

#include <memory>
#include <utility>

namespace {

constexpr char GnomeService[] = "org.gnome.SessionManager";
constexpr char GnomeClientInterface[] = "org.gnome.SessionManager.ClientPrivate";
constexpr char PortalService[] = "org.freedesktop.portal.Desktop";
constexpr char PortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char InhibitInterface[] = "org.freedesktop.portal.Inhibit";
constexpr char RequestInterface[] = "org.freedesktop.portal.Request";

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

QString openMessagesReason(int count)
{
    return count == 1 ? QStringLiteral("1 messaggio aperto andrebbe perso")
                      : QStringLiteral("%1 messaggi aperti andrebbero persi").arg(count);
}

QDBusConnection bus()
{
    return QDBusConnection::sessionBus();
}

QDBusMessage methodCall(const char *service, const QString &path, const char *interface, const char *method)
{
    return QDBusMessage::createMethodCall(QString::fromLatin1(service), path, QString::fromLatin1(interface),
                                          QString::fromLatin1(method));
}

QDBusMessage portalCall(const char *method)
{
    return methodCall(PortalService, QString::fromLatin1(PortalPath), InhibitInterface, method);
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
    return QStringLiteral("%1/request/%2/%3").arg(QString::fromLatin1(PortalPath), sender, token);
}

} // namespace

// A D-Bus object's signals as Qt signals: QtDBus connects each signal of a subclass to the
// D-Bus signal of the same name and arguments.
class BusSignals : public QDBusAbstractInterface {
public:
    BusSignals(const char *service, const QString &path, const char *interface)
        : QDBusAbstractInterface(QString::fromLatin1(service), path, interface, bus(), nullptr)
    {
    }
};

// GNOME's session manager to one registered client.
class GnomeClient : public BusSignals {
    Q_OBJECT

public:
    using BusSignals::BusSignals;

signals:
    void QueryEndSession(uint flags);
    void EndSession(uint flags);
    void CancelEndSession();
    void Stop();
};

class PortalInhibit : public BusSignals {
    Q_OBJECT

public:
    using BusSignals::BusSignals;

signals:
    void StateChanged(const QDBusObjectPath &session, const QVariantMap &state);
};

class PortalRequest : public BusSignals {
    Q_OBJECT

public:
    using BusSignals::BusSignals;

signals:
    void Response(uint response, const QVariantMap &results);
};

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
    QDBusMessage call = methodCall(GnomeService, QStringLiteral("/org/gnome/SessionManager"), GnomeService, "RegisterClient");
    call << QGuiApplication::desktopFileName() << startupId;
    auto *watcher = new QDBusPendingCallWatcher(bus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *finished;
        if (reply.isError()) {
            createMonitor(window_);
            return;
        }
        gnome_ = std::make_unique<GnomeClient>(GnomeService, reply.value().path(), GnomeClientInterface);
        connect(gnome_.get(), &GnomeClient::QueryEndSession, this, &SessionService::gnomeQueryEnd);
        connect(gnome_.get(), &GnomeClient::EndSession, this, &SessionService::gnomeEndSession);
        connect(gnome_.get(), &GnomeClient::Stop, this, &SessionService::gnomeStop);
        // A logout called off changes nothing here: no question was asked, nothing was held.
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
    // Sent before the program goes, which an asynchronous call would not be.
    QDBusMessage call = methodCall(GnomeService, gnome_->path(), GnomeClientInterface, "EndSessionResponse");
    call << true << QString();
    bus().call(call, QDBus::Block, 1000);
    emit sessionEnds();
}

void SessionService::gnomeStop()
{
    emit sessionEnds();
}

void SessionService::answerGnome(bool ok, const QString &reason)
{
    QDBusMessage call = methodCall(GnomeService, gnome_->path(), GnomeClientInterface, "EndSessionResponse");
    call << ok << reason;
    bus().asyncCall(call);
}

void SessionService::createMonitor(const QString &window)
{
    const QString token = newToken();
    monitorRequest_ = std::make_unique<PortalRequest>(PortalService, requestPath(token), RequestInterface);
    connect(monitorRequest_.get(), &PortalRequest::Response, this, &SessionService::monitorCreated);
    inhibit_ = std::make_unique<PortalInhibit>(PortalService, QString::fromLatin1(PortalPath), InhibitInterface);
    connect(inhibit_.get(), &PortalInhibit::StateChanged, this, &SessionService::portalStateChanged);

    QDBusMessage call = portalCall("CreateMonitor");
    // The frontend refuses a monitor without the token of its session as well.
    call << window
         << QVariantMap{{QStringLiteral("handle_token"), token}, {QStringLiteral("session_handle_token"), token}};
    auto *watcher = new QDBusPendingCallWatcher(bus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *finished;
        // The version the portal announces is its own, not its backend's: a backend without
        // monitors fails here, or later in the response.
        if (reply.isError()) {
            giveUp();
            return;
        }
        // An older portal makes up a path of its own; the response may also be in already.
        if (monitorRequest_ && reply.value().path() != monitorRequest_->path()) {
            monitorRequest_ = std::make_unique<PortalRequest>(PortalService, reply.value().path(), RequestInterface);
            connect(monitorRequest_.get(), &PortalRequest::Response, this, &SessionService::monitorCreated);
        }
    });
    QTimer::singleShot(MonitorPatienceMs, this, [this] {
        if (!following_)
            giveUp();
    });
}

void SessionService::monitorCreated(uint response, const QVariantMap &results)
{
    monitorRequest_.reset();
    const QVariant session = results.value(QStringLiteral("session_handle"));
    // The handle comes as a string from the portal, as an object path from some others.
    const QString path = session.canConvert<QDBusObjectPath>() ? session.value<QDBusObjectPath>().path() : session.toString();
    if (response != 0 || path.isEmpty()) {
        giveUp();
        return;
    }
    monitor_ = QDBusObjectPath(path);
    following_ = true;
}

void SessionService::portalStateChanged(const QDBusObjectPath &session, const QVariantMap &state)
{
    if (!following_ || session != monitor_)
        return;
    sessionState_ = state.value(QStringLiteral("session-state"), Running).toUInt();
    if (sessionState_ == QueryEnd)
        answerPortalQuery();
    else if (sessionState_ == Running)
        releaseInhibition();
    else if (sessionState_ == Ending)
        emit sessionEnds();
}

void SessionService::answerPortalQuery()
{
    auto respond = [this] {
        QDBusMessage call = portalCall("QueryEndResponse");
        call << QVariant::fromValue(monitor_);
        bus().asyncCall(call);
    };
    const int open = openMessages_();
    if (open == 0 || !inhibition_.path().isEmpty()) {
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
    auto *request = new PortalRequest(PortalService, requestPath(token), RequestInterface);
    request->setParent(this);
    connect(request, &PortalRequest::Response, request, [once, request] {
        once();
        request->deleteLater();
    });
    QTimer::singleShot(InhibitPatienceMs, request, [once, request] {
        once();
        request->deleteLater();
    });
    QDBusMessage call = portalCall("Inhibit");
    call << window_ << InhibitLogout
         << QVariantMap{{QStringLiteral("reason"), openMessagesReason(open)}, {QStringLiteral("handle_token"), token}};
    auto *watcher = new QDBusPendingCallWatcher(bus().asyncCall(call, InhibitPatienceMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, once](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *finished;
        if (reply.isError()) {
            once();
            return;
        }
        inhibition_ = reply.value();
        // The session may have gone on while the answer came.
        if (sessionState_ == Running)
            releaseInhibition();
    });
}

void SessionService::releaseInhibition()
{
    if (inhibition_.path().isEmpty())
        return;
    bus().asyncCall(methodCall(PortalService, inhibition_.path(), RequestInterface, "Close"));
    inhibition_ = QDBusObjectPath();
}

void SessionService::giveUp()
{
    if (std::exchange(givenUp_, true))
        return;
    monitorRequest_.reset();
    inhibit_.reset();
    emit unavailable();
}

#include "sessionservice.moc"
