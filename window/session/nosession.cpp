// The session where the system has neither D-Bus nor XSMP: a logout reaches the window as
// Qt's commitDataRequest alone, and the program's own clients have nothing to speak to.

#include "window/session/sessionbus.h"
#include "window/session/sessionservice.h"
#include "window/session/xsmpclient.h"

#include <utility>

struct XsmpClient::Connection { };

XsmpClient::XsmpClient(QObject *parent)
    : QObject(parent)
{
}

XsmpClient::~XsmpClient() = default;

bool XsmpClient::open()
{
    return false;
}

void XsmpClient::requestInteraction()
{
}

void XsmpClient::saveDone(bool)
{
}

SessionService::SessionService(std::function<int()> openMessages, QObject *parent)
    : QObject(parent)
    , openMessages_(std::move(openMessages))
{
}

SessionService::~SessionService() = default;

void SessionService::start(bool, const QString &, const QString &)
{
}

namespace desktopsession {

Bus lookAtSessionBus()
{
    return Bus::None;
}

} // namespace desktopsession
