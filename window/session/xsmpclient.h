#pragma once

// An XSMP client of the program's own, for a platform plugin that speaks none (Qt's Wayland
// plugin): XSMP runs over ICE and needs no X connection, and Plasma asks its clients that way
// on Wayland too. The session manager's messages come as signals, each after the library's
// own processing has returned, so that a question asked in answer may run an event loop.

#include <QObject>

#include <memory>

class QSocketNotifier;

class XsmpClient : public QObject {
    Q_OBJECT

public:
    explicit XsmpClient(QObject *parent);
    ~XsmpClient() override;

    // Connects to the session manager that SESSION_MANAGER names; false where none answers.
    bool open();

    // In answer to saveYourself: asks leave to ask the user, which interactionGranted brings.
    void requestInteraction();
    // Ends the answer to saveYourself; `cancel` calls the logout off.
    void saveDone(bool cancel);

signals:
    // The session manager asks the program to get ready for the session's end; `mayAsk`
    // whether it may ask the user first.
    void saveYourself(bool mayAsk);
    void interactionGranted();
    void die();
    void shutdownCancelled();

private:
    struct Connection;
    void readMessages();
    void close();

    std::unique_ptr<Connection> connection_;
    QSocketNotifier *notifier_ = nullptr;
    bool interacting_ = false;
};
