#include "window/session/xsmpclient.h"

#include "window/session/sessionlog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QSocketNotifier>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

struct XsmpClient::Connection {
    SmcConn smc = nullptr;
};

namespace {

// ICE's own handler ends the process when the session manager goes away.
void ignoreIoError(IceConn)
{
}

// The callbacks run inside IceProcessMessages; what they bring is handed on once it returns.
template <typename Signal>
void later(SmPointer data, Signal signal)
{
    auto *client = static_cast<XsmpClient *>(data);
    QMetaObject::invokeMethod(
        client, [client, signal] { emit(client->*signal)(); }, Qt::QueuedConnection);
}

void setListProperty(SmcConn smc, const char *name, const std::vector<std::string> &values)
{
    std::vector<SmPropValue> items;
    for (const std::string &value : values)
        items.push_back({static_cast<int>(value.size()), const_cast<char *>(value.data())});
    SmProp property{const_cast<char *>(name), const_cast<char *>(SmLISTofARRAY8), static_cast<int>(items.size()),
                    items.data()};
    SmProp *properties[]{&property};
    SmcSetProperties(smc, 1, properties);
}

void setProperties(SmcConn smc)
{
    const std::string program = QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath().toStdString();
    const passwd *user = getpwuid(geteuid());
    const std::string userName = user ? user->pw_name : "";
    SmPropValue programValue{static_cast<int>(program.size()), const_cast<char *>(program.data())};
    SmPropValue userValue{static_cast<int>(userName.size()), const_cast<char *>(userName.data())};
    char restartIfRunning = SmRestartIfRunning;
    SmPropValue hintValue{1, &restartIfRunning};
    SmProp programProperty{const_cast<char *>(SmProgram), const_cast<char *>(SmARRAY8), 1, &programValue};
    SmProp userProperty{const_cast<char *>(SmUserID), const_cast<char *>(SmARRAY8), 1, &userValue};
    SmProp hintProperty{const_cast<char *>(SmRestartStyleHint), const_cast<char *>(SmCARD8), 1, &hintValue};
    SmProp *properties[]{&programProperty, &userProperty, &hintProperty};
    SmcSetProperties(smc, 3, properties);
    // The program takes no command line: it starts again, and is cloned, as it is.
    setListProperty(smc, SmRestartCommand, {program});
    setListProperty(smc, SmCloneCommand, {program});
}

} // namespace

XsmpClient::XsmpClient(QObject *parent)
    : QObject(parent)
    , connection_(std::make_unique<Connection>())
{
}

XsmpClient::~XsmpClient()
{
    close();
}

bool XsmpClient::open()
{
    if (qEnvironmentVariableIsEmpty("SESSION_MANAGER"))
        return false;
    IceSetIOErrorHandler(ignoreIoError);
    SmcCallbacks callbacks{};
    callbacks.save_yourself.callback = [](SmcConn, SmPointer data, int, Bool shutdown, int style, Bool) {
        auto *client = static_cast<XsmpClient *>(data);
        // Only a shutdown can be called off, so only then is the question worth asking.
        const bool mayAsk = shutdown && style == SmInteractStyleAny;
        QMetaObject::invokeMethod(
            client, [client, mayAsk] { emit client->saveYourself(mayAsk); }, Qt::QueuedConnection);
    };
    callbacks.save_yourself.client_data = this;
    callbacks.die.callback = [](SmcConn, SmPointer data) { later(data, &XsmpClient::die); };
    callbacks.die.client_data = this;
    callbacks.save_complete.callback = [](SmcConn, SmPointer) {};
    callbacks.shutdown_cancelled.callback = [](SmcConn, SmPointer data) {
        static_cast<XsmpClient *>(data)->interacting_ = false;
        later(data, &XsmpClient::shutdownCancelled);
    };
    callbacks.shutdown_cancelled.client_data = this;
    char *clientId = nullptr;
    char error[256] = "";
    connection_->smc = SmcOpenConnection(nullptr, this, SmProtoMajor, SmProtoMinor,
                                         SmcSaveYourselfProcMask | SmcDieProcMask | SmcSaveCompleteProcMask |
                                             SmcShutdownCancelledProcMask,
                                         &callbacks, nullptr, &clientId, sizeof error, error);
    std::free(clientId);
    if (!connection_->smc)
        return false;
    setProperties(connection_->smc);
    notifier_ =
        new QSocketNotifier(IceConnectionNumber(SmcGetIceConnection(connection_->smc)), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &XsmpClient::readMessages);
    return true;
}

void XsmpClient::requestInteraction()
{
    if (!connection_->smc)
        return;
    const auto granted = [](SmcConn, SmPointer data) {
        static_cast<XsmpClient *>(data)->interacting_ = true;
        later(data, &XsmpClient::interactionGranted);
    };
    if (!SmcInteractRequest(connection_->smc, SmDialogNormal, granted, this))
        saveDone(false);
}

void XsmpClient::saveDone(bool cancel)
{
    if (!connection_->smc)
        return;
    if (interacting_)
        SmcInteractDone(connection_->smc, cancel);
    interacting_ = false;
    SmcSaveYourselfDone(connection_->smc, !cancel);
}

void XsmpClient::readMessages()
{
    if (!connection_->smc)
        return;
    if (IceProcessMessages(SmcGetIceConnection(connection_->smc), nullptr, nullptr) == IceProcessMessagesIOError) {
        qCDebug(sessionLog) << "the session manager's connection is gone";
        close();
    }
}

void XsmpClient::close()
{
    // The notifier may be in its own signal, which Qt finishes after readMessages returns.
    if (notifier_) {
        notifier_->setEnabled(false);
        std::exchange(notifier_, nullptr)->deleteLater();
    }
    if (connection_->smc)
        SmcCloseConnection(connection_->smc, 0, nullptr);
    connection_->smc = nullptr;
}
