#pragma once

// The desktop's session service on D-Bus, which asks the program at a logout and shows the
// answer in its own dialog: GNOME's session manager, where there is one, as a registered
// client; elsewhere the desktop portal's session monitor. Each query is answered at once,
// without asking the user: no while no slot holds a message, with the number of messages as
// the reason otherwise, so that the desktop names the program and why in its dialog.

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

class GnomeClient;
class PortalInhibit;
class PortalRequest;
class QDBusObjectPath;

class SessionService : public QObject {
    Q_OBJECT

public:
    // `openMessages` counts the slots that hold a message.
    SessionService(std::function<int()> openMessages, QObject *parent);
    ~SessionService() override;

    // Registers with GNOME where `gnome` says it is there, else asks the portal for a
    // monitor. `window` names the window to the portal ("x11:..." or empty).
    void start(bool gnome, const QString &startupId, const QString &window);

    // Whether the desktop asks through D-Bus now.
    bool following() const { return following_; }

signals:
    // The session ends, agreed: the program goes without asking.
    void sessionEnds();
    // A logout asked about is called off: the session goes on.
    void endCalledOff();
    // Neither GNOME nor the portal asks the program anything.
    void unavailable();

private:
    void registerWithGnome(const QString &startupId);
    void gnomeQueryEnd(uint flags);
    void gnomeEndSession(uint flags);
    void gnomeStop();
    void answerGnome(bool ok, const QString &reason);

    void createMonitor(const QString &window);
    void watchMonitorRequest(const QString &path);
    void monitorCreated(uint response, const QVariantMap &results);
    void portalStateChanged(const QDBusObjectPath &session, const QVariantMap &state);
    void answerPortalQuery();
    void releaseInhibition();
    void giveUp();

    std::function<int()> openMessages_;
    bool following_ = false;
    bool givenUp_ = false;
    QString window_;

    // The proxies are the service's children, each dropped with deleteLater: one may go in
    // answer to its own signal.
    GnomeClient *gnome_ = nullptr;

    PortalInhibit *inhibit_ = nullptr;
    PortalRequest *monitorRequest_ = nullptr;
    QString monitor_;
    QString inhibition_;
    // The session state last heard: 1 running, 2 ending asked, 3 ending.
    uint sessionState_ = 1;
};
