#pragma once

#include <QObject>

#include <functional>

namespace desktopsession {
struct Start;
}
class QEvent;
class QSessionManager;
class QWidget;
class SessionService;
class XsmpClient;

// A logout is asked about once, the desktop's way. Where the desktop's session service asks
// through D-Bus (GNOME, the portal), it gets its answer at once and names the reason in its
// own dialog, and the program asks nothing itself. Through XSMP the close question is asked
// while the session manager still lets the user call the logout off, and No calls it off:
// Qt would only close the window at the session's end, when nothing can be cancelled any
// more. Where no slot holds a message, or the session allows no question, none is asked. The quit that then ends the
// session closes the window without asking again.
class SessionEnd : public QObject {
    Q_OBJECT

public:
    // `agrees` asks the question and says whether the user lets the session end;
    // `openMessages` counts the slots that hold a message.
    SessionEnd(QWidget *window, std::function<bool()> agrees, std::function<int()> openMessages);

    // Follows the desktop's session service once the window stands.
    void follow(const desktopsession::Start &start);
    void windowStands();

    // Whether the close asked for now is the session's end, already agreed to.
    bool takeAgreedClose();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void commitData(QSessionManager &manager);
    void xsmpSaveYourself(bool mayAsk);
    void xsmpInteract();
    void noServiceReached();
    // From here until the session ends, a quit closes the window without asking.
    void expectQuit();
    // The logout is called off: a quit asks again. Qt's own XSMP client on X11 does not
    // tell, so after an answer there the quit is expected until the next question or end.
    void logoutCalledOff();
    void endNow();

    QWidget *window_;
    std::function<bool()> agrees_;
    std::function<int()> openMessages_;
    SessionService *service_;
    XsmpClient *xsmp_ = nullptr;
    bool gnome_ = false;
    QString startupId_;
    bool following_ = false;
    bool busSilent_ = false;
    bool agreedClose_ = false;
};
